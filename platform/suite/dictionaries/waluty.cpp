// platform/suite/dictionaries/waluty.cpp: currency conversion, checks and lists over WALUTY (read
// only).
#include "platform/suite/dictionaries/waluty.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "data/tables.h"
#include "platform/rt/holidays.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"

namespace suite {

namespace {

// The three-character key used both in WALUTY seeks and in comparisons with the stored waluta
// field.
std::string code3(std::string_view waluta) {
  return fit(rt::UPPER(rt::ALLTRIM(waluta)), 3);
}

// One day's rates, named as the bank quotes them. The firm buys the currency at the bank's
// selling rate, stored as `kurs_wal_z` (the purchase side: a payable is paid at it), and sells
// it at the bank's buying rate, `kurs_wal_s` (the sale side: a receivable).
struct RateRow {
  rt::Date day;
  rt::Decimal sred, kupno, sprzedaz;
  std::string id;
};

// The order of the values is positional: kupno is read from kurs_wal_s and sprzedaz from
// kurs_wal_z, matching the fields of RateRow.
RateRow read_rate(db::WorkArea& w) {
  return {w.get("data_akt").date(), w.get("kurs_sred").num(), w.get("kurs_wal_s").num(),
          w.get("kurs_wal_z").num(), w.get("id_kurs").text()};
}

// Walks over WALUTY stop here once the cursor leaves the currency. The comparison is exact against
// the stored text.
bool row_of(db::WorkArea& w, const std::string& code) {
  return !w.eof() && w.get("waluta").text() == code;
}

// The last rate of the currency on a day before `before` (kWalutyByCurrencyDate must be
// controlling).
std::optional<RateRow> rate_before(db::WorkArea& w, const std::string& code, rt::Date before) {
  // After this seek, eof means that no key at or after code+date exists, so the walk starts from
  // the last row; otherwise it steps back one row from where it landed.
  w.seek(rt::Value(code + rt::DTOS(before)), true);
  if (w.eof())
    w.go_bottom();
  else
    w.skip(-1);
  // The walk goes backwards, skipping rows dated on or after `before` and rows with an empty date,
  // until the currency changes or bof ends the loop.
  while (row_of(w, code) && !w.bof()) {
    RateRow r = read_rate(w);
    if (r.day < before && !r.day.empty()) return r;
    w.skip(-1);
  }
  // When bof ended the loop, the row the cursor stopped on has not been read yet, so it is tried
  // once more here.
  if (row_of(w, code)) {
    RateRow r = read_rate(w);
    if (r.day < before && !r.day.empty()) return r;
  }
  return std::nullopt;
}

std::optional<RateRow> rate_on(db::WorkArea& w, const std::string& code, rt::Date day) {
  // This is an exact seek on currency plus date, so only a row of that very day is found.
  if (w.seek(rt::Value(code + rt::DTOS(day))) && !w.eof()) return read_rate(w);
  return std::nullopt;
}

// Any kind other than "dochodowy" takes a bank rate: kier "s" takes kupno, any other kier takes
// sprzedaz. A bank rate of zero or below falls back to the average, which "dochodowy" always uses.
rt::Decimal rate_of_kind(const RateRow& r, std::string_view kier, std::string_view rodzaj) {
  if (rt::LOWER(rt::ALLTRIM(rodzaj)) != "dochodowy") {
    rt::Decimal bank = rt::LOWER(kier) == "s" ? r.kupno : r.sprzedaz;
    if (bank.sign() > 0) return bank;
  }
  return r.sred;
}

std::string rate_text(const rt::Decimal& d) {
  return rt::STR(d, 10, 4);
}

// The day whose rate the rule asks for: the last working day before `data` (weekends and
// statutory holidays are no working days, so Friday's rate is current for a Monday).
rt::Date day_asked_for(rt::Date data) {
  // The search starts on the previous day and skips non-working days, so a Monday walks back past
  // Sunday and Saturday to Friday. An empty date stops the loop.
  rt::Date d = data - 1;
  while (!d.empty() && !rt::is_working_day(d)) d = d - 1;
  return d;
}

// A rate older than the day the rule asks for is told with both dates before it is used:
// the NBP table of that day may just not be loaded yet. True when the user takes it.
bool old_rate_accepted(const std::string& code, const RateRow& r, const rt::Decimal& rate,
                       rt::Date data) {
  // No date means there is nothing to compare against, and a rate dated on or after the asked day
  // is taken without asking.
  if (data.empty()) return true;
  const rt::Date asked = day_asked_for(data);
  if (!(r.day < asked)) return true;
  return ui::DECYZJA(
      false, {"Brak kursu waluty " + rt::ALLTRIM(code) + " na dzien` " + rt::DTOC(asked) + ".",
              "Ostatni kurs: " + rt::ALLTRIM(rate_text(rate)) + " z dnia " + rt::DTOC(r.day) + ".",
              "Czy przeliczyc` po tym kursie ?"});
}

// The rate `kurs_walut` names of a row (1 kurs_wal_z, 2 kurs_wal_s), with the number of the
// one given: the average when the row has none of that kind.
std::pair<rt::Decimal, int> rate_numbered(const RateRow& r, int kurs_walut) {
  // The returned number tells callers whether the asked kind was used: any other kurs_walut, or a
  // rate of zero or below, gives the average with 3.
  if (kurs_walut == 1 && r.sprzedaz.sign() > 0) return {r.sprzedaz, 1};
  if (kurs_walut == 2 && r.kupno.sign() > 0) return {r.kupno, 2};
  return {r.sred, 3};
}

// The lookup of find_rate with the rate of a row given by `rate_for`, so that the choice of
// days shows the rates the caller takes.
RateLookup lookup(std::string_view waluta, rt::Date data, bool dochodowy, bool waldzis,
                  const std::function<std::pair<rt::Decimal, int>(const RateRow&)>& rate_for,
                  KursWiersza& k) {
  const std::string code = code3(waluta);
  AreaUse wal("WALUTY");
  // A table that cannot be opened or ordered counts as no rate, and no message is shown.
  if (!wal.ok() || !wal->set_order(data::kWalutyByCurrencyDate)) return RateLookup::none;
  std::optional<RateRow> own = rate_on(wal.area(), code, data);
  std::optional<RateRow> prev = rate_before(wal.area(), code, data);
  // With waldzis set and rates on both the day itself and an earlier day, the user picks one of
  // the two. A choice of 0 is a refusal, and on this path no prompt about an old rate is shown.
  if (own && prev && waldzis) {
    const auto a = rate_for(*own), b = rate_for(*prev);
    int pick = ui::_ALERT("Kurs waluty " + code + " z dnia:",
                          {rt::DTOC(own->day) + ":" + rate_text(a.first),
                           rt::DTOC(prev->day) + ":" + rate_text(b.first)});
    if (pick == 0) return RateLookup::refused;
    const auto& chosen = pick == 1 ? a : b;
    k = {pick == 1 ? own->id : prev->id, chosen.first, chosen.second};
    return RateLookup::found;
  }
  // Income tax converts at the average rate of the last working day before the day itself.
  const std::optional<RateRow>& r = own && !dochodowy ? own : prev;
  if (!r) return RateLookup::none;
  const auto rate = rate_for(*r);
  // A rate of zero or below counts as no rate at all.
  if (rate.first.sign() <= 0) return RateLookup::none;
  if (!old_rate_accepted(code, *r, rate.first, data)) return RateLookup::refused;
  k = {r->id, rate.first, rate.second};
  return RateLookup::found;
}

bool dochodowy_kind(std::string_view rodzaj) {
  return rt::LOWER(rt::ALLTRIM(rodzaj)) == "dochodowy";
}

}  // namespace

// Only dm_kurs 1 chooses a side: "z" gives 1 and "s" gives 2. Everything else gives 3, the
// average.
int kurs_walut_platnosci(std::string_view strona, int dm_kurs) {
  if (dm_kurs == 1 && strona == "z") return 1;
  if (dm_kurs == 1 && strona == "s") return 2;
  return 3;
}

RateLookup find_payment_rate(std::string_view waluta, rt::Date data, int kurs_walut, bool waldzis,
                             KursWiersza& k) {
  // Passing dochodowy as true means that, without the waldzis choice, a payment always converts at
  // the rate of a day before `data`, never at that day's own rate.
  return lookup(
      waluta, data, true, waldzis,
      [kurs_walut](const RateRow& r) { return rate_numbered(r, kurs_walut); }, k);
}

std::optional<KursWiersza> kurs_wiersza(std::string_view waluta, std::string_view id_kurs,
                                        int kurs_walut) {
  // The home currency and an empty rate id have no row rate.
  if (rt::ALLTRIM(id_kurs).empty() || is_home_currency(waluta)) return std::nullopt;
  AreaUse w("WALUTY");
  // The id is fitted to the width of the id_kurs field before the seek, and the found row must
  // belong to the same currency.
  if (!w.ok() || !w->set_order(data::kWalutyByRateId) ||
      !w->seek(rt::Value(fit(rt::TRIM(id_kurs), field_width(w.area(), "id_kurs")))) ||
      !row_of(w.area(), code3(waluta)))
    return std::nullopt;
  const RateRow r = read_rate(w.area());
  const auto [rate, used] = rate_numbered(r, kurs_walut);
  // A row that would fall back to another kind of rate gives nullopt rather than a different rate.
  if (used != kurs_walut || rate.sign() <= 0) return std::nullopt;
  return KursWiersza{rt::TRIM(r.id), rate, kurs_walut};
}

std::optional<KursWiersza> kurs_ksiegowania(std::string_view waluta, rt::Date data,
                                            const rt::Decimal& wal, const rt::Decimal& pln,
                                            const std::vector<int>& kursy,
                                            std::string_view najpierw) {
  if (wal.is_zero() || pln.is_zero() || is_home_currency(waluta)) return std::nullopt;
  const std::string code = code3(waluta);
  AreaUse w("WALUTY");
  if (!w.ok()) return std::nullopt;
  std::vector<RateRow> rows;
  // Candidate rows are tried in this order: the row of the `najpierw` id, the last rate before
  // `data`, then the rate on `data` itself.
  if (!rt::ALLTRIM(najpierw).empty() && w->set_order(data::kWalutyByRateId) &&
      w->seek(rt::Value(fit(najpierw, field_width(w.area(), "id_kurs")))) && row_of(w.area(), code))
    rows.push_back(read_rate(w.area()));
  // rate_before and rate_on need the currency+date order, so the order is switched here after the
  // id lookup.
  if (!w->set_order(data::kWalutyByCurrencyDate)) return std::nullopt;
  if (std::optional<RateRow> prev = rate_before(w.area(), code, data)) rows.push_back(*prev);
  if (std::optional<RateRow> own = rate_on(w.area(), code, data)) rows.push_back(*own);
  // The first row and kind, in the order of `kursy`, whose rate reproduces the amount wins. For
  // example, wal 100.00 at 4.3210 gives 432.10, which must equal the absolute value of pln.
  for (const RateRow& r : rows)
    for (int kind : kursy) {
      const auto [rate, used] = rate_numbered(r, kind);
      if (used == kind && rate.sign() > 0 && (wal.abs() * rate).round(2) == pln.abs())
        return KursWiersza{rt::TRIM(r.id), rate, kind};
    }
  return std::nullopt;
}

RateLookup find_rate(std::string_view waluta, rt::Date data, std::string_view kier,
                     std::string_view rodzaj, bool waldzis, rt::Decimal& kurs,
                     std::string* id_kurs) {
  KursWiersza k;
  // The rate number is 0 because find_rate hands back only the rate and its id.
  const RateLookup found = lookup(
      waluta, data, dochodowy_kind(rodzaj), waldzis,
      [&](const RateRow& r) {
        return std::pair{rate_of_kind(r, kier, rodzaj), 0};
      },
      k);
  if (found != RateLookup::found) return found;
  kurs = k.kurs;
  if (id_kurs != nullptr) *id_kurs = k.id_kurs;
  return found;
}

bool is_home_currency(std::string_view waluta) {
  std::string c = rt::UPPER(rt::ALLTRIM(waluta));
  // An empty code also counts as the home currency.
  return c.empty() || c == "PLN" || c == "PLZ";
}

bool PRZELICZ_NA_ZL(const rt::Decimal& kwota, std::string_view waluta, rt::Date data,
                    rt::Decimal& pln, std::string_view kier, rt::Decimal* kurs,
                    std::string_view rodzaj, bool waldzis) {
  // The home currency is only rounded to two places, with a rate of 1.
  if (is_home_currency(waluta)) {
    pln = kwota.round(2);
    if (kurs != nullptr) *kurs = rt::Decimal(1);
    return true;
  }
  std::string code = code3(waluta);
  rt::Decimal rate = 0;
  // A positive rate passed in is used as it stands, with no lookup; otherwise the rate is looked
  // up and then written back through `kurs`.
  if (kurs != nullptr && kurs->sign() > 0) {
    rate = *kurs;
  } else {
    const RateLookup found = find_rate(code, data, kier, rodzaj, waldzis, rate);
    // The user who turned an old rate down has been told already.
    if (found == RateLookup::refused) return false;
    if (found == RateLookup::none) {
      ui::KOM3({"Brak kursu waluty " + code + " na dzien` " + rt::DTOC(data) + " !"});
      return false;
    }
  }
  // Rounded to two places: for example, 100.00 at 4.3215 gives 432.15.
  pln = (kwota * rate).round(2);
  if (kurs != nullptr) *kurs = rate;
  return true;
}

bool EXIST_WAL(std::string_view waluta) {
  // Empty text counts as the home currency but returns false here, and no message is shown.
  if (is_home_currency(waluta)) return !rt::ALLTRIM(waluta).empty();
  std::string code = code3(waluta);
  AreaUse wal("WALUTY");
  // Any rate row of the currency is enough to make it known.
  if (wal.ok() && wal->set_order(data::kWalutyByCurrencyDate) && wal->seek(rt::Value(code)) &&
      !wal->eof())
    return true;
  ui::KOM3({"Waluta " + rt::ALLTRIM(code) + " nie wyste`puje w sl`owniku walut !"});
  return false;
}

bool OK_SLO_WAL(std::string_view waluta, bool pusty, bool komunikat) {
  std::string c = rt::ALLTRIM(waluta);
  // An empty code passes only when `pusty` is set; otherwise the code needs exactly three
  // characters, all of them A to Z, so "eur" fails.
  bool ok = c.empty() ? pusty : c.size() == 3;
  for (char ch : c) ok = ok && ch >= 'A' && ch <= 'Z';
  if (!ok && komunikat) ui::KOM3("Niepoprawny symbol waluty !");
  return ok;
}

bool ED_WALUT(std::string& waluta) {
  // PLN always heads the list, even when WALUTY cannot be opened.
  std::vector<std::string> codes{"PLN"};
  std::vector<std::string> items{"PLN  " + rt::SPACE(10) + "  waluta krajowa"};
  AreaUse wal("WALUTY");
  if (wal.ok() && wal->set_order(data::kWalutyByCurrencyDate)) {
    // Each currency appears once: seek_last moves to its last row under the currency+date order,
    // whose rate and date are shown, and skip(1) then moves on to the next currency.
    for (wal->go_top(); !wal->eof();) {
      std::string code = wal->get("waluta").text();
      if (!wal->seek_last(rt::Value(code))) break;
      RateRow r = read_rate(wal.area());
      codes.push_back(code);
      items.push_back(code + "  " + rate_text(r.sred) + "  " + rt::DTOC(r.day));
      wal->skip(1);
    }
  }
  int first = 1;
  // There is no break, so the last matching code is kept; with no match the list starts on PLN.
  for (size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == code3(waluta)) first = static_cast<int>(i) + 1;
  ui::MenuArgs m;
  m.items = items;
  m.first = first;
  m.title = "Waluty";
  m.help = "Enter-Wybo`r,Esc-Rezygnacja";
  int pick = ui::MENU(m);
  if (pick <= 0) return false;
  waluta = codes[static_cast<size_t>(pick) - 1];
  return true;
}

bool ED_WALUT(rt::Value& waluta, bool /*kursy*/, bool nbp, bool /*flag4*/) {
  std::string code = code3(waluta.is_char() ? waluta.text() : std::string());
  AreaUse wal("WALUTY");
  if (!wal.ok() || !wal->set_order(data::kWalutyByCurrencyDate)) return false;
  std::vector<rt::Array> rows;
  std::vector<std::string> items;
  // The rates of the one currency are listed newest first; with `nbp` set, only rows whose bank is
  // NBP are kept.
  if (wal->seek_last(rt::Value(code))) {
    while (row_of(wal.area(), code)) {
      bool from_nbp = rt::UPPER(rt::ALLTRIM(wal->get("bank").text())) == "NBP";
      if (!nbp || from_nbp) {
        RateRow r = read_rate(wal.area());
        // The array holds sprzedaz before kupno, while the menu line shows kupno before sprzedaz.
        rows.push_back({rt::Value(code), rt::Value(r.day), wal->get("id_kurs"), rt::Value(r.sred),
                        rt::Value(r.sprzedaz), rt::Value(r.kupno)});
        items.push_back(rt::DTOC(r.day) + " " + fit(wal->get("bank").text(), 8) + " " +
                        rate_text(r.sred) + " " + rate_text(r.kupno) + " " + rate_text(r.sprzedaz));
      }
      wal->skip(-1);
      // The first row of the table has already been listed before this step back, so bof can end
      // the walk here.
      if (wal->bof()) break;
    }
  }
  if (items.empty()) {
    ui::KOM3("Brak kurso`w waluty " + rt::ALLTRIM(code) + " !");
    return false;
  }
  ui::MenuArgs m;
  m.items = items;
  m.title = "Kursy waluty " + code + ": data, bank, s`redni, kupno, sprzedax`";
  m.help = "Enter-Wybo`r,Esc-Rezygnacja";
  int pick = ui::MENU(m);
  if (pick <= 0) return false;
  // On a choice, waluta is replaced by the chosen row's array, not by the currency code.
  waluta = rt::Value(rows[static_cast<size_t>(pick) - 1]);
  return true;
}

}  // namespace suite

// reports/bilans.cpp: Policz and Druk_rozlicz, one table of the balance of settlements.
// Reads DELMOTA, PLATNOSC (and DOKUMENT, KONTRAHE through Daj_stan); writes nothing.
// Locks: none; the tables are read shared and a table shows the rows as the walk meets them.
// Rule: a table is printed whole or not at all (Esc abandons it), and DELMOTA's and
// PLATNOSC's orders are put back whatever happened.
#include "reports/bilans.h"

#include <array>
#include <optional>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/lookup_cache.h"
#include "platform/db/workarea.h"
#include "platform/print/print.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/framechars.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/progress.h"
#include "reports/blocks.h"

namespace reports {

CurrencySums CurrencySums::starting_with_pln() {
  CurrencySums s;
  s.slot("PLN");
  return s;
}

size_t CurrencySums::slot(std::string_view code) {
  for (size_t i = 0; i < waluta.size(); ++i)
    if (waluta[i] == code) return i;
  waluta.emplace_back(code);
  nalezy.emplace_back(0);
  winien.emplace_back(0);
  return waluta.size() - 1;
}

namespace {

// Interest documents and interest notes: never among a base document's corrections.
constexpr std::string_view kInterestSymbols = "Oo |Ow |Do |Dw |No |Nw ";

bool is_interest_symbol(const std::string& dokument) {
  for (size_t i = 0; i + 3 <= kInterestSymbols.size(); i += 4)
    if (kInterestSymbols.substr(i, 3) == dokument) return true;
  return false;
}

// Whether the entry's document type is a correction: kept for the walk, as every correction
// met asks it of the same few types.
bool is_correction_type(db::WorkArea& delmota) {
  const std::string key =
      delmota.text("przeds") + delmota.text("zaklad") + delmota.text("dokument");
  const auto look_up = [&key] {
    suite::AreaUse dok("DOKUMENT");
    if (!dok.ok()) return false;
    dok->set_order(data::kDokumentBySymbol);
    if (!dok->seek(rt::Value(key))) return false;
    return dok.area().text("delmota") == "2";
  };
  db::WorkArea* dok = db::find_area("DOKUMENT");
  if (dok == nullptr) return look_up();
  return db::kept_lookup<bool>("reports.correction_type", *dok, key, look_up);
}

bool blank(std::string_view s) {
  return s.find_first_not_of(' ') == std::string_view::npos;
}

// A correction that names its base adds nothing of its own when the base is walked in the
// same table with the state date: the base's state on that day already holds the correction,
// so counting both would count it twice.
bool counted_with_its_base(db::WorkArea& delmota, rt::Date data_stan, const WalkPeriod& period) {
  if (period.od.empty() || period.do_.empty()) return false;
  const std::string dokument_r = delmota.text("dokument_r");
  const std::string nr_dow_r = delmota.text("nr_dow_r");
  if (blank(dokument_r) || blank(nr_dow_r)) return false;
  // The base's state leaves interest documents out, so such an entry counts by itself.
  if (is_interest_symbol(delmota.text("dokument"))) return false;
  if (!is_correction_type(delmota)) return false;

  const std::string key = delmota.text("przeds") + delmota.text("zaklad") +
                          delmota.text("oper_kier") + dokument_r + nr_dow_r +
                          delmota.text("kontrahent");
  const int order = delmota.order();
  const uint32_t recno = delmota.recno();
  delmota.set_order(data::kDelmotaByDocument);
  bool walked = false;
  if (delmota.seek(rt::Value(key))) {
    const rt::Date d = delmota.date("data_dok");
    walked = d >= period.od && d <= period.do_ && d <= data_stan &&
             !rt::ALLTRIM(delmota.text("delm_odn")).empty();
  }
  delmota.set_order(order);
  delmota.go_to(recno);
  return walked;
}

// A character field of an area's current row by its slot: empty when the area or the field is
// missing or holds another type, as WorkArea::text answers.
std::string_view text_at(db::WorkArea* a, int slot) {
  std::string_view v;
  if (a == nullptr || slot < 0 || !a->text_view(slot, &v)) return {};
  return v;
}

rt::Decimal num_at(db::WorkArea* a, int field) {
  if (a == nullptr || field < 0) return {};
  const rt::Value v = a->get(field);
  return v.is_number() ? v.num() : rt::Decimal();
}

rt::Date date_at(db::WorkArea* a, int field) {
  if (a == nullptr || field < 0) return {};
  const rt::Value v = a->get(field);
  return v.is_date() ? v.date() : rt::Date();
}

// Policz for the rows of one walk: the areas and fields are found once, not by name on every
// row, and the texts are read in place.
class RowAdder {
 public:
  RowAdder(std::string_view oper_kier, char baza, rt::Date data_stan, const WalkPeriod& period)
      : oper_kier_(oper_kier),
        baza_(baza),
        data_stan_(data_stan),
        period_(period),
        row_(db::selected_area()),
        delmota_(db::find_area("DELMOTA")),
        platnosc_(db::find_area("PLATNOSC")) {
    if (row_ != nullptr) waluta_ = slot_of(*row_, "waluta");
    if (delmota_ != nullptr) {
      do_zaplaty_ = delmota_->field_index("do_zaplaty");
      dokument_r_ = slot_of(*delmota_, "dokument_r");
      nr_dow_r_ = slot_of(*delmota_, "nr_dow_r");
    }
    if (platnosc_ != nullptr) {
      kwota_ = platnosc_->field_index("kwota");
      data_zapl_ = platnosc_->field_index("data_zapl");
    }
  }

  void add(CurrencySums& sums) {
    if (row_ == nullptr) return;
    const size_t i = sums.slot(text_at(row_, waluta_));
    if (baza_ == 'R') {
      if (oper_kier_ != "s" && oper_kier_ != "z") return;
      if (delmota_ == nullptr) return;
      (oper_kier_ == "s" ? sums.nalezy[i] : sums.winien[i]) += settlement_amount();
      return;
    }
    if (baza_ != 'P') return;
    const bool receivable = oper_kier_ == "s" || oper_kier_ == "Z";
    const bool payable = oper_kier_ == "z" || oper_kier_ == "S";
    if (!receivable && !payable) return;
    if (platnosc_ == nullptr) return;
    if (!data_stan_.empty() && date_at(platnosc_, data_zapl_) > data_stan_) return;
    (receivable ? sums.nalezy[i] : sums.winien[i]) += num_at(platnosc_, kwota_);
  }

 private:
  static int slot_of(db::WorkArea& a, std::string_view field) {
    return a.field_index(field) < 0 ? -1 : a.find_field("", field);
  }

  rt::Decimal settlement_amount() {
    if (data_stan_.empty()) return num_at(delmota_, do_zaplaty_);
    // Most entries name no base: they are spared the by-name reads of the check.
    const bool names_base =
        !blank(text_at(delmota_, dokument_r_)) && !blank(text_at(delmota_, nr_dow_r_));
    if (names_base && counted_with_its_base(*delmota_, data_stan_, period_)) return {};
    rt::Array later_payments;
    return suite::proc::Daj_stan(data_stan_, later_payments, true, false);
  }

  std::string oper_kier_;
  char baza_;
  rt::Date data_stan_;
  WalkPeriod period_;
  db::WorkArea* row_;
  db::WorkArea* delmota_;
  db::WorkArea* platnosc_;
  int waluta_ = -1, do_zaplaty_ = -1, dokument_r_ = -1, nr_dow_r_ = -1, kwota_ = -1,
      data_zapl_ = -1;
};

}  // namespace

void Policz(std::string_view oper_kier, char baza, CurrencySums& sums, rt::Date data_stan,
            const WalkPeriod& period) {
  RowAdder(oper_kier, baza, data_stan, period).add(sums);
}

namespace {

constexpr std::string_view kAmountPicture = "9 999 999 999 999.99";
constexpr int kCol = 20;  // the width of the amount picture

// One walk of a pass: the table, its order, the key prefix and the date field bounded.
struct Walk {
  db::WorkArea* area;
  int order;
  std::string prefix;  // enterprise, branch, direction and (one counterparty) its number
  const char* date_field;
  std::string direction;
  char baza;
};

Walk make_walk(char baza, const std::string& d, bool one, const std::string& nr_kont) {
  const std::string pz = suite::cur_przeds() + suite::cur_zaklad();
  if (baza == 'R')
    return {db::find_area("DELMOTA"),
            one ? data::kDelmotaByCounterpartyDocDate : data::kDelmotaByDocDate,
            one ? pz + nr_kont + d : pz + d,
            "data_dok",
            d,
            'R'};
  return {db::find_area("PLATNOSC"),
          one ? data::kPlatnoscByCounterpartyPaymentDate : data::kPlatnoscByPaymentDate,
          one ? pz + d + nr_kont : pz + d,
          "data_zapl",
          d,
          'P'};
}

// The keys of the period in the index, deleted rows' too: the progress bar's total is read
// from the index pages alone, where leaving deleted rows out would read every row's mark.
uint64_t keys_in_period(const Walk& w, rt::Date od, rt::Date do_) {
  if (w.area == nullptr) return 0;
  w.area->set_order(w.order);
  w.area->set_scope(0, rt::Value(w.prefix + rt::DTOS(od)));
  w.area->set_scope(1, rt::Value(w.prefix + rt::DTOS(do_)));
  const db::DeletedRowsSeen rule_back;
  const uint64_t n = w.area->key_count();
  w.area->clear_scope(0);
  w.area->clear_scope(1);
  return n;
}

// Rows between two looks for Esc and two moves of the progress bar: a look reads the keyboard
// and refreshes the screen, which would cost more than the row itself.
constexpr long long kRowsPerLook = 256;

// Walks the rows of the period within the order's scope; false when the operator pressed Esc.
// The scope bounds the walk in the index itself, so no row's key is built to test it. Esc is
// looked for on the first row, every kRowsPerLook rows and once more at the end, so a key
// pressed while the table is computed always stops it.
bool walk(const Walk& w, rt::Date od, rt::Date do_, rt::Date data_stan, CurrencySums& sums,
          long long& lpp, long long ile_rek) {
  if (w.area == nullptr) return true;
  db::WorkArea& a = *w.area;
  db::select_area(a.number());
  a.set_order(w.order);
  a.set_scope(0, rt::Value(w.prefix + rt::DTOS(od)));
  a.set_scope(1, rt::Value(w.prefix + rt::DTOS(do_)));
  struct ScopeBack {
    db::WorkArea& a;
    ~ScopeBack() {
      a.clear_scope(0);
      a.clear_scope(1);
    }
  } scope_back{a};
  RowAdder adder(w.direction, w.baza, data_stan, WalkPeriod{od, do_});
  long long seen = 0;
  for (a.go_top(); !a.eof(); a.skip()) {
    ++lpp;
    if (seen++ % kRowsPerLook == 0) {
      ui::GOPROGRES(lpp, ile_rek);
      if (ui::PRZERWANIE()) return false;
    }
    adder.add(sums);
  }
  ui::GOPROGRES(lpp, ile_rek);
  return !ui::PRZERWANIE();
}

struct Frame {
  std::string lg, ld, l, poz1, pion, rlg, rpg, rld, rpd, pocz1, kon1;
};

std::string rule(const Frame& f, const std::string& left, const std::string& joint,
                 const std::string& right) {
  std::string s = left;
  for (int i = 0; i < 3; ++i) s += rt::REPLICATE(f.poz1, kCol) + joint;
  return s + rt::REPLICATE(f.poz1, 8) + right;
}

void print_table(char jaka_baza, const std::string& tekst, rt::Date od, rt::Date do_,
                 rt::Date data_stan, const CurrencySums& sums) {
  Frame f;
  suite::ini_moj_nak(f.lg, f.ld, f.l, f.poz1, f.pion, f.rlg, f.rpg, f.rld, f.rpd, f.pocz1, f.kon1);
  const std::string on = rt::var_text("dev_b_on");
  const std::string off = rt::var_text("dev_b_off");
  // Stored texts are converted here: the print stream holds the letters themselves.
  std::string heading = "Bilans wg: " + on +
                        rt::_P(jaka_baza == 'R' ? "delmotaunko`w" : "zapl`at i przedpl`at") + off +
                        "  od: " + on + rt::DTOC(od) + off + "  do: " + on + rt::DTOC(do_) + off;
  if (!data_stan.empty()) heading += rt::_P(".  Stan na dzien`: ") + on + rt::DTOC(data_stan) + off;

  print::DEV_LINIA("");
  print::DEV_LINIA(heading);
  print::DEV_LINIA(tekst);
  print::DEV_LINIA(rule(f, f.rlg, f.lg, f.rpg));
  print::DEV_LINIA(f.pion + rt::PADC(rt::_P("Nalex`nos`ci"), kCol) + f.pion +
                   rt::PADC(rt::_P("Zobowia`zania"), kCol) + f.pion +
                   rt::PADC(rt::_P("Ro`x`nica"), kCol) + f.pion + rt::PADC("Waluta", 8) + f.pion);
  print::DEV_LINIA(rule(f, f.pocz1, f.l, f.kon1));
  for (size_t i = 0; i < sums.waluta.size(); ++i)
    print::DEV_LINIA(f.pion + rt::E_TRANSFOR(sums.nalezy[i], kAmountPicture) + f.pion +
                     rt::E_TRANSFOR(sums.winien[i], kAmountPicture) + f.pion +
                     rt::E_TRANSFOR(sums.nalezy[i] - sums.winien[i], kAmountPicture) + f.pion +
                     rt::PADC(sums.waluta[i], 8) + f.pion);
  print::DEV_LINIA(rule(f, f.rld, f.ld, f.rpd));
  print::DEV_LINIA(print::TXT_REKLAMA());
}

// Puts the order of each table back on every path out of the table.
class OrdersBack {
 public:
  OrdersBack() {
    for (size_t i = 0; i < kAliases.size(); ++i)
      if (db::WorkArea* a = db::find_area(kAliases[i])) order_[i] = a->order();
  }
  ~OrdersBack() {
    for (size_t i = 0; i < kAliases.size(); ++i)
      if (db::WorkArea* a = db::find_area(kAliases[i])) a->set_order(order_[i]);
    db::select_area("PLATNOSC");
  }
  OrdersBack(const OrdersBack&) = delete;
  OrdersBack& operator=(const OrdersBack&) = delete;

 private:
  static constexpr std::array<const char*, 2> kAliases{"DELMOTA", "PLATNOSC"};
  std::array<int, 2> order_{};
};

}  // namespace

std::optional<CurrencySums> balance_sums(char jaka_baza, const std::string& kontrahent,
                                         const std::string& nr_kont, rt::Date data_od,
                                         rt::Date data_do, rt::Date data_stan) {
  CurrencySums sums = CurrencySums::starting_with_pln();
  const bool one = !rt::ALLTRIM(kontrahent).empty();
  OrdersBack orders_back;
  const std::array<Walk, 2> main_walks{make_walk(jaka_baza, "s", one, nr_kont),
                                       make_walk(jaka_baza, "z", one, nr_kont)};
  const std::array<Walk, 2> prepayment_walks{make_walk('P', "S", one, nr_kont),
                                             make_walk('P', "Z", one, nr_kont)};
  long long ile_rek = 0;
  for (const Walk& w : prepayment_walks) ile_rek += keys_in_period(w, data_od, data_do);
  uint64_t main_rows = 0;
  for (const Walk& w : main_walks) main_rows += keys_in_period(w, data_od, data_do);
  ile_rek += static_cast<long long>(main_rows);
  // The progress window is the caller's (Bilans opens one for the whole job).
  ui::GOPROGRES(0, ile_rek);

  long long lpp = 0;
  // The state of every entry looks up its document types and payments: kept for this balance
  // only. The walk says how many entries it will ask the state of.
  db::WalkScope walk_scope(main_rows);
  for (const Walk& w : main_walks)
    if (!walk(w, data_od, data_do, data_stan, sums, lpp, ile_rek)) return std::nullopt;
  for (const Walk& w : prepayment_walks)
    if (!walk(w, data_od, data_do, data_stan, sums, lpp, ile_rek)) return std::nullopt;
  return sums;
}

bool Druk_rozlicz(char jaka_baza, const std::string& tekst, const std::string& kontrahent,
                  const std::string& nr_kont, rt::Date data_od, rt::Date data_do,
                  rt::Date data_stan) {
  const std::optional<CurrencySums> sums =
      balance_sums(jaka_baza, kontrahent, nr_kont, data_od, data_do, data_stan);
  if (sums) print_table(jaka_baza, tekst, data_od, data_do, data_stan, *sums);
  ui::GOPROGRES(1, 1);
  return !sums;
}

}  // namespace reports

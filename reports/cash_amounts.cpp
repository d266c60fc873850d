// reports/cash_amounts.cpp: the turnover walk and the state before a date.
#include "reports/cash_amounts.h"

#include <stdexcept>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/guards.h"

namespace reports {
namespace {

std::string raw(const db::WorkArea& a, std::string_view field) {
  return a.get(field).text();
}

// Compares the four register fields as stored, so KASA_OBR rows of another desk end a walk.
bool same_desk(const db::WorkArea& obr, const db::WorkArea& kasa) {
  for (const char* f : {"numer_ks", "typ", "zaklad", "przeds"})
    if (raw(obr, f) != raw(kasa, f)) return false;
  return true;
}

// Pads or cuts the counterparty to the field width so it matches that part of the index key.
std::string counterparty_key(db::WorkArea& obr, std::string_view kontrahent) {
  return suite::fit(kontrahent, suite::field_width(obr, "kontrahent"));
}

// Empty or all spaces means no counterparty filter.
bool blank(std::string_view s) {
  return s.find_first_not_of(' ') == std::string_view::npos;
}

void tick(const CashWalkIo& io, long long done, long long total) {
  if (io.progress) io.progress(done, total);
}

bool esc(const CashWalkIo& io) {
  return io.esc_pressed && io.esc_pressed();
}

// The scope is set only to count the keys and to find the first one; the walk goes on
// without it and stops by its own condition.
long long first_in_scope(db::WorkArea& obr, const std::string& top, const std::string& bottom) {
  obr.set_scope(0, rt::Value(top));
  obr.set_scope(1, rt::Value(bottom));
  // Counted while the scope holds, as the total for the progress bar.
  const long long total = static_cast<long long>(obr.key_count());
  obr.go_top();
  obr.clear_scope(0);
  obr.clear_scope(1);
  return total;
}

}  // namespace

// Same field order as the prefix of the KASA_OBR keys used below.
std::string register_key(db::WorkArea& kasa) {
  return raw(kasa, "przeds") + raw(kasa, "zaklad") + raw(kasa, "typ") + raw(kasa, "numer_ks");
}

// Empty when DOKUMENT cannot be used or the type is not found for the desk's enterprise and
// branch.
std::string cash_direction(db::WorkArea& kasa, std::string_view dokument) {
  suite::AreaUse dok("DOKUMENT");
  if (!dok.ok()) return {};
  dok->set_order(data::kDokumentBySymbol);
  const std::string key = raw(kasa, "przeds") + raw(kasa, "zaklad") +
                          suite::fit(dokument, suite::field_width(dok.area(), "dokument"));
  if (!dok->seek(rt::Value(key))) return {};
  return raw(dok.area(), "oper_kier");
}

const std::string& CashDirections::of(const std::string& dokument) {
  auto it = known_.find(dokument);
  // An empty direction is cached too, so a missing type is also sought only once per walk.
  if (it == known_.end()) it = known_.emplace(dokument, cash_direction(kasa_, dokument)).first;
  return it->second;
}

Turnover cash_turnover(db::WorkArea& kasa, db::WorkArea& obr, rt::Date od, rt::Date do_,
                       std::string_view kontrahent, const CashWalkIo& io) {
  // A document of a workstation that died saving it is rolled back, never counted.
  db::settle_orphans(db::PRZEDS_PATH());
  Turnover t;
  // Stays at do_ unless Esc moves it back.
  t.okres_do = do_;
  const bool one = !blank(kontrahent);
  const bool all_dates = od.empty() && do_.empty();
  const std::string kontr = one ? counterparty_key(obr, kontrahent) : std::string();
  obr.set_order(one ? data::kKasaObrByCounterparty : data::kKasaObrByDate);

  const std::string key = register_key(kasa);
  // Without dates the scope is just the register key. With dates it is key + counterparty +
  // DTOS(od) up to the same with DTOS(do_).
  const long long total =
      all_dates ? first_in_scope(obr, key, key)
                : first_in_scope(obr, key + kontr + rt::DTOS(od), key + kontr + rt::DTOS(do_));

  // The scope is cleared, so this condition alone ends the walk: eof, another desk, a date out of
  // od..do_, or another counterparty.
  auto in_range = [&] {
    if (obr.eof() || !same_desk(obr, kasa)) return false;
    if (all_dates) return true;
    const rt::Date d = obr.get("data_ksg").date();
    if (d < od || d > do_) return false;
    return !one || raw(obr, "kontrahent") == kontr;
  };

  long long lp = 0;
  rt::Date last;
  CashDirections directions(kasa);
  while (in_range()) {
    // With lp counting documents done, Esc is looked for at 0, 20, 40 and so on.
    if (lp % 20 == 0 && esc(io)) {
      // Only a document this walk counted may end the period shown.
      if (lp > 0) {
        // Steps back onto the last counted document, so the area and okres_do both point at it.
        obr.skip(-1);
        t.okres_do = last;
      }
      t.przerwano = true;
      break;
    }
    const std::string& dir = directions.of(raw(obr, "dokument"));
    const rt::Decimal kwota = obr.get("kwota").num();
    // Any direction other than "s" or "z" adds nothing.
    if (dir == "s") {
      t.kasa_ma = t.kasa_ma + kwota;
      ++t.il_ma;
    } else if (dir == "z") {
      t.kasa_wn = t.kasa_wn + kwota;
      ++t.il_wn;
    }
    last = obr.get("data_ksg").date();
    obr.skip(1);
    ++lp;
    tick(io, lp, total);
  }
  return t;
}

std::optional<rt::Decimal> Stan_poprzedni(db::WorkArea& kasa, db::WorkArea& obr,
                                          std::string_view kontrahent, rt::Date od,
                                          const CashWalkIo& io) {
  // Saved here and put back by put_back on every way out, including the nullopt return.
  const int order = obr.order();
  const uint32_t recno = obr.recno();
  ui::RestoreStep put_back([&obr, order, recno] {
    obr.clear_scope(0);
    obr.clear_scope(1);
    obr.go_to(recno);
    obr.set_order(order);
  });
  const bool one = !blank(kontrahent);
  obr.set_order(one ? data::kKasaObrByCounterparty : data::kKasaObrByDate);
  const std::string prefix =
      register_key(kasa) + (one ? counterparty_key(obr, kontrahent) : std::string());
  // Eight spaces sort below any DTOS digits, so the scope starts at the desk's first document. The
  // upper bound, the day before od, leaves documents dated od out.
  obr.set_scope(0, rt::Value(prefix + std::string(8, ' ')));
  obr.set_scope(1, rt::Value(prefix + rt::DTOS(od - 1)));
  obr.go_top();
  const long long total = static_cast<long long>(obr.key_count());

  rt::Decimal sum;
  long long lp = 0;
  CashDirections directions(kasa);
  while (!obr.eof()) {
    // Checked at every document here; a stop returns no partial sum.
    if (esc(io)) return std::nullopt;
    const std::string& dir = directions.of(raw(obr, "dokument"));
    const rt::Decimal kwota = obr.get("kwota").num();
    if (dir == "s") sum = sum + kwota;
    // Receipts add and payouts subtract, so the result is the balance before od.
    if (dir == "z") sum = sum - kwota;
    obr.skip(1);
    tick(io, ++lp, total);
  }
  return sum;
}

}  // namespace reports

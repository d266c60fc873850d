// reports/payment_sums.cpp: Daj_war, the sums table tymczas and Zlicz_wpl.
// Reads KONTRAHE (the current row), PLATNOSC (order 4); writes only the per-process tymczas.
#include "reports/payment_sums.h"

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/print/print.h"
#include "platform/rt/vars.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/progress.h"
#include "reports/bilans.h"

namespace reports {

namespace {

// A row belongs to the current enterprise only when its przeds field is text equal to cur_przeds;
// a non-text field fails.
bool any_counterparty(db::WorkArea& k) {
  const rt::Value p = k.get("przeds");
  return p.is_text() && p.text() == suite::cur_przeds();
}
bool regular(db::WorkArea& k) {
  const rt::Value w = k.get("wybrany");
  // Regular means wybrany is a logical true.
  return any_counterparty(k) && w.is_logical() && w.logical();
}
bool one_off(db::WorkArea& k) {
  const rt::Value w = k.get("wybrany");
  // Any wybrany that is not a logical true, including a non-logical value, counts as one-off, so
  // each row of the enterprise falls in exactly one of the two groups.
  return any_counterparty(k) && !(w.is_logical() && w.logical());
}

}  // namespace

// The group "" offers the full orders, "1" and "2" the chosen ones with the enterprise code plus
// the group digit as key prefix; any other text gives nothing.
std::optional<GroupWar> Daj_war(const std::string& grupa) {
  using namespace data;
  const std::vector<int> all{kKontraheByShortName, kKontraheByName, kKontraheByAddress,
                             kKontraheByNip, kKontraheByNumber};
  const std::vector<int> chosen{kKontraheChosenByShortName, kKontraheChosenByName,
                                kKontraheChosenByAddress, kKontraheChosenByNip,
                                kKontraheChosenByNumber};
  if (grupa.empty()) return GroupWar{"wszyscy", all, suite::cur_przeds(), any_counterparty};
  if (grupa == "1") return GroupWar{"stali", chosen, suite::cur_przeds() + "1", regular};
  if (grupa == "2") return GroupWar{"jednokrot.", chosen, suite::cur_przeds() + "2", one_off};
  return std::nullopt;
}

std::optional<std::string> war_extension(const std::string& grupa, char jakie, int wybor1) {
  // Group "" maps to digit 1, "1" to 2 and "2" to 3; e.g. group "1", kind 'R', wybor1 2 gives
  // ".Z22". Kind 'B' always ends in "0", whatever wybor1 is.
  const char* digit = grupa.empty() ? "1" : grupa == "1" ? "2" : grupa == "2" ? "3" : nullptr;
  if (digit == nullptr) return std::nullopt;
  const std::string n = std::to_string(wybor1);
  switch (jakie) {
    case 'R':
      return ".Z" + std::string(digit) + n;
    case 'P':
      return ".P" + std::string(digit) + n;
    case 'D':
      return ".R" + std::string(digit) + n;
    case 'U':
      return ".U" + std::string(digit) + n;
    case 'B':
      return ".B" + std::string(digit) + "0";
    default:
      return std::nullopt;
  }
}

// The file name includes the process name, so each process has its own table in the enterprise
// directory.
std::unique_ptr<db::TempTable> create_tymczas() {
  return std::make_unique<db::TempTable>(
      db::PRZEDS_PATH() + db::NAZWA_PROCESU() + "B.dbf", "TYMCZAS",
      std::vector<db::FieldSpec>{{"WALUTA", 'C', 3, 0}, {"NAL", 'N', 15, 2}, {"ZOB", 'N', 15, 2}});
}

void Zlicz_wpl(rt::Date data_od, rt::Date data_do) {
  // The guard selects the caller's area again on every way out.
  db::SelectionGuard area;
  db::WorkArea* p = db::find_area("PLATNOSC");
  db::WorkArea* k = db::find_area("KONTRAHE");
  db::WorkArea* t = db::find_area("TYMCZAS");
  // With any of the three areas missing, tymczas is left as it was.
  if (p == nullptr || k == nullptr || t == nullptr) return;
  CurrencySums sums;
  const rt::Value nr = k->get("kontrahent");
  // A non-text counterparty code becomes empty text, which narrows the scope to the direction's
  // prefix alone.
  const std::string kontr = nr.is_text() ? nr.text() : std::string();
  const std::string pz = suite::cur_przeds() + suite::cur_zaklad();
  db::select_area(p->number());
  p->set_order(data::kPlatnoscByCounterpartyPaymentDate);
  // One pass per direction; each scope runs from prefix + DTOS(data_od) to prefix + DTOS(data_do),
  // since order 4 keys enterprise, branch, direction, counterparty and payment date.
  for (const char* kier : {"s", "S", "z", "Z"}) {
    const std::string prefix = pz + kier + kontr;
    p->set_scope(0, rt::Value(prefix + rt::DTOS(data_od)));
    p->set_scope(1, rt::Value(prefix + rt::DTOS(data_do)));
    // Clears both scope bounds at the end of each pass, also when Policz or BREAK leaves the loop
    // early.
    struct ScopeBack {
      db::WorkArea& a;
      ~ScopeBack() {
        a.clear_scope(0);
        a.clear_scope(1);
      }
    } scope_back{*p};
    for (p->go_top(); !p->eof(); p->skip()) {
      if (ui::PRZERWANIE()) {
        print::DEV_PISZ(print::kInterruptedLine);
        print::BREAK();
      }
      // Adds the current payment row into sums by direction and currency.
      Policz(kier, 'P', sums, {});
    }
  }
  // The table is emptied only after all four passes, then given one row per currency; a currency
  // whose row cannot be appended is skipped.
  t->zap();
  for (size_t i = 0; i < sums.waluta.size(); ++i) {
    if (!t->append_blank()) continue;
    t->put("WALUTA", rt::Value(sums.waluta[i]));
    t->put("NAL", rt::Value(sums.nalezy[i]));
    t->put("ZOB", rt::Value(sums.winien[i]));
    t->commit();
  }
  // Leaves tymczas on its first row, where the report's detail walk starts.
  t->go_top();
}

}  // namespace reports

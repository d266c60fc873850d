// reports/cash_amounts.h: the turnover of one cash desk or bank account (the walk behind the
// totals box, the printed report and the correction of the stored state) and the state of a
// desk before a date (F2 of the report dialogs).
// Reads KASA (the current row: the desk), KASA_OBR (the documents, orders 2 and 3) and
// DOKUMENT (the direction of each document's type); writes nothing.
// Rules kept here:
// (1) a document counts by its type's direction: "s" receipt, "z" payout; a missing type or
//     any other direction counts nowhere.
// (2) Esc is looked for before the first document and every 20th after it; a stopped walk
//     keeps what it counted, and the period end moves only to a document it walked.
// (3) the state before a date stopped with Esc gives no figure, so no partial sum is shown.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace reports {

// What a walk asks of the screen while it runs.
struct CashWalkIo {
  std::function<bool()> esc_pressed;                              // PRZERWANIE
  std::function<void(long long done, long long total)> progress;  // GOPROGRES
};

struct Turnover {
  rt::Decimal kasa_ma;  // receipts
  rt::Decimal kasa_wn;  // payouts
  long long il_ma = 0;
  long long il_wn = 0;
  bool przerwano = false;
  rt::Date okres_do;  // the period end, moved to the last walked document on Esc
};

// The register key of the KASA row: przeds + zaklad + typ + numer_ks as stored.
std::string register_key(db::WorkArea& kasa);

// The direction of a document type of the desk's enterprise and branch ("" when missing).
std::string cash_direction(db::WorkArea& kasa, std::string_view dokument);

// The directions of the types met in one walk, each type sought once: a year of documents
// holds a handful of types, and a seek per document was half the cost of the walk.
class CashDirections {
 public:
  explicit CashDirections(db::WorkArea& kasa) : kasa_(kasa) {}
  const std::string& of(const std::string& dokument);

 private:
  db::WorkArea& kasa_;
  std::map<std::string, std::string> known_;
};

// The turnover of the desk on which KASA stands. Both dates empty: every document of the
// desk; otherwise the documents dated od..do, of one counterparty when `kontrahent` is not
// blank. Leaves KASA_OBR on order 2 (3 with a counterparty) where the walk stopped.
Turnover cash_turnover(db::WorkArea& kasa, db::WorkArea& obr, rt::Date od, rt::Date do_,
                       std::string_view kontrahent, const CashWalkIo& io);

// Receipts less payouts of the desk (of one counterparty when not blank) dated before `od`;
// nullopt when the user stopped it. KASA_OBR's order and row are put back.
std::optional<rt::Decimal> Stan_poprzedni(db::WorkArea& kasa, db::WorkArea& obr,
                                          std::string_view kontrahent, rt::Date od,
                                          const CashWalkIo& io);

}  // namespace reports

namespace reports {

// The totals of a period (`_stan` true), or with `korekta` the correction of the stored
// state, or the printed report (`_stan` false), for the desk on which KASA stands; KASA,
// KASA_OBR, DOKUMENT and KONTRAHE are open. False when the user left the dialog with Esc.
bool Daj_kwoty(bool _stan, rt::Date okres_od, rt::Date okres_do, const std::string& _kontrahent,
               const std::string& _skrot, bool korekta);

}  // namespace reports

// reports/cash_posting.h: the bulk ledger posting of the receipts or the payouts of a
// selection of one desk's documents: the settings check, the run's blocks over the private
// sums of the cash reports menu, the posting date dialog with the conversion of a foreign
// desk (Data_zaksieg), one DO_EFKI call and the log entry 7500.
// Not here: the selection and catalogue (cash_columns.h), the menu (cash_menu.h).
//
// The sums _wart_wpl, _wart_wyp, _wartosc, _vat_wart, _vat_wyp, _vat_wpl and the dates
// last_data, m_data_prz are private variables of the menu, read by DO_EFKI by name. The
// documents are not marked as sent: posting the same selection twice posts it twice.
#pragma once

#include <string>
#include <vector>

#include "platform/report/gen.h"
#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "reports/cash_columns.h"

namespace reports {

// True when the posting settings let a run go ahead: `dm_fk` below 3 or `dm_dodfk`.
bool posting_settings_ok(int dm_fk, bool dm_dodfk);
// The four lines shown when they do not.
std::vector<std::string> posting_refused_lines(bool receipts);
// The date the posting dialog proposes: the later of the working date and the last document.
rt::Date proposed_posting_date(rt::Date working, rt::Date last);
// A posting date is valid when it is not empty and not before the last document.
bool posting_date_valid(rt::Date d, rt::Date last);

// The GEN run of the receipts (`receipts`) or the payouts of the selection.
report::BatchDesc posting_run(bool receipts, const std::string& kontrahent, const CashSelection& s,
                              rt::Array baza1, std::vector<std::string> baza2,
                              std::vector<std::string> baza3);

// The posting date dialog and, for a desk in neither "PLN" nor "PLZ", the question and the
// conversion of `wartosc` to PLN. True when the posting may go ahead with the date and sum
// the two variables now hold.
bool Data_zaksieg(rt::Date& m_data_prz, rt::Date last_data, rt::Decimal& wartosc,
                  const std::string& _oper_kier);

}  // namespace reports

// reports/dialogs.h: the small dialogs of the settlement reports (the period with its
// ordering, the state date) and zapl_do, the sum of a list of payments.
// Not here: the balance's own dialog (bilans.h).
#pragma once

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/value.h"

namespace reports {

// The period of a report and, when `jaki_porz` is a number, the ordering of a
// counterparty's rows (1 document date, 2 symbol and number). The caller's values are edited
// in place; true when ended by Ctrl+W with both dates filled and in order, false after Esc.
bool Daj_okres(rt::Date& data_od, rt::Date& data_do, rt::Value& jaki_porz);

// The state date of a report; true when confirmed, false after Esc (with p_query above 1
// only after "Czy kontynuowac` ?" answered No). In the generator (`w_generatorze`) it also sets
// the public extra title line mk_dod_tyt, whatever the answer.
bool Daj_date(rt::Date& stan_data, bool w_generatorze);

// The sum of the second elements (amounts) of a list of payments; the date is not used.
rt::Decimal zapl_do(const rt::Array& tab_plat, const rt::Value& data = {});

}  // namespace reports

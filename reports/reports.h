// reports/reports.h: the public procedures of the settlement reports.
// Not here: the report generator itself (platform/report).
#pragma once

#include "platform/rt/date.h"

namespace reports {

// The state-date dialog: the date as of which a state is taken, edited in place; true when
// confirmed. With `w_generatorze` the public mk_dod_tyt gets the report's extra title line.
bool Daj_date(rt::Date& stan_data, bool w_generatorze);

// Registers the procedures other subsystems call by name.
void register_procedures();

}  // namespace reports

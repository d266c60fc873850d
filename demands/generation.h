// demands/generation.h: the batch demands of the menu: overdue entries of a direction are
// listed from their copy, marked, and printed (and registered) in runs.
// Not here: the copy (overdue.h), the run's dialogs and printing (dialogs.h, printing.h).
#pragma once

#include <string>
#include <vector>

#include "demands/dialogs.h"
#include "platform/report/gen.h"

namespace demands {

// The per-row step: the live entry behind the current DELM_TMP row, read again under its
// lock, when it still stands, is of this enterprise, branch and direction and is still to be
// paid, with its counterparty, becomes a row of the work table. An entry deleted, paid or
// moved since the list was built is named in `pominiete` (its symbol and number). Orders and
// rows of DELMOTA and KONTRAHE stay.
void tym_base(const std::string& kierunek, std::vector<std::string>* pominiete = nullptr);

// The list over DELM_TMP with its columns, orders and run steps; the runs keep their state
// in `s` (the r_w_lacz option also in the private of that name).
report::BatchDesc demand_list(const std::string& kierunek, RunState& s);

// The menu's batch demands of direction "s" or "z". Always true.
bool g__wezw(const std::string& kierunek);

}  // namespace demands

// demands/selection.h: the overdue unsettled entries of a direction up to an as-of date,
// opened in the settlement register in its demand-marking mode.
// Not here: the register screen (reached through Delm_ind), the demands it prints
// (druk_przel).
#pragma once

#include <string>

#include "platform/rt/date.h"

namespace demands {

// The filter put on DELMOTA for the register: enterprise, branch, direction and payment date
// between an empty date and the as-of date, outstanding amount not zero. The direction and
// the date are literals; p_przds and p_zkld stay names read when the filter is evaluated.
std::string overdue_filter(const std::string& oper_kier, rt::Date as_of);

// The menu's "demands from the register": false when the date dialog is left or the tables
// do not open, true otherwise.
bool g_wezwanie(const std::string& oper_kier);

}  // namespace demands

// demands/single.h: single demands from the suite's demand templates, one per settlement
// entry, with the templates kept from the template menu (view, edit, erase, a missing
// variant made from the default).
// Not here: the demand form itself (platform/suite/transfers/single_demand.h), the blank form
// (blankform.h).
#pragma once

#include "platform/rt/value.h"

namespace demands {

// Demands for the DELMOTA records listed (the current entry when none), DELMOTA open and
// positioned. With czy_pytac the dates are asked for every entry, else once.
void r_wezwanie(const rt::Array& dok_wezw, bool czy_pytac);

}  // namespace demands

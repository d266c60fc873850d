// transfers/collect.h: what the per-row action of a batch run looks up for a document:
// the date of the exchange rate that applies to its currency.
// Not here: the work table (worktable.h), the locks of the run.
#pragma once

#include <string>

#include "platform/rt/date.h"

namespace transfers {

// The date of the latest rate of `waluta` in WALUTY (open) on or before `dzien`; `dzien`
// itself for PLN and PLZ and when the currency has no rate by then. WALUTY's order and row
// stay as they were.
rt::Date data_kursu(const std::string& waluta, rt::Date dzien);

}  // namespace transfers

// reports/reports.h: the settlement reports' public side: their procedures registered by
// name for the main menu.
// Not here: the balance itself (bilans.h).
#pragma once

namespace reports {

// Registers the menu's entries of the settlement reports ("Bilans").
void register_procedures();

}  // namespace reports

// reports/reports.h: the settlement reports' public side: their procedures registered by
// name for the main menu.
// Not here: the balance itself (bilans.h).
#pragma once

namespace reports {

// Registers the settlement reports' public procedures: "Bilans" (the menu's entry),
// "zapl_do" (by name only) and Daj_date (called by the demands).
void register_procedures();

}  // namespace reports

// cashbank/kasa_list.h: the list of cash desks (`Kasa("k")`) or bank accounts
// (`Kasa("b")`) of the current enterprise and branch, the menu's entry point of the
// subsystem.
// Not here: the rules it calls (records.h, removal.h, vat_account.h), the register forms and
// panels (platform/suite/cash/kasa_forms.h, kasa_panels.h).
#pragma once

#include <string>

namespace cash {

// The list; `lJPK` adds the JPK tables and hands the JPK mode to the statement register.
// On return the caller's area, colour set, screen and key help are as they were.
void Kasa(const std::string& m_typ, bool lJPK = false);

}  // namespace cash

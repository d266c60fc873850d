// transfers/transfers.h: the bank transfers' public procedures, registered by name for the
// main menu and the other subsystems.
// Not here: the procedures themselves (przel_zus.h, pisz_przel.h ...).
#pragma once

namespace transfers {

// Registers View_przel (the register of transfers and demands of a counterparty's menu),
// g__przel (the menu's batch transfers, ordinary and split payment), przel_zus (the menu's
// "Wystawianie przelewu" and F7 in the documents of a desk), pisz_przel (payment entry's
// transfer of a payment) and the suite's ADD_PRZEL (the demands' and notes' rows of the
// register).
void register_procedures();

}  // namespace transfers

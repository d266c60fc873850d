// transfers/przel_zus.h: transfers to chosen counterparties: the window "Wystawianie
// przelewu" (printed forms or records of transfer files, one file per transfer or a
// package, and the white-list check of the counterparties paid), and the printed form of a
// cash or bank document.
// Not here: one transfer's record (pisz_przel.h).
#pragma once

#include <string>

namespace transfers {

// True when the counterparty of the current enterprise exists and has a bank account;
// otherwise a message. KONTRAHE is left where it stood.
bool sa_konta(const std::string& nr_kont);

// From the menu (false) the window; from a cash or bank document (true) its printed form.
void przel_zus(bool z_kasy = false);

}  // namespace transfers

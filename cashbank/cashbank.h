// cashbank/cashbank.h: the public procedures of the cash desks and bank accounts that other
// subsystems call: the single deletion of a document (for the batch deletion of the cash
// reports), and the registration of the subsystem's procedures by name.
// Not here: the rules of the records (records.h), the catalogue (catalogue.h).
#pragma once

namespace cash {

// Deletes the current KASA_OBR row and takes it off the current KASA row's balances; true
// when deleted, false when a row is held elsewhere (nothing changed). Asks nothing and logs
// nothing.
bool Dok_Usun();

// Registers the subsystem's procedures by name.
void register_procedures();

}  // namespace cash

// cashbank/cashbank.h: the public procedures of the cash desks and bank accounts that other
// subsystems call: the single deletion of a document (for the batch deletion of the cash
// reports), the views of a document for the statement register (views.h), and the
// registration of the subsystem's procedures by name.
// Not here: the rules of the records (records.h), the catalogue (catalogue.h).
#pragma once

namespace cash {

// Deletes the current KASA_OBR row and takes it off the current KASA row's balances; true
// when deleted, false when a row is held elsewhere (nothing changed). Asks nothing and logs
// nothing.
bool Dok_Usun();

// The detail panel of the current KASA_OBR document from row x (its window, closed with
// ZWIN) and the list of the settlement entries made from it: views.h.

// Registers the subsystem's procedures by name (Dok_Usun, Show_dok, show_delmota).
void register_procedures();

}  // namespace cash

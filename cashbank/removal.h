// cashbank/removal.h: deleting a desk or bank account with all its documents: the removal of
// the documents one by one (Usun_poz), each taking its effect off the balances as a single
// deletion does, and the deletion of the register's row when none is left.
// Not here: the right check and the list around it (the list of desks), the single deletion
// (records.h).
#pragma once

#include "cashbank/interaction.h"

namespace cash {

// Removes every document of the current KASA row; the caller holds the row's semaphore and
// lock. The walk runs in KASA_OBR order 1 whatever order the caller left active, and the
// caller's order is put back. False when the user stopped it (what was removed stays
// removed) or a balance would leave its field. KASA is selected on return.
bool Usun_poz(const Interaction& io);

// The deletion of the current register after the list's right check: the row's semaphore,
// the question, the lock, the removal of the documents, then the row itself with the log
// entry 7500 "ok !". True when the register was deleted.
bool delete_register(const Interaction& io);

}  // namespace cash

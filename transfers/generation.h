// transfers/generation.h: the state one batch of transfers shares between the list's
// actions, and the start action of a run (`przyg_baze`): the run's totals reset, the work
// table emptied, the file name, date and format asked, the branch's own account chosen.
// Not here: collecting the marked documents, writing and booking them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/db/lockguard.h"
#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace transfers {

struct BatchState {
  bool split_pay = false;
  std::string file_przel;  // the file name, 13 characters, in the transfer directory
  int form_przel = 1;      // position in the run's list of formats
  rt::Date data_przel;
  std::string bank_przel, konto_przel;  // the branch's own bank and account
  rt::Decimal suma_przel, suma_podat;
  int ile_przel = 0;
  bool ok_dok = true;  // cleared by any document that cannot be taken
  // The run's amounts per currency, so that what the user is shown never adds amounts of
  // two currencies (a format that carries the currency may order several in one file).
  std::map<std::string, rt::Decimal> sumy_walut;
  // The entries collected by the run, held from their collection to the end of the run so
  // that no other workstation pays them meanwhile; given back by release_entries().
  std::vector<db::SemaphoreGuard> semaphores;
  std::vector<db::RecordLock> locks;
  void release_entries() {
    locks.clear();
    semaphores.clear();
  }
};

// The start of a run. True when it goes on: generation confirmed, the dialog confirmed with
// a name and a date, and a valid own account of the branch chosen. DELM_TMP is selected and
// ZAKLAD's order and row are as they were when it returns.
bool przyg_baze(BatchState& s);

}  // namespace transfers

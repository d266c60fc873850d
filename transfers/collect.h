// transfers/collect.h: the per-row action of a batch run (`tym_base`): the live settlement
// entry behind a marked candidate row is tested again, its counterparty and account
// settled, the entry held under its semaphore and record lock, and a row of the work table
// written; and what it looks up for a document: the date of the rate of its currency.
// Not here: the work table (worktable.h), the end of the run (batch_run.h).
#pragma once

#include <string>

#include "platform/rt/date.h"
#include "transfers/generation.h"

namespace transfers {

// The date of the latest rate of `waluta` in WALUTY (open) on or before `dzien`; `dzien`
// itself for PLN and PLZ and when the currency has no rate by then. WALUTY's order and row
// stay as they were.
rt::Date data_kursu(const std::string& waluta, rt::Date dzien);

enum class Collected {
  Taken,       // held and written into the work table
  PassedOver,  // no longer an unpaid payable of the branch: left out without a word
  Failed,      // reported (or held elsewhere); the run writes no file
};

// The per-row action, with DELM_TMP on the marked row and DELMOTA, KONTRAHE, WALUTY and
// the work table open. A failure clears `s.ok_dok`; a taken entry stays held in `s` until
// the run ends. Orders, rows and the selected area are put back.
Collected tym_base(BatchState& s);

// The work table's street: street, house number and "\" flat number when there is one.
std::string collected_street(const std::string& ulica, const std::string& nr_d,
                             const std::string& nr_m);
// The tax number without blanks, hyphens, slashes and backslashes.
std::string clean_nip(const std::string& nip);

}  // namespace transfers

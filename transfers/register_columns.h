// transfers/register_columns.h: the columns the register of transfers and demands (PRZELWEZ)
// is shown and printed in: the screen browse, the printout's column catalogue, the entries
// list of the printout and the line search; and the detail list of a demand entry (its
// documents, read from the memo into the temporary demand table `tymczas`).
// Not here: the browser and its printout (they build these for each showing), the titles
// (register_titles.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/rt/value.h"

namespace transfers {

// A column of a screen list: its heading (stored form), its value for the current row.
struct RegisterColumn {
  std::string heading;
  rt::Value block;
};

// The four columns of the register's screen browse (any kind).
std::vector<RegisterColumn> register_browse_columns();
// The columns of the printout's entries list; for all counterparties a fourth with the
// counterparty's short name and name.
std::vector<RegisterColumn> register_entry_columns(bool all_counterparties);
// The five columns of the line search.
std::vector<RegisterColumn> register_search_columns();

// Appends the counterparty columns of a catalogue (Dod_dan_kontrah, of the cash reports).
using CounterpartyColumns =
    std::function<void(rt::Array&, std::vector<std::string>&, std::vector<std::string>&)>;
// The printout's column catalogue for kind `co`: six columns of the entry; for one
// counterparty the two split-payment ones; for all, the counterparty columns first; for
// demands (kind "2") of all counterparties the six document columns of the detail list.
void register_catalogue(const std::string& co, bool all_counterparties,
                        const CounterpartyColumns& counterparty, rt::Array& values,
                        std::vector<std::string>& types, std::vector<std::string>& titles);

// Refills `tymczas` with the documents of the current register row's demand memo and stands
// on its first row; KONTRAHE is left on the entry's counterparty. False when that
// counterparty is not found, with `tymczas` left empty, so that no earlier entry's documents
// are printed under this one.
bool gen_tymcz();
// Empties `tymczas`. Always true.
bool usun_zaw_tymcz();

}  // namespace transfers

// transfers/register_print.h: the printout of the register of transfers and demands through
// the report generator: its catalogue, list columns and blocks for one counterparty or all,
// the documents behind a demand entry (gen_tymcz, usun_zaw_tymcz), and the F6 run.
// Not here: the register's screen (register_view.h), the titles (register_titles.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/report/generuj.h"

namespace transfers {

// What a printout of kind `co` and direction `kier` is saved under and titled by: one
// counterparty (its short name, trimmed, ends the title) or all.
struct RegisterPrintKind {
  std::string extension;
  std::string title;
};
RegisterPrintKind register_print_kind(std::string_view co, std::string_view kier, bool all,
                                      std::string_view skrot);

// The title of the current PRZELWEZ row as the register shows it for kind `co`.
std::string entry_title(std::string_view co);

// Fills the open `tymczas` with the documents of the current PRZELWEZ demand entry, after
// finding its counterparty in KONTRAHE. The table is emptied first, so an entry whose
// counterparty is missing (false) never shows the previous entry's documents.
bool gen_tymcz();
// Empties `tymczas`; the selected area stays selected.
bool usun_zaw_tymcz();

// The generator's description of the printout: one counterparty (variant A), all (B), or
// all with the documents of each demand for invoices (C, kind "2": `tymczas` must be open).
// KONTRAHE and PRZELWEZ must be open (KONTRAHE's widths size the counterparty columns).
report::ReportDesc register_description(const std::string& co, const std::string& kier,
                                        const std::string& kontrahent);

// F6 of the register: sets `extension`, builds the description and runs the generator over
// every entry of the key prefix; for demands of all counterparties the demand table is made
// under `nazwa` and erased afterwards. PRZELWEZ is selected and on its entry again after.
void druk_rejestru(const std::string& co, const std::string& kier, const std::string& kontrahent,
                   const std::string& nazwa);

}  // namespace transfers

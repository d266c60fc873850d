// app/settings_screens.h: the six settings screens that the menu opens by name (program,
// additional, posting, transfer, interest and cash settings) and the small checks that
// belong to their rows.
// Not here: the row walk most of them share (settings_rows.h), the families' files, defaults
// and ranges (platform/suite/start/settings.h).
//
// What each screen saves when it ends:
//   get_params   Esc or Ctrl+W: dm_* to the program settings file and p_* to "welta"
//   get_param2   Esc or Ctrl+W: dm_*
//   Par_fk       each part, Esc or Ctrl+W: dm_*; Esc in its menu saves nothing
//   par_przel    Ctrl+W: dm_*; Esc puts its ten settings back and saves nothing
//   par_ods      Ctrl+W: its working copies into the settings, then dm_*; Esc changes nothing
//   Kas_par      Esc or Ctrl+W: kas_* to the cash settings file
#pragma once

#include <string>
#include <string_view>

#include "platform/rt/value.h"

namespace app {

// Program settings (eighteen rows); restores the program settings file when it opens.
rt::Value get_params();
// Additional program settings: the width of the document-number column.
rt::Value get_param2();
// Posting settings: a menu of the parts "FK", "KASA / BANK" and "KSIE`GA".
rt::Value Par_fk();
// Transfer settings; answers true.
rt::Value par_przel();
// Interest settings, edited on working copies.
rt::Value par_ods();
// Cash and bank settings.
rt::Value Kas_par();

// The head-office number check of the transfer settings: when `czy_sprawdzac`, the trimmed
// number must be exactly eight digits (a message says why not).
bool numer_centrali(std::string_view numer, bool czy_sprawdzac);
// The F2 list of the head-office number: the one known number, or eight blanks when the list
// is left without a choice. Answers true.
bool podp_num(std::string& numerek);
// The minimum-width check of the cash report's column widths: below `szer` it shows the
// minimum, sets `co` to it and answers false.
bool Max_szer(rt::Value& co, int szer);

// Registers the six screens by name (rt::register_procedure); the menu table names them.
void register_settings_screens();

}  // namespace app

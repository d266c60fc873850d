// platform/suite/start/enterprise.h: the enterprises and branches of an installation: the chooser
// WYB_ZAKL that changes p_przds/p_zkld, their names p_nazwa_p/p_nazwa_z, the current
// branch's row for a run that prints from it, and the suite's transfer initialisation
// INI_ORGPRZEL.
// Not here: reloading the settings after a change (the program's _wyb_zakl does that).
//
// Enterprises are the rows of PRZEDS in the installation directory; the branches of an
// enterprise are the rows of ZAKLAD in that enterprise's data directory (PRZEDS_PATH).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/db/workarea.h"

namespace suite {

struct Unit {
  std::string code;   // przeds (C3) or zaklad (C2), as stored
  std::string nazwa;  // the name, code page 852
};

// The enterprises / the branches of one enterprise, in key order. Empty when the table is
// missing or cannot be read; *error then says why (a Polish message).
std::vector<Unit> list_enterprises(std::string* error = nullptr);
std::vector<Unit> list_branches(const std::string& przeds, std::string* error = nullptr);

// Sets p_nazwa_p and p_nazwa_z from the tables for the current p_przds/p_zkld (blank when
// not found; a table that cannot be read is reported).
void refresh_unit_names();

// The enterprises whose tables could not be made at start (codes as stored): the chooser does
// not offer them, and the start moves off one that is current. Replaces the previous set.
void set_left_out_enterprises(std::set<std::string> codes);
// One more enterprise left out, found unusable when it was chosen.
void leave_out_enterprise(const std::string& przeds);
bool left_out_enterprise(const std::string& przeds);
// When the current enterprise is left out, makes the first one that is not current (with its
// first branch) and tells the user. False when there is none to go to.
bool avoid_left_out_enterprise();

// The chooser: a list of enterprises (those left out excepted), then the branches of the
// chosen one, each starting on the current code. An enterprise added to PRZEDS while the
// program runs gets its tables when it is chosen (firm_tables.h); one that cannot be used is
// told and changes nothing. Esc at either list changes nothing. True when a
// choice was made (the codes may still be the ones in force). The selected work area is left as it
// was.
bool WYB_ZAKL();

// Puts `zaklad` (ZAKLAD, open) on the current branch's row; when the row is not there the
// user is told and the answer is false.
bool seek_own_branch(db::WorkArea& zaklad);

// The suite's transfer initialisation; the transfer settings live in dm_przel_* and the
// formats table of the transfers, so there is nothing to prepare before they are used.
void INI_ORGPRZEL();

}  // namespace suite

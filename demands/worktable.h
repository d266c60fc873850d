// demands/worktable.h: the demand work table `tymczas` of one process (one row per document
// of the demands being printed, ordered by counterparty, currency, symbol and number), its
// fillers from settlement entries, and the counterparty lookups the demands share.
// Not here: the copy of overdue entries (overdue.h), the memo reader that also fills it
// (memo.h).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/db/dbf.h"
#include "platform/db/workarea.h"
#include "platform/rt/decimal.h"

namespace demands {

inline constexpr const char* kWorkAlias = "tymczas";

// The fifteen fields of the work table, in order.
std::vector<db::FieldSpec> work_fields();

// Creates `nazwa_bazy`.dbf (no directory: the working directory) exclusively, opens it under
// `tymczas` and builds its one order; on failure the message is shown, the file erased and
// the answer false.
bool open_wezw(const std::string& nazwa_bazy);
// Closes `tymczas` and erases its data file, then its index file; false (after the message)
// when a file could not be erased.
bool close_wezw(const std::string& nazwa_bazy);

// The street line of an address: street, a blank, house number, and "\" with the flat
// number when there is one; cut to the work table's 43 characters.
std::string street_line(const std::string& ulica, const std::string& nr_d, const std::string& nr_m);

// Appends a row for the current DELMOTA entry and the current KONTRAHE row; its amount is
// `kwota` when given, else what the entry owes with its corrections (suite::kwota_z_korektami).
void append_work_row(db::WorkArea& delmota, db::WorkArea& kontrahe,
                     const rt::Decimal* kwota = nullptr);

// Appends one row per DELMOTA record number whose counterparty exists (DELMOTA and KONTRAHE
// open); each missing counterparty is told and makes the answer false. A correction taken
// into the line of its base, when both are chosen, gets no row of its own. An entry deleted
// meanwhile gets none either and is named in `pominiete`.
bool rob_r_w(const std::vector<uint32_t>& tab_zazn, std::vector<std::string>* pominiete = nullptr);

// Tells the chosen documents a run left out (deleted, paid or moved meanwhile), if any.
// How a left-out entry is named to the user: the current row's "FZ 55/2026".
std::string left_out_name(db::WorkArea& a);
void tell_left_out(const std::vector<std::string>& pominiete);

// A credit's DELMOTA record, and the DELMOTA records of the documents beside which it was taken.
using Uznania = std::map<uint32_t, std::set<uint32_t>>;

// A demand asks for the debt. Beside the lines of each counterparty and currency (DELMOTA and
// KONTRAHE open) it adds a line for each correction of that counterparty, direction and
// currency whose remainder below zero no line holds and its base, still owed, does not take
// (suite::uznania): the base paid, missing or not named. The line carries the part left over,
// so the demand's sum is what is owed on what it lists. A counterparty and currency that is
// then owed nothing loses its lines: no demand is due. Answers the kontrahent + waluta keys
// given such a credit line: a credit belongs to no one document, so each of them is asked on
// one demand even when demands go one per document. A credit in `juz_wziete` (taken off an
// earlier demand) is added only beside one of the documents it was taken beside; `wziete`
// gets the credits whose lines stand, with the documents of their counterparty and currency.
std::set<std::string> dopisz_korekty(const Uznania& juz_wziete = {}, Uznania* wziete = nullptr);

}  // namespace demands

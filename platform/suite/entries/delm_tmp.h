// platform/suite/entries/delm_tmp.h: DELM_TMP, a process's own copy of settlement entries chosen
// from a scoped range of DELMOTA, each with its counterparty's short name and name and the record
// number of the entry it came from. The demands and the batch transfers each build it with
// their own range, rule and orders; the table, its files and its rows are made here.
// Not here: the lists that browse it (demands/generation.cpp, the batch transfers).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/dblib.h"
#include "platform/db/workarea.h"

namespace suite {

inline constexpr const char* kDelmTmpAlias = "DELM_TMP";

// The data file of this process's copy (PRZEDS_PATH + NAZWA_PROCESU + "R.DBF").
std::string delm_tmp_path();

// Which entries a build copies and how the copy is ordered.
struct DelmTmpSource {
  int order = 1;                            // DELMOTA's order walked
  std::string top, bottom;                  // its scope bounds
  std::function<bool(db::WorkArea&)> take;  // the rule for the current DELMOTA entry
  std::vector<db::TagSpec> tags;            // the copy's orders, created in this sequence
  bool interruptible = false;               // a progress bar and Esc; otherwise the wait box alone
};

// Builds and opens DELM_TMP from DELMOTA and KONTRAHE (both open), replacing a leftover of
// this process. False when the table could not be made or the user stopped the scan; either
// way DELMOTA is left selected on `src.order` without scope or filter, and what was made
// stays until delm_tmp_close.
bool delm_tmp_build(const DelmTmpSource& src);
// Closes DELM_TMP when open and erases its data, memo and index files, those that exist.
void delm_tmp_close();

// The counterparty's short name (co 1, 10 wide) or name (co 2, 70 wide) in the current
// enterprise; blanks of that width when not found, empty text for another `co`. The selected
// area and KONTRAHE's order and row stay as they were.
std::string dane_kontrahenta(const std::string& numerek, int co);

// Marks deleted the DELM_TMP row of DELMOTA record `rekord` (found by the order on `rekord`,
// `rekord_order`); false when there is none. DELM_TMP's order and row stay as they were.
bool usun_z_tmp(uint32_t rekord, int rekord_order);

}  // namespace suite

// demands/overdue.h: DELM_TMP, the per-process copy of the settlement entries of a direction
// that are due up to an as-of date and still unpaid, with the counterparty's short name and
// name beside each and the record number of the entry it came from; six orders.
// Not here: the list that browses it (generation.cpp).
#pragma once

#include <string>

#include "platform/rt/date.h"
#include "platform/suite/entries/delm_tmp.h"

namespace demands {

inline constexpr const char* kOverdueAlias = suite::kDelmTmpAlias;

// The data file of this process's copy (PRZEDS_PATH + NAZWA_PROCESU + "R.DBF").
std::string overdue_path();

// Builds and opens DELM_TMP from DELMOTA and KONTRAHE (both open). False when the table could
// not be made or the user stopped the scan with Esc. Either way DELMOTA is left selected on
// order 4 without scope or filter; what was made stays until delm_tmp_close.
bool delm_tmp_build(const std::string& kierunek, rt::Date data_st);
// Closes DELM_TMP when open and erases its data, memo and index files, those that exist.
void delm_tmp_close();

}  // namespace demands

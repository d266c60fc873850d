// cashbank/printed_list.h: the printed list of desks and banks (Wydr_kas), its column
// catalogue (Przygotuj), its title, and the currency pick list its currency column names
// (Gen_walute). Not here: the report generator itself (platform/report).
#pragma once

#include <string>
#include <string_view>

#include "platform/report/generuj.h"
#include "platform/rt/value.h"

namespace cash {

// Appends the 23 KASA columns: value blocks reading the current KASA row, type
// codes with the widths of the KASA layout, titles (stored texts).
void Przygotuj(rt::Array& values, rt::Array& types, rt::Array& titles);
// "Wykaz kas" for exactly "k", "Wykaz banko`w" otherwise.
std::string list_title(std::string_view m_typ);
// The generator's description of the list of registers of the kind (KASA open).
report::ReportDesc list_description(const std::string& m_typ);
// The printed list: opens WALUTY and KASA, runs the report generator over the registers of
// the kind of the current enterprise and branch, and closes them again.
void Wydr_kas(const std::string& m_typ);
// The currency list from three blanks; the code chosen, or three blanks.
std::string Gen_walute();

}  // namespace cash

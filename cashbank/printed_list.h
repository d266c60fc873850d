// cashbank/printed_list.h: the column catalogue of the printed list of desks and banks
// (Przygotuj), its title, and the currency pick list its currency column names (Gen_walute).
// Not here: the report generator itself (the print and report layer).
#pragma once

#include <string>
#include <string_view>

#include "platform/rt/value.h"

namespace cash {

// Appends the 23 KASA columns: value blocks reading the current KASA row, type
// specifications with the widths of the KASA layout, titles (stored texts).
void Przygotuj(rt::Array& values, rt::Array& types, rt::Array& titles);
// "Wykaz kas" for exactly "k", "Wykaz banko`w" otherwise.
std::string list_title(std::string_view m_typ);
// The currency list from three blanks; the code chosen, or three blanks.
std::string Gen_walute();

}  // namespace cash

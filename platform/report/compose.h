// platform/report/compose.h: the dialogs in which the user composes a report of GENERUJ:
// its order, its layout and totals, its selection conditions and its saved definitions.
// Each works on a copy and changes the composition only when the user confirms.
// Not here: the generator's screen (generuj_screen.cpp), the rules they call (generuj.h,
// definitions.h).
#pragma once

#include <string>
#include <vector>

#include "platform/report/definitions.h"
#include "platform/report/generuj.h"

namespace report {

// F5: the order from the report's order names. True when one was chosen.
bool choose_order(const std::vector<std::string>& names, size_t& order);
// F4: the print position of each column (0 leaves it out) and the totals of number
// columns; Enter edits a column, Ctrl+W takes the layout, Esc leaves it as it was.
bool edit_layout(const ReportDesc& d, const std::vector<TypeSpec>& types, Composition& c);
// F9: conditions: Enter on "<nowy warunek>" adds one (column, operator, value; F2 on the
// value offers the column's pick list or dictionary), Enter on a condition removes it;
// Ctrl+W takes them, Esc leaves them as they were.
bool edit_conditions(const ReportDesc& d, const std::vector<TypeSpec>& types, Composition& c);
// Asks a condition's value in the column's type; false on Esc.
bool ask_condition_value(const TypeSpec& t, const std::string& title, rt::Value& value);
// F10: save, load or delete named definitions under the report's extension (read by
// name). Saving with no valid extension is refused with a message.
bool definitions_menu(const ReportDesc& d, const std::vector<TypeSpec>& types, Composition& c);

}  // namespace report

// app/mainmenu.h: the main screen (FORMATKA), the main menu loop (FEKRAN) and the one table
// of the program's entry points: each a public procedure called by name with its arguments,
// grouped by subsystem into submenus.
// Not here: the procedures themselves (each subsystem registers its own with its
// register_procedures(), called from main).
//
// An entry appears in the menu only while its procedure is registered, so the menu never
// offers what is not built; a group appears only while one of its entries does.
#pragma once

#include <string>
#include <vector>

#include "platform/rt/value.h"

namespace app {

// The submenus of the main menu; kNone entries stand in the main menu itself.
enum class Group { kNone, kSettings, kRegisters, kPayments, kCashBank, kTransfers, kReports };

struct MenuEntry {
  const char* label;      // stored text (Polish letters with backticks)
  const char* procedure;  // public procedure name
  std::vector<rt::Value> args;
  Group group = Group::kNone;
  // The counterparty is chosen first, on the register's tables, and its number goes before
  // the arguments (the menu of one counterparty).
  bool for_counterparty = false;
};

// Every entry point, in the order the menu shows them.
const std::vector<MenuEntry>& menu_table();

// One row of the menu as shown: an entry, or a group with the entries shown in its submenu.
struct MenuRow {
  std::string label;
  const MenuEntry* entry = nullptr;
  std::vector<const MenuEntry*> entries;
};
// The rows of the main menu for what is registered now, without the closing "Koniec pracy".
std::vector<MenuRow> menu_rows();
// The label of a group's row and the title of its submenu.
const char* group_label(Group g);

// Runs one entry; an error inside it ends the entry with a message, never the program.
void run_entry(const MenuEntry& e);

// The label of the last item, which leaves the program.
inline constexpr const char* kLeaveLabel = "Koniec pracy";
// Asked before the program ends.
inline constexpr const char* kLeaveQuestion = "Czy zakon`czyc` prace` z programem ?";

// Draws the main screen: the title, the enterprise and branch, operator and working date.
rt::Value FORMATKA();
// Evaluates `block` (the form), then runs the menu until the user leaves and confirms.
void FEKRAN(const std::string& id, const rt::Value& block);

// The frame's own procedures by name: start-up, the enterprise switch, the counterparty
// list, the settings screens and the key-alternatives help.
void register_procedures();

}  // namespace app

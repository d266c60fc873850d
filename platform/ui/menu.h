// platform/ui/menu.h: the list chooser MENU, the settings screens' row editor WYBOR_OP with
// the row mover INC_OPCJE and the label helper _LEN, and the small key helpers UNICHR and
// K_CLOSE.
// Not here: READ_PAR, GET/READ and TAKNIE as a field (get.h), browses (browse.h).
//
// MENU's positional arguments of the runtime become the fields of MenuArgs; the numbers in
// the comments are the runtime's positions, so that a call written from a Part maps field
// by field.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/value.h"

namespace ui {

struct MenuArgs {
  std::vector<std::string> items;  // 1: stored texts, one per row
  int row = -1;                    // 2: top row of the list window; -1 (NIL): centred
  int col = -1;                    // 3: left column; -1 (NIL): centred
  int first = 1;                   // 4: the row the cursor starts on (1-based)
  // 5: by reference: when given, the window stays open after MENU returns and its handle
  // is stored here; a later call that finds the handle open draws into the same window.
  // The caller closes it with ZWIN. When null, MENU closes its own window.
  int* window = nullptr;
  std::vector<bool> available;  // 8: one flag per item; an unavailable item cannot be chosen
  int mode9 = 0;                // 9: kept for the callers' shape (2 in the program)
  // 10: the key procedure, by name (registered with rt::register_procedure) or as a
  // function. Called for every key with LASTKEY() set to it and the current row (1-based);
  // it answers 1 (end, answering the current row), 0 (end, answering 0) or 2 (MENU handles
  // the key itself).
  std::string key_proc;
  std::function<int(int current)> key_fn;
  std::string title;            // 11: title or column header, shown in the top frame line
  bool flag13 = false;          // 13: kept for the callers' shape
  std::string help;             // 15: key-help line while the list is shown (empty: kChoiceHelp)
  std::vector<int> extra_keys;  // 16: keys that end the list answering the current row
  int mode17 = 0;               // 17: kept for the callers' shape
  bool flag19 = false;          // 19: kept for the callers' shape
};

// Shows the list and answers the chosen item (1-based), 0 on Esc. LASTKEY() tells the key
// that ended it (Enter, Esc, an extra key, or what the key procedure saw).
// Keys: Up/Down, PgUp/PgDn, Home/End, a letter moves to the next item starting with it.
int MENU(const MenuArgs& args);
// The common short form: items, row, col, first item.
int MENU(const std::vector<std::string>& items, int row = -1, int col = -1, int first = 1);

// Edits one option row at (row, col): shows the option of `var` and lets the user change it
// with Left/Right/Space (F2 opens the list of options); returns when the user leaves the
// row with Up/Down/Enter/PgUp/PgDn/Home/End/Esc/Ctrl+W (LASTKEY() says which, for
// INC_OPCJE). Numbers hold the option number 1..n; a logical stays logical (option 1 is
// true); without options the yes/no list "Tak"/"Nie" is used. Options are stored texts.
// With `f2_list` false F2 does nothing (a screen whose F2 belongs to its other rows).
// Answers true when the value changed.
bool WYBOR_OP(int row, int col, rt::Value& var, const std::vector<std::string>& options = {},
              bool f2_list = true);
bool WYBOR_OP(int row, int col, int& var, const std::vector<std::string>& options = {});
bool WYBOR_OP(int row, int col, bool& var, const std::vector<std::string>& options = {},
              bool f2_list = true);
// On a variable by name (settings); a missing variable answers false and changes nothing.
bool WYBOR_OP_VAR(int row, int col, std::string_view var_name,
                  const std::vector<std::string>& options = {});

// After a row editor returned: sets `row` to the row to edit next (1..count) from LASTKEY():
// Up one back, Down/Enter one on (both wrapping), PgUp/Home the first, PgDn/End the last;
// a typed character (a field typed full) one on, as Enter.
// Answers true when the screen ends (Esc, Ctrl+W or Ctrl+Enter: K_CLOSE); the caller tests
// LASTKEY() == 27.
// `next`, when given, receives the row that follows without changing `row` on an end.
// With `enter_on_last_ends`, Enter on the last row confirms the form (a short dialog whose
// last row is its last question) instead of wrapping to row 1; the last row typed full stays
// (it is read again), since what follows the form must not take the next key unseen.
bool INC_OPCJE(int& row, int count, int mode = 3, int* next = nullptr,
               bool enter_on_last_ends = false);

// The label to write at column 5 for row n (display form) and, in widths[n-1], the offset
// of the row's value: the value field begins at column 5 + widths[n-1] (two blanks after
// the label). widths grows when it is too short.
std::string _LEN(std::string_view stored_label, int n, std::vector<int>& widths);

// One-character texts of the arrows: 24 up, 25 down, 26 right, 27 left (the code page's
// glyph positions); any other code answers that byte.
std::string UNICHR(int code);

// True for a key that means leaving a screen: Esc, Ctrl+W, Ctrl+Enter.
bool K_CLOSE(int key);

}  // namespace ui

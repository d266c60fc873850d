// app/settings_rows.h: the mechanism every settings screen shares: a titled window of
// labelled rows, each row a setting edited in place (an option list, yes/no, or a typed value
// through a picture), walked row by row until Esc or Ctrl+W ends the screen.
// Not here: which rows a screen has, restoring and saving the family (each screen does that
// with platform/suite/start/settings.h), the option texts of each setting.
//
// A row that does not apply at the moment is left out of the walk and its value field shows
// "Opcja niedoste`pna" in the bold colour; rows keep their own lines whether or not they
// apply, so the loop's row number and the screen row differ while one is left out.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/value.h"

namespace app {

struct SettingRow {
  enum class Kind { Option, Typed };
  std::string label;        // stored text, written through _LEN at column 5
  std::string label_above;  // a first label line written above (the row then takes two lines)
  std::string var;          // the setting's variable name (it exists: INI_* made it)
  Kind kind = Kind::Option;
  std::vector<std::string> options;             // Option: stored texts; empty: the yes/no list
  std::string picture;                          // Typed
  std::function<bool(const rt::Value&)> valid;  // Typed: a value is accepted only when true
  std::function<bool()> applies;                // nullptr: always
  std::function<void()> before;                 // runs before the row is edited (binding a key ...)
  std::function<void()> after;  // runs after the row was edited, whatever was chosen
};

struct SettingsForm {
  int top = 1;        // the window's top row; it spans columns 3..75
  std::string title;  // stored text
  std::vector<SettingRow> rows;
  std::string help;  // key-help line (settings_help_save() or settings_help_end())
};

inline constexpr const char* kOptionUnavailable = "        Opcja niedoste`pna       ";

// "F2-Lista,↑↓-Wybo`r pozycji,←→SPACE-Zmiana,Ctrl_W-Zapis,Esc-Rezygnacja" and its
// "...SPACE-Zmiana,Ctrl_W/Esc-Koniec" form, the arrows as UNICHR gives them.
std::string settings_help_save();
std::string settings_help_end();

// A setting's text (empty when it is missing or not a text) and number (0 likewise).
std::string setting_text(std::string_view name);
int setting_int(std::string_view name);
// A stored text centred in `width` by the width it takes on the screen (a letter with its
// backtick is one character there); a longer text is returned as it is.
std::string centred_text(std::string_view stored, int width);

// Opens the window (bottom = top + 2 + the lines of the rows), writes the labels, shows the
// help line and walks the rows from the first until INC_OPCJE ends the walk; then gives the
// help line back and closes the window. Answers the key that ended it (Esc or Ctrl+W). The
// values edited stay in their variables whichever key ended it.
int run_settings_form(const SettingsForm& form);

}  // namespace app

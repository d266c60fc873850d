// platform/ui/memoedit.h: the text editor in a window (EDYT_OPIS) for memo fields and
// for texts such as template files; also its read-only form.
// Not here: the memo file format (platform/db), the text viewer for files (viewer.h).
//
// A text is code page 852 bytes with lines separated by CR LF (or LF alone: the separator
// found in the text is kept when it is written back). Keys: arrows, Home/End, PgUp/PgDn,
// Ctrl+PgUp/Ctrl+PgDn (start/end of the text), Ins (insert/overwrite), Enter (new line),
// Backspace, Del; Ctrl+W saves, Esc leaves (asking first when something was changed). The
// read-only form has no cursor: its keys move the view (arrows, Home/End sideways as far as
// the lines in view reach, PgUp/PgDn a page).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ui {

struct MemoEditArgs {
  bool editable = true;
  int max_line = 0;  // longest line the user may type; 0: no limit beyond 1024
};

// Edits `text` in a window titled `title` (stored text). Answers true when the user saved
// with Ctrl+W (text holds the result), false otherwise (text unchanged).
bool EDYT_OPIS(std::string& text, std::string_view title, const MemoEditArgs& args = {});

// How the field form reads and writes a memo field. By default it works on the open work
// areas (platform/db): the alias names the area (empty: the selected one), the current
// record is read again from disk, and the write takes the record lock (false when it cannot
// be had) and gives it back unless the caller held it already. Tests install their own; an empty
// one restores the default.
struct MemoFieldAccess {
  std::function<bool(std::string_view alias, std::string_view field, std::string& text)> read;
  std::function<bool(std::string_view alias, std::string_view field, const std::string& text)>
      write;
};
void set_memo_field_access(MemoFieldAccess access);

// The field form: "alias->field" of the current record. Editable: the text is written back
// when saved; a failed write is reported and the editor opens again on the edited text, so
// nothing typed is lost until the user gives up with Esc. read_only: shown only (the form
// the program uses when another workstation holds the row). Answers true when written.
bool EDYT_OPIS_FIELD(std::string_view alias_field, std::string_view title, bool read_only = false);

}  // namespace ui

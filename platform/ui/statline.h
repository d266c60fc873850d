// platform/ui/statline.h: the status (key-help) line on the screen's last row, with its stack.
// Not here: messages and questions (messages.h).
//
// STATLINE(text) shows a new key-help line and remembers the one it covered; STATLINE(-1)
// gives the previous line back. SAVESTATLINE/RESTSTATLINE keep and restore the whole state
// around code that may leave pushes behind.
//
// A line wider than the screen is shown in pages of whole keys, each ending in "F1-Dalej";
// F1 (bound through SETKEY while such a line is shown, unless the screen binds F1 itself)
// shows the next page, after the last the first again. So every key of a long help can be
// read on a screen of 80 columns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Shows a stored text (converted with rt::_P) centred on the last row; the text shown
// before goes on the stack.
void STATLINE(std::string_view stored);
// A list of texts: shown joined with ",".
void STATLINE(const std::vector<std::string>& stored_parts);
// STATLINE(-1): gives the previous line back (an empty stack leaves an empty line).
void STATLINE(int minus_one);
// The text shown now (display form).
const std::string& statline_text();
int statline_depth();
// Redraws the line (after the screen was cleared or resized).
void draw_statline();
// The pages in which a line (display form) is shown on a screen `width` columns wide: the
// line itself when it fits.
std::vector<std::string> statline_pages(const std::string& display, int width);

struct SavedStatLine {
  std::string text;
  size_t depth = 0;
};
SavedStatLine SAVESTATLINE();
void RESTSTATLINE(const SavedStatLine& saved);

// Shows a key-help line for its lifetime and gives the previous one back.
class StatLineGuard {
 public:
  explicit StatLineGuard(std::string_view stored);
  ~StatLineGuard();
  StatLineGuard(const StatLineGuard&) = delete;
  StatLineGuard& operator=(const StatLineGuard&) = delete;

 private:
  SavedStatLine saved_;
};

// For tests: empty line, empty stack.
void reset_statline();

}  // namespace ui

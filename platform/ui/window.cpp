// platform/ui/window.cpp: windows with saved screen regions, frames and titles.
#include "platform/ui/window.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/rt/text.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"

namespace ui {
namespace {

std::map<int, term::Region>& windows() {
  static std::map<int, term::Region> w;
  return w;
}
int g_next_handle = 1;

// What each window keeps of the screen outside its own rectangle (keep_under_last_window).
std::map<int, std::vector<term::Region>>& kept_outside() {
  static std::map<int, std::vector<term::Region>> k;
  return k;
}

bool same_rectangle(const term::Region& r, int top, int left, int bottom, int right) {
  return r.top == top && r.left == left && r.bottom == bottom && r.right == right;
}

bool inside(const term::Region& r, int top, int left, int bottom, int right) {
  return top >= r.top && left >= r.left && bottom <= r.bottom && right <= r.right;
}

bool has_frame(int style) {
  return style != kStyleNone;
}
bool double_frame(int style) {
  return style == kStyleTitled || style == kStyleDouble;
}

}  // namespace

FrameChars frame_chars(bool double_line) {
  if (double_line) return {205, 186, 201, 187, 200, 188};
  return {196, 179, 218, 191, 192, 217};
}

void draw_frame(int top, int left, int bottom, int right, bool double_line, term::Attr attr) {
  auto& s = term::screen();
  if (bottom <= top || right <= left) return;
  FrameChars f = frame_chars(double_line);
  for (int c = left + 1; c < right; ++c) {
    s.put_char(top, c, f.h, attr);
    s.put_char(bottom, c, f.h, attr);
  }
  for (int r = top + 1; r < bottom; ++r) {
    s.put_char(r, left, f.v, attr);
    s.put_char(r, right, f.v, attr);
  }
  s.put_char(top, left, f.tl, attr);
  s.put_char(top, right, f.tr, attr);
  s.put_char(bottom, left, f.bl, attr);
  s.put_char(bottom, right, f.br, attr);
}

void draw_title(int row, int left, int right, std::string_view display_title, term::Attr attr) {
  int room = right - left - 3;  // a frame corner and a blank on each side stay visible
  if (display_title.empty() || room <= 0) return;
  std::string t(display_title.substr(0, static_cast<size_t>(room)));
  t = " " + t + " ";
  int col = left + (right - left + 1 - static_cast<int>(t.size())) / 2;
  term::screen().put(row, col, t, attr);
}

void put_text(int row, int col, std::string_view cp852, term::Attr attr) {
  term::screen().put(row, col, cp852, attr);
}

void say(int row, int col, std::string_view stored) {
  put_text(row, col, rt::_P(stored), current_attr());
}

int _ROZWIN(int style, int top, int left, int bottom, int right, std::string_view title, int set) {
  auto& s = term::screen();
  top = std::clamp(top, 0, s.rows() - 1);
  left = std::clamp(left, 0, s.cols() - 1);
  bottom = std::clamp(bottom, top, s.rows() - 1);
  right = std::clamp(right, left, s.cols() - 1);
  int handle = g_next_handle++;
  windows()[handle] = s.save(top, left, bottom, right);

  s.fill(top, left, bottom, right, ' ', set_attr(set, kNormal));
  if (has_frame(style)) {
    draw_frame(top, left, bottom, right, double_frame(style), set_attr(set, kFrame));
    if (!title.empty()) draw_title(top, left, right, rt::_P(title), set_attr(set, kTitle));
  }
  return handle;
}

void ZWIN(int handle) {
  auto it = windows().find(handle);
  if (it == windows().end()) return;
  // What lay outside goes back first: a part of it that the window's own rectangle covers
  // was saved after the window drew there.
  if (auto k = kept_outside().find(handle); k != kept_outside().end()) {
    for (auto r = k->second.rbegin(); r != k->second.rend(); ++r) term::screen().restore(*r);
    kept_outside().erase(k);
  }
  term::screen().restore(it->second);
  windows().erase(it);
}

void keep_under_last_window(int top, int left, int bottom, int right) {
  if (windows().empty()) return;
  auto last = windows().rbegin();
  if (inside(last->second, top, left, bottom, right)) return;
  std::vector<term::Region>& kept = kept_outside()[last->first];
  for (const term::Region& r : kept)
    if (same_rectangle(r, top, left, bottom, right)) return;
  kept.push_back(term::screen().save(top, left, bottom, right));
}

bool last_window_ends_on(int row) {
  return !windows().empty() && windows().rbegin()->second.bottom == row;
}

bool window_open(int handle) {
  return windows().count(handle) != 0;
}

int open_windows() {
  return static_cast<int>(windows().size());
}

CursorGuard::CursorGuard(bool visible)
    : row_(term::screen().cursor_row()),
      col_(term::screen().cursor_col()),
      visible_(term::screen().cursor_visible()) {
  term::screen().show_cursor(visible);
}

CursorGuard::~CursorGuard() {
  term::screen().set_cursor(row_, col_);
  term::screen().show_cursor(visible_);
}

Window::Window(int style, int top, int left, int bottom, int right, std::string_view title, int set)
    : handle_(_ROZWIN(style, top, left, bottom, right, title, set)),
      top_(top),
      left_(left),
      bottom_(bottom),
      right_(right) {}

void Window::close() {
  if (handle_ != 0) ZWIN(handle_);
  handle_ = 0;
}

int Window::release() {
  int h = handle_;
  handle_ = 0;
  return h;
}

}  // namespace ui

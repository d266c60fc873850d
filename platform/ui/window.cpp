// platform/ui/window.cpp: windows with saved screen regions, frames and titles.
#include "platform/ui/window.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/rt/text.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/statline.h"

namespace ui {
namespace {

struct OpenWindow {
  term::Region under;  // the screen under the window, given back when it closes
  int style = kStyleNone;
  std::string title;  // display form
  term::Attr normal = term::kDefaultAttr, frame = term::kDefaultAttr,
             title_attr = term::kDefaultAttr;
  // A screen's frame (the whole width, down to the last rows) takes a resized screen's size.
  bool follows_screen = false;
  std::function<Place(int rows, int cols)> place;
  Place opened{};  // where it stood when it opened
  std::vector<std::pair<int, std::function<void()>>> painters;
};

std::map<int, OpenWindow>& windows() {
  static std::map<int, OpenWindow> w;
  return w;
}
int g_next_handle = 1;
int g_next_painter = 1;
std::function<void()>& screen_painter() {
  static std::function<void()> p;
  return p;
}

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

// The screen's frame opened last: the last window from the left edge (a list's frame inside
// it starts a column further).
const OpenWindow* screen_frame() {
  for (auto it = windows().rbegin(); it != windows().rend(); ++it)
    if (it->second.under.left == 0) return &it->second;
  return nullptr;
}

bool has_frame(int style) {
  return style != kStyleNone;
}
bool double_frame(int style) {
  return style == kStyleTitled || style == kStyleDouble;
}

void draw_window(const OpenWindow& w) {
  const term::Region& r = w.under;
  term::screen().fill(r.top, r.left, r.bottom, r.right, ' ', w.normal);
  if (!has_frame(w.style)) return;
  draw_frame(r.top, r.left, r.bottom, r.right, double_frame(w.style), w.frame);
  if (!w.title.empty()) draw_title(r.top, r.left, r.right, w.title, w.title_attr);
}

// Where a window stands on a resized screen: a screen's frame keeps its distance from the
// right and bottom edges; any other window keeps its place and size, moved in only as far as
// a smaller screen would cut it.
term::Region placed(const OpenWindow& w, int old_rows, int old_cols, int rows, int cols) {
  term::Region r = w.under;
  r.cells.clear();
  if (w.place) {
    const Place p = w.place(rows, cols);
    r.top = p.top;
    r.left = p.left;
    r.bottom = p.bottom;
    r.right = p.right;
    return r;
  }
  if (w.follows_screen) {
    r.bottom = std::max(r.top, r.bottom + rows - old_rows);
    r.right = std::max(r.left, r.right + cols - old_cols);
    return r;
  }
  const int up = std::min(r.top, std::max(0, r.bottom - (rows - 1)));
  const int back = std::min(r.left, std::max(0, r.right - (cols - 1)));
  r.top -= up;
  r.bottom -= up;
  r.left -= back;
  r.right -= back;
  return r;
}

// A line kept under a screen's frame (the search line) stays as far from the bottom, and one
// across the whole width stays across it, its last cell carried on.
term::Region placed_outside(const term::Region& kept, int old_rows, int old_cols, int rows,
                            int cols) {
  term::Region r = kept;
  if (r.top >= old_rows - 3) {
    r.top += rows - old_rows;
    r.bottom += rows - old_rows;
  }
  if (r.left == 0 && r.right == old_cols - 1) {
    const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
    r.right = cols - 1;
    std::vector<term::Cell> cells;
    for (int row = 0; row < h; ++row)
      for (int c = 0; c < cols; ++c)
        cells.push_back(kept.cells[static_cast<size_t>(row * w + std::min(c, w - 1))]);
    r.cells = std::move(cells);
  }
  return r;
}

// Writes the cells of `picture` moved by (down, across), only where they fall in `clip`.
void paint(const term::Region& picture, int down, int across, const term::Region& clip) {
  auto& s = term::screen();
  const int w = picture.right - picture.left + 1;
  for (int r = picture.top; r <= picture.bottom; ++r) {
    const int row = r + down;
    if (row < clip.top || row > clip.bottom) continue;
    for (int c = picture.left; c <= picture.right; ++c) {
      const int col = c + across;
      if (col < clip.left || col > clip.right) continue;
      const term::Cell& cell =
          picture.cells[static_cast<size_t>((r - picture.top) * w + (c - picture.left))];
      s.put_char(row, col, cell.ch, cell.attr);
    }
  }
}

// The line a frame of `width` cells draws on its top (with its title) or bottom row.
std::string plain_frame_line(int width, bool top, bool double_line, const std::string& title) {
  const FrameChars f = frame_chars(double_line);
  std::string line(static_cast<size_t>(std::max(width, 0)), static_cast<char>(f.h));
  if (width < 2) return line;
  line.front() = static_cast<char>(top ? f.tl : f.bl);
  line.back() = static_cast<char>(top ? f.tr : f.br);
  const int room = width - 4;
  if (top && !title.empty() && room > 0) {
    const std::string t = " " + title.substr(0, static_cast<size_t>(room)) + " ";
    line.replace(static_cast<size_t>((width - static_cast<int>(t.size())) / 2), t.size(), t);
  }
  return line;
}

// What a screen wrote into its frame's top and bottom lines (a status in the corner, a
// caption in the border) is written again on the frame drawn at its new size, the bottom
// line's on the new bottom line.
void keep_frame_labels(const OpenWindow& w, const term::Region& was, const term::Region& now) {
  const int width = was.right - was.left + 1, height = was.bottom - was.top + 1;
  if (width < 1 || height < 1 || was.cells.size() < static_cast<size_t>(width * height)) return;
  for (const bool top : {true, false}) {
    const int from = top ? was.top : was.bottom, to = top ? now.top : now.bottom;
    if (!top && from == was.top) break;
    const std::string plain = plain_frame_line(width, top, double_frame(w.style), w.title);
    for (int c = 1; c + 1 < width && was.left + c < now.right; ++c) {
      const term::Cell& cell = was.cells[static_cast<size_t>((from - was.top) * width + c)];
      if (cell.ch == static_cast<unsigned char>(plain[static_cast<size_t>(c)]) &&
          (cell.attr == w.frame || cell.attr == w.title_attr))
        continue;
      term::screen().put_char(to, was.left + c, cell.ch, cell.attr);
    }
  }
}

// Painters of content drawn with no window open.
std::vector<std::pair<int, std::function<void()>>>& screen_painters() {
  static std::vector<std::pair<int, std::function<void()>>> p;
  return p;
}

std::vector<std::pair<int, std::function<void()>>>* painters_holding(int token) {
  auto holds = [token](const std::vector<std::pair<int, std::function<void()>>>& v) {
    return std::any_of(v.begin(), v.end(), [token](const auto& p) { return p.first == token; });
  };
  if (holds(screen_painters())) return &screen_painters();
  for (auto& [h, w] : windows())
    if (holds(w.painters)) return &w.painters;
  return nullptr;
}

void run_painters(const std::vector<std::pair<int, std::function<void()>>>& painters) {
  // A painter may change the list (a browse placed again), so it runs from a copy.
  const auto copy = painters;
  for (const auto& p : copy) p.second();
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
  OpenWindow& w = windows()[handle];
  w.under = s.save(top, left, bottom, right);
  w.opened = {w.under.top, w.under.left, w.under.bottom, w.under.right};
  w.style = style;
  w.title = title.empty() ? std::string() : rt::_P(title);
  w.normal = set_attr(set, kNormal);
  w.frame = set_attr(set, kFrame);
  w.title_attr = set_attr(set, kTitle);
  w.follows_screen = left == 0 && right == s.cols() - 1 && bottom >= s.rows() - 3;
  draw_window(w);
  term::set_resize_handler(redraw_after_resize);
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
  term::screen().restore(it->second.under);
  windows().erase(it);
}

void keep_under_last_window(int top, int left, int bottom, int right) {
  if (windows().empty()) return;
  auto last = windows().rbegin();
  if (inside(last->second.under, top, left, bottom, right)) return;
  // The screen's frame that a list's frame stands in gives the line back itself.
  if (const OpenWindow* frame = screen_frame();
      frame && inside(frame->under, top, left, bottom, right))
    return;
  std::vector<term::Region>& kept = kept_outside()[last->first];
  for (const term::Region& r : kept)
    if (same_rectangle(r, top, left, bottom, right)) return;
  kept.push_back(term::screen().save(top, left, bottom, right));
}

void draw_top_line(int handle, int from, int to) {
  auto it = windows().find(handle);
  if (it == windows().end() || !has_frame(it->second.style)) return;
  const OpenWindow& w = it->second;
  const term::Region& r = w.under;
  from = std::max(from, r.left + 1);
  to = std::min(to, r.right - 1);
  if (from > to) return;
  auto& s = term::screen();
  s.fill(r.top, from, r.top, to, frame_chars(double_frame(w.style)).h, w.frame);
  // The title's letters that fall between the columns, where draw_title puts them.
  const int room = r.right - r.left - 3;
  if (w.title.empty() || room <= 0) return;
  const std::string t = " " + w.title.substr(0, static_cast<size_t>(room)) + " ";
  const int col = r.left + (r.right - r.left + 1 - static_cast<int>(t.size())) / 2;
  const int first = std::max(from, col), last = std::min(to, col + static_cast<int>(t.size()) - 1);
  if (first <= last)
    s.put(r.top, first,
          t.substr(static_cast<size_t>(first - col), static_cast<size_t>(last - first + 1)),
          w.title_attr);
}

bool screen_frame_ends_on(int row) {
  const OpenWindow* frame = screen_frame();
  return frame && frame->under.bottom == row;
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

namespace ui {

void keep_window_painter(int& token, std::function<void()> paint) {
  if (token != 0 && painters_holding(token)) return;
  token = g_next_painter++;
  auto& list = windows().empty() ? screen_painters() : windows().rbegin()->second.painters;
  list.emplace_back(token, std::move(paint));
}

void forget_window_painter(int token) {
  if (auto* list = painters_holding(token))
    std::erase_if(*list, [token](const auto& p) { return p.first == token; });
}

void place_window(int handle, std::function<Place(int rows, int cols)> place) {
  if (auto it = windows().find(handle); it != windows().end()) it->second.place = std::move(place);
}

std::optional<Place> window_place(int handle) {
  auto it = windows().find(handle);
  if (it == windows().end()) return std::nullopt;
  const term::Region& r = it->second.under;
  return Place{r.top, r.left, r.bottom, r.right};
}

Place Window::now() const {
  auto it = windows().find(handle_);
  if (it == windows().end()) return {top_, left_, bottom_, right_};
  const term::Region& r = it->second.under;
  const Place& o = it->second.opened;
  return {top_ + r.top - o.top, left_ + r.left - o.left, bottom_ + r.bottom - o.bottom,
          right_ + r.right - o.right};
}

void set_screen_painter(std::function<void()> paint) {
  screen_painter() = std::move(paint);
  term::set_resize_handler(redraw_after_resize);
}

void redraw_after_resize(const term::Screen& before) {
  // Each window's own picture is what the screen shows in its rectangle once the windows
  // above it gave back what lay under them, so the stack is peeled from the top down.
  term::Screen old = before;
  const int old_rows = old.rows(), old_cols = old.cols();
  struct Layer {
    term::Region own;
    std::vector<term::Region> outside;
  };
  std::map<int, Layer> layers;
  for (auto it = windows().rbegin(); it != windows().rend(); ++it) {
    Layer& l = layers[it->first];
    const term::Region& u = it->second.under;
    l.own = old.save(u.top, u.left, u.bottom, u.right);
    if (auto k = kept_outside().find(it->first); k != kept_outside().end()) {
      for (const term::Region& r : k->second)
        l.outside.push_back(old.save(r.top, r.left, r.bottom, r.right));
      for (auto r = k->second.rbegin(); r != k->second.rend(); ++r) old.restore(*r);
    }
    old.restore(u);
  }

  auto& s = term::screen();
  const int rows = s.rows(), cols = s.cols();
  s.new_layout();
  s.clear();
  if (screen_painter())
    screen_painter()();
  else
    s.restore(old.save(0, 0, old_rows - 2, old_cols - 1));  // the last row is the key help's
  run_painters(screen_painters());

  for (auto& [handle, w] : windows()) {
    Layer& l = layers[handle];
    const term::Region r = placed(w, old_rows, old_cols, rows, cols);
    w.under = s.save(r.top, r.left, r.bottom, r.right);
    if (auto k = kept_outside().find(handle); k != kept_outside().end()) {
      k->second.clear();
      for (const term::Region& o : l.outside) {
        const term::Region at = placed_outside(o, old_rows, old_cols, rows, cols);
        k->second.push_back(s.save(at.top, at.left, at.bottom, at.right));
        paint(at, 0, 0, at);
      }
    }
    const term::Region& was = l.own;
    const int down = r.top - was.top, across = r.left - was.left;
    const bool same_size =
        r.bottom - r.top == was.bottom - was.top && r.right - r.left == was.right - was.left;
    if (same_size) {
      paint(was, down, across, r);
    } else {
      // Laid out again at another size: the frame is drawn anew, and on a screen that grew
      // what was written inside stays (a screen's labels) until the browses laid out with it
      // draw themselves over the rest. On a smaller one their old rows would stand in the
      // gaps of the new layout, so a window they draw starts empty.
      draw_window(w);
      if (has_frame(w.style)) keep_frame_labels(w, was, r);
      if ((rows >= old_rows && cols >= old_cols) || w.painters.empty()) {
        const int edge = has_frame(w.style) ? 1 : 0;
        term::Region inner = w.under;
        inner.top = std::max(r.top, was.top + down) + edge;
        inner.left = std::max(r.left, was.left + across) + edge;
        inner.bottom = std::min(r.bottom, was.bottom + down) - edge;
        inner.right = std::min(r.right, was.right + across) - edge;
        paint(was, down, across, inner);
      }
    }
    run_painters(w.painters);
  }
  draw_statline();
}

}  // namespace ui

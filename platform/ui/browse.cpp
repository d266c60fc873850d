// platform/ui/browse.cpp: drawing and moving the browse object.
#include "platform/ui/browse.h"

#include <algorithm>

#include "platform/db/unit.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

std::vector<std::string> heading_lines(const std::string& heading) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    size_t semi = heading.find(';', from);
    out.push_back(
        heading.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
    if (semi == std::string::npos) break;
    from = semi + 1;
  }
  return out;
}

// Cell text at exactly `width` characters; control bytes of table data never reach the screen.
std::string fit(std::string text, int width) {
  text.resize(static_cast<size_t>(std::max(width, 0)), ' ');
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return text;
}

}  // namespace

Column _TBCOLUMNNEW(std::string_view heading, std::function<std::string()> value,
                    std::function<ColourPair()> colour) {
  Column c;
  c.heading = std::string(heading);
  c.value = std::move(value);
  c.colour = std::move(colour);
  return c;
}

Browse::Browse(int top, int left, int bottom, int right)
    : top_(top), left_(left), bottom_(bottom), right_(right) {
  // The browses' usual colour list: colours 1, 3, 7, 13, 15, 17 and 19 of set 35.
  for (int n : {1, 3, 7, 13, 15, 17, 19}) spec_.push_back(set_attr(kSetBrowse, n));
}

void Browse::setColorSpec(std::vector<term::Attr> colours) {
  if (!colours.empty()) spec_ = std::move(colours);
  dirty_ = true;
}

void Browse::setColorSpec(std::string_view colour_list) {
  setColorSpec(parse_colour_list(colour_list));
}

term::Attr Browse::colour(int position) const {
  if (position >= 1 && position <= static_cast<int>(spec_.size())) return spec_[position - 1];
  return spec_.front();
}

void Browse::addColumn(Column c) {
  cols_.push_back(std::move(c));
  configured_ = false;
  dirty_ = true;
}

int Browse::rowCount() {
  if (!configured_) doConfigure();
  return std::max(0, bottom_ - data_top_ + 1);
}

void Browse::setColPos(int n) {
  col_pos_ = std::clamp(n, 1, std::max(1, colCount()));
  dirty_ = true;
}

void Browse::left() {
  if (col_pos_ > 1) --col_pos_;
  dirty_ = true;
}

void Browse::right() {
  if (col_pos_ < colCount()) ++col_pos_;
  dirty_ = true;
}

void Browse::panHome() {
  col_pos_ = 1;
  left_col_ = freeze + 1;
  dirty_ = true;
}

void Browse::panEnd() {
  col_pos_ = std::max(1, colCount());
  dirty_ = true;
}

void Browse::doConfigure() {
  heading_lines_ = 0;
  bool have_row = !empty();
  widths_.clear();
  for (Column& c : cols_) {
    auto lines = heading_lines(c.heading);
    heading_lines_ = std::max(heading_lines_, static_cast<int>(lines.size()));
    if (c.width > 0) {
      widths_.push_back(c.width);
      continue;
    }
    int w = 0;
    for (const auto& l : lines) w = std::max(w, static_cast<int>(l.size()));
    if (have_row && c.value) w = std::max(w, static_cast<int>(c.value().size()));
    widths_.push_back(w);
  }
  data_top_ = top_ + heading_lines_ + (headSep.empty() ? 0 : 1);
  // Widths taken without a row are taken again once the source has one.
  configured_ = have_row || cols_.empty();
}

void Browse::layout() {
  const int n = colCount();
  const int avail = right_ - left_ + 1;
  const int sepw = static_cast<int>(colSep.size());
  visible_.clear();
  int used = 0;
  auto add = [&](int c) {
    used += (visible_.empty() ? 0 : sepw) + widths_[c - 1];
    visible_.push_back(c);
  };
  const int frozen = std::min(freeze, n);
  for (int c = 1; c <= frozen; ++c) add(c);
  // How far the non-frozen columns reach when they start at `from`.
  auto last_fitting = [&](int from) {
    int u = used, last = from - 1;
    for (int c = from; c <= n; ++c) {
      u += (c == from && visible_.empty() ? 0 : sepw) + widths_[c - 1];
      if (u > avail) break;
      last = c;
    }
    return last;
  };
  left_col_ = std::clamp(left_col_, frozen + 1, std::max(frozen + 1, n));
  if (col_pos_ > frozen) {
    if (col_pos_ < left_col_) left_col_ = col_pos_;
    while (left_col_ < col_pos_ && last_fitting(left_col_) < col_pos_) ++left_col_;
  }
  int last = std::max(last_fitting(left_col_), std::min(left_col_, n));
  for (int c = left_col_; c <= last && c <= n; ++c) add(c);
}

bool Browse::applyMove() {
  if (move_ == Move::None) return false;
  const Move m = move_;
  move_ = Move::None;
  hit_top_ = hit_bottom_ = false;
  const int rows = rowCount();
  if (empty() && m != Move::Top && m != Move::Bottom) return false;
  switch (m) {
    case Move::Down:
      if (skip(1) != 1) return !(hit_bottom_ = true);
      ++row_pos_;
      return true;
    case Move::Up:
      if (skip(-1) != -1) return !(hit_top_ = true);
      --row_pos_;
      return true;
    case Move::PageDown:
      if (skip(rows) == 0) return !(hit_bottom_ = true);
      return true;
    case Move::PageUp:
      if (skip(-rows) == 0) return !(hit_top_ = true);
      return true;
    case Move::Top:
      if (goTopBlock) goTopBlock();
      row_pos_ = 1;
      return true;
    case Move::Bottom:
      if (goBottomBlock) goBottomBlock();
      row_pos_ = rows;
      return true;
    case Move::None:
      break;
  }
  return false;
}

// The current row stays where it was on screen unless rows above or below it are missing:
// the screen is never left with empty rows at the bottom while rows exist above, so a list
// shorter than the window always starts at its top line.
void Browse::fitRowPos() {
  const int rows = rowCount();
  long up = -skip(-(rows - 1));
  skip(up);
  long down = skip(rows - 1);
  skip(-down);
  row_pos_ = std::clamp(row_pos_, 1, std::max(rows, 1));
  row_pos_ = std::min<long>(row_pos_, up + 1);
  if (row_pos_ + down < rows) row_pos_ = std::min<long>(up + 1, rows - down);
}

void place_frame_around(int handle, const Browse& b) {
  if (!b.screenPlace) return;
  place_window(handle, [place = b.screenPlace](int rows, int cols) {
    const Place p = place(rows, cols);
    return Place{p.top - 1, p.left - 1, p.bottom + 1, p.right + 1};
  });
}

Browse::PainterToken::~PainterToken() {
  if (id != 0) forget_window_painter(id);
}

void Browse::placeAgain() {
  const Place p = screenPlace(term::DefRows(), term::DefCols());
  top_ = p.top;
  left_ = p.left;
  bottom_ = p.bottom;
  right_ = p.right;
  configured_ = false;
  dirty_ = true;
  const int marked = marked_;
  stabilize();
  // A list that gave the cursor to another keeps its row marked as it was.
  if (marked != 0) hiliteRow(marked);
}

bool Browse::stabilize() {
  if (screenPlace) keep_window_painter(painter_.id, [this] { placeAgain(); });
  if (!configured_) doConfigure();
  bool moved = applyMove();
  // The move may have found the first row of a list opened past its end: the widths are
  // taken again before the headings are drawn, or they would not stand over their columns.
  if (!configured_) doConfigure();
  // A dead program's change rolled back since the rows were drawn: they are read again.
  if (settled_ != db::settled_generation()) {
    settled_ = db::settled_generation();
    dirty_ = true;
  }
  if (!dirty_ && !moved) return true;
  dirty_ = false;
  marked_ = 0;
  layout();
  drawHeadings();
  const int rows = rowCount();
  term::screen().show_cursor(false);
  if (rows <= 0) return true;
  if (empty()) {
    row_pos_ = 1;
    for (int r = 0; r < rows; ++r) drawBlankRow(data_top_ + r);
    return true;
  }
  fitRowPos();
  row_pos_ = static_cast<int>(-skip(-(row_pos_ - 1))) + 1;
  int drawn = 1;
  drawRow(data_top_, row_pos_ == 1, 0);
  for (int i = 2; i <= rows; ++i) {
    if (skip(1) != 1) {
      for (int r = i; r <= rows; ++r) drawBlankRow(data_top_ + r - 1);
      break;
    }
    drawn = i;
    drawRow(data_top_ + i - 1, i == row_pos_, 0);
  }
  skip(-(drawn - row_pos_));
  return true;
}

void Browse::drawHeadings() {
  auto& s = term::screen();
  const term::Attr a = colour(1);
  const int width = right_ - left_ + 1;
  const int sepw = static_cast<int>(colSep.size());
  for (int line = 0; line < heading_lines_; ++line) {
    std::string row;
    for (size_t i = 0; i < visible_.size(); ++i) {
      if (i > 0) row += std::string(static_cast<size_t>(sepw), ' ');
      const Column& c = cols_[visible_[i] - 1];
      auto lines = heading_lines(c.heading);
      row +=
          fit(line < static_cast<int>(lines.size()) ? lines[line] : "", widths_[visible_[i] - 1]);
    }
    s.put(top_ + line, left_, fit(row, width), a);
  }
  if (headSep.empty()) return;
  const char fill = headSep.back();
  std::string sep(static_cast<size_t>(width), fill);
  int x = 0;
  for (size_t i = 0; i < visible_.size(); ++i) {
    if (i > 0) {
      for (int k = 0; k < sepw && x + k < width; ++k)
        sep[x + k] = k < static_cast<int>(headSep.size()) ? headSep[k] : fill;
      x += sepw;
    }
    x += widths_[visible_[i] - 1];
  }
  s.put(top_ + heading_lines_, left_, sep, a);
}

void Browse::drawRow(int screen_row, bool current, int forced_position) {
  auto& s = term::screen();
  int x = left_;
  term::Attr a = colour(1);
  for (size_t i = 0; i < visible_.size() && x <= right_; ++i) {
    Column& c = cols_[visible_[i] - 1];
    ColourPair p = c.colour ? c.colour() : ColourPair{};
    if (i > 0) {
      // The separator takes the colour of the cell before it, so a coloured row is one band.
      int w = std::min(static_cast<int>(colSep.size()), right_ - x + 1);
      s.put(screen_row, x, colSep.substr(0, static_cast<size_t>(w)), a);
      x += static_cast<int>(colSep.size());
      if (x > right_) break;
    }
    a = colour(forced_position > 0 ? forced_position : (current ? p.cursor : p.row));
    const int cw = widths_[visible_[i] - 1];
    int w = std::min(cw, right_ - x + 1);
    s.put(screen_row, x, fit(c.value ? c.value() : std::string(), w), a);
    x += cw;
  }
  if (x <= right_)
    s.put(screen_row, x, std::string(static_cast<size_t>(right_ - x + 1), ' '), colour(1));
}

int Browse::columnLeft(int n) const {
  int x = left_;
  for (size_t i = 0; i < visible_.size(); ++i) {
    if (i > 0) x += static_cast<int>(colSep.size());
    if (visible_[i] == n) return x;
    x += widths_[visible_[i] - 1];
  }
  return -1;
}

void Browse::drawBlankRow(int screen_row) {
  term::screen().put(screen_row, left_, std::string(static_cast<size_t>(right_ - left_ + 1), ' '),
                     colour(1));
}

void Browse::hiliteRow(int position) {
  if (empty() || visible_.empty()) return;
  marked_ = position;
  drawRow(data_top_ + row_pos_ - 1, true, position);
}

void Browse::drawCurrentRow(bool bar) {
  if (empty() || visible_.empty()) return;
  marked_ = 0;
  drawRow(data_top_ + row_pos_ - 1, bar, 0);
}

}  // namespace ui

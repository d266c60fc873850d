// The cell buffer: every write is clipped to the screen, so a position computed from a
// smaller or larger screen never reaches memory outside the buffer.
#include "platform/term/screen.h"

#include <algorithm>

#include "platform/rt/codepage.h"

namespace term {

namespace {
// at() returns a reference to this for every position off the screen, so a read outside never
// indexes the buffer; it is a default Cell, a blank with kDefaultAttr.
const Cell kOutside{};

// Indexed directly by the byte value; cell_glyph checks ch < 32 first, so each of the 32 entries
// serves exactly one control byte.
constexpr char16_t kLowGlyphs[32] = {
    u' ', u'☺', u'☻', u'♥', u'♦', u'♣', u'♠', u'•', u'◘', u'○', u'◙', u'♂', u'♀', u'♪', u'♫', u'☼',
    u'►', u'◄', u'↕', u'‼', u'¶', u'§', u'▬', u'↨', u'↑', u'↓', u'→', u'←', u'∟', u'↔', u'▲', u'▼'};

}  // namespace

char32_t cell_glyph(unsigned char ch) {
  if (ch < 32) return kLowGlyphs[ch];
  if (ch == 127) return U'⌂';
  // Every other byte, 32..126 and 128..255, goes through the code page table.
  return rt::cp852_to_unicode(ch);
}

// Negative sizes become 0, an empty buffer; the product is taken in size_t so rows times cols
// cannot overflow int.
Screen::Screen(int rows, int cols)
    : rows_(std::max(rows, 0)),
      cols_(std::max(cols, 0)),
      cells_(static_cast<size_t>(rows_) * static_cast<size_t>(cols_)) {}

void Screen::resize(int rows, int cols) {
  rows = std::max(rows, 0);
  cols = std::max(cols, 0);
  // An unchanged size returns before ++gen_, so a back end sees nothing to flush.
  if (rows == rows_ && cols == cols_) return;
  // Copies the overlapping top-left rectangle: the source index uses the old width cols_, the
  // destination the new width, e.g. 25x80 to 20x40 keeps rows 0..19 and columns 0..39, and any
  // grown area stays default blanks.
  std::vector<Cell> cells(static_cast<size_t>(rows) * static_cast<size_t>(cols));
  for (int r = 0; r < std::min(rows, rows_); ++r)
    for (int c = 0; c < std::min(cols, cols_); ++c)
      cells[static_cast<size_t>(r) * cols + c] = cells_[static_cast<size_t>(r) * cols_ + c];
  cells_ = std::move(cells);
  // The sizes change only after the copy, because the loop reads the old width.
  rows_ = rows;
  cols_ = cols;
  ++gen_;
}

void Screen::put(int row, int col, std::string_view cp852, Attr attr) {
  if (row < 0 || row >= rows_ || cp852.empty()) return;
  // Positions as long long: col + size must not overflow for a huge column.
  long long start = col, end = static_cast<long long>(col) + static_cast<long long>(cp852.size());
  // Example: col -3 with 5 bytes gives start -3, end 2, from 0, to 2, so bytes 3 and 4 land in
  // columns 0 and 1 (text index c - start).
  long long from = std::max<long long>(start, 0), to = std::min<long long>(end, cols_);
  // Text wholly off either side writes nothing and leaves gen_ unchanged.
  if (from >= to) return;
  Cell* line = &cells_[static_cast<size_t>(row) * cols_];
  for (long long c = from; c < to; ++c)
    line[c] = Cell{static_cast<unsigned char>(cp852[static_cast<size_t>(c - start)]), attr};
  ++gen_;
}

void Screen::put_char(int row, int col, unsigned char ch, Attr attr) {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return;
  cells_[static_cast<size_t>(row) * cols_ + col] = Cell{ch, attr};
  ++gen_;
}

void Screen::fill(int top, int left, int bottom, int right, unsigned char ch, Attr attr) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  // Bounds are inclusive; on a 0x0 screen rows_ - 1 is -1, so the check below returns.
  bottom = std::min(bottom, rows_ - 1);
  right = std::min(right, cols_ - 1);
  if (top > bottom || left > right) return;
  for (int r = top; r <= bottom; ++r)
    std::fill_n(&cells_[static_cast<size_t>(r) * cols_ + left], right - left + 1, Cell{ch, attr});
  ++gen_;
}

const Cell& Screen::at(int row, int col) const {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return kOutside;
  return cells_[static_cast<size_t>(row) * cols_ + col];
}

std::string Screen::text(int row, int col, int width) const {
  std::string out;
  if (row < 0 || row >= rows_) return out;
  // A negative width means to the row's end; e.g. col 78, width 5 on 80 columns gives 2 bytes.
  long long end = width < 0 ? cols_ : static_cast<long long>(col) + width;
  long long from = std::max(col, 0), to = std::min<long long>(end, cols_);
  for (long long c = from; c < to; ++c)
    out.push_back(static_cast<char>(at(row, static_cast<int>(c)).ch));
  return out;
}

std::vector<std::string> Screen::dump_utf8() const {
  std::vector<std::string> rows;
  rows.reserve(rows_);
  for (int r = 0; r < rows_; ++r) {
    std::string line;
    line.reserve(static_cast<size_t>(cols_) * 2);
    for (int c = 0; c < cols_; ++c) rt::append_utf8(line, cell_glyph(at(r, c).ch));
    rows.push_back(std::move(line));
  }
  return rows;
}

Region Screen::save(int top, int left, int bottom, int right) const {
  Region reg;
  reg.top = std::max(top, 0);
  reg.left = std::max(left, 0);
  reg.bottom = std::min(bottom, rows_ - 1);
  reg.right = std::min(right, cols_ - 1);
  reg.layout = layout_;
  // Decided on the clamped bounds, so a rectangle wider than the screen counts as whole width.
  reg.whole_width = reg.left == 0 && reg.right == cols_ - 1;
  if (reg.top > reg.bottom || reg.left > reg.right) {
    // restore then computes a height of 0 and returns.
    reg.bottom = reg.top - 1;  // an empty region restores nothing
    return reg;
  }
  // Stored row by row with width right - left + 1, the same indexing restore uses.
  reg.cells.reserve(static_cast<size_t>(reg.bottom - reg.top + 1) * (reg.right - reg.left + 1));
  for (int r = reg.top; r <= reg.bottom; ++r)
    for (int c = reg.left; c <= reg.right; ++c) reg.cells.push_back(at(r, c));
  return reg;
}

void Screen::restore(const Region& reg) {
  int w = reg.right - reg.left + 1, h = reg.bottom - reg.top + 1;
  // A region whose cells do not cover w x h restores nothing.
  if (w <= 0 || h <= 0 || reg.cells.size() < static_cast<size_t>(w) * static_cast<size_t>(h))
    return;
  // Only a whole-width region is dropped for a layout taken after the save; a narrower one is
  // restored regardless.
  if (reg.whole_width && reg.layout != layout_) return;
  // The screen may have shrunk since the save: only the part that still fits comes back.
  for (int r = 0; r < h; ++r) {
    int row = reg.top + r;
    if (row < 0 || row >= rows_) continue;
    for (int c = 0; c < w; ++c) {
      int col = reg.left + c;
      if (col < 0 || col >= cols_) continue;
      cells_[static_cast<size_t>(row) * cols_ + col] = reg.cells[static_cast<size_t>(r) * w + c];
    }
  }
  ++gen_;
}

}  // namespace term

// platform/term/screen.h: the character-cell screen (a buffer of code page 852 characters
// with colour attributes) and the back end that shows it and reads keys.
// Not here: windows, colour sets and dialogs (platform/ui).
//
// Every position counts characters: one byte of code page 852 is one cell. The buffer is
// the truth; a back end shows what changed on flush().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace term {

// Colour attribute: foreground in the low 4 bits, background in the high 4 bits, the
// 16 colours of the PC palette (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 brown, 7 light grey, 8..15 their bright forms).
using Attr = uint8_t;
constexpr Attr make_attr(int fg, int bg) {
  return static_cast<Attr>((fg & 15) | ((bg & 15) << 4));
}
constexpr Attr kDefaultAttr = make_attr(7, 0);

struct Cell {
  unsigned char ch = ' ';
  Attr attr = kDefaultAttr;
  bool operator==(const Cell&) const = default;
};

// The character a cell shows: its code page 852 letter, and for the bytes below 32 (and
// 127) the symbols the PC showed (24..27 are the arrows), so no control byte ever reaches a
// terminal from the screen.
char32_t cell_glyph(unsigned char ch);

// A saved rectangle of the screen.
struct Region {
  int top = 0, left = 0, bottom = -1, right = -1;
  std::vector<Cell> cells;
  // The layout of the screen it was taken from, and whether it spans that screen's width.
  uint64_t layout = 0;
  bool whole_width = false;
};

class Screen {
 public:
  Screen(int rows, int cols);
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // Keeps what fits; new cells are blank.
  void resize(int rows, int cols);

  // Writes text from (row, col), clipped at the screen's edge.
  void put(int row, int col, std::string_view cp852, Attr attr);
  void put_char(int row, int col, unsigned char ch, Attr attr);
  void fill(int top, int left, int bottom, int right, unsigned char ch, Attr attr);
  void clear(Attr attr = kDefaultAttr) { fill(0, 0, rows_ - 1, cols_ - 1, ' ', attr); }
  const Cell& at(int row, int col) const;
  // Text of a row (or part of it) in code page 852, for tests and screen reads.
  std::string text(int row, int col = 0, int width = -1) const;
  // Rows as UTF-8 as the terminal shows them (cell_glyph), one string per row.
  std::vector<std::string> dump_utf8() const;

  Region save(int top, int left, int bottom, int right) const;
  // A region across the whole width saved before the screen was laid out again for a new
  // size (a screen's own copy of everything under it) is stale: the windows drawn again at
  // the new size gave back what lies under them, and the old picture would cover that.
  void restore(const Region& r);
  // What the screen shows was laid out again for its new size.
  void new_layout() { ++layout_; }

  void set_cursor(int row, int col) {
    cur_row_ = row;
    cur_col_ = col;
  }
  void show_cursor(bool on) { cursor_on_ = on; }
  int cursor_row() const { return cur_row_; }
  int cursor_col() const { return cur_col_; }
  bool cursor_visible() const { return cursor_on_; }

  // Incremented on every change: a back end flushes only when it moved.
  uint64_t generation() const { return gen_; }

 private:
  int rows_, cols_;
  std::vector<Cell> cells_;
  int cur_row_ = 0, cur_col_ = 0;
  bool cursor_on_ = false;
  uint64_t gen_ = 0;
  uint64_t layout_ = 0;
};

// Where the screen is shown and keys come from: the terminal (ncursesw) or a virtual
// screen for tests fed by a scripted keyboard.
class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the buffer's changes.
  virtual void flush(const Screen& s) = 0;
  // The next key as the program's code (keys.h); waits at most timeout_ms (-1 for ever,
  // 0 only looks). K_NONE when nothing came.
  virtual int read_key(int timeout_ms) = 0;
  // The size the screen should have (rows, cols).
  virtual void size(int* rows, int* cols) = 0;
  // Sets the title of the terminal window.
  virtual void set_title(std::string_view utf8) = 0;
  // Drops what the user typed ahead (a cleared keyboard). A scripted keyboard keeps its
  // script: the script is what the user types later, not what is already waiting.
  virtual void drop_typeahead() {}
  // True when a key can be read at once (typed ahead, or next in a test's script).
  virtual bool key_ready() { return false; }
};

}  // namespace term

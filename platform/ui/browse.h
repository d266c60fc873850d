// platform/ui/browse.h: the browse object: a window of rows over a data source that it only
// knows through three positioning blocks (go to the first row, the last row, skip n rows),
// with columns, one- or two-line headings, frozen columns, separators, a colour
// list and per-cell colour rules.
// Not here: positioning within a key prefix of a work area and the library's browse keys
// (browsesup.h), browses over arrays (arraybrowse.h), frames around a browse (window.h).
//
// The data source has a current row; the browse keeps it on screen at rowPos(). Every
// drawing pass runs the value and colour blocks of every visible cell with the source
// standing on that cell's row, and leaves the source on the current row again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/term/screen.h"
#include "platform/ui/window.h"

namespace ui {

// A colour rule's answer: positions (1-based) in the browse's colour list of the
// row's colour and of the cursor bar's colour.
struct ColourPair {
  int row = 1;
  int cursor = 2;
};

struct Column {
  // Display text; a ";" starts the second heading line.
  std::string heading;
  // The cell's text (display form) for the source's current row.
  std::function<std::string()> value;
  // The cell's colour rule; none means {1, 2}.
  std::function<ColourPair()> colour;
  // 0: as wide as the wider of its heading and its value (taken at the first drawing).
  int width = 0;
};

// A new column (the language's _TBCOLUMNNEW); the heading is used as given (display form).
Column _TBCOLUMNNEW(std::string_view heading, std::function<std::string()> value,
                    std::function<ColourPair()> colour = nullptr);

class Browse {
 public:
  Browse(int top, int left, int bottom, int right);

  // For a browse laid out from the screen's size: where it stands on a screen of rows x
  // cols. A resized screen places it again and draws it at once, in its turn among the
  // windows (in the window that was opened last when it was first drawn).
  std::function<Place(int rows, int cols)> screenPlace;

  // Look. Separators are code page 852 text: the register's are "\xC4\xC2\xC4" (heading)
  // and " \xB3 " (columns).
  std::string headSep = "\xC4\xC2\xC4";
  std::string colSep = " \xB3 ";
  // Colours by position; a colour list text ("W/B,N/W,...") is accepted too.
  void setColorSpec(std::vector<term::Attr> colours);
  void setColorSpec(std::string_view colour_list);
  term::Attr colour(int position) const;
  int freeze = 0;

  // Positioning blocks of the data source.
  std::function<void()> goTopBlock;
  std::function<void()> goBottomBlock;
  std::function<long(long)> skipBlock;
  // Optional: true when the source stands on no row (an empty list); the browse then draws
  // empty rows and runs no cell block.
  std::function<bool()> atEnd;
  // Optional: true when the current row was deleted meanwhile (IFDELFRESH asks it).
  std::function<bool()> currentDeleted;

  void addColumn(Column c);
  int colCount() const { return static_cast<int>(cols_.size()); }
  // A column to change; call configure() after changing its heading or width.
  Column& getColumn(int n) { return cols_.at(n - 1); }
  // Width on screen of column n (after the first stabilize()).
  int columnWidth(int n) const {
    return n >= 1 && n <= static_cast<int>(widths_.size()) ? widths_[n - 1] : 0;
  }
  // Screen column where column n starts, -1 when it is not shown.
  int columnLeft(int n) const;

  int top() const { return top_; }
  int left() const { return left_; }
  int bottom() const { return bottom_; }
  int right() const { return right_; }
  // Number of data rows on screen and the current one (1-based).
  int rowCount();
  int rowPos() const { return row_pos_; }
  void setRowPos(int n) { row_pos_ = n; }
  int colPos() const { return col_pos_; }
  void setColPos(int n);
  // The first non-frozen column shown.
  int leftVisible() const { return left_col_; }
  bool hitTop() const { return hit_top_; }
  bool hitBottom() const { return hit_bottom_; }
  bool stable() const { return !dirty_ && move_ == Move::None; }

  // Movement of the current row, carried out by the next stabilize().
  void up() { move_ = Move::Up; }
  void down() { move_ = Move::Down; }
  void pageUp() { move_ = Move::PageUp; }
  void pageDown() { move_ = Move::PageDown; }
  void goTop() { move_ = Move::Top; }
  void goBottom() { move_ = Move::Bottom; }
  // Column cursor, panning the non-frozen columns as needed.
  void left();
  void right();
  void panHome();
  void panEnd();

  // Everything (or the current row) is drawn again at the next stabilize.
  void refreshAll() { dirty_ = true; }
  void refreshCurrent() { dirty_ = true; }
  // Carries out the pending movement and draws what is out of date; true when stable.
  bool stabilize();
  void forceStable() { stabilize(); }
  // Widths taken again from the headings and the current row (after columns changed).
  void configure() {
    configured_ = false;
    dirty_ = true;
  }

  // Draws the current row with every cell in colour `position` of the colour list
  // (marking a browse that lost the cursor, or taking the bar off).
  void hiliteRow(int position);
  // Draws the current row as its colour rules say, with (bar) or without the cursor bar.
  void drawCurrentRow(bool bar);

 private:
  enum class Move { None, Up, Down, PageUp, PageDown, Top, Bottom };
  void doConfigure();
  void layout();
  bool applyMove();
  void fitRowPos();
  void drawHeadings();
  void drawRow(int screen_row, bool current, int forced_position);
  void drawBlankRow(int screen_row);
  bool empty() const { return atEnd && atEnd(); }
  long skip(long n) { return skipBlock ? skipBlock(n) : 0; }

  void placeAgain();

  // The resize painter of a browse with a screenPlace; a copy draws itself under its own.
  struct PainterToken {
    int id = 0;
    PainterToken() = default;
    PainterToken(const PainterToken&) {}
    PainterToken& operator=(const PainterToken&) { return *this; }
    ~PainterToken();
  };

  int top_, left_, bottom_, right_;
  PainterToken painter_;
  std::vector<term::Attr> spec_;
  std::vector<Column> cols_;
  std::vector<int> widths_;   // each column's width on screen
  std::vector<int> visible_;  // column numbers (1-based) drawn, left to right
  int heading_lines_ = 0;
  int data_top_ = 0;
  int row_pos_ = 1;
  int col_pos_ = 1;
  int left_col_ = 1;
  bool configured_ = false;
  bool dirty_ = true;
  uint64_t settled_ = 0;  // db::settled_generation() when the rows were last drawn
  bool hit_top_ = false, hit_bottom_ = false;
  Move move_ = Move::None;
  int marked_ = 0;  // the colour hiliteRow gave the current row, until it is drawn again
};

// The frame one cell around a browse laid out from the screen's size, opened as window
// `handle`: a resized screen places it with the browse (a frame that does not reach the
// screen's edges would otherwise stay where it was).
void place_frame_around(int handle, const Browse& b);

}  // namespace ui

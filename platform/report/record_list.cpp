// platform/report/record_list.cpp: the marked list of main rows.
#include "platform/report/record_list.h"

#include <algorithm>

#include "platform/db/keep_place.h"
#include "platform/db/workarea.h"
#include "platform/report/walk_support.h"
#include "platform/rt/codepage.h"
#include "platform/rt/date.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/arraybrowse.h"
#include "platform/ui/browsesup.h"
#include "platform/ui/colours.h"

namespace report {
namespace {

// Any type not listed, such as the empty value of a failed block, shows as an empty text.
std::string shown(const rt::Value& v) {
  switch (v.type()) {
    case rt::Type::Char:
    case rt::Type::Memo:
      return rt::sanitize_text(v.text());
    case rt::Type::Number:
      return rt::STR(v.num());
    case rt::Type::Date:
      return rt::DTOC(v.date());
    case rt::Type::Logical:
      return v.logical() ? "T" : "N";
    default:
      return "";
  }
}

// The width a value takes in the list: padded fields without their trailing blanks.
int shown_width(const std::string& text) {
  // "Abc   " measures 3; a text of blanks only, or an empty one, measures 0.
  const size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? 0 : static_cast<int>(end) + 1;
}

}  // namespace

RecordList::RecordList(db::WorkArea& area, const rt::Array& blocks,
                       const std::vector<std::string>& titles,
                       std::function<ui::Place(int rows, int cols)> place)
    : area_(area), blocks_(blocks), titles_(titles) {
  // The place is asked for the current screen size and kept in the browse, so a resized screen can
  // ask it again.
  const ui::Place p = place(term::DefRows(), term::DefCols());
  browse_ = std::make_unique<ui::Browse>(p.top, p.left, p.bottom, p.right);
  ui::Browse& b = *browse_;
  b.screenPlace = std::move(place);
  // The current row in the bar colour, as in every browse: "+" and a batch run act on it.
  b.setColorSpec(
      {ui::set_attr(ui::kSetBrowse, ui::kNormal), ui::set_attr(ui::kSetBrowse, ui::kBar)});
  // The marks stay in view while the user pans to the columns on the right.
  b.freeze = 1;
  ui::bind_array(b, index_, [this] { return static_cast<int>(rows_.size()); });
  // Column 1 is the mark column; it reads the mark of the current row through the 1-based index_,
  // and shows a blank on an empty list.
  b.addColumn(ui::_TBCOLUMNNEW(" ", [this] {
    return index_ > 0 && marks_[static_cast<size_t>(index_ - 1)] ? std::string("+")
                                                                 : std::string(" ");
  }));
  for (size_t i = 0; i < blocks.size(); ++i) {
    rt::Value block = blocks[i];
    std::string title = i < titles.size() ? rt::_P(titles[i]) : std::string();
    b.addColumn(ui::_TBCOLUMNNEW(title, [this, block] {
      // Each value column moves the work area to the row being drawn before its block runs, so
      // every cell reads its own record.
      if (!stand_on_current()) return std::string();
      return shown(call_block(block));
    }));
  }
}

void RecordList::set_rows(std::vector<uint32_t> rows, bool keep_marks) {
  // Marks are carried by record number, so a kept row stays marked wherever it lands in the new
  // order.
  std::vector<uint32_t> was = keep_marks ? marked() : std::vector<uint32_t>{};
  rows_ = std::move(rows);
  marks_.assign(rows_.size(), false);
  for (size_t i = 0; i < rows_.size(); ++i)
    marks_[i] = std::find(was.begin(), was.end(), rows_[i]) != was.end();
  // The widths are then measured for the new rows and the cursor goes back to the first row.
  index_ = rows_.empty() ? 0 : 1;
  measure();
  browse_->setRowPos(1);
  browse_->refreshAll();
}

void RecordList::measure() {
  std::vector<int> widths;
  for (size_t i = 0; i < blocks_.size(); ++i)
    widths.push_back(i < titles_.size() ? static_cast<int>(rt::_P(titles_[i]).size()) : 0);
  {
    // At most a thousand rows spread over the list are measured, so that a list of a million
    // documents opens as quickly as a short one; a rarer, longer value is cut at its column.
    const size_t step = std::max<size_t>(1, rows_.size() / 1000);
    // The area's place is restored when this block ends. With 2,500 rows the step is 2 and every
    // second row is measured; with 1,000 or fewer every row is.
    db::KeepPlace back(area_);
    for (size_t r = 0; r < rows_.size(); r += step) {
      area_.go_to(rows_[r]);
      for (size_t i = 0; i < blocks_.size(); ++i)
        widths[i] = std::max(widths[i], shown_width(shown(call_block(blocks_[i]))));
    }
  }
  ui::Browse& b = *browse_;
  const ui::Browse& at = b;
  // A column never wider than the list beside the mark column, so panning shows it whole.
  const int room = std::max(1, at.right() - at.left() + 1 - 1 - static_cast<int>(b.colSep.size()));
  for (size_t i = 0; i < widths.size(); ++i)
    b.getColumn(static_cast<int>(i) + 2).width = std::clamp(widths[i], 1, room);
  b.configure();
}

std::vector<uint32_t> RecordList::marked() const {
  std::vector<uint32_t> out;
  // Marked rows come out in the list's order, not sorted by record number.
  for (size_t i = 0; i < rows_.size(); ++i)
    if (marks_[i]) out.push_back(rows_[i]);
  return out;
}

void RecordList::toggle() {
  if (index_ < 1) return;
  marks_[static_cast<size_t>(index_ - 1)] = !marks_[static_cast<size_t>(index_ - 1)];
  browse_->refreshCurrent();
  // The cursor then moves down, so pressing "+" again and again marks rows one after another.
  browse_->down();
}

void RecordList::mark_all(bool on) {
  std::fill(marks_.begin(), marks_.end(), on);
  browse_->refreshAll();
}

bool RecordList::stand_on_current() {
  // When the test passes, the work area is left on the current row, so drawing a cell moves the
  // area.
  if (index_ < 1 || static_cast<size_t>(index_) > rows_.size()) return false;
  area_.go_to(rows_[static_cast<size_t>(index_ - 1)]);
  return true;
}

// The screens use this as a key family, so each of these keys is handed to movement().
bool RecordList::is_movement_key(int k) {
  switch (k) {
    case term::K_UP:
    case term::K_DOWN:
    case term::K_PGUP:
    case term::K_PGDN:
    case term::K_CTRL_PGUP:
    case term::K_CTRL_PGDN:
    case term::K_LEFT:
    case term::K_RIGHT:
    case term::K_CTRL_LEFT:
    case term::K_CTRL_RIGHT:
    case term::K_HOME:
    case term::K_END:
      return true;
    default:
      return false;
  }
}

// Scans from the last column down and answers the first whose left edge is not negative; 1, the
// mark column, when no value column qualifies.
int RecordList::last_shown() const {
  for (int n = browse_->colCount(); n > 1; --n)
    if (browse_->columnLeft(n) >= 0) return n;
  return 1;
}

bool RecordList::pan_right() {
  const int last = last_shown();
  if (last >= browse_->colCount()) return false;
  browse_->setColPos(last + 1);
  browse_->stabilize();
  return true;
}

bool RecordList::pan_left() {
  const int first = browse_->leftVisible();
  // The frozen mark column is never panned into: with freeze 1, column 2 is the leftmost a pan can
  // reach.
  if (first <= browse_->freeze + 1) return false;
  browse_->setColPos(first - 1);
  browse_->stabilize();
  return true;
}

bool RecordList::movement(int key) {
  ui::Browse& b = *browse_;
  // Stabilizing first makes the visible-column queries below answer for the screen as it now
  // stands.
  b.stabilize();
  switch (key) {
    case term::K_RIGHT:
      pan_right();
      return true;
    case term::K_LEFT:
      pan_left();
      return true;
    case term::K_CTRL_RIGHT: {
      // The last column shown becomes the first.
      const int last = last_shown();
      // With columns 2 to 5 shown, panning goes on until column 5 is leftmost or no column is left
      // to bring in.
      while (b.leftVisible() < last && pan_right()) {
      }
      return true;
    }
    case term::K_CTRL_LEFT: {
      const int first = b.leftVisible();
      // Pans left until the column that was first becomes the last shown, or no further pan is
      // possible.
      while (last_shown() > first && pan_left()) {
      }
      return true;
    }
    case term::K_HOME:
      ui::DOPOCZATKU(b);
      return true;
    case term::K_END:
      ui::DOKONCA(b);
      return true;
    default:
      // Any other key goes to the browse's own key handling, whose answer is returned.
      return ui::OBS_OBIEKT(key, b);
  }
}

void RecordList::show() {
  // Called before each key wait, so a pending redraw is done before the user acts.
  browse_->stabilize();
}

}  // namespace report

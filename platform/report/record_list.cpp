// platform/report/record_list.cpp: the marked list of main rows.
#include "platform/report/record_list.h"

#include <algorithm>

#include "platform/db/workarea.h"
#include "platform/report/walk_support.h"
#include "platform/rt/codepage.h"
#include "platform/rt/date.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/ui/arraybrowse.h"
#include "platform/ui/browsesup.h"
#include "platform/ui/colours.h"

namespace report {
namespace {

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

}  // namespace

RecordList::RecordList(db::WorkArea& area, const rt::Array& blocks,
                       const std::vector<std::string>& titles, int top, int left, int bottom,
                       int right)
    : area_(area), browse_(std::make_unique<ui::Browse>(top, left, bottom, right)) {
  ui::Browse& b = *browse_;
  b.setColorSpec({ui::set_attr(ui::kSetBrowse, 1), ui::set_attr(ui::kSetBrowse, 2)});
  ui::bind_array(b, index_, [this] { return static_cast<int>(rows_.size()); });
  b.addColumn(ui::_TBCOLUMNNEW(" ", [this] {
    return index_ > 0 && marks_[static_cast<size_t>(index_ - 1)] ? std::string("+")
                                                                 : std::string(" ");
  }));
  for (size_t i = 0; i < blocks.size(); ++i) {
    rt::Value block = blocks[i];
    std::string title = i < titles.size() ? rt::_P(titles[i]) : std::string();
    b.addColumn(ui::_TBCOLUMNNEW(title, [this, block] {
      if (!stand_on_current()) return std::string();
      return shown(call_block(block));
    }));
  }
}

void RecordList::set_rows(std::vector<uint32_t> rows, bool keep_marks) {
  std::vector<uint32_t> was = keep_marks ? marked() : std::vector<uint32_t>{};
  rows_ = std::move(rows);
  marks_.assign(rows_.size(), false);
  for (size_t i = 0; i < rows_.size(); ++i)
    marks_[i] = std::find(was.begin(), was.end(), rows_[i]) != was.end();
  index_ = rows_.empty() ? 0 : 1;
  browse_->setRowPos(1);
  browse_->refreshAll();
}

std::vector<uint32_t> RecordList::marked() const {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < rows_.size(); ++i)
    if (marks_[i]) out.push_back(rows_[i]);
  return out;
}

void RecordList::toggle() {
  if (index_ < 1) return;
  marks_[static_cast<size_t>(index_ - 1)] = !marks_[static_cast<size_t>(index_ - 1)];
  browse_->refreshCurrent();
  browse_->down();
}

void RecordList::mark_all(bool on) {
  std::fill(marks_.begin(), marks_.end(), on);
  browse_->refreshAll();
}

bool RecordList::stand_on_current() {
  if (index_ < 1 || static_cast<size_t>(index_) > rows_.size()) return false;
  area_.go_to(rows_[static_cast<size_t>(index_ - 1)]);
  return true;
}

bool RecordList::movement(int key) {
  return ui::OBS_OBIEKT(key, *browse_);
}

void RecordList::show() {
  browse_->stabilize();
}

}  // namespace report

// platform/report/record_list.h: the list of main rows that GENERUJ and GEN show: the
// record-list columns of a description over a list of record numbers, with a mark column.
// Not a public header.
//
// Each column is as wide as its title and its widest value over the rows (trailing blanks of
// padded fields left out; a long list measured on a thousand rows spread over it), at most the
// list's width; the columns that do not fit are reached by panning, the mark column staying in
// place.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rt/value.h"
#include "platform/ui/browse.h"

namespace db {
class WorkArea;
}

namespace report {

class RecordList {
 public:
  // The list stands where `place` says on a screen of the current size, and on a resized
  // one where it says for that size.
  RecordList(db::WorkArea& area, const rt::Array& blocks, const std::vector<std::string>& titles,
             std::function<ui::Place(int rows, int cols)> place);

  // New rows: marks of rows that stay are kept when `keep_marks`.
  void set_rows(std::vector<uint32_t> rows, bool keep_marks);
  const std::vector<uint32_t>& rows() const { return rows_; }
  // The marked rows in the list's order.
  std::vector<uint32_t> marked() const;
  void toggle();
  void mark_all(bool on);
  void mark(size_t i, bool on) { marks_[i] = on; }
  // Stands the area on the current row; false when the list is empty.
  bool stand_on_current();
  // Browse movement keys, the panning keys (Left/Right a column, Ctrl+Left/Ctrl+Right a
  // list's width, Home/End the first and the last column) included; true when the key was one.
  bool movement(int key);
  static bool is_movement_key(int key);
  void show();

 private:
  void measure();
  // The last list column shown, and whether a column beyond it is hidden.
  int last_shown() const;
  bool pan_right();
  bool pan_left();

  db::WorkArea& area_;
  rt::Array blocks_;
  std::vector<std::string> titles_;
  std::vector<uint32_t> rows_;
  std::vector<bool> marks_;
  int index_ = 0;  // 1-based, 0 for an empty list
  std::unique_ptr<ui::Browse> browse_;
};

}  // namespace report

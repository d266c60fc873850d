// platform/suite/tables/new_rows.h: the rows one booking appends to a table: each stays locked
// until the booking ends, and unless the booking keeps them they are deleted again, so a
// booking stopped half way leaves no part of itself in the table.
// Not here: the locks of rows that were there before (platform/db/locks.h).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/db/workarea.h"
#include "platform/rt/value.h"

namespace suite {

class NewRows {
 public:
  explicit NewRows(db::WorkArea& a) : a_(a) {}
  // Runs while the failure that stopped the booking may be unwinding: a second failure
  // here is swallowed, since a throw from a destructor would end the program.
  ~NewRows() {
    try {
      if (!kept_) {
        for (uint32_t r : rows_) {
          a_.go_to(r);
          if (!a_.eof()) a_.delete_record();
        }
      }
      for (uint32_t r : rows_) a_.unlock_record(r);
    } catch (...) {
    }
  }
  NewRows(const NewRows&) = delete;
  NewRows& operator=(const NewRows&) = delete;

  // Appends a filled row, locked; false when the append lock could not be had.
  bool append(const rt::Array& rec) {
    if (!a_.append_record(rec)) return false;
    rows_.push_back(a_.recno());
    return true;
  }
  // The booking is whole: the rows stay.
  void keep() { kept_ = true; }

 private:
  db::WorkArea& a_;
  std::vector<uint32_t> rows_;
  bool kept_ = false;
};

}  // namespace suite

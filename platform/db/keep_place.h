// platform/db/keep_place.h: a work area's controlling order and row, put back when a scope
// that moves through the table ends, however it ends.
// Not here: the selected area (workarea.h, SelectionGuard), scopes and filters.
#pragma once

#include <cstdint>

#include "platform/db/workarea.h"

namespace db {

class KeepPlace {
 public:
  explicit KeepPlace(WorkArea& a) : a_(a), order_(a.order()), recno_(a.recno()) {}
  // Never throws: the place is a courtesy to the screen, and a table that cannot be read
  // again shows its failure on the next read. An order dropped meanwhile (a per-process
  // order erased by the scope) gives way to the first.
  ~KeepPlace() {
    try {
      a_.set_order(order_ > a_.order_count() ? 1 : order_);
      a_.go_to(recno_);
    } catch (...) {
    }
  }
  KeepPlace(const KeepPlace&) = delete;
  KeepPlace& operator=(const KeepPlace&) = delete;

 private:
  WorkArea& a_;
  int order_;
  uint32_t recno_;
};

}  // namespace db

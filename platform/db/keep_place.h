// platform/db/keep_place.h: a work area's controlling order and row, put back when a scope
// that moves through the table ends, however it ends.
// Not here: the selected area (workarea.h, SelectionGuard), scopes and filters.
#pragma once

#include <cstdint>

#include "platform/db/workarea.h"

namespace db {

class KeepPlace {
 public:
  explicit KeepPlace(WorkArea& a)
      : a_(a),
        number_(a.number()),
        serial_(a.serial()),
        order_(a.order()),
        recno_(a.recno()),
        eof_(a.eof() || a.recno() == 0) {}
  // Never throws: the place is a courtesy to the screen, and a table that cannot be read
  // again shows its failure on the next read (and a failure unwinding through here is the one
  // the user must hear of). An order dropped meanwhile (a per-process order erased by the
  // scope) gives way to the first. An area that stood at the end stays there even when rows
  // were appended meanwhile; an area closed (or its number given to another opening) is left.
  ~KeepPlace() {
    try {
      if (area_at(number_) != &a_ || a_.serial() != serial_) return;
      a_.set_order(order_ > a_.order_count() ? 1 : order_);
      a_.go_to(eof_ ? a_.lastrec() + 1 : recno_);
    } catch (...) {
    }
  }
  KeepPlace(const KeepPlace&) = delete;
  KeepPlace& operator=(const KeepPlace&) = delete;

 private:
  WorkArea& a_;
  int number_;
  uint64_t serial_;
  int order_;
  uint32_t recno_;
  bool eof_;
};

}  // namespace db

// platform/suite/tables/area_use.h: the suite services' way into a table: the work area of an
// alias when the caller has it open, otherwise the table opened here for the length of the
// service; the caller's selected area, and the area's order and row, are put back at the end.
// Not here: the caller-facing table sets (_OPEN_SET in platform/db/dblib.h).
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/workarea.h"
#include "platform/rt/value.h"

namespace suite {

class AreaUse {
 public:
  // `dir` is the directory the table is opened from when it is not open (PRZEDS_PATH() when
  // empty). A table that cannot be opened leaves ok() false.
  explicit AreaUse(std::string_view alias, std::string dir = {});
  ~AreaUse();
  AreaUse(const AreaUse&) = delete;
  AreaUse& operator=(const AreaUse&) = delete;

  bool ok() const { return area_ != nullptr; }
  // Why the table could not be opened (null when ok()), for the caller's message.
  const std::exception_ptr& error() const { return error_; }
  db::WorkArea& area() { return *area_; }
  db::WorkArea* operator->() { return area_; }
  // The row the area stands on at the end is kept (the service's result), the order is
  // still put back.
  void keep_row() { keep_row_ = true; }
  // Lifts the caller's filter and the scopes of every order until the end of the service,
  // when they are put back: a writer that missed a row hidden from the caller's view would
  // give out a link in use or add a second entry under one key.
  void see_all();

 private:
  // The area's order, scopes, filter and row as the caller had them (or the area closed when
  // opened here); the destructor's work after it writes what is buffered.
  void put_back();

  db::WorkArea* area_ = nullptr;
  std::exception_ptr error_;
  bool opened_ = false;
  bool keep_row_ = false;
  int selected_ = 0;
  int order_ = 0;
  uint32_t recno_ = 0;
  bool was_eof_ = true;
  std::string filter_;
  struct LiftedScope {
    int order;
    rt::Value top, bottom;
  };
  std::vector<LiftedScope> scopes_;
};

// A key prefix sought in one of the table's orders.
struct KluczIndeksu {
  int order;
  std::string prefix;
};
// The rows whose key in one of the given orders begins with its prefix, each once, in record
// order: a reader finds one document's rows without walking the table. Where the table's index
// lacks one of the orders (another workstation had the table open when it would have gained
// it), every row visible in record order: the caller's own test picks its rows from them.
// The area's order is left changed (AreaUse puts it back).
std::vector<uint32_t> wiersze_kluczy(db::WorkArea& a, const std::vector<KluczIndeksu>& klucze);

// Text fitted to exactly `width` characters (cut or padded with blanks), as a field holds it.
std::string fit(std::string_view text, int width);
// Width of a field of the area (0 when there is no such field).
int field_width(db::WorkArea& a, std::string_view field);
// The current enterprise and branch (p_przds, p_zkld), fitted to their field widths.
std::string cur_przeds();
std::string cur_zaklad();
// The operator's name (qeloperator, else the system user).
std::string cur_operator();

}  // namespace suite

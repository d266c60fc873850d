// reports/blocks.h: the small pieces the reports' generator descriptions are made of: a
// block from a C++ function, a block answering a constant, and a field of an open table
// read by alias (empty when the table is not open or the field holds another type; from a
// work area in hand, its own text(), num() and date()). Private to reports/.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/value.h"

namespace reports::blocks {

inline constexpr const char* kAmountPicture = "999 999 999 999.99";

inline rt::Value block(std::function<rt::Value()> f) {
  return rt::Value::block([f = std::move(f)](std::span<rt::Value>) { return f(); });
}
inline rt::Value answer(rt::Value v) {
  return rt::Value::block([v = std::move(v)](std::span<rt::Value>) { return v; });
}
inline rt::Value field(const char* alias, std::string_view f) {
  db::WorkArea* a = db::find_area(alias);
  return a ? a->get(f) : rt::Value();
}
inline std::string ftext(const char* alias, std::string_view f) {
  db::WorkArea* a = db::find_area(alias);
  return a ? a->text(f) : std::string();
}
inline rt::Date fdate(const char* alias, std::string_view f) {
  db::WorkArea* a = db::find_area(alias);
  return a ? a->date(f) : rt::Date();
}

}  // namespace reports::blocks

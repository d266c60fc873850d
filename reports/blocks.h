// reports/blocks.h: the small pieces the reports' generator descriptions are made of: a
// block from a C++ function, a block answering a constant, and a field of an open table
// read from its work area or by alias (empty when the table is not open or the field holds
// another type). Private to reports/.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/value.h"

namespace reports::blocks {

inline constexpr const char* kAmountPicture = "999 999 999 999.99";

inline rt::Value block(std::function<rt::Value()> f) {
  return rt::Value::block([f = std::move(f)](std::span<rt::Value>) { return f(); });
}
inline rt::Value answer(rt::Value v) {
  return rt::Value::block([v = std::move(v)](std::span<rt::Value>) { return v; });
}
inline std::string text_of(db::WorkArea& a, std::string_view f) {
  const rt::Value v = a.get(f);
  return v.is_text() ? v.text() : std::string();
}
inline rt::Date date_of(db::WorkArea& a, std::string_view f) {
  const rt::Value v = a.get(f);
  return v.is_date() ? v.date() : rt::Date();
}
inline rt::Decimal num_of(db::WorkArea& a, std::string_view f) {
  const rt::Value v = a.get(f);
  return v.is_number() ? v.num() : rt::Decimal();
}

inline rt::Value field(const char* alias, std::string_view f) {
  db::WorkArea* a = db::find_area(alias);
  return a ? a->get(f) : rt::Value();
}
inline std::string ftext(const char* alias, std::string_view f) {
  db::WorkArea* a = db::find_area(alias);
  return a ? text_of(*a, f) : std::string();
}
inline rt::Date fdate(const char* alias, std::string_view f) {
  db::WorkArea* a = db::find_area(alias);
  return a ? date_of(*a, f) : rt::Date();
}

}  // namespace reports::blocks

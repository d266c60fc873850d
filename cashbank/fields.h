// cashbank/fields.h: reading the open tables of a cash or bank dialog: a work area by its
// alias, and a field as text, number or date with the empty value when the row holds another
// type (a table of an older layout). Private to cashbank/.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace cash::fields {

// The dialogs open their table set first; a missing alias is a programming error.
inline db::WorkArea& area(const char* alias) {
  db::WorkArea* a = db::find_area(alias);
  if (a == nullptr) throw std::logic_error(std::string(alias) + " is not open");
  return *a;
}

inline std::string text(db::WorkArea& a, std::string_view f) {
  rt::Value v = a.get(f);
  return v.is_char() ? v.text() : std::string();
}

inline rt::Decimal num(db::WorkArea& a, std::string_view f) {
  rt::Value v = a.get(f);
  return v.is_number() ? v.num() : rt::Decimal();
}

inline rt::Date date(db::WorkArea& a, std::string_view f) {
  rt::Value v = a.get(f);
  return v.is_date() ? v.date() : rt::Date();
}

}  // namespace cash::fields

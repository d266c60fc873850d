// cashbank/fields.h: reading the open tables of a cash or bank dialog: a work area by its
// alias. A field as text, number or date is the area's own text(), num() and date().
// Private to cashbank/.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/db/workarea.h"

namespace cash::fields {

// The dialogs open their table set first; a missing alias is a programming error.
inline db::WorkArea& area(const char* alias) {
  db::WorkArea* a = db::find_area(alias);
  if (a == nullptr) throw std::logic_error(std::string(alias) + " is not open");
  return *a;
}

}  // namespace cash::fields

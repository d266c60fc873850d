// payments/wywolania.cpp: calls by name into other subsystems and settings by name.
#include "payments/wywolania.h"

#include <vector>

#include "platform/rt/expr.h"
#include "platform/rt/vars.h"

namespace payments {

bool dostepna(std::string_view name) {
  return rt::has_procedure(name);
}

// Answers an empty value, without calling, when the name is not registered, so a caller cannot
// tell that apart from a procedure that answered nothing.
rt::Value wywolaj(std::string_view name, std::initializer_list<rt::Value> args) {
  if (!rt::has_procedure(name)) return {};
  std::vector<rt::Value> a(args);
  return rt::call_procedure(name, a);
}

// Only a logical true counts: NIL, numbers and text all give false.
bool prawda(const rt::Value& v) {
  return v.is_logical() && v.logical();
}

// Cuts the number to an integer through to_int64.
int ustawienie_n(std::string_view name, int deflt) {
  const rt::Value* v = rt::find_var(name);
  return v != nullptr && v->is_number() ? static_cast<int>(v->num().to_int64()) : deflt;
}

bool ustawienie_l(std::string_view name) {
  const rt::Value* v = rt::find_var(name);
  return v != nullptr && v->is_logical() && v->logical();
}

// A missing or non-text setting gives an empty string.
std::string ustawienie_c(std::string_view name) {
  const rt::Value* v = rt::find_var(name);
  return v != nullptr && v->is_char() ? v->text() : std::string();
}

}  // namespace payments

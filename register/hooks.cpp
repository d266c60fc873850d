// register/hooks.cpp: calls into other subsystems' procedures by name.
#include "register/hooks.h"

#include <vector>

#include "platform/rt/expr.h"

namespace reg {

bool bound(std::string_view name) { return rt::has_procedure(name); }

rt::Value call(std::string_view name, std::initializer_list<rt::Value> args) {
  std::vector<rt::Value> a(args);
  return rt::call_procedure(name, a);
}

bool truthy(const rt::Value& v) { return v.is_logical() && v.logical(); }

}  // namespace reg

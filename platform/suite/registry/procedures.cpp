// platform/suite/registry/procedures.cpp: calls across subsystems by name, and the answer to a name
// that nobody registered yet.
#include "platform/suite/registry/procedures.h"

#include "platform/rt/expr.h"
#include "platform/ui/messages.h"

namespace suite::proc {

bool bound(std::string_view name) {
  return rt::has_procedure(name);
}

bool truthy(const rt::Value& v) {
  return v.is_logical() && v.logical();
}

rt::Value call(std::string_view name, std::initializer_list<rt::Value> args) {
  std::vector<rt::Value> a(args);
  rt::Value result;
  detail::call_named(std::string(name).c_str(), a, result);
  return result;
}

namespace detail {

bool call_named(const char* name, std::vector<rt::Value>& args, rt::Value& result) {
  if (!rt::has_procedure(name)) {
    // A key or entry left in view by mistake must not end the operation: the user hears why
    // nothing happens.
    ui::KOM3(kNotAvailable);
    result = rt::Value();
    return false;
  }
  result = rt::call_procedure(name, args);
  return true;
}

void provide_named(const char* name, std::function<rt::Value(std::span<rt::Value>)> fn) {
  rt::register_procedure(name, std::move(fn));
}

}  // namespace detail

}  // namespace suite::proc

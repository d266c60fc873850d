// demands/procedures.cpp: the demands' public procedures, registered by name.
#include "platform/suite/registry/procedures.h"

#include <span>

#include "demands/blankform.h"
#include "demands/demands.h"
#include "demands/generation.h"
#include "demands/printing.h"
#include "demands/selection.h"
#include "demands/single.h"
#include "demands/templates.h"
#include "demands/worktable.h"
#include "platform/rt/expr.h"
#include "platform/rt/readline.h"
#include "platform/suite/transfers/single_demand.h"

namespace demands {

// Each procedure receives its arguments as a span of runtime values. A missing or wrongly typed
// argument falls back to a default and does not fail the call.
void register_procedures() {
  rt::register_procedure("g_wezwanie", [](std::span<rt::Value> a) {
    // Without a text first argument the direction is "s". For example, g_wezwanie() and
    // g_wezwanie(5) both run as g_wezwanie("s"); g__wezw below follows the same rule.
    return rt::Value(g_wezwanie(!a.empty() && a[0].is_text() ? a[0].text() : std::string("s")));
  });
  rt::register_procedure("g__wezw", [](std::span<rt::Value> a) {
    return rt::Value(g__wezw(!a.empty() && a[0].is_text() ? a[0].text() : std::string("s")));
  });
  rt::register_procedure("Wzor_Druk", [](std::span<rt::Value> a) {
    Wzor_Druk(!a.empty() && a[0].is_text() ? a[0].text() : std::string());
    return rt::Value();
  });
  // A second argument that is not logical counts as true.
  rt::register_procedure("r_wezwanie", [](std::span<rt::Value> a) {
    // A non-array or null first argument gives an empty list. r_wezwanie then prints for the
    // current DELMOTA entry.
    const rt::Array list =
        !a.empty() && a[0].is_array() && a[0].array() ? *a[0].array() : rt::Array();
    r_wezwanie(list, a.size() < 2 || !a[1].is_logical() || a[1].logical());
    return rt::Value();
  });
  // The suite's procedure slots are given these lambdas here, so suite code calls the demands'
  // functions through the slots.
  suite::proc::WEZWANIE.provide([] { suite::WEZWANIE(); });
  suite::proc::druk_przel.provide(
      [](bool czy_przelwez, rt::Array tab) { druk_przel(czy_przelwez, tab); });
  suite::proc::open_wezw.provide([](std::string nazwa) { return open_wezw(nazwa); });
  suite::proc::close_wezw.provide([](std::string nazwa) { close_wezw(nazwa); });
  // The handle state travels as a number through callers that hold it by name.
  suite::proc::read_line.provide([](rt::Value& we, std::string& bufor, std::string plik) {
    // A handle that is not a number (NIL on a first call) starts as kLineNotOpened. The state
    // read_template_line leaves is written back into `we`, so the caller's next call goes on in
    // the same file.
    int state = we.is_number() ? static_cast<int>(we.num().to_int64()) : rt::kLineNotOpened;
    std::string line = read_template_line(state, bufor, plik);
    we = rt::Value(state);
    return line;
  });
}

}  // namespace demands

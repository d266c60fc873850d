// notes/procedures.cpp: the names under which interest notes serve the rest of the program.
#include "platform/suite/procedures.h"

#include "notes/notes.h"
#include "notes/podglad.h"
#include "notes/timeline.h"
#include "platform/rt/expr.h"

namespace notes {

void register_procedures() {
  suite::proc::View_note.provide([] { View_note(); });
  // Only texts compiled at run time call it, so it goes to the runtime's registry by name.
  rt::register_procedure("ascan_last", [](std::span<rt::Value> a) -> rt::Value {
    if (a.empty() || !a[0].is_array()) return rt::Value(0);
    const rt::Value none;
    return rt::Value(ascan_last(*a[0].array(), a.size() > 1 ? a[1] : none,
                                a.size() > 2 ? a[2] : none, a.size() > 3 ? a[3] : none));
  });
}

}  // namespace notes

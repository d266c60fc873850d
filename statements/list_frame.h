// statements/list_frame.h: the frame one cell around a list of the statement screens, in the
// colour the list is drawn in, with the panel drawn under it. Private to statements/.
// Not here: the lists themselves (each screen's file), the panels' texts.
#pragma once

#include <functional>

#include "platform/term/screen.h"
#include "platform/ui/browse.h"
#include "platform/ui/window.h"

namespace statements {

// A window of its own, so that a resized terminal lays the frame out with its list (which is
// laid out from the screen's size) and then draws `panel` again, which draws the panel under
// the list where the screen's size puts it. Closed by its destructor.
class ListFrame {
 public:
  ListFrame(const ui::Browse& list, term::Attr colour, std::function<void()> panel = {});

 private:
  ui::Window window_;
};

}  // namespace statements

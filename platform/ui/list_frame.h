// platform/ui/list_frame.h: the frame one cell around a list laid out from the screen's size,
// drawn in a colour of the caller's choosing (the list's own, where a screen does not use its
// set's frame colour), with what the screen draws under the list.
// Not here: the frame of the set's own colour (place_frame_around, browse.h), the windows
// themselves (window.h).
#pragma once

#include <functional>

#include "platform/term/screen.h"
#include "platform/ui/browse.h"
#include "platform/ui/window.h"

namespace ui {

// A window of its own, so that a resized terminal lays the frame out with its list and then
// runs `under` again, which draws the panel under the list where the screen's size puts it.
// Closed by its destructor.
class ListFrame {
 public:
  ListFrame(const Browse& list, term::Attr colour, std::function<void()> under = {});

 private:
  Window window_;
};

}  // namespace ui

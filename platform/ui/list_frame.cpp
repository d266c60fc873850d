// platform/ui/list_frame.cpp: a list's frame in a colour of its own, drawn again on a resize.
#include "platform/ui/list_frame.h"

#include <utility>

namespace ui {

// The window has no frame of its own, which would take the set's frame colour: a painter
// draws it.
ListFrame::ListFrame(const Browse& list, term::Attr colour, std::function<void()> under)
    : window_(kStyleNone, list.top() - 1, list.left() - 1, list.bottom() + 1, list.right() + 1) {
  place_frame_around(window_.handle(), list);
  auto frame = [handle = window_.handle(), colour] {
    if (const auto p = window_place(handle))
      draw_frame(p->top, p->left, p->bottom, p->right, false, colour);
  };
  frame();
  // The painters die with the window, so their tokens are not kept.
  int frame_painter = 0, under_painter = 0;
  keep_window_painter(frame_painter, std::move(frame));
  if (under) keep_window_painter(under_painter, std::move(under));
}

}  // namespace ui

// statements/list_frame.cpp: the frame of a statement screen's list and its panel, drawn
// again on a resize.
#include "statements/list_frame.h"

#include <utility>

#include "platform/term/terminal.h"

namespace statements {

// The frame is drawn in the list's own colour, not the set's frame colour, so the window has
// no frame of its own and a painter draws it.
ListFrame::ListFrame(const ui::Browse& list, term::Attr colour, std::function<void()> panel)
    : window_(ui::kStyleNone, list.top() - 1, list.left() - 1, list.bottom() + 1,
              list.right() + 1) {
  ui::place_frame_around(window_.handle(), list);
  auto frame = [handle = window_.handle(), colour] {
    if (const auto p = ui::window_place(handle))
      ui::draw_frame(p->top, p->left, p->bottom, p->right, false, colour);
  };
  frame();
  // The painters die with the window, so their tokens are not kept.
  int frame_painter = 0, panel_painter = 0;
  ui::keep_window_painter(frame_painter, std::move(frame));
  if (panel) ui::keep_window_painter(panel_painter, std::move(panel));
}

}  // namespace statements

// platform/ui/guards.cpp: restore steps and the wait box.
#include "platform/ui/guards.h"

#include <string>
#include <utility>

#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace ui {

RestoreStep::~RestoreStep() {
  try {
    run();
  } catch (...) {
    // Only reached while another failure unwinds, or after the screen's own close failed;
    // that failure is the one reported.
  }
}

RestoreStep& RestoreStep::operator=(std::function<void()> step) {
  run();
  step_ = std::move(step);
  return *this;
}

void RestoreStep::run() {
  if (auto step = std::exchange(step_, nullptr)) step();
}

WaitBox::WaitBox(std::string_view stored_text)
    : handle_(KOM4(std::string(stored_text))), close_([](int h) { ZWIN(h); }) {}

WaitBox::WaitBox(int handle, std::function<void(int)> close)
    : handle_(handle), close_(std::move(close)) {}

WaitBox::~WaitBox() {
  try {
    close();
  } catch (...) {
    // A box that cannot be closed is left to the screen's next redraw.
  }
}

void WaitBox::close() {
  if (auto c = std::exchange(close_, nullptr)) c(handle_);
}

}  // namespace ui

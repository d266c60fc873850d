// platform/ui/guards.h: what a screen gives back when it ends, held by objects whose
// destructors never throw: a step of restoring (RestoreStep) and the wait box (WaitBox).
// Not here: windows (window.h), the help line's own guard (statline.h).
//
// A screen runs its steps itself on the ordinary way out, where a failure may be reported
// like any other; when the screen ends by an exception, the destructors run what is left
// and swallow a second failure, since the one already on its way is the one to report and
// a throw from a destructor during unwinding would end the program.
#pragma once

#include <functional>
#include <string_view>

namespace ui {

class RestoreStep {
 public:
  RestoreStep() = default;
  explicit RestoreStep(std::function<void()> step) : step_(std::move(step)) {}
  ~RestoreStep();
  RestoreStep(const RestoreStep&) = delete;
  RestoreStep& operator=(const RestoreStep&) = delete;
  // Takes another step; a step this one still holds is run first.
  RestoreStep& operator=(std::function<void()> step);

  // Runs the step now, once; a failure is thrown to the caller.
  void run();
  // Forgets the step (what it would give back was given back another way).
  void dismiss() { step_ = nullptr; }
  bool armed() const { return static_cast<bool>(step_); }

 private:
  std::function<void()> step_;
};

// A wait box ("przygotowanie danych ...") closed when the step it covers ends in any way.
class WaitBox {
 public:
  // Shows the box with KOM4 and closes it with ZWIN.
  explicit WaitBox(std::string_view stored_text);
  // A box opened by the caller (e.g. through a library interface); `close` closes it.
  WaitBox(int handle, std::function<void(int)> close);
  ~WaitBox();
  WaitBox(const WaitBox&) = delete;
  WaitBox& operator=(const WaitBox&) = delete;
  // Closes the box now.
  void close();

 private:
  int handle_;
  std::function<void(int)> close_;
};

}  // namespace ui

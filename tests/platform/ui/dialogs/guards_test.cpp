// Restore steps and the wait box: given back once, on every way out, never by a throw from a
// destructor.
#include "platform/ui/guards.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "platform/ui/window.h"

namespace {

using GuardTest = DialogTest;

TEST_F(GuardTest, StepsRunOnceOnTheOrdinaryWayAndInReverseWhenAFailureUnwinds) {
  std::vector<std::string> done;
  {
    ui::RestoreStep a([&] { done.push_back("a"); }), b([&] { done.push_back("b"); });
    b.run();
    b.run();
  }
  EXPECT_EQ(done, (std::vector<std::string>{"b", "a"}));

  // A step that fails while another failure unwinds does not end the program; the steps
  // after it still run and the first failure is the one that arrives.
  done.clear();
  try {
    ui::RestoreStep first([&] { done.push_back("first"); });
    ui::RestoreStep failing([&] {
      done.push_back("failing");
      throw std::runtime_error("close failed");
    });
    throw std::runtime_error("operation failed");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "operation failed");
  }
  EXPECT_EQ(done, (std::vector<std::string>{"failing", "first"}));

  // On the ordinary way a failing step is reported to the caller.
  ui::RestoreStep failing([] { throw std::runtime_error("close failed"); });
  EXPECT_THROW(failing.run(), std::runtime_error);
  EXPECT_FALSE(failing.armed());
}

TEST_F(GuardTest, WaitBoxClosesWhenItsStepEndsInAnyWay) {
  const int windows = ui::open_windows();
  try {
    ui::WaitBox wait("przygotowanie danych ...");
    EXPECT_TRUE(shown_contains("przygotowanie danych ..."));
    EXPECT_EQ(ui::open_windows(), windows + 1);
    throw std::runtime_error("open failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(ui::open_windows(), windows);
  expect_screen_restored();

  // A box opened elsewhere is closed through the caller's own close, once.
  std::vector<int> closed;
  {
    ui::WaitBox box(41, [&](int h) { closed.push_back(h); });
    box.close();
  }
  EXPECT_EQ(closed, std::vector<int>{41});
}

}  // namespace

// The "Opcje" window of the batch list: the choice stored, Esc keeping it, split payment
// never combining.
#include "transfers/options.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"

namespace {

using namespace term;

// Each case seeds "r_p_lacz" with start, queues keys, and checks the stored value: from 1, Right
// then Enter stores 2, and from 2 it stores 1, so Right moves between the two choices.
TEST(OptionsTest, CombiningChosenKeptOnEscAndNeverUnderSplitPayment) {
  const struct {
    bool split;
    int start;
    std::vector<int> keys;
    int expected;
  } cases[] = {
      {false, 1, {K_RIGHT, K_ENTER}, 2},
      {false, 2, {K_RIGHT, K_ENTER}, 1},
      {false, 1, {K_ENTER}, 1},
      {false, 1, {K_RIGHT, K_ESC}, 1},
      {true, 1, {'x'}, 2},
  };
  for (const auto& c : cases) {
    // Cleared before each case so the previous case's "r_p_lacz" does not carry over.
    rt::clear_all_vars();
    VirtualScreenScope screen;
    rt::declare_public("r_p_lacz", rt::Value(c.start));
    for (int k : c.keys) screen.vb().push_key(k);
    // Even the Esc case expects true, while the value stays at start.
    EXPECT_TRUE(transfers::ustaw_opcje(c.split));
    // Streaming split and start names the failing case.
    EXPECT_EQ(rt::var_int("r_p_lacz"), c.expected) << c.split << " " << c.start;
  }
  rt::clear_all_vars();
}

}  // namespace

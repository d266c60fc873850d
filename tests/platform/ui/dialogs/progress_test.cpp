// The progress window and the Esc test of long work.
#include "platform/ui/progress.h"

#include "dialog_fixture.h"
#include "platform/term/keys.h"
#include "platform/ui/window.h"

namespace {

using ProgressTest = DialogTest;

TEST_F(ProgressTest, BarFollowsDoneOverTotalAndClosesWithZwin) {
  int h = ui::INITPROGRES();
  EXPECT_TRUE(ui::window_open(h));
  EXPECT_EQ(ui::progress_percent(), 0);
  ui::GOPROGRES(1, 4);
  EXPECT_EQ(ui::progress_percent(), 25);
  EXPECT_TRUE(shown_contains(" 25%"));
  ui::GOPROGRES(7, 4);  // past the end: full, never beyond
  EXPECT_EQ(ui::progress_percent(), 100);
  ui::GOPROGRES(3, 0);  // no total: full rather than a division by zero
  EXPECT_EQ(ui::progress_percent(), 100);
  ui::GOPROGRES(-5, 10, false);
  EXPECT_EQ(ui::progress_percent(), 0);
  ui::ZWIN(h);
  EXPECT_EQ(ui::progress_percent(), -1);
  ui::GOPROGRES(1, 2);  // after closing: nothing drawn
  expect_screen_restored();
}

TEST_F(ProgressTest, FilledCellsGrowWithTheCount) {
  int h = ui::INITPROGRES();
  auto filled = [] {
    int n = 0;
    const auto& s = term::screen();
    for (int r = 0; r < s.rows(); ++r)
      for (int c = 0; c < s.cols(); ++c) n += s.at(r, c).ch == 219;
    return n;
  };
  ui::GOPROGRES(1, 2);
  int half = filled();
  ui::GOPROGRES(2, 2);
  EXPECT_GT(half, 0);
  EXPECT_GE(filled(), 2 * half);
  EXPECT_LE(filled(), 2 * half + 1);
  ui::ZWIN(h);
}

TEST_F(ProgressTest, OuterBarMovesAgainAfterANestedOneCloses) {
  int outer = ui::INITPROGRES();
  ui::GOPROGRES(1, 4);
  int inner = ui::INITPROGRES();
  ui::GOPROGRES(3, 4);
  EXPECT_EQ(ui::progress_percent(), 75);
  ui::ZWIN(inner);
  EXPECT_EQ(ui::progress_percent(), 25);
  ui::GOPROGRES(2, 4);
  EXPECT_EQ(ui::progress_percent(), 50);
  EXPECT_TRUE(shown_contains(" 50%"));
  ui::ZWIN(outer);
  EXPECT_EQ(ui::progress_percent(), -1);
  expect_screen_restored();
}

TEST_F(ProgressTest, PrzerwanieSeesEscWithoutWaiting) {
  EXPECT_FALSE(ui::PRZERWANIE(""));  // nothing typed: answers at once
  keys({'a', 'b'});
  EXPECT_FALSE(ui::PRZERWANIE(""));
  keys({'a', term::K_ESC});
  EXPECT_TRUE(ui::PRZERWANIE(""));
  term::KEYBOARD({term::K_ESC});
  EXPECT_TRUE(ui::PRZERWANIE());
  EXPECT_EQ(scope_.vb().exhausted(), 0);  // never waited for a key
}

TEST_F(ProgressTest, IntervalLooksOnlyAtMultiples) {
  keys({term::K_ESC});
  EXPECT_FALSE(ui::PRZERWA_Z_INTERWALEM(3, 10));
  EXPECT_EQ(scope_.vb().keys_left(), 1u);  // the Esc is still waiting
  EXPECT_TRUE(ui::PRZERWA_Z_INTERWALEM(20, 10));
}

}  // namespace

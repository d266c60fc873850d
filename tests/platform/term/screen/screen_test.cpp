// The cell buffer: clipping, regions, text and generations.
#include "platform/term/screen.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/rt/codepage.h"

namespace term {
namespace {

const Attr kRed = make_attr(4, 1);

TEST(Screen, WritesAreClippedAtEveryEdge) {
  struct Put {
    int row, col;
    std::string text;
    std::string row0;  // row 0 afterwards (10 columns)
  };
  const Put puts[] = {
      {0, 0, "abc", "abc       "},
      {0, -2, "abcde", "cde       "},
      {0, 8, "abcde", "        ab"},
      {0, INT_MAX, "abc", "          "},
      {0, INT_MIN, "abc", "          "},
      {0, INT_MAX - 1, "abc", "          "},
      {-1, 0, "abc", "          "},
      {3, 0, "abc", "          "},
      {INT_MIN, INT_MIN, "abc", "          "},
  };
  for (const Put& p : puts) {
    Screen s(3, 10);
    s.put(p.row, p.col, p.text, kRed);
    EXPECT_EQ(s.text(0), p.row0) << p.row << "," << p.col;
  }
  Screen s(3, 10);
  s.put_char(-1, 5, 'x', kRed);
  s.put_char(1, 10, 'x', kRed);
  s.fill(-5, -5, 100, 1, '#', kRed);
  s.fill(2, 5, 1, 9, '!', kRed);  // empty: bottom above top
  EXPECT_EQ(s.text(0), "##        ");
  EXPECT_EQ(s.text(2), "##        ");
  EXPECT_EQ(s.at(2, 1).attr, kRed);
  EXPECT_EQ(s.at(-1, 0), Cell{});
  EXPECT_EQ(s.at(0, 10), Cell{});
  EXPECT_EQ(s.text(0, 8, 5), "  ");
  EXPECT_EQ(s.text(0, -3, 5), "##");
  EXPECT_EQ(s.text(7), "");
}

TEST(Screen, RegionsRestoreWhatWasSavedEvenWhenClipped) {
  Screen s(5, 10);
  s.put(1, 0, "0123456789", kRed);
  s.put(2, 0, "abcdefghij", kDefaultAttr);
  Region whole = s.save(0, 0, 4, 9);
  Region part = s.save(1, 7, 3, 20);  // reaches past the right edge
  EXPECT_EQ(part.right, 9);
  s.clear();
  s.restore(part);
  EXPECT_EQ(s.text(1), "       789");
  EXPECT_EQ(s.text(2), "       hij");
  EXPECT_EQ(s.at(1, 8).attr, kRed);
  s.restore(whole);
  EXPECT_EQ(s.text(2), "abcdefghij");

  // A region saved wholly outside the screen restores nothing.
  Region none = s.save(7, 0, 9, 5);
  EXPECT_TRUE(none.cells.empty());
  s.restore(none);
  s.restore(Region{});
  EXPECT_EQ(s.text(1), "0123456789");

  // The screen shrank after the save: what still fits comes back, nothing else is touched.
  s.resize(2, 4);
  s.clear();
  s.restore(whole);
  EXPECT_EQ(s.text(1), "0123");
  // A region whose cells do not match its size is refused rather than read past its end.
  Region bad{0, 0, 1, 3, {}};
  s.restore(bad);
}

// A copy of the whole width taken before the screen was laid out again for a new size is
// stale and stays off the screen; a smaller region still comes back where it fits.
TEST(Screen, AWholeWidthCopyFromAnEarlierLayoutIsNotRestored) {
  Screen s(3, 10);
  s.put(0, 0, "old layout", kRed);
  const Region whole = s.save(0, 0, 2, 9), part = s.save(0, 0, 0, 2);
  s.resize(4, 12);
  s.new_layout();
  s.clear();
  s.restore(whole);
  EXPECT_EQ(s.text(0), std::string(12, ' '));
  s.restore(part);
  EXPECT_EQ(s.text(0, 0, 4), "old ");
  // Saved and restored within one layout, the whole width comes back as ever.
  const Region now = s.save(0, 0, 3, 11);
  s.clear();
  s.restore(now);
  EXPECT_EQ(s.text(0, 0, 4), "old ");
}

TEST(Screen, ResizeKeepsWhatFits) {
  Screen s(3, 5);
  s.put(0, 0, "abcde", kRed);
  s.put(2, 0, "vwxyz", kRed);
  s.resize(2, 3);
  EXPECT_EQ(s.text(0), "abc");
  s.resize(4, 6);
  EXPECT_EQ(s.text(0), "abc   ");
  EXPECT_EQ(s.text(3), "      ");
  s.resize(-1, -1);
  EXPECT_EQ(s.rows(), 0);
  s.put(0, 0, "x", kRed);  // no cells: nothing happens
}

TEST(Screen, DumpsPolishLettersAndBoxesAsUtf8) {
  Screen s(2, 6);
  s.put(0, 0, rt::utf8_to_cp852("żółw"), kRed);
  s.put(1, 0,
        std::string{static_cast<char>(218), static_cast<char>(196), static_cast<char>(194),
                    static_cast<char>(179)},
        kRed);
  s.put(1, 4, "\x18\x1b", kRed);  // the arrows of UNICHR; never a control byte
  auto rows = s.dump_utf8();
  EXPECT_EQ(rows[0], "żółw  ");
  EXPECT_EQ(rows[1], "┌─┬│↑←");
}

TEST(Screen, GenerationMovesOnEveryChange) {
  Screen s(2, 2);
  auto g = s.generation();
  s.put(0, 0, "a", kRed);
  EXPECT_GT(s.generation(), g);
  g = s.generation();
  s.put(5, 5, "a", kRed);  // wholly outside: nothing changed
  EXPECT_EQ(s.generation(), g);
  s.fill(0, 0, 1, 1, ' ', kRed);
  EXPECT_GT(s.generation(), g);
}

}  // namespace
}  // namespace term

// The browse object drawn and moved on the virtual screen, over an in-memory keyed source.
#include "platform/ui/browse.h"

#include <gtest/gtest.h>

#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/arraybrowse.h"
#include "platform/ui/browsesup.h"
#include "platform/ui/colours.h"

namespace {

using namespace term;
using namespace ui;

std::string num3(long n) {
  std::string s = std::to_string(n);
  return std::string(3 - std::min<size_t>(3, s.size()), '0') + s;
}

class BrowseTest : public ::testing::Test {
 protected:
  BrowseTest() : b(3, 2, 20, 77) {
    reset_colours();
    for (int i = 1; i <= 30; ++i) src.add("A" + num3(i));
    for (int i = 1; i <= 10; ++i) src.add("B" + num3(i));
    bind_prefix(b, src, [this] { return prefix; });
    b.setColorSpec({make_attr(7, 1), make_attr(0, 7), make_attr(15, 1), make_attr(12, 1),
                    make_attr(14, 1), make_attr(10, 1), make_attr(13, 1)});
    b.addColumn(_TBCOLUMNNEW("Klucz", [this] { return src.key(); }));
    b.addColumn(_TBCOLUMNNEW(
        "Nr;rek.", [this] { return num3(src.recno()); },
        [this] {
          return ColourPair{src.recno() % 2 ? 1 : 4, 2};
        }));
    b.freeze = 1;
    b.goTop();
  }
  // The key shown in the first column of screen row r.
  std::string key_at(int r) { return screen().text(r, 2, 4); }
  // The first screen row drawn in the cursor bar's colour.
  int bar_row() {
    for (int r = 6; r <= 20; ++r)
      if (screen().at(r, 2).attr == b.colour(2)) return r;
    return -1;
  }

  VirtualScreenScope scope;
  MemorySource src;
  std::string prefix = "A";
  Browse b;
};

TEST_F(BrowseTest, DrawsTwoLineHeadingsSeparatorsAndColourRules) {
  b.stabilize();
  // Headings take two lines (";"), then the heading separator, then 15 data rows.
  EXPECT_EQ(screen().text(3, 2, 12), "Klucz   Nr  ");
  EXPECT_EQ(screen().text(4, 2, 12), "        rek.");
  EXPECT_EQ(b.rowCount(), 15);
  EXPECT_EQ(static_cast<unsigned char>(screen().at(5, 2).ch), 0xC4);
  EXPECT_EQ(static_cast<unsigned char>(screen().at(5, 8).ch), 0xC2);  // under the column line
  EXPECT_EQ(static_cast<unsigned char>(screen().at(6, 8).ch), 0xB3);
  EXPECT_EQ(screen().text(6, 2, 12), "A001  \xB3 001 ");
  EXPECT_EQ(key_at(20), "A015");
  // The current row is the bar; other rows take their colour rule's row colour.
  EXPECT_EQ(bar_row(), 6);
  EXPECT_EQ(screen().at(6, 10).attr, b.colour(2));
  EXPECT_EQ(screen().at(7, 10).attr, b.colour(4));  // record 2: even
  EXPECT_EQ(screen().at(8, 10).attr, b.colour(1));
}

TEST_F(BrowseTest, MovesWithinThePrefixAndKeepsTheScreenFull) {
  b.stabilize();
  struct Step {
    int key;
    const char* current;
    int bar;
    const char* top;
  };
  const std::vector<Step> steps = {
      {K_DOWN, "A002", 7, "A001"},       {K_PGDN, "A017", 7, "A016"},
      {K_CTRL_PGDN, "A030", 20, "A016"},  // the last row of the prefix, not B001
      {K_DOWN, "A030", 20, "A016"},      {K_UP, "A029", 19, "A016"},
      {K_CTRL_PGUP, "A001", 6, "A001"},  {K_UP, "A001", 6, "A001"},
      {K_PGUP, "A001", 6, "A001"},
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(OBS_OBIEKT(s.key, b));
    EXPECT_EQ(src.key(), s.current) << s.key;
    EXPECT_EQ(bar_row(), s.bar) << s.key;
    EXPECT_EQ(key_at(6), s.top) << s.key;
  }
  EXPECT_TRUE(b.hitTop());
  for (int k : std::initializer_list<int>{K_LEFT, K_RIGHT, K_HOME, K_END, K_ENTER, 'a'})
    EXPECT_FALSE(OBS_OBIEKT(k, b));
}

TEST_F(BrowseTest, PrefixIsBuiltAnewAtEveryMovement) {
  b.stabilize();
  prefix = "B";
  b.goTop();
  b.refreshAll();
  b.stabilize();
  EXPECT_EQ(src.key(), "B001");
  EXPECT_EQ(key_at(15), "B010");
  EXPECT_EQ(key_at(16), "    ");  // nothing past the prefix
  prefix = "C";
  b.goTop();
  b.stabilize();
  EXPECT_TRUE(src.eof());
  EXPECT_EQ(key_at(6), "    ");
}

TEST_F(BrowseTest, FrozenColumnStaysWhenTheColumnsPan) {
  for (int i = 0; i < 6; ++i)
    b.addColumn(_TBCOLUMNNEW("Kolumna " + std::to_string(i + 3),
                             [i] { return std::string(20, static_cast<char>('a' + i)); }));
  b.stabilize();
  EXPECT_EQ(b.leftVisible(), 2);
  for (int i = 0; i < 6; ++i) WPRAWO(b);
  EXPECT_EQ(b.colPos(), 7);
  EXPECT_GT(b.leftVisible(), 2);
  EXPECT_EQ(screen().text(6, 2, 4), "A001");  // the frozen key column
  EXPECT_NE(b.columnLeft(7), -1);
  EXPECT_EQ(b.columnLeft(2), -1);
  DOPOCZATKU(b);
  EXPECT_EQ(b.colPos(), 1);
  EXPECT_EQ(b.leftVisible(), 2);
  DOKONCA(b);
  EXPECT_EQ(b.colPos(), 8);
  EXPECT_NE(b.columnLeft(8), -1);
  WLEWO(b);
  EXPECT_EQ(b.colPos(), 7);
}

TEST_F(BrowseTest, HiliteMarksTheRowAndTheNextRefreshBringsTheBarBack) {
  b.stabilize();
  HILITE(b, 3);
  EXPECT_EQ(screen().at(6, 2).attr, b.colour(3));
  b.stabilize();  // nothing out of date: the mark stays
  EXPECT_EQ(screen().at(6, 2).attr, b.colour(3));
  ZGASPOZYCJEFREEZE(b, 1);
  EXPECT_EQ(screen().at(6, 2).attr, b.colour(1));
  b.refreshAll();
  b.stabilize();
  EXPECT_EQ(screen().at(6, 2).attr, b.colour(2));
}

TEST_F(BrowseTest, DeletedOrMovedCurrentRowIsReplacedByItsNeighbour) {
  b.stabilize();
  OBS_OBIEKT(K_DOWN, b);
  OBS_OBIEKT(K_DOWN, b);
  EXPECT_FALSE(IFDELFRESH(b));
  src.remove(src.recno());  // A003 deleted at another workstation
  EXPECT_TRUE(IFDELFRESH(b));
  EXPECT_EQ(src.key(), "A004");
  EXPECT_EQ(key_at(8), "A004");
  src.setKey(src.recno(), "C001");  // edited out of the list's prefix
  EXPECT_TRUE(IFDELFRESH(b));
  EXPECT_TRUE(src.key().rfind("A", 0) == 0);
}

TEST_F(BrowseTest, AfterKeepsTheEditedRowCurrent) {
  b.stabilize();
  OBS_OBIEKT(K_DOWN, b);  // A002
  long rec = src.recno();
  src.setKey(rec, "A0105");  // moves between A010 and A011
  AFTER(b, std::string("A002"));
  EXPECT_EQ(src.recno(), rec);
  EXPECT_EQ(screen().text(6 + b.rowPos() - 1, 2, 5), "A0105");
  EXPECT_EQ(bar_row(), 6 + b.rowPos() - 1);
}

// A nested screen that leaves the source on another row (the entry it added at the end of a
// list shorter than the window) must not cost the rows above the bar.
TEST_F(BrowseTest, ShortListIsRedrawnFromItsFirstRowAfterTheCurrentRowMoved) {
  prefix = "B";
  b.goTop();
  b.stabilize();
  for (int i = 0; i < 4; ++i) OBS_OBIEKT(K_DOWN, b);
  ASSERT_EQ(bar_row(), 10);
  src.goBottom();
  ASSERT_EQ(src.key(), "B010");
  AFTER(b);
  EXPECT_EQ(key_at(6), "B001");
  EXPECT_EQ(key_at(15), "B010");
  EXPECT_EQ(bar_row(), 15);
  EXPECT_EQ(key_at(16), "    ");
}

// A screen that opens its browse with the source past its rows and moves it to the first row
// draws the headings with the widths the rows get, not with the widths of the headings alone.
TEST_F(BrowseTest, HeadingsTakeTheWidthsOfTheRowsWhenTheFirstMoveFindsThem) {
  Browse w(3, 2, 20, 77);
  bind_prefix(w, src, [] { return std::string("A"); });
  w.addColumn(_TBCOLUMNNEW("K", [this] { return src.key() + "-dokument"; }));
  w.addColumn(_TBCOLUMNNEW("Nr", [this] { return num3(src.recno()); }));
  src.goPastEnd();
  w.goTop();
  w.stabilize();
  EXPECT_EQ(screen().text(5, 2, 19), "A001-dokument \xB3 001");
  EXPECT_EQ(screen().text(3, 2, 18), "K" + std::string(15, ' ') + "Nr");
  EXPECT_EQ(static_cast<unsigned char>(screen().at(4, 16).ch), 0xC2);
}

TEST_F(BrowseTest, EmptyListDrawsEmptyRowsWithoutRunningCellBlocks) {
  MemorySource empty;
  Browse e(3, 2, 20, 77);
  bind_prefix(e, empty, [] { return std::string("X"); });
  int calls = 0;
  e.addColumn(_TBCOLUMNNEW("Kol", [&] {
    ++calls;
    return std::string("boom");
  }));
  e.goTop();
  EXPECT_TRUE(DBSTABILIZE(e));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(screen().text(3, 2, 3), "Kol");
  EXPECT_TRUE(OBS_OBIEKT(K_DOWN, e));
  EXPECT_FALSE(IFDELFRESH(e));
}

TEST(ArrayBrowse, MovesOverAnIndexAndSearchesByLetter) {
  VirtualScreenScope scope;
  std::vector<std::string> items = {" faktura 1", " Nota 2", " faktura 3", "korekta 4", " nota 5"};
  int idx = 0;
  Browse b(3, 2, 10, 40);
  bind_array(b, idx, [&] { return static_cast<int>(items.size()); });
  b.addColumn(_TBCOLUMNNEW("Dokument", [&] { return items[idx - 1]; }));
  b.goTop();
  b.stabilize();
  EXPECT_EQ(idx, 1);
  for (int i = 0; i < 10; ++i) OBS_OBIEKT(K_DOWN, b);
  EXPECT_EQ(idx, 5);
  EXPECT_TRUE(b.hitBottom());
  EXPECT_EQ(screen().text(9, 2, 8), " nota 5 ");
  EXPECT_EQ(SZUK_ACHOICE(items, 1, 'n'), 2);  // letter case aside
  EXPECT_EQ(SZUK_ACHOICE(items, 2, 'n'), 5);
  EXPECT_EQ(SZUK_ACHOICE(items, 5, 'f'), 1);  // wraps to the start
  EXPECT_EQ(SZUK_ACHOICE(items, 5, 'f', false), 5);
  EXPECT_EQ(SZUK_ACHOICE(items, 3, 'z'), 3);
  rt::Array nested = {rt::Value(rt::Array{rt::Value(" abc")}),
                      rt::Value(rt::Array{rt::Value("xyz")})};
  EXPECT_EQ(SZUK_ACHOICE(nested, 1, 'x'), 2);
  items.clear();
  idx = 0;
  b.goTop();
  b.refreshAll();
  EXPECT_TRUE(b.stabilize());  // an emptied array draws nothing and runs no cell block
}

}  // namespace

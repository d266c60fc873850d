// Positioning within a key prefix or range, the quick search and the column search.
#include "platform/ui/browsesup.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace {

using namespace term;
using namespace ui;

// Keys like the register's: enterprise "01", branch "02", direction, then a number.
MemorySource register_keys() {
  MemorySource s;
  for (const char* k :
       {"0102s001", "0102s002", "0102s003", "0102z001", "0102z002", "0103s001", "0201s001"})
    s.add(k);
  return s;
}

TEST(KeyPrefix, FirstLastAndSkipStayWithinThePrefix) {
  MemorySource s = register_keys();
  struct Case {
    const char* prefix;
    const char* first;
    const char* last;
    long forward;  // rows DO_REKORDU(100) moves from the first
  };
  const std::vector<Case> cases = {
      {"0102s", "0102s001", "0102s003", 2},
      {"0102", "0102s001", "0102z002", 4},
      {"0102z002", "0102z002", "0102z002", 0},
      {"", "0102s001", "0201s001", 6},
  };
  for (const Case& c : cases) {
    NA_DOL(s, c.prefix);
    EXPECT_EQ(s.key(), c.last) << c.prefix;
    NA_GORE(s, c.prefix);
    EXPECT_EQ(s.key(), c.first) << c.prefix;
    EXPECT_EQ(DO_REKORDU(s, 100, c.prefix), c.forward) << c.prefix;
    EXPECT_EQ(s.key(), c.last) << c.prefix;  // stops on the last row, never past it
    EXPECT_EQ(DO_REKORDU(s, 1, c.prefix), 0) << c.prefix;
    EXPECT_EQ(DO_REKORDU(s, -100, c.prefix), -c.forward) << c.prefix;
    EXPECT_EQ(s.key(), c.first) << c.prefix;
    EXPECT_EQ(DO_REKORDU(s, -1, c.prefix), 0) << c.prefix;
  }
}

TEST(KeyPrefix, EmptyPrefixAndThePastTheEndRow) {
  MemorySource s = register_keys();
  NA_GORE(s, "0102x");
  EXPECT_TRUE(s.eof());
  EXPECT_EQ(DO_REKORDU(s, 1, "0102x"), 0);
  EXPECT_EQ(DO_REKORDU(s, -1, "0102x"), 0);
  NA_DOL(s, "0102x");
  EXPECT_TRUE(s.eof());
  // From past the end (a quick search that missed) a step back is the prefix's last row.
  s.goPastEnd();
  EXPECT_EQ(DO_REKORDU(s, -2, "0102s"), -2);
  EXPECT_EQ(s.key(), "0102s002");
}

TEST(KeyPrefix, DeletedRowsArePassedOver) {
  MemorySource s = register_keys();
  NA_GORE(s, "0102s");
  s.skip(1);
  s.remove(s.recno());  // 0102s002
  NA_GORE(s, "0102s");
  EXPECT_EQ(DO_REKORDU(s, 5, "0102s"), 1);
  EXPECT_EQ(s.key(), "0102s003");
}

TEST(KeyRange, BothEndsIncludedAndAnEndWithoutItsOwnKey) {
  MemorySource s;
  for (const char* d : {"P20260101A", "P20260103A", "P20260103B", "P20260107A", "P20260110A"})
    s.add(d);
  // Neither 2026-01-02 nor 2026-01-08 has a row: the range still holds the days between.
  KeyRange r{"P20260102", "P20260108"};
  NA_GORE(s, r);
  EXPECT_EQ(s.key(), "P20260103A");
  NA_DOL(s, r);
  EXPECT_EQ(s.key(), "P20260107A");
  EXPECT_EQ(DO_REKORDU(s, -10, r), -2);
  EXPECT_EQ(s.key(), "P20260103A");
  KeyRange days{"P20260103", "P20260103"};
  NA_DOL(s, days);
  EXPECT_EQ(s.key(), "P20260103B");
  KeyRange none{"P20260104", "P20260106"};
  NA_GORE(s, none);
  EXPECT_TRUE(s.eof());
  NA_DOL(s, none);
  EXPECT_TRUE(s.eof());
}

class QuickSearchTest : public ::testing::Test {
 protected:
  QuickSearchTest() : b(3, 2, 20, 77) {
    for (const char* k : {"Aba", "Abc", "Abd", "Ac", "Ba", "Bb"}) src.add(k);
    bind_prefix(b, src, [] { return std::string(); });
    b.addColumn(_TBCOLUMNNEW("Klucz", [this] { return src.key(); }));
    b.goTop();
    b.stabilize();
  }
  VirtualScreenScope scope;
  MemorySource src;
  Browse b;
};

TEST_F(QuickSearchTest, TypedTextSeeksAndBackspaceShortensIt) {
  QuickSearch q;
  struct Step {
    int key;
    const char* text;
    const char* current;
  };
  const std::vector<Step> steps = {
      {'A', "A", "Aba"},   {'b', "Ab", "Aba"}, {'d', "Abd", "Abd"}, {K_BS, "Ab", "Aba"},
      {'x', "Abx", "Bb"},  // a miss: the list's last row
      {K_BS, "Ab", "Aba"}, {K_BS, "A", "Aba"}, {K_BS, "", "Aba"},   {K_BS, "", "Aba"},
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(quick_search(s.key, b, src, q, "", false)) << s.key;
    EXPECT_EQ(q.text, s.text);
    EXPECT_EQ(src.key(), s.current) << q.text;
    EXPECT_FALSE(src.eof());
  }
  EXPECT_FALSE(quick_search(K_DOWN, b, src, q, "", false));
  EXPECT_FALSE(quick_search(K_F2, b, src, q, "", false));
}

TEST_F(QuickSearchTest, BackspaceStopsAtTheSelectionText) {
  QuickSearch q{"B", "B"};
  quick_search('b', b, src, q, "", false);
  EXPECT_EQ(src.key(), "Bb");
  quick_search(K_BS, b, src, q, "", false);
  quick_search(K_BS, b, src, q, "", false);
  EXPECT_EQ(q.text, "B");
  EXPECT_EQ(src.key(), "Ba");
}

TEST_F(QuickSearchTest, MissToLastAndTheKeyFormOfTheSeek) {
  QuickSearch q;
  quick_search('Z', b, src, q, "", false, true);
  EXPECT_EQ(src.key(), "Bb");
  QuickSearch pl{"abc", ""};
  EXPECT_EQ(pl.seek_key("01", true), rt::_PL("01abc"));
  EXPECT_EQ(pl.seek_key("01", false), "01abc");
}

TEST_F(QuickSearchTest, ColumnSearchFindsWithinTheRangeAndEscKeepsThePlace) {
  std::vector<std::function<std::string()>> values = {[this] { return src.key(); },
                                                      [this] { return "nazwa " + src.key(); }};
  std::vector<std::string> titles = {" Klucz ", " Nazwa "};
  src.goTop();
  scope.vb().push_keys({K_DOWN, K_ENTER});
  scope.vb().push_text("a b");  // "nazwa Ab?" does not hold it, "nazwa Ba" does
  scope.vb().push_keys({K_ENTER});
  EXPECT_TRUE(SZUK_LIN(src, values, titles, KeyRange{}));
  EXPECT_EQ(src.key(), "Ba");

  scope.vb().push_keys({K_ENTER});
  scope.vb().push_text("Bb");
  scope.vb().push_keys({K_ENTER, K_ENTER});  // the second Enter closes the message
  EXPECT_FALSE(SZUK_LIN(src, values, titles, KeyRange::prefix("A")));  // outside the prefix
  EXPECT_EQ(src.key(), "Ba");
  EXPECT_EQ(scope.vb().keys_left(), 0u);  // the message took its key

  scope.vb().push_keys({K_ESC});
  EXPECT_FALSE(SZUK_LIN(src, values, titles, KeyRange{}));
  EXPECT_EQ(scope.vb().exhausted(), 0);
}

// Each step of the column search shows the keys that work in it, and the text field is labelled.
TEST(ColumnSearch, EachStepShowsItsKeysAndTheTextFieldHasALabel) {
  VirtualScreenScope scope;
  reset_statline();
  MemorySource src;
  src.add("Aa");
  src.goTop();
  const std::vector<std::function<std::string()>> values = {[&src] { return src.key(); }};
  const std::vector<std::string> titles = {" Klucz "};
  // What the screen shows while the dialog waits at a step (the script ends there).
  auto shown_at = [&](std::initializer_list<int> keys) {
    scope.vb().push_keys(keys);
    EXPECT_THROW(SZUK_LIN(src, values, titles, KeyRange{}), ScriptUsedUp);
    return scope.vb().rows_utf8();
  };
  std::vector<std::string> rows = shown_at({});
  EXPECT_NE(
      rows[24].find("↑↓-Kolumna,Home/End-Pierwsza/ostatnia,Enter/Ctrl_W-Wybór,Esc-Rezygnacja"),
      std::string::npos)
      << rows[24];
  rows = shown_at({K_ENTER});
  EXPECT_NE(rows[24].find("Enter/Ctrl_W-Szukaj,Esc-Rezygnacja"), std::string::npos) << rows[24];
  EXPECT_TRUE(scope.vb().contains("Szukany tekst:"));
  reset_statline();
}

TEST(ColumnSearch, EscStopsALongSearchWithoutSayingNothingWasFound) {
  VirtualScreenScope scope;
  MemorySource src;
  char key[8];
  for (int i = 0; i < 5000; ++i) {
    std::snprintf(key, sizeof key, "%05d", i);
    src.add(key);
  }
  src.goTo(10);
  scope.vb().push_keys({K_ENTER});
  scope.vb().push_text("brak");
  scope.vb().push_keys({K_ENTER, K_ESC});  // Esc typed while the search runs
  EXPECT_FALSE(SZUK_LIN(src, {[&src] { return src.key(); }}, {"Klucz"}, KeyRange{}));
  EXPECT_EQ(src.recno(), 10);
  EXPECT_EQ(scope.vb().keys_left(), 0u);
  EXPECT_FALSE(scope.vb().contains("Nie znaleziono"));
}

TEST(SearchLine, ShowsTheCaptionAndTheTypedText) {
  VirtualScreenScope scope;
  DAJ_WZORZEC(std::string("Ab"), "Wg symbolu");
  EXPECT_EQ(screen().text(23, 0, 16), " Wg symbolu: Ab ");
  DAJ_WZORZEC(std::nullopt, "");
  EXPECT_EQ(screen().text(23, 0, 16), std::string(16, ' '));
}

// A screen whose window reaches down to the search line keeps its bottom border: the caption
// is written into the border between its corners.
TEST(SearchLine, WrittenIntoTheBottomBorderOfAWindowThatReachesIt) {
  VirtualScreenScope scope;
  const int w = _ROZWIN(kStyleTitled, 0, 0, 23, 79, "Lista", kSetFrame);
  DAJ_WZORZEC(std::string("12"), "Numer");
  EXPECT_EQ(screen().text(23, 0, 12), "\xC8 Numer: 12 ");
  EXPECT_EQ(screen().text(23, 76, 4), "\xCD\xCD\xCD\xBC");
  DAJ_WZORZEC(std::string("1"), "Numer");
  EXPECT_EQ(screen().text(23, 0, 12), "\xC8 Numer: 1 \xCD");
  DAJ_WZORZEC(std::nullopt, "");
  EXPECT_EQ(screen().text(23, 0, 3), "\xC8\xCD\xCD");
  // A list window ending higher writes the line as usual over the border of the screen
  // under it, which comes back when the list closes.
  const int list = _ROZWIN(kStyleTitled, 0, 0, 22, 79, "Lista", kSetFrame);
  DAJ_WZORZEC(std::string("7"), "Numer");
  EXPECT_EQ(screen().text(23, 0, 10), " Numer: 7 ");
  ZWIN(list);
  EXPECT_EQ(screen().text(23, 0, 3), "\xC8\xCD\xCD");
  ZWIN(w);
}

}  // namespace

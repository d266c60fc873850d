// The page rule: what the stream holds for each arrangement of title, footer and lines.
#include <vector>

#include "platform/rt/files.h"
#include "print_fixture.h"

namespace {

// One row of the arrangement table: lines_per_page is an rt::Value so a text can stand where a
// number is expected, pisz counts DEV_PISZ calls made before any DEV_LINIA, lines counts the
// DEV_LINIA calls, and expected uses the '|' and '^' shorthand of stream_of.
struct PageCase {
  const char* name;
  rt::Value lines_per_page;
  std::vector<std::string> title, footer;
  bool numbered;
  int pisz, lines;
  const char* expected;  // in stream_of form
};

// An empty list gives a nil Value rather than an empty array, so a case with no title or footer
// leaves the variable unset instead of holding zero lines.
rt::Value lines_value(const std::vector<std::string>& l) {
  if (l.empty()) return rt::Value();
  rt::Array a;
  for (const auto& s : l) a.emplace_back(s);
  return rt::Value(a);
}

using PagesTest = PrintTest;

// In every expected stream a page holds at most lines_per_page − 1 printed lines. For example,
// with 6: T + L1..L3 + F = 5, and with the footer {"", "R"} at 10, seven lines + 2 footer lines =
// 9. Empty title and footer lines print nothing and take no room. With a text count, and with a
// title and footer too big for the page, each page still gets one line.
TEST_F(PagesTest, StreamsForEachArrangement) {
  const PageCase cases[] = {
      {"title and footer", 6, {"T"}, {"F"}, false, 0, 7, "T|L1|L2|L3|F|^T|L4|L5|L6|F|^T|L7|F|^"},
      {"page number after the first title line",
       4,
       {"Str. ", "--"},
       {},
       true,
       0,
       3,
       "Str. 1|--|L1|^Str. 2|--|L2|^Str. 3|--|L3|^"},
      {"no title, no footer", 3, {}, {}, false, 0, 3, "L1|L2|^L3|^"},
      {"written lines stand before the title",
       6,
       {"T"},
       {},
       false,
       2,
       5,
       "P1|P2|T|L1|L2|^T|L3|L4|L5|^"},
      {"empty title and footer print nothing", 4, {"", ""}, {""}, true, 0, 4, "L1|L2|L3|^L4|^"},
      {"footer boundary: the last line that fits",
       10,
       {},
       {"", "R"},
       false,
       0,
       8,
       "L1|L2|L3|L4|L5|L6|L7||R|^L8||R|^"},
      {"lines per page not a number: one line after each title",
       "abc",
       {"T"},
       {},
       false,
       0,
       2,
       "T|L1|^T|L2|^"},
      {"too small for title and footer",
       2,
       {"T1", "T2"},
       {"F"},
       false,
       0,
       2,
       "T1|T2|L1|F|^T1|T2|L2|F|^"},
  };
  // All cases share one fixture, so each iteration sets all four variables; a value left over from
  // the previous case would otherwise shape this one.
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    rt::set_var("p_licz_wie", c.lines_per_page);
    rt::set_var("dev_tytul", lines_value(c.title));
    rt::set_var("dev_stopka", lines_value(c.footer));
    rt::set_var("dac_stronke", rt::Value(c.numbered));
    print::DEV_OPEN();
    // DEV_PISZ output comes before the title in the expected stream: the title appears only with
    // the first DEV_LINIA.
    for (int i = 1; i <= c.pisz; ++i) print::DEV_PISZ("P" + std::to_string(i));
    for (int i = 1; i <= c.lines; ++i) print::DEV_LINIA("L" + std::to_string(i));
    ASSERT_TRUE(print::DEV_CLOSE());
    // DEV_CLOSE ends the last page with a feed, which is why every expected stream ends in '^'.
    EXPECT_EQ(capture_.last(), stream_of(c.expected));
  }
}

// A letter's sums block after its title and table rows: the caller feeds when dev_ll + 4 + 3 + 1 >
// 60, then prints the three sum lines and its four footer lines with DEV_LINIA.
TEST_F(PagesTest, SumsBlockFitsAtFiftyTwoAndMovesAtFiftyThree) {
  // Worked numbers: 4 title lines + rows up to `printed`. At 52, 52+4+3+1 = 60 is not over 60, so
  // there is no eject and the page ends at 52+3+4 = 59 on page 1. At 53, 61 > 60 ejects, and page
  // 2 holds 4 title + 3 sums + 4 footer = 11.
  rt::Array foot{rt::Value("f1"), rt::Value("f2"), rt::Value("f3"), rt::Value("f4")};
  rt::set_var("dev_stopka", rt::Value(foot));
  rt::set_var("dev_tytul", lines_value({"h1", "h2", "h3", "h4"}));
  for (int printed : {52, 53}) {
    SCOPED_TRACE(printed);
    print::DEV_OPEN();
    print::DEV_TYTUL();
    for (int i = 4; i < printed; ++i) print::DEV_LINIA("row");
    if (var_num("dev_ll") + 4 + 3 + 1 > 60) print::DEV_EJECT();
    print::DEV_LINIA(lines_value({"s1", "s2", "s3"}));
    print::DEV_LINIA(rt::get_var("dev_stopka"));
    EXPECT_EQ(var_num("dev_ll"), printed == 52 ? 59 : 11);
    EXPECT_EQ(var_num("dev_ss"), printed == 52 ? 1 : 2);
    ASSERT_TRUE(print::DEV_CLOSE());
    std::string s = capture_.last();
    // At 52 the only feed is the one DEV_CLOSE writes, so it must be the last byte.
    size_t feed = s.find('\f');
    if (printed == 52) {
      EXPECT_EQ(feed, s.size() - 1);
    } else {
      // Twenty bytes are the four title lines and "s1", each followed by CR LF (5 × 4), right
      // after the eject's feed.
      EXPECT_EQ(s.substr(feed + 1, 20), stream_of("h1|h2|h3|h4|s1|"));
    }
  }
}

// The expected "T|a|F|^T|b|^" shows three things: two ejects in a row give a single feed, an
// explicit DEV_STOPKA is not repeated at the eject, and clearing dev_stopka leaves the second page
// without a footer.
TEST_F(PagesTest, EjectOnEmptyPageAndExplicitTitleAndFooter) {
  rt::set_var("dev_tytul", rt::Value("T"));
  rt::set_var("dev_stopka", rt::Value("F"));
  print::DEV_OPEN();
  print::DEV_EJECT();  // nothing printed yet: no feed
  print::DEV_TYTUL();
  print::DEV_LINIA("a");  // the title was printed: not again
  print::DEV_STOPKA();
  print::DEV_EJECT();
  print::DEV_EJECT();
  rt::set_var("dev_stopka", rt::Value());
  print::DEV_LINIA("b");
  EXPECT_EQ(var_num("dev_ss"), 2);
  ASSERT_TRUE(print::DEV_CLOSE());
  EXPECT_EQ(capture_.last(), stream_of("T|a|F|^T|b|^"));
}

// A callee declaring its own head and foot (a framed table) changes them for its stretch.
TEST_F(PagesTest, CalleesHeadAndFootLastForItsStretchOnly) {
  // With 6 lines per page, page 1 is JOB, a, r1, r2 and the callee's foot. Page 2 opens with the
  // callee's two-line head. Once the frame is gone, page 2 closes with the caller's "end", and "b"
  // starts page 3 under JOB.
  rt::set_var("p_licz_wie", rt::Value(6));
  rt::set_var("dev_tytul", rt::Value("JOB"));
  rt::set_var("dev_stopka", rt::Value("end"));
  print::DEV_OPEN();
  print::DEV_LINIA("a");
  {
    // The declarations shadow the caller's dev_tytul and dev_stopka only while `callee` is in
    // scope.
    rt::PrivateFrame callee;
    callee.declare("dev_tytul", lines_value({"+--+", "!hd!"}));
    callee.declare("dev_stopka", rt::Value("+__+"));
    for (const char* l : {"r1", "r2", "r3", "r4"}) print::DEV_LINIA(l);
  }
  print::DEV_LINIA("b");
  ASSERT_TRUE(print::DEV_CLOSE());
  EXPECT_EQ(capture_.last(), stream_of("JOB|a|r1|r2|+__+|^+--+|!hd!|r3|r4|end|^JOB|b|end|^"));
}

// The cash totals box: numbered title "Str. ", twenty lines, the footer set after opening.
TEST_F(PagesTest, TotalsBoxOnOnePageWithItsFooter) {
  // The fixture's default of 60 lines per page fits the numbered title and twenty lines on one
  // page. The footer, empty at DEV_OPEN, is replaced afterwards, and the stream expects the later
  // text.
  rt::set_var("dev_tytul", rt::Value("Str. "));
  rt::set_var("dev_stopka", rt::Value(""));
  rt::set_var("dac_stronke", rt::Value(true));
  print::DEV_OPEN();
  rt::set_var("dev_stopka", rt::Value(print::TXT_REKLAMA()));
  std::string expected = "Str. 1|";
  for (int i = 1; i <= 20; ++i) {
    print::DEV_LINIA("box" + std::to_string(i));
    expected += "box" + std::to_string(i) + "|";
  }
  ASSERT_TRUE(print::DEV_CLOSE());
  EXPECT_EQ(capture_.last(), stream_of(expected + "System WELTA - program DELMOTAUNKI|^"));
}

// The expected stream shows the following. dev_top 1 gives one line holding only the two-blank
// left margin. The bold control texts pass through as written. ESC, CR, LF, FF and 0x01 inside a
// value each become one blank.
TEST_F(PagesTest, MarginsAndControlBytes) {
  rt::set_var("dev_left", rt::Value(2));
  rt::set_var("dev_top", rt::Value(1));
  print::DEV_OPEN();
  std::string bold = rt::get_var("dev_b_on").text() + "B" + rt::get_var("dev_b_off").text();
  print::DEV_LINIA(bold);
  print::DEV_LINIA(
      std::string("a\x1b"
                  "Xb\rc\nd\fe\x01"));  // a value holding ESC, CR, feed
  ASSERT_TRUE(print::DEV_CLOSE());
  EXPECT_EQ(capture_.last(), stream_of("  |  \x1b"
                                       "EB\x1b"
                                       "F|  a Xb c d e |^"));
  // Three lines are counted: the top margin's line and the two written lines.
  EXPECT_EQ(var_num("dev_lp"), 3);
}

}  // namespace

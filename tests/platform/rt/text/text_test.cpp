// Plain text functions: substrings, padding, tokens and line wrapping.
#include "platform/rt/text.h"

#include <gtest/gtest.h>

namespace rt {
namespace {

// TRIM cuts only trailing blanks, LTRIM only leading ones, ALLTRIM both. An all-blank text becomes
// empty.
TEST(Text, TrimSubstrPad) {
  EXPECT_EQ(TRIM("  ab  "), "  ab");
  EXPECT_EQ(LTRIM("  ab  "), "ab  ");
  EXPECT_EQ(ALLTRIM("  ab  "), "ab");
  EXPECT_EQ(ALLTRIM("    "), "");
  // SUBSTR counts from 1, and start 0 acts as 1. A negative start counts from the end, so -2 on
  // "abcdef" gives "ef". A start past the end or a length of 0 gives "". A length running past the
  // end is cut to what remains: start 4, length 10 gives "def".
  EXPECT_EQ(SUBSTR("abcdef", 2, 3), "bcd");
  EXPECT_EQ(SUBSTR("abcdef", 5), "ef");
  EXPECT_EQ(SUBSTR("abcdef", -2), "ef");
  EXPECT_EQ(SUBSTR("abcdef", 7), "");
  EXPECT_EQ(SUBSTR("abcdef", 0, 2), "ab");
  EXPECT_EQ(SUBSTR("abcdef", 4, 10), "def");
  EXPECT_EQ(SUBSTR("abcdef", 2, 0), "");
  // Counts are clamped: more than the length returns the whole text, a negative count returns "".
  EXPECT_EQ(LEFT("abc", 5), "abc");
  EXPECT_EQ(LEFT("abc", -1), "");
  EXPECT_EQ(RIGHT("abc", 2), "bc");
  EXPECT_EQ(RIGHT("abc", 9), "abc");
  // Both pads truncate from the right when the text is too long, so PADL("abcdef", 4) is "abcd",
  // not "cdef". PADC puts the odd spare blank on the right. A negative width gives "".
  EXPECT_EQ(PADR("ab", 4), "ab  ");
  EXPECT_EQ(PADR("abcdef", 4), "abcd");
  EXPECT_EQ(PADL("ab", 4, '0'), "00ab");
  EXPECT_EQ(PADL("abcdef", 4), "abcd");
  EXPECT_EQ(PADC("ab", 5), " ab  ");
  EXPECT_EQ(PADR("x", -3), "");
  EXPECT_EQ(REPLICATE("ab", 3), "ababab");
  EXPECT_EQ(REPLICATE("ab", -1), "");
  EXPECT_EQ(SPACE(3), "   ");
  // AT returns the 1-based start of the first match. It returns 0 when there is no match or the
  // searched-for text is empty.
  EXPECT_EQ(AT("cd", "abcdcd"), 3);
  EXPECT_EQ(AT("x", "abc"), 0);
  EXPECT_EQ(AT("", "abc"), 0);
}

// Only the whole separator splits. Adjacent separators, or one at either end, yield empty tokens.
TEST(Text, TokensSplitAtEveryWholeSeparator) {
  struct Case {
    const char* text;
    const char* sep;
    std::vector<std::string> tokens;
    std::vector<int> starts;
  };
  // starts are ATTOKEN's 1-based positions. In "a~~~~b", "a" is at 1, the empty token at 4 after
  // the first "~~", and "b" at 6.
  const Case cases[] = {
      {"header~~footer", "~~", {"header", "footer"}, {1, 9}},
      {"head~~foot~~rest", "~~", {"head", "foot", "rest"}, {1, 7, 13}},
      {"no marker", "~~", {"no marker"}, {1}},
      {"a~b", "~~", {"a~b"}, {1}},                  // one "~" is no separator
      {"a~~~~b", "~~", {"a", "", "b"}, {1, 4, 6}},  // an empty token between two separators
      {"~~b", "~~", {"", "b"}, {1, 3}},
      {"a|b||d|", "|", {"a", "b", "", "d", ""}, {1, 3, 5, 6, 8}},
      {"1,2,3", ",", {"1", "2", "3"}, {1, 3, 5}},
      {"x | y | z", " | ", {"x", "y", "z"}, {1, 5, 9}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(NUMTOKEN(c.text, c.sep), static_cast<int>(c.tokens.size())) << c.text;
    for (size_t i = 0; i < c.tokens.size(); ++i) {
      EXPECT_EQ(TOKEN(c.text, c.sep, static_cast<int>(i) + 1), c.tokens[i]) << c.text << " " << i;
      EXPECT_EQ(ATTOKEN(c.text, c.sep, static_cast<int>(i) + 1), c.starts[i]) << c.text << " " << i;
    }
    // An index past the last token, or 0, gives "" from TOKEN and 0 from ATTOKEN.
    EXPECT_EQ(TOKEN(c.text, c.sep, static_cast<int>(c.tokens.size()) + 1), "");
    EXPECT_EQ(ATTOKEN(c.text, c.sep, static_cast<int>(c.tokens.size()) + 1), 0);
    EXPECT_EQ(TOKEN(c.text, c.sep, 0), "");
  }
  // An empty text has no tokens, while a text without the separator is one token.
  EXPECT_EQ(NUMTOKEN("", ","), 0);
  EXPECT_EQ(TOKEN("", ",", 1), "");
  EXPECT_EQ(NUMTOKEN("one", ","), 1);
}

// Lines break at a blank within the width. A word longer than the width is cut at the width. CR LF
// forces a break, and an empty text gives no lines.
TEST(Text, String2ArrayWrapsAtBlanks) {
  struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Zaplata za fakture FV 12/2026", 12, {"Zaplata za", "fakture FV", "12/2026"}},
      {"abc def", 7, {"abc def"}},
      {"abc def", 3, {"abc", "def"}},             // the blank right after the width is a break
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},  // a word longer than the line is cut
      {"ab   cd", 3, {"ab", "cd"}},               // blanks at a break are dropped
      {"", 10, {}},
      {"line one\r\nline two", 20, {"line one", "line two"}},
      {"a b c d e f", 3, {"a b", "c d", "e f"}},
      {"  abcdef", 3, {"  a", "bcd", "ef"}},  // leading blanks never make an empty line
  };
  for (const auto& c : cases) {
    auto lines = STRING2ARRAY(c.text, c.width);
    EXPECT_EQ(lines, c.lines) << c.text;
    // Checked apart from the equality so a wrong split that still fits is told from one that
    // overflows.
    for (const auto& l : lines) EXPECT_LE(static_cast<int>(l.size()), c.width);
  }
}

}  // namespace
}  // namespace rt

// Polish letters: display conversion, collation key, letter sets and case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>

#include "platform/rt/codepage.h"
#include "platform/rt/text.h"

namespace rt {
namespace {

// Code page 852 text from UTF-8, to keep the expectations readable.
std::string cp(const char* utf8) {
  return utf8_to_cp852(utf8);
}

TEST(Polish, BacktickPairsBecomeLetters) {
  EXPECT_EQ(_P("a`c`e`l`n`o`s`x`z`"), cp("ąćęłńóśżź"));
  EXPECT_EQ(_P("A`C`E`L`N`O`S`X`Z`"), cp("ĄĆĘŁŃÓŚŻŹ"));
  EXPECT_EQ(_P("Wartos`c` zl`"), cp("Wartość zł"));
  // A backtick after any other character, or at the start, stays as it is.
  EXPECT_EQ(_P("b` `x"), "b` `x");
  EXPECT_EQ(_P("a"), "a");
  EXPECT_EQ(_P("a``"), cp("ą`"));
}

TEST(Polish, PairCountsAsOneCharacterOfWidth) {
  EXPECT_EQ(display_len("Wartos`c`"), 7);
  EXPECT_EQ(display_len(""), 0);
  EXPECT_EQ(display_len("b`"), 2);
  for (const char* s : {"Zl`ota", "x`o`l`w", "abc", "s``"})
    EXPECT_EQ(display_len(s), static_cast<int>(_P(s).size())) << s;
}

TEST(Polish, CollationKeyOrdersPolishWordsAlphabetically) {
  // Alphabetical order by base letters; the same words shuffled must come back in this order.
  const char* sorted_utf8[] = {"Adam",  "Bąk",  "Cena", "Ćma",   "Ewa",  "Łódź",
                               "Nowak", "Ósma", "Sowa", "Śruba", "Żaba", "ąb",
                               "ala",   "bal",  "łza",  "zebra", "źle"};
  std::vector<std::string> words;
  for (const char* w : sorted_utf8) words.push_back(cp(w));
  std::vector<std::string> shuffled = words;
  std::mt19937 rng(7);
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  std::stable_sort(shuffled.begin(), shuffled.end(),
                   [](const std::string& a, const std::string& b) { return _PL(a) < _PL(b); });
  EXPECT_EQ(shuffled, words);
  // A Polish letter sorts with its base letter, not after every ASCII letter.
  EXPECT_LT(_PL(cp("Łan")), _PL(cp("Lzy")));
  EXPECT_LT(_PL(cp("Ślimak")), _PL(cp("Tama")));
  EXPECT_EQ(_PL(cp("ĄĆĘŁŃÓŚŹŻąćęłńóśźż")), "ACELNOSZZacelnoszz");
}

TEST(Polish, CollationKeyIsBytewiseAndKeepsCodes) {
  // Every byte but the 18 Polish letters keeps its value: codes at the front of a key, the
  // direction letters among them, are the same in plain and in collation form.
  const std::string polish = DAJ_POL(2);
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    if (polish.find(one) != std::string::npos) continue;
    EXPECT_EQ(_PL(one), one) << "byte " << b;
  }
  EXPECT_EQ(_PL("01 01s"), "01 01s");
  EXPECT_EQ(_PL("\xB3\xC4\x81\xFF"), "\xB3\xC4\x81\xFF");
  // A seek key built from two halves equals the key of the whole text.
  std::mt19937 rng(11);
  for (int i = 0; i < 200; ++i) {
    std::string a, b;
    for (int k = static_cast<int>(rng() % 8); k > 0; --k) a += static_cast<char>(rng());
    for (int k = static_cast<int>(rng() % 8); k > 0; --k) b += static_cast<char>(rng());
    ASSERT_EQ(_PL(a + b), _PL(a) + _PL(b));
    ASSERT_EQ(_PL(a + b).size(), a.size() + b.size());
  }
}

TEST(Polish, LetterSetsConvertBothWays) {
  const std::string cp852 = DAJ_POL(2);
  EXPECT_EQ(cp852, cp("ĄĆĘŁŃÓŚŹŻąćęłńóśźż"));
  EXPECT_EQ(DAJ_POL(3), "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF");
  EXPECT_EQ(DAJ_POL(5), "\xA1\xC6\xCA\xA3\xD1\xD3\xA6\xAC\xAF\xB1\xE6\xEA\xB3\xF1\xF3\xB6\xBC\xBF");
  EXPECT_EQ(DAJ_POL(1), "\x8F\x95\x90\x9C\xA5\xA3\x98\xA0\xA1\x86\x8D\x91\x92\xA4\xA2\x9E\xA6\xA7");
  EXPECT_EQ(DAJ_POL(4), "ACELNOSZZacelnoszz");
  const std::string text = cp("Zażółć gęślą jaźń, ŁÓDŹ 12|x");
  for (int set : {1, 3, 5}) {
    const std::string other = DAJ_POL(set);
    ASSERT_EQ(other.size(), 18u);
    std::string there = _RT(text, cp852, other);
    EXPECT_EQ(there.size(), text.size());
    EXPECT_EQ(_RT(there, other, cp852), text) << "set " << set;
  }
  EXPECT_EQ(_RT(text, cp852, DAJ_POL(4)), "Zazolc gesla jazn, LODZ 12|x");
  // Bytes outside the set pass unchanged, box characters included.
  EXPECT_EQ(_RT("\xB3\xC4 ab", cp852, DAJ_POL(1)), "\xB3\xC4 ab");
}

TEST(Polish, CaseWithPolishLetters) {
  EXPECT_EQ(_UPPER(cp("zażółć gęślą jaźń abc 1")), cp("ZAŻÓŁĆ GĘŚLĄ JAŹŃ ABC 1"));
  EXPECT_EQ(_LOWER(cp("ZAŻÓŁĆ GĘŚLĄ JAŹŃ")), cp("zażółć gęślą jaźń"));
  EXPECT_EQ(UPPER(cp("ąbc")), cp("ąBC"));
  EXPECT_EQ(LOWER(cp("ĄBC")), cp("Ąbc"));
}

TEST(Polish, Utf8InputIncludingInvalidBytes) {
  EXPECT_EQ(UTF82STD("Płatność"), cp("Płatność"));
  EXPECT_EQ(UTF82STD("a\xC5"), "a?");            // cut short
  EXPECT_EQ(UTF82STD("\xC0\xAF"), "??");         // overlong
  EXPECT_EQ(UTF82STD("\xED\xA0\x80x"), "???x");  // a surrogate
  EXPECT_EQ(UTF82STD("\xE2\x82\xAC"), "?");      // the euro sign has no byte here
  EXPECT_EQ(UTF82STD("„Firma” – ‘x’"), "\"Firma\" - 'x'");
  EXPECT_EQ(UTF82STD("\xFF\xFE"), "??");
}

}  // namespace
}  // namespace rt

// Numbering templates: the text built from a number and a date, and the number read back.
#include "platform/suite/documents/szablon.h"

#include <gtest/gtest.h>

#include "platform/rt/date.h"

namespace {

const rt::Date kDzien = rt::Date::from_ymd(2026, 3, 7);

suite::Numeracja kp(std::string_view szablon) {
  return suite::Numeracja("KP ", szablon);
}

struct Case {
  const char* szablon;
  int64_t numer;
  const char* tekst;
};

TEST(SzablonTest, BuildsEachFieldOfTheLanguage) {
  const Case cases[] = {
      {"{N}", 12, "12"},
      {"", 12, "12"},  // an empty template numbers plainly
      {"   ", 7, "7"},
      {"{N5}", 12, "00012"},
      {"{N2}", 12345, "12345"},  // the width pads, never cuts
      {"{S}/{N}/{RRRR}", 41, "KP/41/2026"},
      {"{N}/{MM}/{RR}", 3, "3/03/26"},
      {"{DD}.{MM}.{RRRR}-{N3}", 9, "07.03.2026-009"},
      {"{{N}/{N}", 5, "{N}/5"},   // "{{" is a literal brace
      {"{X}/{N}", 5, "{X}/5"},    // unknown braces stay as written
      {"{N0}-{N}", 5, "{N0}-5"},  // a width outside 1-9 is no field
      {"FV {N", 5, ""},           // an unclosed brace is literal: a free number
  };
  for (const auto& c : cases) {
    auto t = suite::szablon_tekst(kp(c.szablon), c.numer, kDzien);
    ASSERT_TRUE(t.has_value()) << c.szablon;
    EXPECT_EQ(*t, c.tekst) << c.szablon;
  }
}

TEST(SzablonTest, FreeNumberTemplateProposesNothing) {
  EXPECT_FALSE(suite::szablon_numerowany(kp(std::string(50, '#'))));
  EXPECT_EQ(suite::szablon_tekst(kp(std::string(50, '#')), 4, kDzien), "");
  EXPECT_TRUE(suite::szablon_numerowany(kp("")));
  // What the user typed there carries no running number of the type's series.
  EXPECT_EQ(suite::SZABL_NUM(kp(std::string(50, '#')), "KP-17/2026/A"), 0);
  EXPECT_EQ(suite::SZABL_NUM(kp(std::string(50, '#')), "bez numeru"), 0);
}

TEST(SzablonTest, TextOverFiftyCharactersIsRefused) {
  std::string dlugi = std::string(48, 'X') + "{N}";
  EXPECT_TRUE(suite::szablon_tekst(kp(dlugi), 12, kDzien).has_value());
  EXPECT_FALSE(suite::szablon_tekst(kp(dlugi), 123, kDzien).has_value());
}

TEST(SzablonTest, NumberReadBackFromWhatTheTemplateBuilt) {
  const Case cases[] = {
      {"{S}/{N}/{RRRR}", 41, nullptr}, {"{N5}", 12, nullptr},      {"{N}{MM}", 12, nullptr},
      {"{RRRR}{N}", 7, nullptr},       {"{N}/{DD}", 310, nullptr}, {"", 999999, nullptr},
  };
  for (const auto& c : cases) {
    auto t = suite::szablon_tekst(kp(c.szablon), c.numer, kDzien);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(suite::SZABL_NUM(kp(c.szablon), *t), c.numer) << c.szablon << " " << *t;
  }
  // A text that does not follow the template has no running number (not its year).
  for (const char* off : {"KP/41/26", "KP-25/2026", "o/2/2026", "KP/41/2026/A"})
    EXPECT_EQ(suite::SZABL_NUM(kp("{S}/{N}/{RRRR}"), off), 0) << off;
  EXPECT_EQ(suite::SZABL_NUM(kp("{S}/{N}/{RRRR}"), "  KP/41/2026  "), 41);
}

// A number that follows the template but names another year (or month, where the template
// has one) than the document's date belongs to that period's series: it carries none.
TEST(SzablonTest, ANumberOfAnotherPeriodCarriesNoNumber) {
  const struct {
    const char* szablon;
    const char* tekst;
    int64_t numer;
  } cases[] = {
      {"{S}/{N}/{RRRR}", "KP/25/2026", 25},
      {"{S}/{N}/{RRRR}", "KP/25/2025", 0},
      {"{N}/{RR}", "25/26", 25},
      {"{N}/{RR}", "25/25", 0},
      {"{N}/{MM}/{RRRR}", "4/03/2026", 4},
      {"{N}/{MM}/{RRRR}", "4/02/2026", 0},
      {"{N}/{MM}/{RRRR}", "4/03/2025", 0},
      {"{N}/{DD}", "4/01", 4},  // the day is not a period
      {"{N}", "25", 25},
  };
  for (const auto& c : cases)
    EXPECT_EQ(suite::SZABL_NUM(kp(c.szablon), c.tekst, kDzien), c.numer)
        << c.szablon << " " << c.tekst;
}

TEST(SzablonTest, ReadWithoutAPendingFieldBuildsFromTheNumberSet) {
  suite::RESET_SZABL();
  suite::_SZABL_NUM(15);
  EXPECT_EQ(suite::SZABL_READ(kp("{N3}/{RR}"), kDzien), "015/26");
  int64_t n = suite::SZABL_NUM(kp("{N3}/{RR}"), suite::SZABL_READ(kp("{N3}/{RR}"), kDzien));
  EXPECT_EQ(n, 15);
  // The symbol is the type's, in the built text and in the text read back.
  const suite::Numeracja bp("BP ", "{S}/{N}/{RRRR}");
  suite::_SZABL_NUM(25);
  EXPECT_EQ(suite::SZABL_READ(bp, kDzien), "BP/25/2026");
  EXPECT_EQ(suite::SZABL_NUM(bp, suite::SZABL_READ(bp, kDzien)), 25);
}

}  // namespace

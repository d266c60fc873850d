// Numbers to text and back, rounding, and pictures.
#include "platform/rt/numfmt.h"

#include <gtest/gtest.h>

namespace rt {
namespace {

// Dereferences the parsed optional. Every literal used below is expected to parse.
Decimal D(const char* s) {
  return *Decimal::parse(s);
}

// Width and decimals of -1 select defaults (123 takes ten characters). Halves round away from
// zero, a value that rounds to zero loses its minus sign, and a result wider than w becomes w
// stars.
TEST(NumFmt, Str) {
  struct Case {
    const char* n;
    int w, d;
    const char* out;
  };
  const Case cases[] = {
      {"123", -1, -1, "       123"},   {"-5", 3, 0, " -5"},   {"12.345", 8, 2, "   12.35"},
      {"-12.345", 8, 2, "  -12.35"},   {"2.5", 3, 0, "  3"},  {"-2.5", 3, 0, " -3"},
      {"12345", 4, 0, "****"},         {"-123", 3, 0, "***"}, {"-0.001", 5, 2, " 0.00"},
      {"1.5", -1, -1, "         1.5"}, {"7", 5, 2, " 7.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(STR(D(c.n), c.w, c.d), c.out) << c.n;
}

// The minus sign comes before the zero fill, so -42 in width 5 is -0042.
TEST(NumFmt, StrZeroKeepsTheSignFirst) {
  EXPECT_EQ(STRZERO(D("42"), 5), "00042");
  EXPECT_EQ(STRZERO(D("-42"), 5), "-0042");
  EXPECT_EQ(STRZERO(D("3.5"), 6, 2), "003.50");
  EXPECT_EQ(STRZERO(D("123456"), 3), "***");
}

// Leading spaces are skipped, then a sign, digits and one point are read, and reading stops at the
// first other character. Nothing readable gives 0, and a comma is not a point, so 1,5 reads as 1.
// The scale follows the digits typed.
TEST(NumFmt, Val) {
  struct Case {
    const char* text;
    const char* n;
  };
  const Case cases[] = {
      {"  123.45abc", "123.45"}, {"-7", "-7"}, {"", "0"},       {"abc", "0"},
      {"+0.50", "0.5"},          {"1,5", "1"}, {".25", "0.25"}, {"12.3.4", "12.3"}};
  for (const auto& c : cases) EXPECT_EQ(VAL(c.text), D(c.n)) << c.text;
  EXPECT_EQ(VAL("19.99").scale(), 2);
}

// E_ROUND keeps two decimals, halves away from zero, on exact digits, so 2.344999 gives 2.34.
// ROUND with -2 rounds to hundreds, and E_INT truncates toward zero.
TEST(NumFmt, RoundingIsHalfAwayFromZeroAndExact) {
  EXPECT_EQ(E_ROUND(D("2.345")), D("2.35"));
  EXPECT_EQ(E_ROUND(D("-2.345")), D("-2.35"));
  EXPECT_EQ(E_ROUND(D("2.344999")), D("2.34"));
  EXPECT_EQ(ROUND(D("1250"), -2), D("1300"));
  EXPECT_EQ(E_INT(D("19.99") * D("100")), D("1999"));
  EXPECT_EQ(E_INT(D("-7.9")), D("-7"));
}

struct PicCase {
  const char* n;
  const char* picture;
  const char* out;
};

// Each 9 takes a digit, and positions left of the leading digit, separator spaces included, are
// blank. The output is as wide as the picture, without the @R prefix. Extra decimals are rounded,
// so 1234.567 gives 1234.57.
TEST(Picture, AmountPictures) {
  const PicCase cases[] = {
      {"1234.5", "999 999 999 999.99", "          1 234.50"},
      {"123", "999 999 999 999.99", "            123.00"},
      {"0", "999 999 999 999.99", "              0.00"},
      {"0.05", "999 999 999 999.99", "              0.05"},
      {"999999999999.99", "999 999 999 999.99", "999 999 999 999.99"},
      {"1000000", "9 999 999 999 999.99", "        1 000 000.00"},
      {"12345678901234.5", "99 999 999 999 999.99", "12 345 678 901 234.50"},
      {"1234.567", "99999999999999.99", "          1234.57"},
      {"1234.5", "9 999 999 999.99", "        1 234.50"},
      {"1.23456", "9 9999 999.9999", "         1.2346"},
      {"12345.6", "9 9999 999.9999", "    12 345.6000"},
      {"1234.5", "@R 999 999 999 999 999.99", "              1 234.50"},
      {"7", "9999", "   7"},
      {"42", "99", "42"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TRANSFORM(D(c.n), c.picture), c.out) << c.n << " " << c.picture;
}

// The minus takes the blank position just left of the leading digit. -0.001 rounds to zero and
// prints without a sign.
TEST(Picture, NegativeSignStandsBeforeTheFirstDigit) {
  const PicCase cases[] = {
      {"-1234.5", "999 999 999 999.99", "         -1 234.50"},
      {"-123", "999 999 999 999.99", "           -123.00"},
      {"-0.5", "999 999.99", "     -0.50"},
      {"-12", "999", "-12"},
      {"-0.001", "999.99", "  0.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TRANSFORM(D(c.n), c.picture), c.out) << c.n << " " << c.picture;
}

// Rounding comes first, so 99.999 becomes 100.00, which no longer fits 99.99. Then every position,
// point and separators included, becomes a star.
TEST(Picture, TooWideFillsWithStars) {
  const PicCase cases[] = {
      {"1000", "999", "***"},
      {"-123", "999", "***"},
      {"1000000000000", "999 999 999 999.99", "******************"},
      {"-999999999999", "999 999 999 999.99", "******************"},
      {"99.999", "99.99", "*****"},  // rounds up past the width
  };
  for (const auto& c : cases)
    EXPECT_EQ(TRANSFORM(D(c.n), c.picture), c.out) << c.n << " " << c.picture;
}

// With @R, template characters such as - are inserted between the value's characters. Without it,
// a template character replaces the value's character at that place, so 00950 loses its 9. X
// copies, ! upper-cases, and the output is cut or padded to the picture's length. @S cuts to the
// given width.
TEST(Picture, TextDateAndLogicalPictures) {
  struct Case {
    Value v;
    const char* picture;
    const char* out;
  };
  const Case cases[] = {
      {"00950", "@R 99-999", "00-950"},
      {"     ", "@R 99-999", "  -   "},
      {"00950", "99-999", "00-50 "},
      {"abcdef", "XXX", "abc"},
      {"ab", "XXX", "ab "},
      {"abc", "!!!", "ABC"},
      {"abc", "NXX", "abc"},
      {"abc", "@!", "ABC"},
      {"a very long counterparty name", "@S10", "a very lon"},
      {"short", "@S40", "short"},
      {"as typed", "@R", "as typed"},
      {Date::from_ymd(2026, 3, 5), "@D", "05.03.2026"},
      {Date(), "@D", "  .  .    "},
      {true, "", "T"},
      {false, "Y", "N"},
      {Value(), "999", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TRANSFORM(c.v, c.picture), c.out) << c.picture;
}

}  // namespace
}  // namespace rt

#include "platform/rt/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using rt::Decimal;

Decimal D(const char* s) {
  return *Decimal::parse(s);
}

TEST(Decimal, TenDimesMakeOne) {
  Decimal sum;
  for (int i = 0; i < 10; ++i) sum += D("0.10");
  EXPECT_EQ(sum, D("1.00"));
  EXPECT_EQ(sum.to_string(), "1.00");
}

TEST(Decimal, ProductOfAmountAndHundredIsExact) {
  Decimal p = D("19.99") * Decimal(100);
  EXPECT_EQ(p.trunc(0).to_int64(), 1999);
}

TEST(Decimal, RoundsHalfAwayFromZero) {
  struct Case {
    const char* in;
    int places;
    const char* out;
  } cases[] = {
      {"2.345", 2, "2.35"},   {"-2.345", 2, "-2.35"}, {"2.344", 2, "2.34"}, {"0.005", 2, "0.01"},
      {"-0.005", 2, "-0.01"}, {"1234.5", 0, "1235"},  {"15", 2, "15.00"},   {"125", -1, "130"},
  };
  for (const auto& c : cases) EXPECT_EQ(D(c.in).round(c.places).to_string(), c.out) << c.in;
}

TEST(Decimal, DivisionKeepsPlacesAndRefusesZero) {
  EXPECT_EQ((D("1") / D("3")).round(4).to_string(), "0.3333");
  EXPECT_EQ((D("10.00") / D("4")).round(2).to_string(), "2.50");
  EXPECT_TRUE((D("5") / D("0")).is_zero());
}

TEST(Decimal, ParseRejectsNonNumbers) {
  for (const char* bad : {"", "  ", "abc", "1.2.3", "-", "1e5", "12a"})
    EXPECT_FALSE(Decimal::parse(bad).has_value()) << bad;
  EXPECT_EQ(D(" -0.50 ").to_string(), "-0.50");
  EXPECT_EQ(D(".5").to_string(), "0.5");
}

}  // namespace

namespace {

// Values far beyond any amount saturate instead of wrapping round to a wrong sign.
TEST(Decimal, HugeValuesSaturateInsteadOfWrapping) {
  Decimal big = Decimal::from_units(rt::pow10_128(37) * 9, 0);
  EXPECT_GT(big + big, big);
  EXPECT_LT(-big - big, -big);
  EXPECT_GT(big * big, big);
  EXPECT_LT(big * -big, -big);
  Decimal tiny = Decimal::from_units(1, 18);
  EXPECT_GT(big + tiny, Decimal(0));  // the scales cannot meet: the small one gives way
  EXPECT_LT(tiny, big);
  EXPECT_GT(tiny, -big);
  EXPECT_EQ(big.round(5), big);
}

}  // namespace

namespace {

// A product too wide for full precision once kept the sum of both scales (20 places and
// more), past the 18 that the type, memory files and literals hold.
TEST(Decimal, WideProductKeepsAtMostEighteenPlaces) {
  struct Case {
    const char* a;
    const char* b;
  } cases[] = {
      {"333333333.3333", "333333333.333333333333333333"},
      {"3333332.3333333", "-33333333333.333333333333"},
      {"0.999999999999999999", "999999999999999999.999999999999999999"},
  };
  for (const auto& c : cases) {
    Decimal p = D(c.a) * D(c.b);
    EXPECT_LE(p.scale(), Decimal::kMaxScale) << c.a << " * " << c.b << " = " << p.to_string();
    // The product is right to the places kept: compare with it worked out in two halves.
    Decimal whole = D(c.a).trunc(0), frac = D(c.a) - whole;
    Decimal again = whole * D(c.b) + frac * D(c.b);
    EXPECT_LE((p - again).abs(), D("0.000001")) << p.to_string() << " vs " << again.to_string();
  }
}

// The text of amounts around the width of 64 bits, of every sign, and with more places than
// digits.
TEST(Decimal, TextOfNarrowAndWideValues) {
  const rt::int128 top64 = static_cast<rt::int128>(UINT64_MAX);
  struct Case {
    Decimal value;
    const char* text;
  };
  const Case cases[] = {
      {Decimal::from_units(0, 0), "0"},
      {Decimal::from_units(0, 2), "0.00"},
      {Decimal::from_units(5, 3), "0.005"},
      {Decimal::from_units(-5, 3), "-0.005"},
      {Decimal::from_units(123450, 2), "1234.50"},
      {Decimal::from_units(-123450, 2), "-1234.50"},
      {Decimal::from_units(top64, 0), "18446744073709551615"},
      {Decimal::from_units(top64 + 1, 0), "18446744073709551616"},
      {Decimal::from_units(-(top64 + 1), 2), "-184467440737095516.16"},
      {Decimal::from_units(top64 * 1000 + 7, 18), "18446.744073709551615007"},
      {Decimal::from_units(rt::pow10_128(20), 18), "100.000000000000000000"},
      {Decimal::from_units(rt::pow10_128(38) - 1, 0), "99999999999999999999999999999999999999"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.to_string(), c.text);
}

// Whatever a Decimal writes must read back: the widest values once failed to parse.
TEST(Decimal, EveryTextItWritesParsesBack) {
  const Decimal values[] = {
      Decimal::from_units(rt::pow10_128(38) - 1, 0),
      -Decimal::from_units(rt::pow10_128(38) - 1, 0),
      Decimal::from_units(rt::pow10_128(38) - 1, 18),
      Decimal::from_units(rt::pow10_128(37), 2),
      Decimal::from_units(-5, 18),
      Decimal(0),
  };
  for (const Decimal& v : values) {
    auto back = Decimal::parse(v.to_string());
    ASSERT_TRUE(back.has_value()) << v.to_string();
    EXPECT_EQ(*back, v) << v.to_string();
    EXPECT_EQ(back->scale(), v.scale()) << v.to_string();
  }
  EXPECT_FALSE(Decimal::parse("1" + std::string(38, '0')).has_value());  // past the widest
}

}  // namespace

namespace {

// A wide amount divided by a rate of many places once lost the rate's last digits (the
// numerator was scaled up until it overflowed, then the divisor cut): -993533002161978 /
// -117.042218974518 came out as ...434.668 instead of ...434.813.
TEST(Decimal, QuotientKeepsEveryDigitOfWideOperands) {
  struct Case {
    const char* a;
    const char* b;
    const char* want;
  } cases[] = {
      {"-993533002161978", "-117.042218974518", "8488671958434.813499604240"},
      {"325001990308695", "0.936181120727", "347157171954409.565522047962"},
      {"629297492529050", "0.000000000007", "89899641789864285714285714.285714285714"},
      {"999999999999.99", "4.123456789012", "242514970125.246490210885"},
      {"10000000000000000000000000", "0.000000000001", "10000000000000000000000000000000000000"},
      {"-2", "3", "-0.666666666667"},
  };
  for (const auto& c : cases)
    EXPECT_EQ((D(c.a) / D(c.b)).to_string(), c.want) << c.a << " / " << c.b;
}

// Shedding places from the operand with the larger scale wiped out a small factor:
// 0.000000000733 became 0.00000000073 and the product was 0.4% off.
TEST(Decimal, WideProductShedsPlacesFromTheOperandWithMoreDigits) {
  Decimal p = D("-0.000000000733") * D("539706144432451279956471923382.536836");
  EXPECT_EQ(p.round(6).to_string(), "-395604603868986788208.093920");
}

}  // namespace

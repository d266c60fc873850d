// Key bytes: numbers and dates must compare as bytes in the order of their values.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/db/cdx.h"

namespace {

// Dereferences the result of rt::Decimal::parse without checking it, so every literal passed here
// must be one that parse accepts.
rt::Decimal dec(const char* s) {
  return *rt::Decimal::parse(s);
}

TEST(CdxKeys, NumericKeysSortAsTheirValues) {
  // Listed in ascending value across zero and across scales, so each adjacent pair checks that
  // sign and magnitude survive into byte order: -1000.01 below -1000, 0.01 below 0.1.
  const char* ordered[] = {"-1000000", "-1000.01", "-1000", "-0.01",          "0", "0.01", "0.1",
                           "1",        "1.5",      "2",     "999999999999.99"};
  for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
    SCOPED_TRACE(ordered[i]);
    EXPECT_LT(db::numeric_key(dec(ordered[i])), db::numeric_key(dec(ordered[i + 1])));
  }
  // Equal values must give identical bytes however they are spelled, so neither negative zero nor
  // a trailing fractional zero may produce a separate key.
  EXPECT_EQ(db::numeric_key(dec("-0")), db::numeric_key(dec("0")));
  EXPECT_EQ(db::numeric_key(dec("1.50")), db::numeric_key(dec("1.5")));
}

TEST(CdxKeys, NumericKeyReadsBackItsValue) {
  for (const char* s : {"-1234.56", "0", "0.07", "15000000.25"}) {
    // The key is read back as a double, so it is compared with EXPECT_DOUBLE_EQ against strtod of
    // the same text rather than exactly.
    EXPECT_DOUBLE_EQ(db::numeric_key_value(db::numeric_key(dec(s))), std::strtod(s, nullptr)) << s;
  }
}

TEST(CdxKeys, DateKeysSortByDayWithTheEmptyDateFirst) {
  // A default rt::Date is the empty date and must sort before any real day.
  std::string empty = db::date_key(rt::Date());
  std::string d1 = db::date_key(rt::Date::from_days(738000));
  std::string d2 = db::date_key(rt::Date::from_days(738001));
  EXPECT_LT(empty, d1);
  EXPECT_LT(d1, d2);
  EXPECT_EQ(d1.size(), 8u);
}

TEST(CdxKeys, CharacterKeysArePaddedOrCut) {
  EXPECT_EQ(db::char_key("AB", 4), "AB  ");
  EXPECT_EQ(db::char_key("ABCDEF", 4), "ABCD");
}

}  // namespace

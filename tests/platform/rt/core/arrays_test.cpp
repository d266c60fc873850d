// Array functions: searching by the language's rules, sorting with a block.
#include "platform/rt/arrays.h"

#include <gtest/gtest.h>

#include "platform/rt/expr.h"

namespace {

using rt::Array;
using rt::Date;
using rt::Value;

TEST(Arrays, ScanFollowsTheExactSettingButScanExactDoesNot) {
  Array a;
  rt::AADD(a, Value("abc"));
  rt::AADD(a, Value(5));
  rt::AADD(a, Value("ab"));
  rt::AADD(a, Value());
  EXPECT_EQ(rt::ASCAN(a, Value("ab")), 1);  // "abc" = "ab" while the setting is off
  EXPECT_EQ(rt::ASCAN_EXACT(a, Value("ab")), 3);
  {
    rt::ExactScope exact(true);
    EXPECT_EQ(rt::ASCAN(a, Value("ab")), 3);
  }
  EXPECT_EQ(rt::ASCAN(a, Value(5)), 2);
  EXPECT_EQ(rt::ASCAN(a, Value("5")), 0);  // another type never matches
  EXPECT_EQ(rt::ASCAN(a, Value()), 4);
  EXPECT_EQ(rt::ASCAN(a, Value("ab"), 2), 3);
  EXPECT_EQ(rt::ASCAN(a, Value("ab"), 2, 1), 0);
  EXPECT_EQ(rt::ASCAN_EXACT(Array{}, Value(1)), 0);
  Value is_number = Value::block([](std::span<Value> x) { return Value(x[0].is_number()); });
  EXPECT_EQ(rt::ASCAN_EXACT(a, is_number), 2);
}

TEST(Arrays, SortWithABlockAndWithoutOne) {
  auto d = [](int day) { return Value(Date::from_ymd(2026, 3, day)); };
  Array dates{d(5), d(1), d(9), d(3)};
  Value later_first =
      Value::block([](std::span<Value> x) { return Value(x[0].date() > x[1].date()); });
  rt::ASORT(dates, 1, -1, later_first);
  EXPECT_TRUE(dates[0].identical(d(9)));
  EXPECT_TRUE(dates[3].identical(d(1)));

  Array mixed{Value(3), Value("b"), Value(1), Value("a")};
  rt::ASORT(mixed);
  EXPECT_EQ(mixed[0].text(), "a");
  EXPECT_EQ(mixed[1].text(), "b");
  EXPECT_EQ(mixed[2].num().to_int64(), 1);

  Array part{Value(4), Value(3), Value(2), Value(1)};
  rt::ASORT(part, 2, 2);
  EXPECT_EQ(part[1].num().to_int64(), 2);
  EXPECT_EQ(part[2].num().to_int64(), 3);
  EXPECT_EQ(part[3].num().to_int64(), 1);

  // A block that contradicts itself gives some order, never a fault.
  Array many;
  for (int i = 0; i < 200; ++i) many.push_back(Value(i % 7));
  rt::ASORT(many, 1, -1, Value::block([](std::span<Value>) { return Value(true); }));
  EXPECT_EQ(many.size(), 200u);
}

// A block whose answer changes from call to call (it reads state that the sort itself
// moves on) once made the sort walk off the front of the array.
TEST(Arrays, SortWithAFlippingBlockKeepsEveryElementAndStaysInBounds) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    Array a;
    int count[5] = {};
    for (int i = 0; i < 2 + static_cast<int>(seed % 60); ++i) {
      a.push_back(Value(i % 5));
      ++count[i % 5];
    }
    unsigned state = seed;
    rt::ASORT(a, 1, -1, Value::block([&state](std::span<Value>) {
                state = state * 1103515245u + 12345u;
                return Value(((state >> 16) & 1) != 0);
              }));
    for (const Value& v : a) {
      ASSERT_TRUE(v.is_number()) << "seed " << seed;
      --count[v.num().to_int64()];
    }
    for (int c : count) ASSERT_EQ(c, 0) << "seed " << seed;
  }
}

TEST(Arrays, DeleteInsertResizeCopyClone) {
  Array a{Value(1), Value(2), Value(3)};
  rt::ADEL(a, 1);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].num().to_int64(), 2);
  EXPECT_TRUE(a[2].is_nil());
  rt::AINS(a, 1);
  EXPECT_TRUE(a[0].is_nil());
  EXPECT_EQ(a[1].num().to_int64(), 2);
  EXPECT_EQ(a.size(), 3u);
  rt::ADEL(a, 9);  // out of range: nothing
  rt::ASIZE(a, 2);
  EXPECT_EQ(a.size(), 2u);

  Array dst(3);
  rt::ACOPY(Array{Value(7), Value(8), Value(9)}, dst, 2, -1, 2);
  EXPECT_TRUE(dst[0].is_nil());
  EXPECT_EQ(dst[1].num().to_int64(), 8);
  EXPECT_EQ(dst[2].num().to_int64(), 9);

  Array nested{Value(Array{Value(1)})};
  Array copy = rt::ACLONE(nested);
  (*copy[0].array())[0] = Value(2);
  EXPECT_EQ((*nested[0].array())[0].num().to_int64(), 1);
}

}  // namespace

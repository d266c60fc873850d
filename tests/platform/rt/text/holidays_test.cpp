// Public holidays and working days: Easter across centuries, the movable feasts, the holiday
// added in 2025, and the shift of a due date to the next working day.
#include "platform/rt/holidays.h"

#include <gtest/gtest.h>

namespace rt {
namespace {

Date ymd(int y, int m, int d) {
  return Date::from_ymd(y, m, d);
}

TEST(Holidays, EasterSundayOfKnownYears) {
  EXPECT_EQ(easter_sunday(2000), ymd(2000, 4, 23));
  EXPECT_EQ(easter_sunday(2019), ymd(2019, 4, 21));
  EXPECT_EQ(easter_sunday(2022), ymd(2022, 4, 17));
  EXPECT_EQ(easter_sunday(2024), ymd(2024, 3, 31));
  EXPECT_EQ(easter_sunday(2025), ymd(2025, 4, 20));
  EXPECT_EQ(easter_sunday(2038), ymd(2038, 4, 25));  // the latest possible
  EXPECT_EQ(easter_sunday(2285), ymd(2285, 3, 22));  // the earliest possible
}

TEST(Holidays, FixedAndMovableFeasts) {
  struct Case {
    Date d;
    bool holiday;
  };
  const Case cases[] = {
      {ymd(2022, 1, 1), true},   {ymd(2022, 1, 6), true},    {ymd(2010, 1, 6), false},
      {ymd(2024, 4, 1), true},   {ymd(2024, 4, 2), false},   {ymd(2024, 5, 19), true},
      {ymd(2024, 5, 30), true},  {ymd(2024, 5, 31), false},  {ymd(2023, 8, 15), true},
      {ymd(2023, 11, 11), true}, {ymd(2024, 12, 24), false}, {ymd(2025, 12, 24), true},
      {ymd(2026, 12, 26), true}, {ymd(2026, 3, 2), false},   {Date(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_public_holiday(c.d), c.holiday) << DTOS(c.d);
}

TEST(Holidays, NextWorkingDaySkipsWeekendsAndHolidays) {
  EXPECT_EQ(next_working_day(ymd(2022, 1, 15)), ymd(2022, 1, 17));  // Saturday
  EXPECT_EQ(next_working_day(ymd(2022, 1, 17)), ymd(2022, 1, 17));
  // Saturday 31 December 2022: Sunday, then New Year's Day on Sunday, Monday 2 January.
  EXPECT_EQ(next_working_day(ymd(2022, 12, 31)), ymd(2023, 1, 2));
  // Easter Sunday 2024 and Easter Monday: Tuesday.
  EXPECT_EQ(next_working_day(ymd(2024, 3, 30)), ymd(2024, 4, 2));
  // 24 to 26 December 2025 (Wednesday to Friday), then the weekend.
  EXPECT_EQ(next_working_day(ymd(2025, 12, 24)), ymd(2025, 12, 29));
  EXPECT_TRUE(next_working_day(Date()).empty());
}

}  // namespace
}  // namespace rt

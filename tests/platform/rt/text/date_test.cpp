// Dates: validity, leap years, the text forms and their round trips, month arithmetic.
#include "platform/rt/date.h"

#include <gtest/gtest.h>

#include <ctime>

namespace rt {
namespace {

// The day is checked against the month's length in that year: 2024 and 2000 have 29 February, and
// 1900 does not. The year must lie in 1..9999, and anything outside gives the empty date rather
// than a rolled-over one.
TEST(Date, ImpossibleDatesAreEmpty) {
  struct Case {
    int y, m, d;
    bool valid;
  };
  const Case cases[] = {
      {2026, 2, 30, false}, {2026, 2, 29, false}, {2024, 2, 29, true},  {1900, 2, 29, false},
      {2000, 2, 29, true},  {2026, 4, 31, false}, {2026, 12, 31, true}, {2026, 13, 1, false},
      {2026, 0, 1, false},  {2026, 1, 0, false},  {0, 1, 1, false},     {10000, 1, 1, false},
      {1, 1, 1, true},      {9999, 12, 31, true},
  };
  for (const auto& c : cases) {
    Date d = Date::from_ymd(c.y, c.m, c.d);
    EXPECT_EQ(!d.empty(), c.valid) << c.y << "-" << c.m << "-" << c.d;
    if (c.valid) {
      EXPECT_EQ(d.year(), c.y);
      EXPECT_EQ(d.month(), c.m);
      EXPECT_EQ(d.day(), c.d);
    }
  }
}

// Day numbers start at 1 for 1 January of year 1. Adding an integer crosses month and year ends,
// subtracting two dates counts the days between them (2024 is a leap year, so 366), and the empty
// date stays empty under arithmetic.
TEST(Date, DayNumbersAreConsecutiveAcrossMonthAndYearEnds) {
  Date d = Date::from_ymd(2023, 12, 31);
  EXPECT_EQ(d + 1, Date::from_ymd(2024, 1, 1));
  EXPECT_EQ(Date::from_ymd(2024, 2, 28) + 1, Date::from_ymd(2024, 2, 29));
  EXPECT_EQ(Date::from_ymd(2024, 2, 29) + 1, Date::from_ymd(2024, 3, 1));
  EXPECT_EQ(Date::from_ymd(2025, 1, 1) - Date::from_ymd(2024, 1, 1), 366);
  EXPECT_EQ(Date::from_ymd(1, 1, 1).days(), 1);
  EXPECT_TRUE((Date() + 5).empty());
}

// Every result before day 1 or after kLastDay is the empty date. This includes first + 2147483647,
// which must not wrap into a valid day. Empty dates print as blanks in both text forms.
TEST(Date, ArithmeticPastTheCalendarGivesTheEmptyDateNotGarbage) {
  const Date first = Date::from_ymd(1, 1, 1), last = Date::from_ymd(9999, 12, 31);
  EXPECT_EQ(last.days(), Date::kLastDay);
  EXPECT_EQ(last - 1, Date::from_ymd(9999, 12, 30));
  EXPECT_EQ(first + 1, Date::from_ymd(1, 1, 2));
  for (Date d : {first - 1, first - 400, last + 1, last + 400, first + 2147483647,
                 Date::from_ymd(2026, 1, 15) - 999999}) {
    EXPECT_TRUE(d.empty()) << d.days();
    EXPECT_EQ(DTOS(d), "        ");
    EXPECT_EQ(DTOC(d), "  .  .    ");
  }
}

// Sunday is 1 and Saturday is 7, and the empty date gives 0.
TEST(Date, DowCountsFromSunday) {
  EXPECT_EQ(Date::from_ymd(2026, 12, 13).dow(), 1);  // a Sunday
  EXPECT_EQ(Date::from_ymd(2026, 12, 14).dow(), 2);
  EXPECT_EQ(Date::from_ymd(2026, 12, 19).dow(), 7);
  EXPECT_EQ(Date::from_ymd(2000, 1, 1).dow(), 7);  // a Saturday
  EXPECT_EQ(Date().dow(), 0);
}

// DTOS gives the sortable YYYYMMDD form and DTOC gives DD.MM.YYYY. CTOD also accepts a one-digit
// day and month and a two-digit year, reading 26 as 2026 and 99 as 1999.
TEST(Date, TextForms) {
  Date d = Date::from_ymd(2026, 3, 5);
  EXPECT_EQ(DTOS(d), "20260305");
  EXPECT_EQ(DTOC(d), "05.03.2026");
  EXPECT_EQ(DTOS(Date()), "        ");
  EXPECT_EQ(DTOC(Date()), "  .  .    ");
  EXPECT_EQ(STOD("20260305"), d);
  EXPECT_EQ(CTOD("05.03.2026"), d);
  EXPECT_EQ(CTOD("5.3.2026"), d);
  EXPECT_EQ(CTOD("05.03.26"), d);
  EXPECT_EQ(CTOD("01.01.99"), Date::from_ymd(1999, 1, 1));
}

// Bad length, separators or digits, or an impossible day such as 30 February, all parse to the
// empty date instead of failing.
TEST(Date, BadTextGivesEmptyDate) {
  for (const char* s : {"20260230", "2026030", "2026-03-", "        ", "", "2026030x", "00000000"})
    EXPECT_TRUE(STOD(s).empty()) << s;
  for (const char* s : {"30.02.2026", "  .  .    ", "", "05.03", "05.03.2026.1", "aa.bb.cccc",
                        "05..2026", "123.03.2026", "05.03.20261"})
    EXPECT_TRUE(CTOD(s).empty()) << s;
}

// Steps by d + 1 until the year changes, which covers all 366 days. ASSERT stops the loop at the
// first day that fails.
TEST(Date, TextRoundTripsOverEveryDayOfALeapYear) {
  for (Date d = Date::from_ymd(2024, 1, 1); d.year() == 2024; d = d + 1) {
    ASSERT_EQ(STOD(DTOS(d)), d) << DTOS(d);
    ASSERT_EQ(CTOD(DTOC(d)), d) << DTOC(d);
  }
}

// The day is kept unless the target month is shorter, in which case the month's last day is taken.
// For example, 31 January 2026 plus 25 months lands in February 2028, a leap year, so the 29th.
// The year carries in both directions.
TEST(Date, MonthArithmeticClampsToMonthEnd) {
  struct Case {
    Date from;
    int months;
    Date to;
  };
  auto ymd = Date::from_ymd;
  const Case cases[] = {
      {ymd(2026, 1, 31), 1, ymd(2026, 2, 28)},  {ymd(2024, 1, 31), 1, ymd(2024, 2, 29)},
      {ymd(2026, 3, 31), 1, ymd(2026, 4, 30)},  {ymd(2026, 3, 31), -1, ymd(2026, 2, 28)},
      {ymd(2026, 12, 15), 1, ymd(2027, 1, 15)}, {ymd(2026, 1, 15), -1, ymd(2025, 12, 15)},
      {ymd(2024, 2, 29), 12, ymd(2025, 2, 28)}, {ymd(2026, 5, 10), 0, ymd(2026, 5, 10)},
      {ymd(2026, 1, 31), 25, ymd(2028, 2, 29)}, {Date(), 3, Date()},
  };
  for (const auto& c : cases) EXPECT_EQ(add_months(c.from, c.months), c.to) << DTOC(c.from);
  // EOM gives the last day of the date's month and BOM the first.
  EXPECT_EQ(EOM(ymd(2024, 2, 3)), ymd(2024, 2, 29));
  EXPECT_EQ(EOM(ymd(2026, 12, 31)), ymd(2026, 12, 31));
  EXPECT_EQ(BOM(ymd(2026, 12, 31)), ymd(2026, 12, 1));
  EXPECT_TRUE(EOM(Date()).empty());
}

// DATE reads the injected clock. BIEZ_DATE follows DATE until set_working_date gives it a date of
// its own, and an empty working date hands it back to the clock.
TEST(Date, ClockIsInjectableAndWorkingDateFollowsIt) {
  Date fixed = Date::from_ymd(2026, 6, 30);
  set_clock([fixed] { return fixed; });
  EXPECT_EQ(DATE(), fixed);
  EXPECT_EQ(BIEZ_DATE(), fixed);
  set_working_date(Date::from_ymd(2026, 5, 31));
  EXPECT_EQ(BIEZ_DATE(), Date::from_ymd(2026, 5, 31));
  EXPECT_EQ(DATE(), fixed);
  set_working_date(Date());
  EXPECT_EQ(BIEZ_DATE(), fixed);
  set_clock(nullptr);
  // The system's local date, read twice (the second from the day's cache), around a look
  // at the time of day so that a run across midnight may see either day.
  auto local_today = [] {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // tm counts years from 1900 and months from 0, hence the offsets.
    localtime_r(&t, &tm);
    return Date::from_ymd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  };
  for (int i = 0; i < 2; ++i) {
    const Date before = local_today();
    const Date d = DATE();
    EXPECT_TRUE(d == before || d == local_today());
  }
}

}  // namespace
}  // namespace rt

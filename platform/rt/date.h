// platform/rt/date.h: calendar dates of the runtime (empty date allowed) and the clock.
// Not here: formatting by picture (numfmt.h).
//
// A Date is a day number (days since 1 January of year 1, proleptic Gregorian, day 1 is
// that first day); 0 is the empty date. DTOS gives "YYYYMMDD", 8 blanks for the empty date;
// DTOC and CTOD use the program's fixed form dd.mm.yyyy (10 characters).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rt {

class Date {
 public:
  constexpr Date() = default;
  static constexpr Date from_days(int32_t days) {
    Date d;
    d.days_ = days;
    return d;
  }
  // Empty date when y/m/d is no calendar date (e.g. 2026-02-30).
  static Date from_ymd(int y, int m, int d);

  constexpr int32_t days() const { return days_; }
  constexpr bool empty() const { return days_ == 0; }
  int year() const;   // 0 for the empty date
  int month() const;  // 0 for the empty date
  int day() const;    // 0 for the empty date
  // 1 Sunday .. 7 Saturday, 0 for the empty date (the runtime's DOW).
  int dow() const;

  // Day number of 31 December 9999, the last day that DTOS and DTOC can write.
  static constexpr int32_t kLastDay = 3652059;
  // A result before 1 January of year 1 or after kLastDay is no calendar date: the empty
  // date, as from_ymd gives, rather than a day whose text would be garbage.
  Date operator+(int n) const { return shifted(static_cast<int64_t>(n)); }
  Date operator-(int n) const { return shifted(-static_cast<int64_t>(n)); }
  int operator-(const Date& o) const { return days_ - o.days_; }
  auto operator<=>(const Date&) const = default;

 private:
  Date shifted(int64_t n) const {
    int64_t d = days_ + n;
    return empty() || d < 1 || d > kLastDay ? Date() : from_days(static_cast<int32_t>(d));
  }
  int32_t days_ = 0;
};

bool is_leap_year(int y);
int days_in_month(int y, int m);

std::string DTOS(Date d);       // "YYYYMMDD" or 8 blanks
Date STOD(std::string_view s);  // empty date when not a valid YYYYMMDD
std::string DTOC(Date d);       // "dd.mm.yyyy" or "  .  .    "
// CTOD parses dd.mm.yyyy, also d.m.yy (a two-digit year is 1980..2079) with ".", "-" or
// "/" between; the empty date when the text is blank or no calendar date.
Date CTOD(std::string_view s);
// The language's names for the parts of a date; 0 for the empty date.
inline int YEAR(Date d) {
  return d.year();
}
inline int MONTH(Date d) {
  return d.month();
}
inline int DAY(Date d) {
  return d.day();
}
inline int DOW(Date d) {
  return d.dow();
}
Date EOM(Date d);                     // last day of d's month
Date BOM(Date d);                     // first day of d's month
Date add_months(Date d, int months);  // clamps to the month's end (31.01 + 1 = 28/29.02)

// The computer's date through an injectable clock, so that tests fix "today".
Date DATE();
void set_clock(std::function<Date()> clock);  // nullptr restores the system clock
// The suite's working date (qel_data); today unless set.
Date BIEZ_DATE();
void set_working_date(Date d);  // empty date: follow DATE() again

}  // namespace rt

// platform/rt/date.cpp: calendar arithmetic on day numbers, the date texts, and the clock.
#include "platform/rt/date.h"

#include <atomic>
#include <ctime>
#include <mutex>

namespace rt {

namespace {

// Days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar (era arithmetic: the
// calendar repeats every 400 years, 146097 days).
constexpr int64_t days_from_civil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Ymd {
  int y = 0, m = 0, d = 0;
};

constexpr Ymd civil_from_days(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return Ymd{static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

// Day 1 is 0001-01-01.
constexpr int64_t kDayZero = days_from_civil(1, 1, 1) - 1;

Ymd ymd_of(Date d) {
  return d.empty() ? Ymd{} : civil_from_days(d.days() + kDayZero);
}

// Reads exactly `n` digits at `pos`; -1 when any is not a digit.
int digits(std::string_view s, size_t pos, size_t n) {
  if (pos + n > s.size()) return -1;
  int v = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

void put2(std::string& out, int v) {
  out += static_cast<char>('0' + v / 10 % 10);
  out += static_cast<char>('0' + v % 10);
}

void put4(std::string& out, int v) {
  put2(out, v / 100);
  put2(out, v % 100);
}

struct ClockState {
  std::mutex mu;
  std::function<Date()> clock;
  std::atomic<bool> injected{false};  // lets DATE() skip the lock when no clock is set
  Date working;
};

ClockState& clock_state() {
  static ClockState s;
  return s;
}

// A filter calls date() for every row it tests, so the local date is kept until the next
// local midnight instead of converting the time at every call.
Date system_today() {
  thread_local std::time_t computed_at = 0, next_midnight = 0;
  thread_local Date today;
  const std::time_t t = std::time(nullptr);
  if (t >= computed_at && t < next_midnight) return today;
  std::tm tm{};
  localtime_r(&t, &tm);
  today = Date::from_ymd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  std::tm next = tm;
  next.tm_mday += 1;
  next.tm_hour = next.tm_min = next.tm_sec = 0;
  next.tm_isdst = -1;
  computed_at = t;
  next_midnight = std::mktime(&next);
  // A time the conversion cannot give leaves the cache off: every call converts again.
  if (next_midnight == static_cast<std::time_t>(-1)) next_midnight = t;
  return today;
}

}  // namespace

bool is_leap_year(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int days_in_month(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return m == 2 && is_leap_year(y) ? 29 : kDays[m - 1];
}

Date Date::from_ymd(int y, int m, int d) {
  // Four-digit years only: DTOS and DTOC have room for no more.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > days_in_month(y, m)) return Date{};
  return from_days(static_cast<int32_t>(days_from_civil(y, m, d) - kDayZero));
}

int Date::year() const {
  return ymd_of(*this).y;
}
int Date::month() const {
  return ymd_of(*this).m;
}
int Date::day() const {
  return ymd_of(*this).d;
}

int Date::dow() const {
  if (empty()) return 0;
  // Day 1 (0001-01-01) was a Monday, which is 2 in the Sunday-first numbering.
  int r = days_ % 7;
  if (r < 0) r += 7;
  return r + 1;
}

std::string DTOS(Date d) {
  if (d.empty()) return std::string(8, ' ');
  Ymd v = ymd_of(d);
  std::string out;
  out.reserve(8);
  put4(out, v.y);
  put2(out, v.m);
  put2(out, v.d);
  return out;
}

Date STOD(std::string_view s) {
  if (s.size() != 8) return Date{};
  int y = digits(s, 0, 4), m = digits(s, 4, 2), d = digits(s, 6, 2);
  if (y < 0 || m < 0 || d < 0) return Date{};
  return Date::from_ymd(y, m, d);
}

std::string DTOC(Date d) {
  if (d.empty()) return "  .  .    ";
  Ymd v = ymd_of(d);
  std::string out;
  out.reserve(10);
  put2(out, v.d);
  out += '.';
  put2(out, v.m);
  out += '.';
  put4(out, v.y);
  return out;
}

Date CTOD(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  int part[3] = {0, 0, 0};
  int len[3] = {0, 0, 0};
  int k = 0;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      if (len[k] >= 4) return Date{};
      part[k] = part[k] * 10 + (c - '0');
      ++len[k];
    } else if ((c == '.' || c == '-' || c == '/') && k < 2 && len[k] > 0) {
      ++k;
    } else {
      return Date{};
    }
  }
  if (k != 2 || len[0] > 2 || len[1] > 2 || (len[2] != 2 && len[2] != 4)) return Date{};
  int y = part[2];
  // A two-digit year is read in the window 1980..2079, which holds every working date.
  if (len[2] == 2) y += y < 80 ? 2000 : 1900;
  return Date::from_ymd(y, part[1], part[0]);
}

Date EOM(Date d) {
  if (d.empty()) return d;
  Ymd v = ymd_of(d);
  return Date::from_ymd(v.y, v.m, days_in_month(v.y, v.m));
}

Date BOM(Date d) {
  if (d.empty()) return d;
  Ymd v = ymd_of(d);
  return Date::from_ymd(v.y, v.m, 1);
}

Date add_months(Date d, int months) {
  if (d.empty()) return d;
  Ymd v = ymd_of(d);
  int64_t idx = static_cast<int64_t>(v.y) * 12 + (v.m - 1) + months;
  if (idx < 12 || idx >= 10000LL * 12) return Date{};
  int y = static_cast<int>(idx / 12), m = static_cast<int>(idx % 12) + 1;
  int dd = v.d < days_in_month(y, m) ? v.d : days_in_month(y, m);
  return Date::from_ymd(y, m, dd);
}

Date DATE() {
  if (!clock_state().injected.load(std::memory_order_acquire)) return system_today();
  std::function<Date()> clock;
  {
    std::lock_guard lock(clock_state().mu);
    clock = clock_state().clock;
  }
  return clock ? clock() : system_today();
}

void set_clock(std::function<Date()> clock) {
  std::lock_guard lock(clock_state().mu);
  clock_state().injected.store(static_cast<bool>(clock), std::memory_order_release);
  clock_state().clock = std::move(clock);
}

Date BIEZ_DATE() {
  Date w;
  {
    std::lock_guard lock(clock_state().mu);
    w = clock_state().working;
  }
  return w.empty() ? DATE() : w;
}

void set_working_date(Date d) {
  std::lock_guard lock(clock_state().mu);
  clock_state().working = d;
}

}  // namespace rt

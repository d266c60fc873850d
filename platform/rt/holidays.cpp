// platform/rt/holidays.cpp: public holidays and working days.
#include "platform/rt/holidays.h"

namespace rt {

// 2024 traces to h=4, l=5, m=0, giving month 123/31=3 and day 123%31+1=31, that is 31 March.
Date easter_sunday(int year) {
  // The anonymous Gregorian computus.
  const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
  const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
  return Date::from_ymd(year, month, day);
}

bool is_public_holiday(Date d) {
  if (d.empty()) return false;
  const int y = d.year(), m = d.month(), day = d.day();
  // Each fixed date becomes one key: 15 August is 815 and 1 November is 1101.
  switch (m * 100 + day) {
    case 101:
    case 501:
    case 503:
    case 815:
    case 1101:
    case 1111:
    case 1225:
    case 1226:
      return true;
    case 106:
      return y >= 2011;
    case 1224:
      return y >= 2025;
    default:
      break;
  }
  // The difference is a day count. In 2024, Easter is 31 March, so +60 is 30 May.
  const int from_easter = d - easter_sunday(y);
  // Easter Sunday, Easter Monday, Pentecost Sunday, Corpus Christi.
  return from_easter == 0 || from_easter == 1 || from_easter == 49 || from_easter == 60;
}

bool is_working_day(Date d) {
  const int dow = d.dow();
  // Day-of-week values 1 and 7 are not working days; the statutory holidays are then checked.
  return dow != 1 && dow != 7 && !is_public_holiday(d);
}

Date next_working_day(Date d) {
  if (d.empty()) return d;
  while (!d.empty() && !is_working_day(d)) d = d + 1;
  return d;
}

}  // namespace rt

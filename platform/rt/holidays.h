// platform/rt/holidays.h: the statutory public holidays of the calendar and the working days
// they leave, computed for any year (the movable feasts from the date of Easter).
// Not here: the dates themselves (date.h).
#pragma once

#include "platform/rt/date.h"

namespace rt {

// Easter Sunday of a Gregorian year.
Date easter_sunday(int year);
// True on a day free from work by statute: 1 and 6 January (the second from 2011), Easter
// Sunday and Monday, 1 and 3 May, Pentecost Sunday, Corpus Christi, 15 August, 1 and 11
// November, 24 December (from 2025), 25 and 26 December.
bool is_public_holiday(Date d);
// True on a weekday that is no public holiday.
bool is_working_day(Date d);
// The day itself when it is a working day, else the next one (an empty date stays empty).
Date next_working_day(Date d);

}  // namespace rt

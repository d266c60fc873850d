// settlement/raty.h: instalment documents: the count question, its range check, the due date of
// each instalment and the split of the value and the VAT.
// Not here: writing the instalments (zapis.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace settlement {

// The unit factor of dm_rzaok: 1 (whole zloty) when it is 1, else 100 (grosz).
int jednostka_rat(int dm_rzaok);
// The highest count a value allows: the integer part of value x unit, at least 1.
int max_rat(const rt::Decimal& wartosc, int dm_rzaok);
// True when the count lies between the minimum and the smaller of the maximum and 99; else
// the range message and false.
bool r_dozw(int min_rat, int max_rat, int ile_rat);
// The message text of r_dozw for its bounds (two lines).
std::vector<std::string> tekst_r_dozw(int min_rat, int max_rat);
// Due date of instalment `ktora` when the first is due on `data_plat`; the day of data_plat
// kept where the month has it, else the month's last day.
rt::Date rata_mc(rt::Date data_plat, int ktora);
// The n amounts of `kwota`: each the integer part of kwota / n x unit, divided by the unit;
// the first takes what is left so that they add up exactly.
std::vector<rt::Decimal> podziel_na_raty(const rt::Decimal& kwota, int n, int dm_rzaok);
// The number of instalment i: the trimmed number (at most 22 characters of it), ":" and i
// in two digits, 50 wide.
std::string numer_raty(std::string_view nr_dowodu, int i);
// The count dialog; 0 when left with Esc or answered 1, else 2..99.
int pytaj_o_raty(const rt::Decimal& wartosc);

}  // namespace settlement

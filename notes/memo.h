// notes/memo.h: the calculation memo of an interest note: one line per charged document,
// its writer and its reader, and the totals the note's table prints.
// Not here: the parts lines that follow the calculation lines, and the parts section that may
// replace the memo after printing (platform/suite/interest/czastki.h).
//
// Line layout (positions from 1), 151 characters and CR LF:
//   1-56  the marked-list element as the register built it: blank, symbol 3, blank,
//         number 50, blank, then byte 179, blank, document date 10, blank,
//         byte 179, blank, due date 10, blank
//   then  byte 179, blank, value 18, blank, byte 179, blank, unpaid at the due date 18,
//         blank, byte 179, blank, interest 18, blank, byte 179, days 5
// Amounts use the picture "999 999 999 999.99" and read back once their blanks are removed.
// The memo is table data other tools may edit: the reader never trusts a length.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace notes {

inline constexpr char kSep = '\xB3';  // byte 179, the single vertical line
inline constexpr std::string_view kKwotaPic = "999 999 999 999.99";

// One calculation line with its CR LF. `element` is the register's marked-list element
// (fields 1 to 3 with their blanks), taken as it stands.
std::string linia_noty(std::string_view element, const rt::Decimal& wartosc,
                       const rt::Decimal& niezaplacone, const rt::Decimal& odsetki, int dni);

// One line read back. A field that does not read is empty, a number that does not parse is 0.
struct LiniaNoty {
  std::string symbol;  // positions 2-4
  std::string numer;   // positions 6-55, trailing blanks kept as stored
  rt::Date data_dok;
  rt::Date data_plat;
  rt::Decimal wartosc;
  rt::Decimal niezaplacone;
  rt::Decimal odsetki;
  int dni = 0;
  std::string tekst;  // the line itself without CR LF
};

// The lines of a memo; lines without the separator (blank or foreign text) are skipped.
// A last line without CR LF is read as well.
std::vector<LiniaNoty> czytaj_linie_noty(std::string_view memo);

struct SumyNoty {
  rt::Decimal wartosc;
  rt::Decimal niezaplacone;
  rt::Decimal odsetki;
};
SumyNoty sumy_noty(const std::vector<LiniaNoty>& linie);

// A number field read as the note's readers read it: every blank removed, then the number;
// 0 when what is left is no number.
rt::Decimal liczba_pola(std::string_view pole);

}  // namespace notes

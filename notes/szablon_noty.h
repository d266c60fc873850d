// notes/szablon_noty.h: the note template NOTA_ODS.TXT: reading and splitting it, and
// printing one part with its "#nn" codes replaced (Nagl_stopka); the operator's surname.
// Not here: the copies, the table between the parts (druk.cpp).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace notes {

// The two parts of the template: before the first "~~", and between it and the next one
// (without a CR LF that follows the "~~"); a template without "~~" is all header.
struct CzesciSzablonu {
  std::string naglowek, stopka;
};
CzesciSzablonu podziel_szablon(std::string_view tekst);

// NOTA_ODS.TXT from the enterprise directory; nullopt after a message when it is missing or
// cannot be read (the message names the reason).
std::optional<CzesciSzablonu> czytaj_szablon_noty();

// QELOPERATOR("NAZWISKO"): the last word of the trimmed operator name; any other request
// gives the trimmed name.
std::string QELOPERATOR(std::string_view co);

// The printed lines of one part: tabs as eight blanks, PRZEKODUJ, then each "#" and the two
// characters after it replaced once by `wartosc` of the code (through _P); blank lines at the
// end are dropped.
std::vector<std::string> linie_szablonu(
    std::string_view odczyt, const std::function<std::string(std::string_view)>& wartosc);

// The values a template part is printed with.
struct DaneSzablonu {
  rt::Date data_noty;
  std::string spr_prowadzi;
  rt::Decimal wartosc, nie_zapl, odsetki;
};

// One part line by line: tabs as eight blanks, PRZEKODUJ, then each "#" and the two
// characters after it replaced once by their value; blank lines at the end are dropped.
// Values come from ZAKLAD (sought here), KONTRAHE and DELMOTA (their current rows), and the
// bank of code 70 from zak_bank/zak_konto when the caller declared them. Each printed line
// goes to `drukuj` (DEV_LINIA when not given).
void Nagl_stopka(std::string_view odczyt, const DaneSzablonu& d,
                 const std::function<void(const std::string&)>& drukuj = {});

}  // namespace notes

// settlement/odsetki.h: the interest of one document as the register offers it (F7): the
// dialog, the interest-date check, and the days of an interest document.
// Not here: the computation and the interest document itself (platform/suite/interest/odsetki*.h).
#pragma once

#include <string_view>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/suite/interest/odsetki.h"

namespace settlement {

// True when the interest date is after the limit; else the message and false.
bool czy_nal(rt::Date d_zapl, rt::Date granica);
// The days of an interest document's remark ("Dok. odsetek dla 45 dni" gives 45), 0 when none.
int ustaldni(std::string_view tresc);
// The payment list handed to ODSETKI: none when the amount was lowered below the state at the
// due date (with a message), none with dm_ods_dat 2, after a question with 3 (when `pytaj`).
std::vector<suite::ZdarzenieZapl> lista_do_odsetek(const rt::Decimal& kwota,
                                                   const rt::Decimal& odniesienie,
                                                   std::vector<suite::ZdarzenieZapl> lista,
                                                   int dm_ods_dat, bool pytaj);
// The interest dialog of the current DELMOTA entry; false after Esc, else ODSETKI's answer.
bool tworz_odsetki();

}  // namespace settlement

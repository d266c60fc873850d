// offsets/dialogs.h: the offset's screens inside this folder: the marking list of one side,
// the field checks of the offset dialog, the dialog itself and the reprint.
// Not here: the rules they call (kompensata.h); the public names (offsets.h).
#pragma once

#include <string>

#include "offsets/kompensata.h"
#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace offsets {

// The documents of one side. With `sprawdz` and every shown field filled it checks the
// earlier choice in `tab_dok` (dropping it when an element is no longer listed as it was);
// otherwise it opens the list for marking (Ins marks, but not beside marked documents of
// another currency, Enter chooses, Esc gives the earlier choice back). With `uwzgledniaj_walute`
// only entries in `waluta` are listed; otherwise `waluta` receives the currency of the choice.
// False only when a list ends with nothing chosen.
bool zaznacz_dokumenty(const std::string& kontrahent, const std::string& kier, std::string& dokum,
                       std::string& numer, rt::Date& data_dokum, std::string& waluta,
                       rt::Decimal& do_zapl, Lista& tab_dok, bool sprawdz, bool uwzgledniaj_walute);

// The offset symbol: with `czy_browse`, or when `symbol` is not an offset type of the side,
// the list of the side's offset types (starting on the symbol, else at the top). Always true.
bool sprawdz_dokument(const std::string& oper_kier, std::string& symbol, bool czy_browse);
// With `czy_valid` the number check (false, with the two-line message, when the symbol and
// number are in use); otherwise `numer` receives the number offered for the symbol.
bool ost_nr_dok(const std::string& dokument, std::string& numer, bool czy_valid);
// The counterparty picker over the short name and number; true when one was chosen.
bool sprawdz_kontrahenta(std::string& skrot, std::string& kontr, bool czy_valid);
// The payment-form dictionary; never refuses.
bool spr_for_plat(std::string& tekst);

}  // namespace offsets

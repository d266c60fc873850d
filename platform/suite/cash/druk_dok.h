// platform/suite/cash/druk_dok.h: the printed cash form of the current cash or bank document
// (DRUK_DOK): a receipt on the template "Wplata.txt", a payout on "Wyplata.txt", on the
// device the user chooses. The one filler of the cash forms: the document browse prints a
// new document with it and the batch printing of the cash reports reuses it.
// Not here: the templates' files and the devices (platform/print).
#pragma once

#include <string>
#include <string_view>

#include "platform/rt/value.h"

namespace suite {

// The 17 values of the cash form for the current KASA_OBR row of the current KASA row:
// 1 desk, 2 number, 3 date, 4 counterparty, 5 its address, 6 text, 7 amount, 8 currency,
// 9 amount in words, 10 remarks, 11 external document, 12 operator, 13 enterprise,
// 14 branch, 15 the form's symbol ("KP", "KW" of a cash desk, "BP", "BW" of a bank),
// 16 "KASA" or "BANK", 17 "Kasa" or "Bank". Table texts go in as they are: a template puts values
// in and never reads them as fields.
rt::Array cash_form_values(std::string_view waluta);
// Prints the current document; Esc at the device choice prints nothing. False when
// nothing was printed (also for a type that is neither a receipt nor a payout, with a
// message).
bool DRUK_DOK(std::string_view waluta);
// The form of the current KASA_OBR row filled from `szablon` (a bare name: the installation
// directory) and printed on the device already open: no device choice and no page feed of
// its own. `tryb` and `kier` are the callers' (1, the direction) and choose nothing here.
// False when the template cannot be read (with the message).
bool K_DRUKUJ(std::string_view szablon, int tryb, std::string_view kier, std::string_view waluta);

}  // namespace suite

// platform/suite/counterparties/dajkontr.h: DajKontr(n), the counterparty pick list that report
// catalogues name in their type codes: the user picks a counterparty from the
// list and gets back one of its fields.
// Not here: the counterparty list itself (kontrah.h), pick lists in general
// (platform/report/description.h).
#pragma once

#include <optional>

#include "platform/rt/value.h"

namespace suite {

// The field that code n answers: 1 short name, 2 name, 3 city, 4 street, 5 house number,
// 6 flat number, 7 postal code, 8 post office, 9 tax number, 10 REGON, 11 group,
// 12 telephone, 13 telex, 14 fax, 15 remarks, 16 authorised person, 17 counterparty's
// own number (`numer`, what the column shows, not the key), 18 post-office box, 27 EU tax
// number, 40 country code. The value of the current
// KONTRAHE row; nullopt for any other code.
std::optional<rt::Value> kontrah_field(int n);

// Lets the user pick a counterparty of the current enterprise (KONTRAHE borrowed when the
// caller has it closed; its order and row put back) and answers field n of it; no value on
// Esc or an unknown code.
rt::Value DajKontr(int n);

// Registers DajKontr under its name for the texts that call it ("DajKontr ( 2 )").
void register_dajkontr();

}  // namespace suite

// platform/suite/dictionaries/slowniki.h: the suite's dictionary lists: SLOWNIKI over a one-text
// dictionary table (FORMA_PL, BAD_OPIS ...) and the payment-form list _FORMA_PL.
// Not here: the tables' layouts (data/tables.h).
#pragma once

#include <string>
#include <string_view>

namespace suite {

// The list of the dictionary `table` (its first text field other than przeds and zaklad;
// only the current enterprise's rows when the table has przeds), in its order 1, starting on
// the entry that begins like `v`. A choice puts the entry into `v`, padded to the length `v`
// had when it was longer. `ext` and the last two arguments are the callers' and have no
// effect. True when chosen; an empty dictionary shows a message.
bool SLOWNIKI(std::string& v, std::string_view table, std::string_view title,
              std::string_view ext = {}, bool arg5 = false, bool arg6 = false);

// The payment-form list (F8 of a form): a chosen form goes into the variable `_forma_plat`
// and into the field being read when that field is `_forma_plat`. True when chosen.
bool _FORMA_PL();

}  // namespace suite

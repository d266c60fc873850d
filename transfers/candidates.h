// transfers/candidates.h: the candidate table of batch transfers, DELM_TMP over the unpaid
// payables of the current enterprise and branch, in the six orders the candidate list and
// the booking use.
// Not here: the table itself (platform/suite/entries/delm_tmp.h), the list over it.
#pragma once

#include <cstdint>

namespace transfers {

// The candidate orders: by document, document date, due date, short name, name, record.
inline constexpr int kCandByDueDate = 3;
inline constexpr int kCandByRecord = 6;

// `generowac` true builds DELM_TMP (DELMOTA and KONTRAHE open) and answers whether it is open;
// false closes it and erases its files, answering true. Under split payment only entries
// with VAT still to pay are candidates.
bool _delm_tmp(bool generowac, bool split_pay = false);
// Marks deleted the candidate row of DELMOTA record `rekord`; false when there is none.
bool usun_z_tmp(uint32_t rekord);

}  // namespace transfers

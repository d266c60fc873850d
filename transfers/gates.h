// transfers/gates.h: the check a transfer passes before any file is written: the own and
// the payee's account must be a valid NRB (26 digits, or "PL" and 26 digits, grouped by
// blanks or hyphens or not, with right check digits).
// Not here: the writer's own refusals (writer.h).
#pragma once

#include <string>
#include <string_view>

namespace transfers {

// Empty when the account is a valid NRB; otherwise the message (stored form) naming its
// owner (a counterparty or the branch) and the account as given. The rule is the one the
// printed transfer order keeps too (data::account_refusal).
std::string account_refusal(std::string_view konto, std::string_view owner);

}  // namespace transfers

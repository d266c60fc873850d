// platform/suite/counterparties/banks.h: the choice of a bank account of an entity whose row is
// current in the selected work area: a branch, enterprise, taxpayer or tax office (bank, konto) or
// a counterparty (konto to konto5): WYB_BANK. Not here: checking the account (data/accounts.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/workarea.h"

namespace suite {

struct BankAccount {
  std::string bank;   // the bank's name, as stored; empty when the row names none
  std::string konto;  // trimmed
};
// The non-empty accounts of the area's current row, in field order.
std::vector<BankAccount> accounts_of_row(db::WorkArea& a);

// One account is taken without a question; several are offered in a list titled by
// `prompt` (stored text); none, or Esc, gives an empty account. Answers whether an account
// was chosen. `bank` and `konto` receive the choice.
bool WYB_BANK(std::string& bank, std::string& konto, std::string_view prompt);

}  // namespace suite

// transfers/gates.cpp: the account check of a transfer.
#include "transfers/gates.h"

#include "data/accounts.h"

namespace transfers {

std::string account_refusal(std::string_view konto, std::string_view owner) {
  return data::account_refusal(konto, owner);
}

}  // namespace transfers

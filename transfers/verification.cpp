// transfers/verification.cpp: the list of counterparties and accounts to check.
#include "transfers/verification.h"

#include <algorithm>

namespace transfers {

// Counterparties are matched by number only; a later call for one already listed ignores its NIP
// and short name and can only add an account not yet kept.
bool VerificationList::add(const std::string& kontrahent, const std::string& nip,
                           const std::string& konto, const std::string& skrot) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const VerifiedCounterparty& e) { return e.kontrahent == kontrahent; });
  if (it == entries_.end()) {
    std::string digits = nip;
    // Keeps the digits alone, so "123-456-78-90" is stored as "1234567890".
    std::erase_if(digits, [](char c) { return c < '0' || c > '9'; });
    entries_.push_back({kontrahent, skrot, digits, {konto}});
  } else if (std::find(it->accounts.begin(), it->accounts.end(), konto) == it->accounts.end()) {
    it->accounts.push_back(konto);
  }
  // Answers by the list's size, not by what this call added, so every call after the thirtieth
  // counterparty answers true again.
  return entries_.size() >= kMax;
}

}  // namespace transfers

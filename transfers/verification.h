// transfers/verification.h: the counterparties and accounts of the transfers written from
// the window of transfers to chosen counterparties, gathered for the white-list check in
// groups of at most 30 counterparties.
// Not here: the check itself (platform/suite/counterparties/whitelist.h).
#pragma once

#include <string>
#include <vector>

namespace transfers {

struct VerifiedCounterparty {
  std::string kontrahent;
  std::string skrot;
  std::string nip;                    // digits only
  std::vector<std::string> accounts;  // distinct, in the order first used
};

class VerificationList {
 public:
  static constexpr size_t kMax = 30;
  // A transfer written to a counterparty with an account: a counterparty is listed once and
  // keeps every distinct account. Answers true when the list has reached kMax.
  bool add(const std::string& kontrahent, const std::string& nip, const std::string& konto,
           const std::string& skrot = {});
  const std::vector<VerifiedCounterparty>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

 private:
  std::vector<VerifiedCounterparty> entries_;
};

}  // namespace transfers

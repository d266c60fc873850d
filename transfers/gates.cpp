// transfers/gates.cpp: the account check of a transfer.
#include "transfers/gates.h"

#include "data/accounts.h"
#include "platform/rt/text.h"

namespace transfers {

std::string account_refusal(std::string_view konto, std::string_view owner) {
  std::string k = rt::ALLTRIM(konto);
  std::string compact = k;
  std::erase_if(compact, [](char c) { return c == ' ' || c == '-'; });
  const bool plain26 =
      compact.size() == 26 && compact.find_first_not_of("0123456789") == std::string::npos;
  const bool iban28 = compact.size() == 28 && rt::UPPER(compact.substr(0, 2)) == "PL" &&
                      compact.find_first_not_of("0123456789", 2) == std::string::npos;
  if ((plain26 || iban28) && data::nrb_valid(compact)) return {};
  const std::string shown = k.empty() ? std::string("(brak)") : k;
  return "Niepoprawny numer rachunku: " + std::string(owner) + ", " + shown;
}

}  // namespace transfers

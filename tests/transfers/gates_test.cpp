// The account check a transfer passes before a file is written.
#include "transfers/gates.h"

#include <gtest/gtest.h>

namespace transfers {
namespace {

TEST(Gates, AccountsAcceptedOrRefused) {
  struct Case {
    const char* konto;
    bool accepted;
  } cases[] = {
      {"61109010140000071219812874", true},
      {"61 1090 1014 0000 0712 1981 2874", true},
      {"PL61109010140000071219812874", true},
      {"pl61 1090 1014 0000 0712 1981 2874", true},
      {"62109010140000071219812874", false},       // wrong check digits
      {"6110901014000007121981287", false},        // 25 digits
      {"12-10901014-1234-5678", false},            // the older hyphenated form
      {"61-1090-1014-0000-0712-1981-2874", true},  // grouped with hyphens
      {"DE61109010140000071219812874", false},
      {"", false},
      {"   ", false},
  };
  for (const auto& c : cases) {
    const std::string r = account_refusal(c.konto, "kontrahent HURT");
    EXPECT_EQ(r.empty(), c.accepted) << c.konto;
    if (!c.accepted) {
      EXPECT_NE(r.find("kontrahent HURT"), std::string::npos) << c.konto;
    }
  }
  EXPECT_NE(account_refusal("", "zakl`ad 01").find("(brak)"), std::string::npos);
}

}  // namespace
}  // namespace transfers

/*
 * Checks the account-number and tax-number validators: a made NRB must pass and lose validity on
 * any single changed digit, NIPs are judged with or without hyphens, and a transfer account's
 * refusal text names the holder it was given.
 */
#include "data/accounts.h"

#include <gtest/gtest.h>

namespace {

TEST(Accounts, NrbCheckDigits) {
  // A made number must validate, and any single changed digit must not.
  std::string nrb = data::nrb_make("10901014", "0000071219812874");
  ASSERT_EQ(nrb.size(), 26u);
  EXPECT_TRUE(data::nrb_valid(nrb));
  // The grouped form with a "PL" prefix must pass as well.
  EXPECT_TRUE(data::nrb_valid("PL" + data::nrb_grouped(nrb)));
  for (size_t i = 0; i < nrb.size(); ++i) {
    std::string bad = nrb;
    // Raising a digit by one, 9 wrapping to 0, always changes it to a different digit.
    bad[i] = bad[i] == '9' ? '0' : static_cast<char>(bad[i] + 1);
    EXPECT_FALSE(data::nrb_valid(bad)) << i;
  }
  EXPECT_FALSE(data::nrb_valid("12345"));
  EXPECT_FALSE(data::nrb_valid(""));
}

TEST(Accounts, NipCheckDigit) {
  struct Case {
    const char* nip;
    bool ok;
  } cases[] = {
      {"526-104-08-28", true}, {"5261040828", true},   {"5261040827", false},
      {"526104082", false},    {"52610408281", false}, {"52a1040828", false},
  };
  for (const auto& c : cases) EXPECT_EQ(data::nip_valid(c.nip), c.ok) << c.nip;
}

// The account check a transfer passes, in a file or on paper.
TEST(Accounts, TransferAccountsAcceptedOrRefused) {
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
    // An empty result means accepted; a refusal must quote the holder text passed in.
    const std::string r = data::account_refusal(c.konto, "kontrahent HURT");
    EXPECT_EQ(r.empty(), c.accepted) << c.konto;
    if (!c.accepted) {
      EXPECT_NE(r.find("kontrahent HURT"), std::string::npos) << c.konto;
    }
  }
  // An empty account is reported as "(brak)".
  EXPECT_NE(data::account_refusal("", "zakl`ad 01").find("(brak)"), std::string::npos);
}

}  // namespace

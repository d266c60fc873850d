#include "data/accounts.h"

#include <gtest/gtest.h>

namespace {

TEST(Accounts, NrbCheckDigits) {
  // A made number must validate, and any single changed digit must not.
  std::string nrb = data::nrb_make("10901014", "0000071219812874");
  ASSERT_EQ(nrb.size(), 26u);
  EXPECT_TRUE(data::nrb_valid(nrb));
  EXPECT_TRUE(data::nrb_valid("PL" + data::nrb_grouped(nrb)));
  for (size_t i = 0; i < nrb.size(); ++i) {
    std::string bad = nrb;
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

}  // namespace

// The counterparties and accounts gathered for the white-list check.
#include "transfers/verification.h"

#include <gtest/gtest.h>

namespace transfers {
namespace {

TEST(VerificationList, OneEntryPerCounterpartyWithItsDistinctAccounts) {
  VerificationList l;
  EXPECT_FALSE(l.add("     7", "123-456-32-18", "A"));
  EXPECT_FALSE(l.add("     7", "123-456-32-18", "A"));  // the same account changes nothing
  EXPECT_FALSE(l.add("     8", "5260250274", "C"));
  EXPECT_FALSE(l.add("     7", "123-456-32-18", "B"));
  ASSERT_EQ(l.entries().size(), 2u);
  EXPECT_EQ(l.entries()[0].nip, "1234563218");
  EXPECT_EQ(l.entries()[0].accounts, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(l.entries()[1].accounts, (std::vector<std::string>{"C"}));
}

TEST(VerificationList, FullAtThirtyCounterparties) {
  VerificationList l;
  for (int i = 1; i < 30; ++i) EXPECT_FALSE(l.add(std::to_string(i), "", "K"));
  EXPECT_FALSE(l.add("1", "", "K2"));  // a known counterparty does not count again
  EXPECT_TRUE(l.add("30", "", "K"));
  l.clear();
  EXPECT_TRUE(l.empty());
  EXPECT_FALSE(l.add("31", "", "K"));
}

}  // namespace
}  // namespace transfers

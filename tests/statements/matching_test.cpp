// Matching by account: the key an account is compared by, the six per-process orders over one
// enterprise's live counterparties, the exact lookup in field order, and the lines written.
#include "statements/matching.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/accounts.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "tests/support/datadir_fixture.h"

namespace statements {
namespace {

TEST(AccountKey, BlanksDashesAndPlAside) {
  struct Case {
    const char* text;
    const char* key;
  };
  const std::vector<Case> cases = {
      {" 123 ", "123"},   {"PL123", "123"},
      {"pl 12-3", "123"}, {"PL", ""},
      {"P L1", "1"},  // blanks go first     {"", ""},
      {"DE12", "DE12"},   {"88 1240 1053 6553", "88124010536553"},
  };
  for (const auto& c : cases) EXPECT_EQ(data::account_key(c.text), c.key) << c.text;
  EXPECT_TRUE(data::same_account("PL61 1090-1014", "61109010 14"));
  EXPECT_FALSE(data::same_account("PL", ""));
  EXPECT_FALSE(data::same_account("123", "1234"));
}

class MatchingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    add("000001", "A", {{"konto1", "PL11111111111111111111111111"}});
    add("000002", "B", {{"konto", "11111111111111111111111111"}});
    add("000003", "C", {{"konto2", "PL22222222222222222222222222"}});
    add("000004", "D", {{"konto", "33333333333333333333333333XX"}});
    add("000005", "E", {{"konto5", "4444 4444"}});
    add("000008", "H", {{"konto3", "pl 77 7777-7777"}});
    uint32_t gone = add("000006", "F", {{"konto", "55555555555555555555555555"}});
    add("000007", "G", {{"konto", "66666666666666666666666666"}}, "02 ");
    db::WorkArea& k = dd_.open("KONTRAHE");
    k.go_to(gone);
    k.lock_record();
    k.delete_record();
    k.unlock();
  }
  uint32_t add(const char* nr, const char* skrot,
               std::vector<std::pair<std::string, rt::Value>> accounts,
               const char* przeds = "01 ") {
    testing_support::DataDir::Row row = {{"przeds", przeds}, {"kontrahent", nr}, {"skrot", skrot}};
    row.insert(row.end(), accounts.begin(), accounts.end());
    return dd_.add("KONTRAHE", row);
  }
  testing_support::DataDir dd_;
};

TEST_F(MatchingTest, OrdersAreBuiltOnceAndFindExactly) {
  db::WorkArea& k = dd_.open("KONTRAHE");
  k.set_order(2);
  EXPECT_FALSE(account_orders_open(k));
  int steps = 0;
  EXPECT_TRUE(
      Rob_porz(k, dd_.firm_dir(), "01", [&](uint64_t, uint64_t, int) { return ++steps > 0; }));
  EXPECT_GT(steps, 0);
  EXPECT_TRUE(account_orders_open(k));
  EXPECT_EQ(k.order(), 2);
  for (int n = 0; n < 6; ++n)
    EXPECT_TRUE(std::filesystem::exists(account_order_file(dd_.firm_dir(), n)));
  // A second call builds nothing.
  EXPECT_FALSE(Rob_porz(k, dd_.firm_dir(), "01"));

  struct Case {
    const char* account;
    const char* found;
  };
  const std::vector<Case> cases = {
      {"11111111111111111111111111", "000002"},    // konto of B before konto1 of A
      {"PL22222222222222222222222222", "000003"},  // the third field
      {"22222222222222222222222222", "000003"},    // the digits find the PL form
      {"3333333333333333333333333", ""},           // a stored account that only begins with it
      {"33333333333333333333333333XX", "000004"},
      {"44444444", "000005"},  // blanks aside
      {"4444 4444", "000005"},
      {"PL4444-4444", "000005"},
      {"PL7777777777", "000008"},  // as the bank sends what was typed in groups
      {"77 7777 7777", "000008"},
      {"7777777", ""},
      {"PL", ""},
      {"55555555555555555555555555", ""},  // deleted
      {"66666666666666666666666666", ""},  // another enterprise
  };
  for (const auto& c : cases) EXPECT_EQ(find_by_account(k, "01", c.account), c.found) << c.account;

  drop_account_orders(k, dd_.firm_dir());
  EXPECT_FALSE(account_orders_open(k));
  for (int n = 0; n < 6; ++n)
    EXPECT_FALSE(std::filesystem::exists(account_order_file(dd_.firm_dir(), n)));
}

TEST_F(MatchingTest, ALeftoverFileIsBuiltAnew) {
  std::ofstream(account_order_file(dd_.firm_dir(), 0)) << "left by a killed process";
  db::WorkArea& k = dd_.open("KONTRAHE");
  EXPECT_TRUE(Rob_porz(k, dd_.firm_dir(), "01"));
  EXPECT_EQ(find_by_account(k, "01", "11111111111111111111111111"), "000002");
}

TEST_F(MatchingTest, LinesGetTheirCounterparty) {
  std::vector<uint32_t> lines;
  for (const char* acc : {"PL11111111111111111111111111", "", "99", "22222222222222222222222222"})
    lines.push_back(
        dd_.add("WYC_B_PO", {{"przeds", "01 "}, {"nr_rach", acc}, {"kontrahent", "000009"}}));
  db::WorkArea& k = dd_.open("KONTRAHE");
  db::WorkArea& w = dd_.open("WYC_B_PO");
  Rob_porz(k, dd_.firm_dir(), "01");
  MatchCount c = match_lines(w, k, "01", lines);
  EXPECT_EQ(c.visited, 4);
  EXPECT_EQ(c.matched, 2);
  std::vector<std::string> got;
  for (uint32_t r : lines) {
    w.go_to(r);
    got.push_back(w.get("kontrahent").text());
  }
  EXPECT_EQ(got, (std::vector<std::string>{"000002", "000009", "000009", "000003"}));
}

// A line deleted after the list was taken (its statement deleted, or its import taken back
// with a dead program's change) is neither written nor counted under its lock.
TEST_F(MatchingTest, ALineGoneUnderItsLockIsLeftAlone) {
  const uint32_t gone =
      dd_.add("WYC_B_PO",
              {{"przeds", "01 "}, {"nr_rach", "22222222222222222222222222"}, {"kontrahent", ""}});
  db::WorkArea& k = dd_.open("KONTRAHE");
  db::WorkArea& w = dd_.open("WYC_B_PO");
  Rob_porz(k, dd_.firm_dir(), "01");
  w.go_to(gone);
  ASSERT_TRUE(w.lock_record());
  w.delete_record();
  w.unlock();
  EXPECT_EQ(match_lines(w, k, "01", {gone}).matched, 0);
  w.go_to(gone);
  EXPECT_EQ(rt::ALLTRIM(w.get("kontrahent").text()), "");
}

}  // namespace
}  // namespace statements

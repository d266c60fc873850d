// The choice of a bank account of the current row: one without a question, several in a
// list, none or Esc empty.
#include "platform/suite/counterparties/banks.h"

#include "platform/term/keys.h"
#include "suite_fixture.h"

namespace {

class WybBankTest : public SuiteScreenTest {
 protected:
  // Adds the row, opens its table, moves to the new record and selects that work area, because
  // WYB_BANK works on the current row.
  void select(const char* table, const Row& row) {
    const uint32_t rec = add(table, row);
    db::WorkArea& a = open(table);
    a.go_to(rec);
    db::select_area(a.number());
  }
  // Receive WYB_BANK's bank name and account through its reference arguments.
  std::string bank_, konto_;
};

TEST_F(WybBankTest, OneAccountIsTakenWithoutAQuestion) {
  select("ZAKLAD", {{"przeds", "01 "},
                    {"zaklad", "01"},
                    {"bank", "Bank Testowy"},
                    {"konto", " 61 1090 1014 0000 0712 1981 2874"}});
  EXPECT_TRUE(suite::WYB_BANK(bank_, konto_, "Wybierz bank dla zakl`adu"));
  EXPECT_EQ(bank_, "Bank Testowy");
  // The account's leading blank is gone in the result.
  EXPECT_EQ(konto_, "61 1090 1014 0000 0712 1981 2874");
}

// With two filled accounts a list is shown. K_DOWN then Enter picks "konto2", and for it the bank
// name comes back empty.
TEST_F(WybBankTest, SeveralAccountsAreOfferedUnderThePrompt) {
  const Row row = {{"przeds", "01 "},
                   {"kontrahent", "     7"},
                   {"bank", "Bank A"},
                   {"konto", "11111111111111111111111111"},
                   {"konto2", "22222222222222222222222222"}};
  select("KONTRAHE", row);
  keys({term::K_DOWN, term::K_ENTER});
  EXPECT_TRUE(suite::WYB_BANK(bank_, konto_, "Wybierz bank dla kontrahenta"));
  EXPECT_EQ(konto_, "22222222222222222222222222");
  EXPECT_EQ(bank_, "");
  keys({term::K_ESC});
  // Esc answers false and empties konto_.
  EXPECT_FALSE(suite::WYB_BANK(bank_, konto_, "Wybierz bank dla kontrahenta"));
  EXPECT_EQ(konto_, "");
}

// A row with no account answers false and overwrites konto_ with "", without asking.
TEST_F(WybBankTest, NoAccountGivesAnEmptyOne) {
  select("KONTRAHE", {{"przeds", "01 "}, {"kontrahent", "     8"}});
  konto_ = "stare";
  EXPECT_FALSE(suite::WYB_BANK(bank_, konto_, "Wybierz bank dla kontrahenta"));
  EXPECT_EQ(konto_, "");
}

}  // namespace

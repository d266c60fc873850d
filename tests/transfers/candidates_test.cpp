// The candidate table of batch transfers: which payables it takes (overpaid ones too, the
// split-payment rule, no receivables, no other branch), its six orders, the row removal and
// the files left after closing.
#include "transfers/candidates.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/decimal.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/entries/delm_tmp.h"
#include "platform/term/terminal.h"
#include "tests/support/datadir_fixture.h"
#include "tests/support/enterprise_fixture.h"

namespace {

// Every date falls in March 2026, so a test names only the day, and the issue and due days passed
// to entry go through here.
rt::Date day(int d) {
  return rt::Date::from_ymd(2026, 3, d);
}

// SetUp moves the current directory into the data directory, and TearDown restores it only after
// closing every area, so no table is still open when the directory and its data are dropped.
class CandidatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::declare_enterprise_publics();
    data_ = testing_support::enterprise_data_dir();
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(data_->root());
  }
  void TearDown() override {
    db::close_all_areas();
    std::filesystem::current_path(old_cwd_);
    rt::clear_all_vars();
    data_.reset();
  }
  // kontr adds a counterparty of company "01 ", whose number is right-aligned in six characters
  // exactly as the entries pass it.
  void kontr(const char* nr, const char* skrot, const char* nazwa) {
    data_->add("KONTRAHE",
               {{"przeds", "01 "}, {"kontrahent", nr}, {"skrot", skrot}, {"nazwa", nazwa}});
  }
  // entry adds a DELMOTA row worth 100.00 and returns its record number, which usun_z_tmp takes
  // later; dir is the oper_kier value ("z" or "s" here).
  uint32_t entry(const char* dir, const char* kontrahent, const char* nr, const char* do_zaplaty,
                 const char* kw_pod_doz, int dok, int plat, const char* zaklad = "01") {
    return data_->add("DELMOTA", {{"przeds", "01 "},
                                  {"zaklad", zaklad},
                                  {"oper_kier", dir},
                                  {"kontrahent", kontrahent},
                                  {"dokument", "FZ "},
                                  {"nr_dowodu", nr},
                                  {"waluta", "PLN"},
                                  {"wartosc", *rt::Decimal::parse("100.00")},
                                  {"do_zaplaty", *rt::Decimal::parse(do_zaplaty)},
                                  {"kw_pod_doz", *rt::Decimal::parse(kw_pod_doz)},
                                  {"data_dok", day(dok)},
                                  {"data_plat", day(plat)}});
  }
  // walk lists each nr_dowodu of DELM_TMP in the given order, trimmed and followed by one space,
  // so two rows give "A2 B1 ".
  std::string walk(int order) {
    db::WorkArea* t = db::find_area("DELM_TMP");
    t->set_order(order);
    std::string s;
    for (t->go_top(); !t->eof(); t->skip()) s += rt::TRIM(t->get("nr_dowodu").text()) + " ";
    return s;
  }

  std::unique_ptr<testing_support::DataDir> data_;
  std::filesystem::path old_cwd_;
  term::VirtualScreenScope screen_;
};

// Of the six entries only A2, B1 and C9 appear: PAID has nothing to pay, RECV has direction "s",
// OTHERBR belongs to branch "02", and A2, with -5.00 to pay, is still taken.
TEST_F(CandidatesTest, PayablesOfTheBranchInSixOrders) {
  kontr("     1", "BETA", "Beta");
  kontr("     2", "ALFA", "Alfa");
  entry("z", "     1", "B1", "50.00", "0.00", 3, 9);
  entry("z", "     2", "A2", "-5.00", "0.00", 1, 7);
  entry("z", "     1", "PAID", "0.00", "0.00", 1, 1);
  entry("s", "     1", "RECV", "50.00", "0.00", 1, 1);
  entry("z", "     1", "OTHERBR", "50.00", "0.00", 1, 1, "02");
  const uint32_t lost = entry("z", "     9", "C9", "10.00", "0.00", 2, 8);
  ASSERT_TRUE(db::_OPEN_SET("DELMOTA | KONTRAHE", "SS"));

  // After the build, DELMOTA is selected again, in order 1, with no scope or filter left on it.
  ASSERT_TRUE(transfers::_delm_tmp(true));
  db::WorkArea* d = db::find_area("DELMOTA");
  EXPECT_EQ(db::selected_area(), d);
  EXPECT_EQ(d->order(), 1);
  EXPECT_TRUE(d->scope(0).is_nil());
  EXPECT_EQ(d->filter_text(), "");
  // Order 1 follows the numbers alphabetically, while orders 2 and 3 match the issue days 1, 2, 3
  // and the due days 7, 8, 9 of A2, C9 and B1.
  EXPECT_EQ(walk(1), "A2 B1 C9 ");
  EXPECT_EQ(walk(2), "A2 C9 B1 ");
  EXPECT_EQ(walk(3), "A2 C9 B1 ");
  EXPECT_EQ(walk(4), "C9 A2 B1 ");  // a missing counterparty has a blank short name
  EXPECT_EQ(walk(5), "C9 A2 B1 ");
  db::WorkArea* t = db::find_area("DELM_TMP");
  EXPECT_EQ(t->order_key_text(2),
            "przeds + zaklad + oper_kier + dtos( data_dok ) +  dokument + nr_dowodu");

  // Removal goes by DELMOTA record number, and 999, which matches no row, returns false.
  EXPECT_TRUE(transfers::usun_z_tmp(lost));
  EXPECT_FALSE(transfers::usun_z_tmp(999));
  EXPECT_EQ(walk(1), "A2 B1 ");

  // Closing drops the DELM_TMP area and leaves none of its .DBF, .DBT or .CDX files, in either
  // case of extension.
  ASSERT_TRUE(transfers::_delm_tmp(false));
  EXPECT_EQ(db::find_area("DELM_TMP"), nullptr);
  // The stem is the path minus its last four characters, the extension.
  const std::string stem = suite::delm_tmp_path().substr(0, suite::delm_tmp_path().size() - 4);
  for (const char* ext : {".DBF", ".DBT", ".CDX"})
    EXPECT_FALSE(std::filesystem::exists(stem + ext) ||
                 std::filesystem::exists(stem + rt::LOWER(ext)))
        << ext;
}

// With the split-payment flag set, only VAT, which has 23.00 of tax to pay, is taken.
TEST_F(CandidatesTest, SplitPaymentTakesOnlyEntriesWithVatToPay) {
  kontr("     1", "BETA", "Beta");
  entry("z", "     1", "VAT", "123.00", "23.00", 1, 1);
  entry("z", "     1", "NOVAT", "100.00", "0.00", 1, 1);
  ASSERT_TRUE(db::_OPEN_SET("DELMOTA | KONTRAHE", "SS"));
  ASSERT_TRUE(transfers::_delm_tmp(true, true));
  EXPECT_EQ(walk(1), "VAT ");
  ASSERT_TRUE(transfers::_delm_tmp(true, false));  // a rebuild replaces the process's copy
  EXPECT_EQ(walk(1), "NOVAT VAT ");
  // The table is closed at the end, with its result left unchecked.
  transfers::_delm_tmp(false);
}

}  // namespace

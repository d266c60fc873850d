// The batch work table: made over a leftover of the process, rows kept field for field in
// the order collected, the marks written back, and no file left after closing.
#include "transfers/worktable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/term/terminal.h"
#include "tests/support/datadir_fixture.h"

namespace {

// Each test runs in a fresh data directory made current, so every file the work table creates by a
// relative name lands there and goes away with the fixture.
class BatchTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runtime variables are cleared on both sides of a test so that no value set by one test
    // reaches the next.
    rt::clear_all_vars();
    data_ = std::make_unique<testing_support::DataDir>();
    old_cwd_ = std::filesystem::current_path();
    // Making the data directory current is what lets the test check "P1.PRL" by its bare name
    // below.
    std::filesystem::current_path(data_->root());
  }
  void TearDown() override {
    // Work areas are closed before the directory changes back and the data directory is removed,
    // so no open area outlives its files.
    db::close_all_areas();
    std::filesystem::current_path(old_cwd_);
    rt::clear_all_vars();
    data_.reset();
  }
  std::unique_ptr<testing_support::DataDir> data_;
  std::filesystem::path old_cwd_;
  term::VirtualScreenScope screen_;
};

TEST_F(BatchTableTest, RowsKeptInOrderAndTheFileGoneAfterClosing) {
  // A stale file already holds the name the batch table uses; open_przel has to succeed over it.
  std::ofstream("P1.PRL") << "leftover of a dead process";
  ASSERT_TRUE(transfers::open_przel("P1"));
  transfers::WorkRow a;
  a.dokument = "FZ ";
  a.nr_dowodu = "12/2026";
  a.kwota = *rt::Decimal::parse("1234.56");
  a.d_plat = rt::Date::from_ymd(2026, 3, 9);
  a.waluta = "PLN";
  a.konto = "61109010140000071219812874";
  a.kontrahent = "     1";
  a.nazwa = "Beta \"Handel\"";
  a.rekord = 42;
  a.kw_podatku = *rt::Decimal::parse("23.00");
  a.nip = "5260250274";
  // b copies every field of a and changes only its document number and record, so the order of the
  // rows read back shows which row is which.
  transfers::WorkRow b = a;
  b.nr_dowodu = "13/2026";
  b.rekord = 7;
  ASSERT_TRUE(transfers::append_batch_row(a));
  ASSERT_TRUE(transfers::append_batch_row(b));

  std::vector<transfers::WorkRow> rows = transfers::read_batch_rows();
  ASSERT_EQ(rows.size(), 2u);
  // Text fields come back padded to their column width, so they are trimmed before comparing;
  // amounts, dates and the record number compare as stored.
  EXPECT_EQ(rt::TRIM(rows[0].nr_dowodu), "12/2026");
  EXPECT_EQ(rows[0].kwota, a.kwota);
  EXPECT_EQ(rows[0].d_plat, a.d_plat);
  EXPECT_EQ(rt::TRIM(rows[0].konto), a.konto);
  EXPECT_EQ(rt::TRIM(rows[0].nazwa), a.nazwa);
  EXPECT_EQ(rows[0].rekord, 42);
  EXPECT_EQ(rows[0].kw_podatku, a.kw_podatku);
  EXPECT_EQ(rt::TRIM(rows[0].nip), a.nip);
  EXPECT_EQ(rows[1].rekord, 7);

  // Marks are written with leading spaces; reading them back checks that they return without that
  // padding.
  rows[0].znacznik = "    A1";
  rows[1].znacznik = "    A2";
  transfers::write_batch_marks(rows);
  rows = transfers::read_batch_rows();
  EXPECT_EQ(rows[0].znacznik, "A1") << "marks read without their padding";
  EXPECT_EQ(rows[1].znacznik, "A2");

  EXPECT_TRUE(transfers::close_przel("P1"));
  // Closing drops the "tymczas" area and deletes the file, checked under both cases of its
  // extension.
  EXPECT_EQ(db::find_area("tymczas"), nullptr);
  EXPECT_FALSE(std::filesystem::exists("P1.PRL") || std::filesystem::exists("P1.prl"));
}

TEST_F(BatchTableTest, AnAccountChosenOncePerCounterparty) {
  ASSERT_TRUE(transfers::open_przel("P1"));
  // The helper appends a row that has only a counterparty and an account set.
  auto row = [](const char* kontrahent, const char* konto) {
    transfers::WorkRow r;
    r.kontrahent = kontrahent;
    r.konto = konto;
    ASSERT_TRUE(transfers::append_batch_row(r));
  };
  row("     1", "11111111111111111111111111");
  row("     2", "");
  row("     1", "22222222222222222222222222");
  row("    11", "33333333333333333333333333");
  // The table is moved off its last record so the test can check that czy_byl puts the position
  // back where it found it.
  db::find_area("tymczas")->go_to(2);
  std::string konto = "before";
  // Counterparty "     1" has two rows with accounts, and the later one, 2222..., is the one
  // returned through konto.
  EXPECT_TRUE(transfers::czy_byl("     1", konto));  // the last row with an account wins
  EXPECT_EQ(rt::TRIM(konto), "22222222222222222222222222");
  konto = "before";
  EXPECT_FALSE(transfers::czy_byl("     2", konto));  // a row without an account is no choice
  // "    1" has one space fewer than the stored "     1", so it matches nothing; on every miss
  // konto keeps its old value.
  EXPECT_FALSE(transfers::czy_byl("    1", konto));   // the number compared exactly
  EXPECT_EQ(konto, "before");
  EXPECT_EQ(db::find_area("tymczas")->recno(), 2u);
  EXPECT_TRUE(transfers::close_przel("P1"));
}

}  // namespace

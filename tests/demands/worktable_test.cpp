// The demand work table: its life (created exclusively, erased whole), the rows made from
// marked entries and their order, the counterparty lookups.
#include "demands/worktable.h"

#include "demands_fixture.h"
#include "platform/db/dblib.h"
#include "platform/db/fileio.h"
#include "platform/db/unit.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/entries/delm_tmp.h"
#include "platform/term/terminal.h"
#include "tests/support/child.h"

namespace demtest {
namespace {

// No setup of its own: each test creates its counterparties and entries and opens the tables it
// needs.
class WorkTableTest : public DemandsTest {};

// street_line joins street, house number and flat number with their blanks trimmed. The flat
// follows a backslash and is left out when blank. A 43-character street already fills the line, so
// the numbers are dropped.
TEST_F(WorkTableTest, StreetLines) {
  struct {
    const char *ulica, *nr_d, *nr_m, *want;
  } cases[] = {
      {"Dluga   ", "12a ", "3  ", "Dluga 12a\\3"},
      {"Dluga", "12", "   ", "Dluga 12"},
      {"Aleja Trzech Wieszczow i Wielu Innych Ludzi", "123", "45",
       "Aleja Trzech Wieszczow i Wielu Innych Ludzi"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(demands::street_line(c.ulica, c.nr_d, c.nr_m), c.want) << c.want;
  // This street is 44 characters long and is cut to 43.
  EXPECT_EQ(demands::street_line("Ulica Bardzo Dluga Nazwa Do Przyciecia Tutaj", "7", "").size(),
            43u);
}

// The entries are created in the order B/2, A/9, B/1, A/1 and passed in that order. The rows still
// come sorted by counterparty, then currency (EUR before PLN), then document number. Entries owing
// 0.00 and -1.00 still get rows.
TEST_F(WorkTableTest, RowsComeByCounterpartyCurrencyAndDocumentWhateverTheMarkOrder) {
  kontr("     2", "BETA", "Beta", "Polna", "1", "2");
  kontr("     1", "ALFA", "Alfa", "Dluga", "7");
  const uint32_t b2 = entry("s", "     2", "Fv ", "B/2", "20.00", "20.00", day(2), day(9));
  const uint32_t a_eur = entry("s", "     1", "Fv ", "A/9", "5.00", "5.00", day(1), day(9), "EUR");
  const uint32_t b1 = entry("s", "     2", "Fv ", "B/1", "10.00", "0.00", day(1), day(9));
  const uint32_t a_pln = entry("s", "     1", "Fv ", "A/1", "7.00", "-1.00", day(1), day(9));
  ASSERT_TRUE(db::_OPEN_SET("DELMOTA | KONTRAHE", "SS"));
  ASSERT_TRUE(demands::open_wezw("WEZTEST"));
  EXPECT_TRUE(demands::rob_r_w({b2, a_eur, b1, a_pln}));
  db::WorkArea* t = db::find_area("tymczas");
  t->go_top();
  std::vector<std::string> got;
  // Each row shows counterparty, currency, document number, amount owed, street line and the
  // DELMOTA record number it came from.
  for (; !t->eof(); t->skip())
    got.push_back(t->get("kontrahent").text() + t->get("waluta").text() +
                  rt::TRIM(t->get("nr_dowodu").text()) + " " +
                  rt::STR(t->get("kwota").num(), 5, 2) + " " + rt::TRIM(t->get("ulica").text()) +
                  " " + rt::STR(t->get("rekord").num()));
  EXPECT_EQ(
      got,
      (std::vector<std::string>{
          "     1EURA/9  5.00 Dluga 7 " + rt::STR(rt::Decimal(static_cast<long long>(a_eur))),
          "     1PLNA/1 -1.00 Dluga 7 " + rt::STR(rt::Decimal(static_cast<long long>(a_pln))),
          "     2PLNB/1  0.00 Polna 1\\2 " + rt::STR(rt::Decimal(static_cast<long long>(b1))),
          "     2PLNB/2 20.00 Polna 1\\2 " + rt::STR(rt::Decimal(static_cast<long long>(b2)))}));
  // Closing erases the work table and its files, so the next test can open WEZTEST again.
  EXPECT_TRUE(demands::close_wezw("WEZTEST"));
}

TEST_F(WorkTableTest, AMissingCounterpartyIsToldAndTheOthersStillCome) {
  kontr("     1", "ALFA", "Alfa");
  const uint32_t ok = entry("s", "     1", "Fv ", "A/1", "7.00", "7.00", day(1), day(9));
  const uint32_t lost = entry("s", "     9", "Fv ", "X/1", "7.00", "7.00", day(1), day(9));
  ASSERT_TRUE(db::_OPEN_SET("DELMOTA | KONTRAHE", "SS"));
  ASSERT_TRUE(demands::open_wezw("WEZTEST"));
  // An empty list of entries succeeds and leaves the table empty.
  EXPECT_TRUE(demands::rob_r_w({}));
  // Key 13 answers the message about counterparty "     9". The entry of "     1" still gets its
  // row, and the call reports false.
  vb().push_keys({13});
  EXPECT_FALSE(demands::rob_r_w({lost, ok}));
  EXPECT_EQ(db::find_area("tymczas")->lastrec(), 1u);
  // No key is left over, so the message came up exactly once.
  EXPECT_EQ(vb().keys_left(), 0u);
}

// X/1 was marked while another workstation was saving it; that workstation died before the
// entry was whole. The key that starts the printing rolls it back, and it gets no demand.
TEST_F(WorkTableTest, AnEntryOfADeadProgramGetsNoDemand) {
  kontr("     1", "ALFA", "Alfa");
  const uint32_t ok = entry("s", "     1", "Fv ", "A/1", "7.00", "7.00", day(1), day(9));
  ASSERT_TRUE(db::_OPEN_SET("DELMOTA | KONTRAHE", "SS"));
  uint32_t dead_entry = 0;
  // The child opens its own tables, starts a unit and adds X/1, then kills itself before the unit
  // ends, so the entry is left unfinished on disk.
  const testing_support::ChildEnd dead = testing_support::run_child([&]() -> bool {
    db::close_all_areas();
    if (!db::_OPEN_SET("DELMOTA | KONTRAHE", "SS")) return false;
    db::Unit unit(db::PRZEDS_PATH());
    entry("s", "     1", "Fv ", "X/1", "9.00", "9.00", day(1), day(9));
    db::io::kill_self();
  });
  ASSERT_EQ(dead.status, 100 + SIGKILL);
  // The unfinished entry is the record right after A/1.
  dead_entry = db::find_area("DELMOTA")->lastrec();
  ASSERT_EQ(dead_entry, ok + 1);
  ASSERT_TRUE(demands::open_wezw("WEZTEST"));
  vb().push_keys({13});
  ASSERT_EQ(term::INKEY(), 13);  // the key that starts the printing
  // Both entries are passed, but only A/1 gets a row, because the unfinished X/1 was rolled back.
  EXPECT_TRUE(demands::rob_r_w({ok, dead_entry}));
  db::WorkArea* t = db::find_area("tymczas");
  ASSERT_EQ(t->lastrec(), 1u);
  t->go_top();
  EXPECT_EQ(rt::TRIM(t->get("nr_dowodu").text()), "A/1");
  EXPECT_TRUE(demands::close_wezw("WEZTEST"));
}

TEST_F(WorkTableTest, CloseErasesBothFilesAndANewOpenReplacesALeftover) {
  // A leftover file under the work table's name is replaced by the next open, not reused.
  write_file("WEZTEST.dbf", "stale");
  ASSERT_TRUE(demands::open_wezw("WEZTEST"));
  // The work table opens with its first order active.
  EXPECT_EQ(db::find_area("tymczas")->order(), 1);
  EXPECT_TRUE(exists("WEZTEST.dbf") || exists("weztest.dbf"));
  EXPECT_TRUE(demands::close_wezw("WEZTEST"));
  EXPECT_EQ(db::find_area("tymczas"), nullptr);
  // After closing, no file whose upper-cased name starts with WEZTEST is left in the data
  // directory, whatever case it was created in.
  for (const auto& e : std::filesystem::directory_iterator(data_->root()))
    EXPECT_EQ(rt::UPPER(e.path().filename().string()).rfind("WEZTEST", 0), std::string::npos)
        << e.path();
}

// Field 1 gives the short name padded to 10 and field 2 the full name padded to 70. An unknown
// counterparty gives blanks of the same width, and any other field number gives an empty string.
TEST_F(WorkTableTest, CounterpartyNamesKeepTheTableWhereItWas) {
  kontr("     1", "ALFA", "Alfa");
  kontr("     2", "BETA", "Beta");
  ASSERT_TRUE(db::_OPEN_SET("KONTRAHE", "S"));
  db::WorkArea* k = db::find_area("KONTRAHE");
  // The lookup must leave KONTRAHE on order 2 and record 2, as the last two checks show.
  k->set_order(2);
  k->go_to(2);
  EXPECT_EQ(suite::dane_kontrahenta("     1", 1), rt::PADR("ALFA", 10));
  EXPECT_EQ(suite::dane_kontrahenta("     1", 2), rt::PADR("Alfa", 70));
  EXPECT_EQ(suite::dane_kontrahenta("     7", 1), std::string(10, ' '));
  EXPECT_EQ(suite::dane_kontrahenta("     7", 2), std::string(70, ' '));
  EXPECT_EQ(suite::dane_kontrahenta("     1", 3), "");
  EXPECT_EQ(k->order(), 2);
  EXPECT_EQ(k->recno(), 2u);
}

}  // namespace
}  // namespace demtest

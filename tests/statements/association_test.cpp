// Association by hand: the six-account check, replacing an association, the removal count,
// and the short name shown for a line.
#include "statements/association.h"

#include <gtest/gtest.h>

#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "tests/support/datadir_fixture.h"

namespace statements {
namespace {

// Two counterparties of company "01 ": FOUR (000001) holds four stored accounts, PL10, 11, 12 and
// 13, and SIX (000002) fills all six fields, 20 to 24 and PL25.
class AssociationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dd_.add("KONTRAHE", {{"przeds", "01 "},
                         {"kontrahent", "000001"},
                         {"skrot", "FOUR"},
                         {"konto", "PL10"},
                         {"konto1", "11"},
                         {"konto3", "12"},
                         {"konto5", "13"}});
    dd_.add("KONTRAHE", {{"przeds", "01 "},
                         {"kontrahent", "000002"},
                         {"skrot", "SIX"},
                         {"konto", "20"},
                         {"konto1", "21"},
                         {"konto2", "22"},
                         {"konto3", "23"},
                         {"konto4", "24"},
                         {"konto5", "PL25"}});
  }
  // Appends an imported line to book B1 under the given statement number and returns its record
  // number; an empty kontr leaves the line unassociated.
  uint32_t line(const char* numer, const char* acc, const char* kontr = "") {
    return dd_.add("WYC_B_PO", {{"przeds", "01 "},
                                {"zaklad", "01"},
                                {"numer_ks", "B1"},
                                {"numer", numer},
                                {"nr_rach", acc},
                                {"kontrahent", kontr}});
  }
  // Runs the check with the cursor on recno, then asserts the cursor is still there, so the check
  // must put the lines area back where it found it.
  Lines check(uint32_t recno, const char* nr) {
    db::WorkArea& w = dd_.open("WYC_B_PO");
    w.go_to(recno);
    Lines l = spr_ilekont(w, dd_.open("KONTRAHE"), st_, nr);
    EXPECT_EQ(w.recno(), recno);
    return l;
  }
  testing_support::DataDir dd_;
  StatementRef st_{"01", "01", "B1", "S1"};
};

// FOUR counts its four stored accounts plus 30 and 31 from its own S1 lines, which makes six, so a
// seventh account is refused. PL31 matches 31 without the prefix. For SIX, a blank account passes,
// 25 matches PL25, and "PL 2-3" matches 23 once the prefix, blank and dash are dropped.
TEST_F(AssociationTest, SixAccountCheck) {
  line("S1", "30", "000001");
  line("S1", "31", "000001");
  line("S2", "40", "000001");  // another statement does not count
  line("S1", "", "000001");    // a blank account is no account
  uint32_t seventh = line("S1", "32");
  uint32_t known = line("S1", "PL31");
  uint32_t blank = line("S1", "  ");
  uint32_t other_form = line("S1", "25");
  uint32_t written_apart = line("S1", "PL 2-3");
  uint32_t new_for_six = line("S1", "26");

  Lines refused = check(seventh, "000001");
  // A refusal comes back as six message lines, the first naming the counterparty by its short
  // name.
  ASSERT_EQ(refused.size(), 6u);
  EXPECT_EQ(refused[0], rt::_P("Przypisanie kontrahenta FOUR do operacji bankowej"));
  EXPECT_TRUE(check(known, "000001").empty());
  EXPECT_TRUE(check(blank, "000002").empty());
  EXPECT_TRUE(check(other_form, "000002").empty());
  EXPECT_TRUE(check(written_apart, "000002").empty());
  EXPECT_EQ(check(new_for_six, "000002").size(), 6u);
  EXPECT_EQ(check(new_for_six, "000777"),
            Lines{rt::_P("Brak kontrahenta o numerze wewne`trznym 000777 w bazie")});
  // The statement's own account (a bank's fee line) takes no place, written either way.
  st_.nr_rach = "PL 77 1234";
  const uint32_t fee = line("S1", "771234");
  EXPECT_TRUE(check(fee, "000002").empty());
  line("S1", "PL771234", "000001");
  EXPECT_TRUE(check(fee, "000001").empty());
}

// Associating with SIX: a (20) and c (21) are accounts SIX already holds, so they change, while b
// (99) would be a seventh and is refused once through the callback.
TEST_F(AssociationTest, AssociateReplaceAndRemove) {
  uint32_t a = line("S1", "20", "000001");
  uint32_t b = line("S1", "99");
  uint32_t c = line("S1", "21");
  db::WorkArea& w = dd_.open("WYC_B_PO");
  db::WorkArea& k = dd_.open("KONTRAHE");
  int refusals = 0;
  AssociationCount n =
      associate_lines(w, k, st_, "000002", {a, b, c}, [&](const Lines&) { ++refusals; });
  EXPECT_EQ(n.visited, 3);
  EXPECT_EQ(n.changed, 2);
  EXPECT_EQ(refusals, 1);
  w.go_to(a);
  EXPECT_EQ(w.get("kontrahent").text(), "000002");
  EXPECT_EQ(rt::TRIM(kontr_przyp(w, k, "01")), "SIX");
  w.go_to(b);
  // An unassociated line gets a short name of ten blanks.
  EXPECT_EQ(kontr_przyp(w, k, "01"), rt::SPACE(10));

  std::vector<uint32_t> all = statement_lines(w, st_);
  ASSERT_EQ(all.size(), 3u);
  AssociationCount r = remove_associations(w, all);
  EXPECT_EQ(r.visited, 3);
  EXPECT_EQ(r.changed, 2);  // only the lines that had a counterparty
  for (uint32_t x : all) {
    w.go_to(x);
    EXPECT_EQ(rt::TRIM(w.get("kontrahent").text()), "");
  }
}

// A line deleted after the list showed it (its statement deleted, or its import taken back with
// a dead program's change) is neither associated nor cleared under its lock.
TEST_F(AssociationTest, ALineGoneUnderItsLockIsLeftAlone) {
  const uint32_t gone = line("S1", "20", "000001");
  db::WorkArea& w = dd_.open("WYC_B_PO");
  db::WorkArea& k = dd_.open("KONTRAHE");
  // The record is deleted under its own lock, so both calls find it gone. Neither counts it as
  // changed, and its old counterparty 000001 stays in the deleted row.
  w.go_to(gone);
  ASSERT_TRUE(w.lock_record());
  w.delete_record();
  w.unlock();
  EXPECT_EQ(associate_lines(w, k, st_, "000002", {gone}, {}).changed, 0);
  EXPECT_EQ(remove_associations(w, {gone}).changed, 0);
  w.go_to(gone);
  EXPECT_EQ(w.get("kontrahent").text(), "000001");
}

}  // namespace
}  // namespace statements

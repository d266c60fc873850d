// The state of many entries asked inside one long walk, answered from the walk's copies of the
// payment rows and of the keys that name a base: the same amounts and lists as the searches
// give, and a row that another process writes during the walk shows from the next entry on.
#include "settlement/walk_copies.h"

#include <sstream>

#include "platform/db/lookup_cache.h"
#include "settlement/settlement.h"
#include "settlement_fixture.h"
#include "tests/support/child.h"

namespace {

using namespace settest;
using settlement::Daj_stan;
using settlement::LinkedPayments;
using settlement::RelatedKeys;

// The state on the 10th and its list of later events, as one text.
std::string state_of(db::WorkArea& delm, uint32_t rec) {
  delm.go_to(rec);
  std::vector<suite::ZdarzenieZapl> lista;
  std::ostringstream out;
  out << Daj_stan(day(10), &lista, true).to_string();
  for (const auto& e : lista)
    out << " | " << rt::DTOS(e.data) << " " << e.kwota.to_string() << " " << e.symbol
        << rt::TRIM(e.numer) << (e.data_dok.empty() ? "" : " " + rt::DTOS(e.data_dok));
  return out.str();
}

class WalkCopiesTest : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    open_set();
    entries = {entry("Fv ", "1", "1000.00", day(1), "1"), entry("Fv ", "2", "500.00", day(2), "2"),
               entry("Fz ", "3", "700.00", day(3), "3", "z"),
               entry("Fv ", "4", "800.00", day(4), "4"),
               entry("Fv ", "5", "900.00", day(12), "5")};  // dated after the state date
    // The rows lie out of the link order: the copy sorts them, equal links in record order.
    payment("Fz ", "3", "100.00", day(7), "3", "z");
    payment("Fv ", "1", "300.00", day(5), "1");
    payment("Fv ", "1", "200.00", day(12), "1");  // after the state date: listed in row order
    payment("Fv ", "1", "5.00", day(11), "1");
    payment("Po ", "1", "50.00", day(6), "1");   // a prepayment row: not counted
    payment("Xx ", "1", "70.00", day(6), "1");   // an unknown type: not counted
    payment("Fv ", "1", "10.00", day(10), "1");  // on the state date: counted
    const uint32_t gone = payment("Fv ", "1", "400.00", day(3), "1");
    db::WorkArea& plat = open("PLATNOSC");
    plat.go_to(gone);
    EXPECT_TRUE(plat.lock_record(gone));
    plat.delete_record();
    plat.unlock();
    correction("Kr ", "K1", "-100.00", day(5), "6", "Fv ", "2");
    payment("Kr ", "K1", "-20.00", day(6), "6");
    correction("Kr ", "K2", "-40.00", day(12), "7", "Fv ", "2");  // after the date: listed
    // Another enterprise's row with the same link belongs to another entry.
    add("PLATNOSC", {{"przeds", "02 "},
                     {"zaklad", "01"},
                     {"oper_kier", "s"},
                     {"kontrahent", "     1"},
                     {"dokument", "Fv "},
                     {"nr_dowodu", "4"},
                     {"waluta", "PLN"},
                     {"kwota", dec("999.00")},
                     {"data_zapl", day(2)},
                     {"delm_odn", rt::PADL("4", 6)}});
    for (uint32_t rec : entries) expected.push_back(state_of(open("DELMOTA"), rec));
  }

  // Asks the state of every entry `rounds` times, each answer checked against the searches'.
  void ask_all(int rounds) {
    db::WorkArea& delm = open("DELMOTA");
    for (int r = 0; r < rounds; ++r)
      for (size_t i = 0; i < entries.size(); ++i)
        ASSERT_EQ(state_of(delm, entries[i]), expected[i]) << "entry " << i << ", round " << r;
  }

  std::vector<uint32_t> entries;
  std::vector<std::string> expected;
};

TEST_F(WalkCopiesTest, ManyEntriesOfAWalkAreAnsweredAsTheSearchesAnswer) {
  ASSERT_EQ(expected[0], "690.00 | 20260312 200.00  | 20260311 5.00 ");
  ASSERT_EQ(expected[1], "420.00 | 20260312 40.00 Kr K2 20260312");
  ASSERT_EQ(expected[2], "600.00");
  ASSERT_EQ(expected[3], "800.00");
  ASSERT_EQ(expected[4], "0.00");
  db::WalkScope walk(1000);
  ask_all(3);
  EXPECT_TRUE(LinkedPayments::of_walk()->held());
  EXPECT_TRUE(RelatedKeys::of_walk()->held());
}

TEST_F(WalkCopiesTest, AnotherProcessWritingDuringTheWalkShowsAtTheNextEntry) {
  const std::string plat_path = open("PLATNOSC").path(), delm_path = open("DELMOTA").path();
  db::WalkScope walk(1000);
  ask_all(2);
  ASSERT_TRUE(LinkedPayments::of_walk()->held());
  ASSERT_TRUE(RelatedKeys::of_walk()->held());
  // Entry 4 is paid 100.00 and corrected by -50.00 on another workstation.
  ASSERT_TRUE(testing_support::in_another_process([&] {
    db::WorkArea& p = db::open_area(plat_path, "P_OTHER");
    if (!p.append_blank()) return false;
    for (const auto& [f, v] :
         std::vector<std::pair<const char*, rt::Value>>{{"przeds", rt::Value("01 ")},
                                                        {"zaklad", rt::Value("01")},
                                                        {"oper_kier", rt::Value("s")},
                                                        {"kontrahent", rt::Value("     1")},
                                                        {"dokument", rt::Value("Fv ")},
                                                        {"nr_dowodu", rt::Value("4")},
                                                        {"waluta", rt::Value("PLN")},
                                                        {"kwota", rt::Value(dec("100.00"))},
                                                        {"data_zapl", rt::Value(day(5))},
                                                        {"delm_odn", rt::Value(rt::PADL("4", 6))}})
      p.put(f, v);
    p.unlock();
    db::WorkArea& d = db::open_area(delm_path, "D_OTHER");
    if (!d.append_blank()) return false;
    for (const auto& [f, v] :
         std::vector<std::pair<const char*, rt::Value>>{{"przeds", rt::Value("01 ")},
                                                        {"zaklad", rt::Value("01")},
                                                        {"oper_kier", rt::Value("s")},
                                                        {"kontrahent", rt::Value("     1")},
                                                        {"dokument", rt::Value("Kr ")},
                                                        {"nr_dowodu", rt::Value("K3")},
                                                        {"waluta", rt::Value("PLN")},
                                                        {"wartosc", rt::Value(dec("-50.00"))},
                                                        {"data_dok", rt::Value(day(6))},
                                                        {"delm_odn", rt::Value(rt::PADL("8", 6))},
                                                        {"dokument_r", rt::Value("Fv ")},
                                                        {"nr_dow_r", rt::Value("4")}})
      d.put(f, v);
    d.unlock();
    return true;
  }));
  EXPECT_EQ(state_of(open("DELMOTA"), entries[3]), "650.00");
  EXPECT_FALSE(LinkedPayments::of_walk()->held());
  EXPECT_FALSE(RelatedKeys::of_walk()->held());
  // Read again after as many entries as a quarter of the rows (64 at least), the copies hold
  // the new rows too.
  expected[3] = "650.00";
  ask_all(2);
  EXPECT_FALSE(LinkedPayments::of_walk()->held());
  ask_all(16);
  EXPECT_TRUE(LinkedPayments::of_walk()->held());
  EXPECT_TRUE(RelatedKeys::of_walk()->held());
}

TEST_F(WalkCopiesTest, AnOldCopyIsReadAgainAtOnce) {
  db::WorkArea& delm = open("DELMOTA");
  db::WalkScope walk(1000);
  EXPECT_EQ(state_of(delm, entries[0]), expected[0]);
  EXPECT_TRUE(LinkedPayments::of_walk()->held());
  EXPECT_TRUE(RelatedKeys::of_walk()->held());
  // Older than the trust, however long the readings take on a busy machine.
  struct ShiftBack {
    ShiftBack() { db::TableStamp::shift_clock_ms(60000); }
    ~ShiftBack() { db::TableStamp::shift_clock_ms(-60000); }
  } shifted;
  EXPECT_EQ(state_of(delm, entries[1]), expected[1]);
  EXPECT_TRUE(LinkedPayments::of_walk()->held());
  EXPECT_TRUE(RelatedKeys::of_walk()->held());
  ask_all(2);
}

// A walk that did not say its length, or said too few rows, keeps no copy however many
// entries it asks about.
TEST_F(WalkCopiesTest, OnlyAWalkThatSaysItIsLongKeepsCopies) {
  for (const uint64_t rows : {uint64_t{0}, uint64_t{63}}) {
    db::WalkScope walk(rows);
    ask_all(20);
    EXPECT_FALSE(LinkedPayments::of_walk()->held()) << rows;
    EXPECT_FALSE(RelatedKeys::of_walk()->held()) << rows;
  }
}

TEST_F(WalkCopiesTest, NothingIsKeptOutsideAWalk) {
  ask_all(20);
  EXPECT_EQ(LinkedPayments::of_walk(), nullptr);
  EXPECT_EQ(RelatedKeys::of_walk(), nullptr);
}

}  // namespace

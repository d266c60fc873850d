// The state of a settlement as of a date and the dated list of a document: the edge cases of
// eligibility, the state date itself, corrections before and after it, interest symbols and
// prepayment rows; the areas as they were afterwards.
#include "settlement/settlement.h"
#include "settlement_fixture.h"

namespace {

using namespace settest;
using settlement::Daj_stan;
using suite::ZdarzenieZapl;

class StanTest : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    open_set();
  }
  // The state of entry `rec` as of `when`, with the list.
  rt::Decimal stan(uint32_t rec, rt::Date when, std::vector<ZdarzenieZapl>* l, bool kor = true) {
    at(rec);
    return Daj_stan(when, l, kor);
  }
};

TEST_F(StanTest, PaymentsBeforeCountAndLaterOnesAreListed) {
  const uint32_t e = entry("Fv ", "1", "1000.00", day(1), "1");
  payment("Fv ", "1", "300.00", day(5), "1");
  payment("Fv ", "1", "100.00", day(10), "1");  // on the state date: counted
  payment("Fv ", "1", "200.00", day(11), "1");  // a day later: listed
  payment("Po ", "1", "50.00", day(6), "1");    // prepayment row: ignored
  payment("Xx ", "1", "70.00", day(6), "1");    // type unknown: ignored
  std::vector<ZdarzenieZapl> l{{day(1), dec("9"), "", "", {}}};
  EXPECT_EQ(stan(e, day(10), &l), dec("600.00"));
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].data, day(11));
  EXPECT_EQ(l[0].kwota, dec("200.00"));
  EXPECT_EQ(l[0].symbol, "");
  EXPECT_TRUE(l[0].data_dok.empty());
  payment("Fv ", "1", "900.00", day(9), "1");
  EXPECT_EQ(stan(e, day(10), &l), dec("-300.00"));  // overpaid
}

TEST_F(StanTest, EntriesThatAreNotExaminedGiveNothing) {
  struct Case {
    const char* name;
    uint32_t rec;
  };
  const Case cases[] = {
      {"dated after the state date", entry("Fv ", "2", "100.00", day(11), "2")},
      {"without a link", entry("Fv ", "3", "100.00", day(1), "")},
      {"type of neither side", entry("Ti ", "4", "100.00", day(1), "4")},
      {"payment document", entry("Kp ", "5", "100.00", day(1), "5")},
      {"type unknown", entry("Qq ", "6", "100.00", day(1), "6")},
      {"a negative correction of a document that stands",
       correction("Kr ", "7", "-100.00", day(1), "7", "Fv ", "X")},
  };
  entry("Fv ", "X", "100.00", day(1), "8");
  for (const auto& c : cases) {
    payment("Fv ", "2", "10.00", day(12), "2");
    std::vector<ZdarzenieZapl> l{{day(1), dec("9"), "", "", {}}};
    EXPECT_EQ(stan(c.rec, day(10), &l), dec("0")) << c.name;
    EXPECT_TRUE(l.empty()) << c.name;
  }
}

TEST_F(StanTest, CorrectionsCountOnTheirDocument) {
  const uint32_t e = entry("Fv ", "1", "1000.00", day(1), "1");
  correction("Kr ", "K1", "-100.00", day(5), "2", "Fv ", "1");  // before: lowers
  correction("Kr ", "K2", "-40.00", day(12), "3", "Fv ", "1");  // after: listed
  correction("Kr ", "K3", "25.00", day(4), "4", "Fv ", "1");    // positive, before: raises
  correction("Kr ", "K4", "60.00", day(14), "5", "Fv ", "1");   // positive, after: nothing
  correction("Oo ", "O1", "-500.00", day(3), "6", "Fv ", "1");  // interest symbol: skipped
  payment("Kr ", "K1", "-50.00", day(13), "2");                 // correction's payment after
  payment("Kr ", "K2", "-20.00", day(6), "3");                  // and before
  payment("Oo ", "O1", "-500.00", day(3), "6");
  std::vector<ZdarzenieZapl> l;
  EXPECT_EQ(stan(e, day(10), &l), dec("945.00"));
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].kwota, dec("50.00"));
  EXPECT_EQ(l[0].symbol, "Kr ");
  EXPECT_EQ(rt::TRIM(l[0].numer), "K1");
  EXPECT_EQ(l[0].data_dok, day(5));
  EXPECT_EQ(l[1].data, day(12));
  EXPECT_EQ(l[1].kwota, dec("40.00"));
  // Without corrections only the entry's own rows count.
  EXPECT_EQ(stan(e, day(10), &l, false), dec("1000.00"));
  EXPECT_TRUE(l.empty());
  // A positive correction is an entry of its own too.
  at(e);
  db::WorkArea& d = open("DELMOTA");
  d.set_order(1);
  ASSERT_TRUE(d.seek(rt::Value(settlement::klucz_delm1("s", "Kr ", "K3"))));
  EXPECT_EQ(Daj_stan(day(10), nullptr, true), dec("25.00"));
}

// A correction of -273.12 to an invoice of 8 166.63 paid in full counts on the invoice while
// the invoice stands (-273.12 owed back on the invoice, 0 on the correction); once the invoice
// is gone (removed by a run or deleted), the correction counts on its own: -273.12.
TEST_F(StanTest, ACorrectionWhoseBaseIsGoneCountsOnItsOwn) {
  const uint32_t fv = entry("Fv ", "FV/67/2026", "8166.63", day(2), "1");
  payment("Fv ", "FV/67/2026", "8166.63", day(5), "1");
  const uint32_t kr = correction("Kr ", "KS/13/2026", "-273.12", day(4), "2", "Fv ", "FV/67/2026");
  std::vector<ZdarzenieZapl> l;
  EXPECT_EQ(stan(fv, day(10), &l), dec("-273.12"));
  EXPECT_EQ(stan(kr, day(10), &l), dec("0.00"));
  db::WorkArea& d = at(fv);
  ASSERT_TRUE(d.lock_record(fv));
  d.delete_record();
  d.unlock();
  EXPECT_EQ(stan(kr, day(10), &l), dec("-273.12"));
  EXPECT_EQ(stan(kr, day(3), &l), dec("0.00"));  // dated after the state date
}

TEST_F(StanTest, AreasAreLeftAsTheyWere) {
  const uint32_t e = entry("Fv ", "1", "1000.00", day(1), "1");
  correction("Kr ", "K1", "-100.00", day(5), "2", "Fv ", "1");
  const uint32_t p = payment("Fv ", "1", "300.00", day(5), "1");
  db::WorkArea& plat = open("PLATNOSC");
  plat.set_order(3);
  plat.go_to(p);
  db::WorkArea& d = at(e);
  d.set_order(5);
  db::select_area("KONTRAHE");
  EXPECT_EQ(Daj_stan(day(10), nullptr, true), dec("600.00"));
  EXPECT_EQ(d.order(), 5);
  EXPECT_EQ(d.recno(), e);
  EXPECT_EQ(plat.order(), 3);
  EXPECT_EQ(plat.recno(), p);
  EXPECT_EQ(db::selected_area()->alias(), "KONTRAHE");
}

TEST_F(StanTest, DatedListOfADocumentIsSortedAndStopsAtTheOtherDirection) {
  entry("Fv ", "1", "1000.00", day(1), "1");
  correction("Kr ", "K1", "-100.00", day(8), "2", "Fv ", "1");
  correction("Oo ", "O1", "-100.00", day(2), "3", "Fv ", "1");
  payment("Fv ", "1", "300.00", day(9), "1");
  payment("Fv ", "1", "200.00", day(3), "1");
  payment("Kr ", "K1", "-30.00", day(4), "2");
  payment("Fv ", "1", "999.00", day(1), "9", "z");  // another direction, same symbol and number
  rt::Array l = settlement::ust_l_zapl("Fv ", "1", "     1", "s");
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0].array()->size(), 2u);
  EXPECT_EQ(l[0].array()->at(0).date(), day(3));
  EXPECT_EQ(l[1].array()->at(1).num(), dec("30.00"));
  EXPECT_EQ(l[1].array()->at(2).text(), "Kr ");
  EXPECT_EQ(l[2].array()->at(1).num(), dec("100.00"));
  EXPECT_EQ(l[3].array()->at(0).date(), day(9));
  EXPECT_TRUE(settlement::ust_l_zapl("Fv ", "none", "     1", "s").empty());
}

}  // namespace

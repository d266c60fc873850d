// The suite's services by name, as payment entry and the interest notes call them: the book and
// ledger postings and the interest of one document with its by-reference results.
#include "platform/rt/expr.h"
#include "settlement/settlement.h"
#include "settlement_fixture.h"

namespace {

using namespace settest;

// Registers the procedures by name so that rt::call_procedure finds them. It also adds one
// interest-rate row (table USTAWOWE, rate 10.00 from 9.10.2025), which the interest calculation
// reads.
class UslugiTest : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    settlement::register_procedures();
    open_set();
    add("ODSETKI",
        {{"tabela", "USTAWOWE"}, {"data_od", day(9, 10, 2025)}, {"stopa", dec("10.00")}});
  }
  // The arguments are passed by non-const reference so that a procedure can write its results back
  // into them.
  static rt::Value call(const char* name, std::vector<rt::Value>& a) {
    return rt::call_procedure(name, a);
  }
};

TEST_F(UslugiTest, PostingsByName) {
  std::vector<rt::Value> k{day(2), "Oo ", "7", "     1", "Odsetki", "", 7, dec("3.83"), 0, 0};
  // A posting of 3.83 returns 1, and the KSIEGA area then holds that amount.
  EXPECT_EQ(call("KSIEGUJ", k).num(), rt::Decimal(1));
  db::WorkArea& ks = open("KSIEGA");
  EXPECT_EQ(ks.get("kwota").num(), dec("3.83"));
  std::vector<rt::Value> f{"",     "r", "     1", "7",   "Oo ", day(2),      "Oo ", "7",
                           day(2), 1,   1,        false, "01",  rt::Value(), "Nal"};
  EXPECT_TRUE(call("DO_EFKI", f).logical());
  std::vector<rt::Value> none;
  EXPECT_EQ(call("DAJ_SZCZ", none).text(), "");
  EXPECT_EQ(call("KNTSTGEN", none).array()->size(), 4u);
}

TEST_F(UslugiTest, InterestOfOneDocumentComesBackByReference) {
  // One payment of 400.00 on 10.03.2026, against a document of 1000.00 dated 01.03.2026 and
  // examined to 20.03.2026.
  rt::Array payments{rt::Value(rt::Array{day(10), dec("400.00"), "", "", rt::Date()})};
  std::vector<rt::Value> a{0,           0,           "Fv F/1", day(20), day(1), dec("1000.00"),
                           rt::Value(), rt::Value(), payments, 1,       "P",    rt::Value()};
  ASSERT_TRUE(call("DAJ_ODSETKI", a).logical());
  // Positions 6, 7 and 11 are written by the procedure; they start empty and come back filled.
  EXPECT_EQ(a[6].num(), dec("3.83"));
  EXPECT_EQ(a[7].num(), rt::Decimal(18));
  ASSERT_TRUE(a[11].is_array());
  EXPECT_EQ(a[11].array()->size(), 2u);
}

}  // namespace

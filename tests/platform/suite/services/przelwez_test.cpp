// Registering a transfer, demand or note: the row, its reference, and a failed append.
#include "platform/suite/transfers/przelwez.h"

#include "data/tables.h"
#include "platform/db/lockguard.h"
#include "suite_fixture.h"

namespace {

class AddPrzelTest : public SuiteScreenTest {
 protected:
  void SetUp() override {
    SuiteScreenTest::SetUp();
    open("PRZELWEZ");
  }
  suite::PrzelArgs transfer() {
    suite::PrzelArgs a;
    a.co = "1";
    a.oper_kier = "z";
    a.kontrahent = "     7";
    a.data = rt::Date::from_ymd(2026, 12, 14);
    a.wartosc = dec("1234.56");
    a.waluta = "PLN";
    a.tytulem = "FV -1/2026";
    a.split_pay = true;
    a.kw_podatku = dec("230.85");
    return a;
  }
};

TEST_F(AddPrzelTest, AppendsTheRowWithANewReferenceAndStaysOnIt) {
  add("PRZELWEZ", {{"odnosnik", "    41"}});
  ASSERT_TRUE(suite::ADD_PRZEL(transfer()));
  db::WorkArea& p = open("PRZELWEZ");
  EXPECT_EQ(p.get("odnosnik").text(), "    42");
  EXPECT_EQ(p.get("przeds").text(), "01 ");
  EXPECT_EQ(p.get("zaklad").text(), "01");
  EXPECT_EQ(p.get("co").text(), "1");
  EXPECT_EQ(p.get("oper_kier").text(), "z");
  EXPECT_EQ(p.get("kontrahent").text(), "     7");
  EXPECT_EQ(p.get("wartosc").num(), dec("1234.56"));
  EXPECT_EQ(rt::TRIM(p.get("tytulem").text()), "FV -1/2026");
  EXPECT_EQ(rt::TRIM(p.get("operator").text()), "KOWALSKI");
  EXPECT_TRUE(p.get("split_pay").logical());
  EXPECT_EQ(p.get("kw_podatku").num(), dec("230.85"));

  suite::PrzelArgs demand = transfer();
  demand.co = "2";
  demand.opis = "FV linia\r\n";
  ASSERT_TRUE(suite::ADD_PRZEL(demand));
  EXPECT_EQ(p.get("odnosnik").text(), "    43");
  EXPECT_EQ(p.get("opis").text(), "FV linia\r\n");
}

TEST_F(AddPrzelTest, ATableHeldElsewhereLeavesNoRowCurrent) {
  ASSERT_TRUE(suite::ADD_PRZEL(transfer()));
  db::WorkArea& p = open("PRZELWEZ");
  ASSERT_FALSE(p.eof());
  // Another workstation holds the table: the append cannot be had.
  db::WorkArea& q = db::open_area(data_->firm_dir() + "PRZELWEZ", "PRZEL_INNY");
  db::TableLock held(q, 0);
  ASSERT_TRUE(held.held());
  keys({13});
  EXPECT_FALSE(suite::ADD_PRZEL(transfer()));
  EXPECT_TRUE(p.eof());
  EXPECT_TRUE(shown("przelwez"));
}

// Another workstation holds a registered transfer under its record lock (a payment standing on a
// question): a new one is registered all the same, under the next reference.
TEST_F(AddPrzelTest, ATransferIsRegisteredWhileAnotherWorkstationHoldsAnother) {
  const uint32_t held = add("PRZELWEZ", {{"odnosnik", "    41"}});
  db::WorkArea& q = db::open_area(data_->firm_dir() + "PRZELWEZ", "PRZEL_INNY");
  ASSERT_TRUE(q.lock_record(held, 0));
  ASSERT_TRUE(suite::ADD_PRZEL(transfer()));
  EXPECT_EQ(open("PRZELWEZ").get("odnosnik").text(), "    42");
}

}  // namespace

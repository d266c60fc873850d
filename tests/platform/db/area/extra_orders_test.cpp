// Per-process orders built at run time: FOR and WHILE, numbering after the table's own,
// the related row current while building, progress and keys included, CLOSE_IND.
#include "area_fixture.h"

namespace db::testing {
namespace {

using rt::Value;

class ExtraOrderTest : public AreaTest {
 protected:
  void SetUp() override {
    AreaTest::SetUp();
    WorkArea& k = open_kontrahe();
    add_kontrah(k, "     1", "ZETA");
    add_kontrah(k, "     2", "ALFA");
    ASSERT_TRUE(k.set_order(1));
    WorkArea& a = open_delmota();
    fill(a, 8, "s");
    fill(a, 3, "z");
    a.go_to(4);
    ASSERT_TRUE(a.lock_record());
    a.delete_record();
    a.unlock();
    a.set_relation(k, "delmota->przeds + delmota->kontrahent");
  }
  std::string order_file(const std::string& letter) {
    return file(NAZWA_PROCESU() + letter + GIVE_EXT());
  }
};

TEST_F(ExtraOrderTest, ReportOrdersFollowTheRelatedRowAndNumberAfterOwnOrders) {
  WorkArea& a = *find_area("delmota");
  ASSERT_TRUE(select_area("DELMOTA"));
  int own = _INDEX_COUNT("DELMOTA");
  EXPECT_EQ(own, 11);
  EXPECT_EQ(CMXCOUNT(), own);
  const std::vector<std::pair<std::string, std::string>> orders = {
      {"7", "_PL(przeds + zaklad + oper_kier + kontrahe->skrot + dokument + nr_dowodu)"},
      {"8", "_PL(przeds + zaklad + oper_kier + kontrahe->nazwa + dokument + nr_dowodu)"},
      {"9", "_PL(przeds + zaklad + oper_kier + uwagi)"}};
  std::vector<uint64_t> included;
  for (size_t k = 0; k < orders.size(); ++k) {
    ASSERT_TRUE(a.set_order(1));
    ASSERT_TRUE(a.seek(Value("01 02s")));
    OrderBuild b;
    b.key_text = orders[k].second;
    b.for_text = "!deleted() .and. przeds + zaklad + oper_kier == '01 02s'";
    b.while_text = "przeds + zaklad + oper_kier == '01 02s'";
    b.progress_step = 1;
    b.progress = [&](uint64_t, uint64_t) {
      included.push_back(CMXKEYSINCLUDED());
      return true;
    };
    EXPECT_EQ(a.create_extra_order(order_file(orders[k].first), b), own + static_cast<int>(k) + 1);
  }
  EXPECT_EQ(CMXCOUNT(), own + 3);
  EXPECT_EQ(CMXKEYSINCLUDED(), 0u);
  ASSERT_FALSE(included.empty());
  EXPECT_TRUE(std::is_sorted(included.begin(), included.begin() + 8));
  EXPECT_EQ(included[7], 7u);  // seven rows visited (the deleted one unseen), then the last call
  // Order by short name: counterparty 2 (ALFA) first, then by symbol and number.
  ASSERT_TRUE(a.set_order(own + 1));
  a.go_top();
  EXPECT_EQ(a.get("NR_DOWODU").text().substr(0, 4), "N002");
  EXPECT_EQ(a.key_count(), 7u);
  std::vector<uint32_t> seen;
  for (a.go_top(); !a.eof(); a.skip(1)) seen.push_back(a.recno());
  EXPECT_EQ(seen, (std::vector<uint32_t>{2, 6, 8, 1, 3, 5, 7}));
  // CLOSE_IND closes only the extra orders; their files stay for the caller to erase.
  CLOSE_IND();
  EXPECT_EQ(CMXCOUNT(), own);
  EXPECT_EQ(a.order(), 0);
  for (const auto& o : orders) {
    EXPECT_TRUE(std::filesystem::exists(order_file(o.first)));
    erase_file(order_file(o.first));
    erase_file(order_file(o.first));  // a missing file is passed over
  }
}

TEST_F(ExtraOrderTest, NumericOrderWithWhileIsKeptCurrentAndCanBeStopped) {
  WorkArea& a = *find_area("delmota");
  ASSERT_TRUE(a.set_order(4));
  ASSERT_TRUE(a.seek(Value("01 02s")));
  OrderBuild b;
  b.key_text = "delmota->do_zaplaty";
  b.for_text = "!deleted()";
  b.while_text = "przeds + zaklad + oper_kier == '01 02s' .and. data_plat <= STOD('20260106')";
  int n = a.create_extra_order(order_file("R"), b);
  ASSERT_EQ(n, 12);
  ASSERT_TRUE(a.set_order(n));
  EXPECT_EQ(a.key_count(), 4u);  // rows 1, 2, 3, 5 (row 4 deleted)
  a.go_bottom();
  EXPECT_EQ(a.recno(), 5u);
  // A change in this process moves the row in the extra order too.
  a.go_to(1);
  ASSERT_TRUE(a.lock_record());
  a.put("DO_ZAPLATY", Value(rt::Decimal::parse("-12.50").value()));
  a.unlock();
  EXPECT_TRUE(a.seek(Value(rt::Decimal::parse("-12.5").value())));
  EXPECT_EQ(a.recno(), 1u);
  a.go_top();
  EXPECT_EQ(a.recno(), 1u);
  EXPECT_THROW(a.seek(Value("text")), rt::TypeError);
  // The file of an order is made new: a second build under its name replaces a leftover
  // only after the first is closed.
  a.close_extra_orders();
  erase_file(order_file("R"));
  // Stopped by its progress: no order, no file.
  b.progress_step = 1;
  b.progress = [](uint64_t done, uint64_t) { return done < 2; };
  ASSERT_TRUE(a.set_order(4));
  ASSERT_TRUE(a.seek(Value("01 02s")));
  EXPECT_EQ(a.create_extra_order(order_file("R"), b), 0);
  EXPECT_EQ(a.order_count(), 11);
  EXPECT_FALSE(std::filesystem::exists(order_file("R")));
}

}  // namespace
}  // namespace db::testing

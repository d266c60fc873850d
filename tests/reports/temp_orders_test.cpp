// The three per-process orders of the flat reports: built all at once on the first pick,
// only the rows of the enterprise, branch and direction, the table left where it stood, and
// the files erased by their owner on every way out.
#include "reports/temp_orders.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/rt/expr.h"
#include "platform/ui/progress.h"
#include "reports_fixture.h"

namespace reportstest {
namespace {

namespace fs = std::filesystem;

class TempOrdersTest : public ReportsTest {
 protected:
  TempOrdersTest() {
    counterparty("K1", "BETA", "Zeta sp.");
    counterparty("K2", "ALFA", "Omega sp.");
    entry("s", "K1", "FV ", "2", day(5, 3), "1.00", "PLN", {{"uwagi", rt::Value("b")}});
    entry("s", "K2", "FV ", "9", day(5, 3), "2.00", "PLN", {{"uwagi", rt::Value("c")}});
    entry("s", "K1", "FV ", "1", day(5, 3), "3.00", "PLN", {{"uwagi", rt::Value("a")}});
    entry("z", "K1", "FZ ", "1", day(5, 3), "4.00");  // another direction
    dir.add("DELMOTA", {{"przeds", rt::Value("01 ")},
                        {"zaklad", rt::Value("02")},
                        {"oper_kier", rt::Value("s")},
                        {"kontrahent", rt::Value("K2")},
                        {"dokument", rt::Value("FV ")},
                        {"nr_dowodu", rt::Value("5")}});
    const uint32_t gone = entry("s", "K2", "FV ", "0", day(5, 3), "5.00");
    open_set();
    db::WorkArea& d = dir.open("DELMOTA");
    d.go_to(gone);
    EXPECT_TRUE(d.lock_record());
    d.delete_record();
    d.unlock();
    dir.open("KONTRAHE").set_order(data::kKontraheByCode);
    d.set_relation(dir.open("KONTRAHE"), "przeds+kontrahent");
    own = d.own_order_count();
  }
  // Numbers of the rows in the order, as "dokument/nr".
  std::vector<std::string> walk(int order) {
    db::WorkArea& d = dir.open("DELMOTA");
    d.set_order(order);
    std::vector<std::string> rows;
    for (d.go_top(); !d.eof(); d.skip()) rows.push_back(rt::ALLTRIM(d.get("nr_dowodu").text()));
    return rows;
  }
  bool files_exist() {
    for (int k = 1; k <= 3; ++k)
      if (!fs::exists(reports::temp_order_path(true, k))) return false;
    return true;
  }
  int own = 0;
};

TEST_F(TempOrdersTest, FirstPickBuildsAllThreeSecondNothing) {
  {
    reports::TempOrders owner("DELMOTA");
    db::WorkArea& d = dir.open("DELMOTA");
    d.set_order(data::kDelmotaByDocDate);
    d.go_to(3);
    db::select_area("DELMOTA");
    EXPECT_EQ(reports::rob_ind(own + 2, "s", own), own + 2);
    EXPECT_EQ(d.order_count(), own + 3);
    EXPECT_EQ(d.order(), data::kDelmotaByDocDate);
    EXPECT_EQ(d.recno(), 3u);
    EXPECT_TRUE(files_exist());
    // By short name (ALFA first), then symbol and number; by name (Omega before Zeta); by
    // remarks. Deleted rows, payables and the other branch never enter.
    EXPECT_EQ(walk(own + 1), (std::vector<std::string>{"9", "1", "2"}));
    EXPECT_EQ(walk(own + 2), (std::vector<std::string>{"9", "1", "2"}));
    EXPECT_EQ(walk(own + 3), (std::vector<std::string>{"1", "2", "9"}));

    // A later pick builds nothing (a build would be refused its files, which exist): the
    // orders and the table's place stay.
    d.set_order(data::kDelmotaByDocDate);
    d.go_to(2);
    db::select_area("DELMOTA");
    EXPECT_EQ(reports::rob_ind(own + 1, "s", own), own + 1);
    EXPECT_EQ(d.order_count(), own + 3);
    EXPECT_EQ(d.recno(), 2u);
  }
  EXPECT_FALSE(fs::exists(reports::temp_order_path(true, 1)));
  EXPECT_FALSE(fs::exists(reports::temp_order_path(true, 3)));
  EXPECT_EQ(dir.open("DELMOTA").order_count(), own);
  EXPECT_EQ(dir.open("DELMOTA").order(), 1);
}

TEST_F(TempOrdersTest, FilesErasedAfterABreakAndWhenNoneWasBuilt) {
  EXPECT_THROW(
      {
        reports::TempOrders owner("DELMOTA");
        db::select_area("DELMOTA");
        reports::rob_ind(own + 1, "s", own);
        ASSERT_TRUE(files_exist());
        throw std::runtime_error("break");
      },
      std::runtime_error);
  EXPECT_FALSE(fs::exists(reports::temp_order_path(true, 2)));
  { reports::TempOrders nothing_built("DELMOTA"); }
  EXPECT_EQ(dir.open("DELMOTA").order(), 1);
}

TEST_F(TempOrdersTest, PaymentRowsUseTheirOwnLettersAndAnEmptyRangeGivesEmptyOrders) {
  EXPECT_NE(reports::temp_order_path(false, 1).find("I.cdx"), std::string::npos);
  EXPECT_NE(reports::temp_order_path(false, 3).find("K.cdx"), std::string::npos);
  EXPECT_NE(reports::temp_order_path(true, 2).find("8.cdx"), std::string::npos);
  reports::TempOrders owner("PLATNOSC");
  db::WorkArea& p = dir.open("PLATNOSC");
  db::select_area("PLATNOSC");
  const int own_p = p.own_order_count();
  EXPECT_EQ(reports::rob_ind(own_p + 3, "s", own_p), own_p + 3);  // PLATNOSC holds no row
  EXPECT_EQ(p.order_count(), own_p + 3);
  p.set_order(own_p + 1);
  p.go_top();
  EXPECT_TRUE(p.eof());
}

// Fewer than a hundred rows make a progress step of at least one row: the bar moves while
// the first order is built, not only once each order is done. The relation to KONTRAHE,
// followed on every row of a build, reads the bar.
TEST_F(TempOrdersTest, ABuildOverFewRows) {
  for (int i = 10; i < 47; ++i) entry("s", "K1", "FV ", std::to_string(i), day(6, 3), "1.00");
  std::set<int> bar;
  rt::register_procedure("BarSeen", [&bar](std::span<rt::Value>) {
    bar.insert(ui::progress_percent());
    return rt::Value("");
  });
  db::WorkArea& d = dir.open("DELMOTA");
  d.clear_relations();
  d.set_relation(dir.open("KONTRAHE"), "przeds+kontrahent+BarSeen()");
  {
    reports::TempOrders owner("DELMOTA");
    db::select_area("DELMOTA");
    reports::rob_ind(own + 1, "s", own);
    EXPECT_EQ(walk(own + 1).size(), 40u);
  }
  d.clear_relations();
  rt::unregister_procedure("BarSeen");
  EXPECT_TRUE(std::any_of(bar.begin(), bar.end(), [](int p) { return p > 0 && p < 33; }))
      << "percentages seen: " << bar.size();
}

}  // namespace
}  // namespace reportstest

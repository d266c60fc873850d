// The counterparty groups of the reports by counterparty and the per-currency sums of one
// counterparty's payments.
#include "reports/payment_sums.h"

#include <filesystem>
#include <string>
#include <vector>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/rt/numfmt.h"
#include "reports_fixture.h"

namespace reportstest {
namespace {

// Shares ReportsTest's data directory, enterprise "01 " and scripted screen; adds nothing of its
// own.
class PaymentSumsTest : public ReportsTest {};

TEST_F(PaymentSumsTest, GroupsTitlesOrdersAndExtensions) {
  struct Case {
    const char* grupa;
    const char* tytul;
    int first_order;
    const char* key;
    const char* r1;  // extension of kind R, receivables
    const char* b;   // of the sums, both directions
  };
  // The extension's digit after the letter is the group plus one ("" gives 1, "1" gives 2), then
  // the direction; kind R yields letter Z and B always ends in 0.
  const Case cases[] = {{"", "wszyscy", 2, "01 ", ".Z11", ".B10"},
                        {"1", "stali", 5, "01 1", ".Z21", ".B20"},
                        {"2", "jednokrot.", 5, "01 2", ".Z31", ".B30"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grupa);
    const auto w = reports::Daj_war(c.grupa);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->tytul, c.tytul);
    EXPECT_EQ(w->ordery.size(), 5u);
    EXPECT_EQ(w->ordery[0], c.first_order);
    EXPECT_EQ(w->wwar1, c.key);
    EXPECT_EQ(reports::war_extension(c.grupa, 'R', 1), c.r1);
    EXPECT_EQ(reports::war_extension(c.grupa, 'B', 2), c.b);
  }
  EXPECT_EQ(reports::war_extension("", 'P', 2), ".P12");
  EXPECT_EQ(reports::war_extension("1", 'D', 1), ".R21");
  EXPECT_EQ(reports::war_extension("2", 'U', 2), ".U32");
  // An unknown group or kind gives an empty result rather than a default.
  EXPECT_FALSE(reports::Daj_war("3"));
  EXPECT_FALSE(reports::war_extension("3", 'R', 1));
  EXPECT_FALSE(reports::war_extension("", 'X', 1));

  // wwar2 reads the current KONTRAHE row, so each check below depends on go_to first.
  counterparty("K1", "A", "Stały", {{"wybrany", rt::Value(true)}});
  counterparty("K2", "B", "Jednorazowy", {{"wybrany", rt::Value(false)}});
  db::WorkArea& k = dir.open("KONTRAHE");
  k.go_to(1);
  EXPECT_TRUE(reports::Daj_war("1")->wwar2(k));
  EXPECT_FALSE(reports::Daj_war("2")->wwar2(k));
  // Group "" passes every counterparty, whatever "wybrany" holds.
  EXPECT_TRUE(reports::Daj_war("")->wwar2(k));
  k.go_to(2);
  EXPECT_FALSE(reports::Daj_war("1")->wwar2(k));
  EXPECT_TRUE(reports::Daj_war("2")->wwar2(k));
}

TEST_F(PaymentSumsTest, SumsOfOneCounterpartyInFirstMetOrder) {
  counterparty("K1", "A", "Pierwszy");
  counterparty("K2", "B", "Drugi");
  // Of these six, only the four K1 payments dated inside 2026 should be summed.
  payment("z", "K1", day(1, 1), "10.00", "EUR");    // first day; the "z" pass comes third
  payment("S", "K1", day(2, 3), "5.00", "PLZ");     // received prepayment: a payable
  payment("s", "K1", day(31, 12), "100.00");        // last day
  payment("Z", "K1", day(3, 3), "7.00", "EUR");     // paid prepayment: a receivable
  payment("s", "K1", day(31, 12, 2025), "999.00");  // before the period
  payment("s", "K2", day(5, 3), "888.00");          // another counterparty
  open_set();
  // Zlicz_wpl walks PLATNOSC by counterparty and payment date, so this order must be set before it
  // runs.
  dir.open("PLATNOSC").set_order(data::kPlatnoscByCounterpartyPaymentDate);
  std::string path;
  {
    // The handle owns the sums file; leaving this block erases it, as checked at the end.
    auto tymczas = reports::create_tymczas();
    path = tymczas->path();
    db::WorkArea& k = dir.open("KONTRAHE");
    k.go_to(1);
    // Zlicz_wpl must leave the caller's selected area as it found it.
    db::select_area("KONTRAHE");
    reports::Zlicz_wpl(day(1, 1), day(31, 12));
    EXPECT_EQ(db::selected_area()->alias(), "KONTRAHE");
    db::WorkArea& t = tymczas->area();
    std::vector<std::string> rows;
    for (t.go_top(); !t.eof(); t.skip())
      rows.push_back(t.get("WALUTA").text() + " " + rt::E_ROUND(t.get("NAL").num()).to_string() +
                     " " + rt::E_ROUND(t.get("ZOB").num()).to_string());
    // One row per currency in the order first met over the passes: EUR's receivable 7.00 and
    // payable 10.00 share one row.
    EXPECT_EQ(rows,
              (std::vector<std::string>{"PLN 100.00 0.00", "PLZ 0.00 5.00", "EUR 7.00 10.00"}));
    // A counterparty without rows in the period leaves the table empty.
    k.go_to(2);
    // K2's only payment is dated 5 March, after 1 March, so the table empties but its file stays.
    reports::Zlicz_wpl(day(1, 1), day(1, 3));
    EXPECT_EQ(t.rec_count(), 0u);
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace reportstest

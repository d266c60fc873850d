// The lists of rows the settlement reports show to choose from, on 80 columns: the amount in
// view beside a document number stored in its full width, and the last column reached by
// panning to the end.
#include <functional>
#include <string>

#include "platform/term/keys.h"
#include "reports/delmota_report.h"
#include "reports/platnosc.h"
#include "reports_fixture.h"

namespace reportstest {
namespace {

class RecordLists : public ReportsTest {
 protected:
  RecordLists() {
    counterparty("K1", "ALFA", "Alfa sp. z o.o.", {{"numer", rt::Value("NR-0077")}});
    entry("s", "K1", "FV ", "FV/2026/000123", day(5, 3), "1234.56");
    dir.add("PLATNOSC", {{"przeds", rt::Value("01 ")},
                         {"zaklad", rt::Value("01")},
                         {"oper_kier", rt::Value("s")},
                         {"kontrahent", rt::Value("K1")},
                         {"dokument", rt::Value("FV ")},
                         {"nr_dowodu", rt::Value("FV/2026/000123")},
                         {"data_zapl", rt::Value(day(9, 3))},
                         {"kwota", money("987.65")},
                         {"waluta", rt::Value("PLN")}});
  }
  bool seen(size_t key, const std::string& utf8) const {
    for (const std::string& row : vb->at_key.at(key))
      if (row.find(utf8) != std::string::npos) return true;
    return false;
  }
};

TEST_F(RecordLists, AmountInViewAndTheLastColumnAtTheEnd) {
  struct Case {
    const char* list;
    std::function<void()> run;
    const char* in_view;  // in the first picture of the list
    const char* at_end;   // after End
  };
  const Case cases[] = {
      {"settlement entries", [] { reports::g_delmota(false, "", false, 1); }, "1 234.56",
       "Skrót i nazwa kontrahenta"},
      {"payments", [] { reports::g_platnosc(false, "", 0, 1); }, "987.65",
       "Skrót i nazwa kontrahenta"},
      {"counterparties", [] { reports::g_delmota(true, "", true, 1); }, "Alfa sp. z o.o.",
       "NR-0077"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    vb->at_key.clear();
    keys({term::K_END, term::K_ESC});
    c.run();
    ASSERT_EQ(vb->at_key.size(), 2u);
    EXPECT_TRUE(seen(0, c.in_view));
    EXPECT_FALSE(seen(0, c.at_end));
    EXPECT_TRUE(seen(1, c.at_end));
  }
}

// The orders by counterparty of the settlement list follow each entry's counterparty: by
// short name ALFA's entry comes before BETA's whatever their numbers, and the list names them.
TEST_F(RecordLists, OrdersByCounterpartyFollowTheEntriesCounterparty) {
  counterparty("K2", "BETA", "Beta S.A.");
  entry("s", "K2", "FV ", "FV/2026/000001", day(6, 3), "10.00");
  struct Case {
    int downs;  // from the first order name
    const char* name;
  };
  for (const Case& c : {Case{3, "Skrótu kontrahenta"}, Case{4, "Nazwy kontrahenta"}}) {
    SCOPED_TRACE(c.name);
    vb->at_key.clear();
    keys({term::K_F5});
    for (int i = 0; i < c.downs; ++i) keys({term::K_DOWN});
    keys({term::K_ENTER, term::K_END, term::K_ESC});
    reports::g_delmota(false, "", false, 1);
    const std::vector<std::string>& at_end = vb->at_key.back();
    // Rows 3 and 4 of the screen are the list's first two rows.
    EXPECT_NE(at_end.at(3).find("ALFA       Alfa sp. z o.o."), std::string::npos) << at_end.at(3);
    EXPECT_NE(at_end.at(4).find("BETA       Beta S.A."), std::string::npos) << at_end.at(4);
  }
}

}  // namespace
}  // namespace reportstest

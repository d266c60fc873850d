// The catalogue of the printed list: 23 columns with widths from the KASA layout, the fixed
// postal code column, the title by kind, and the currency pick list reached by name.
#include "cashbank/printed_list.h"

#include <map>

#include "cash_fixture.h"
#include "cashbank/cashbank.h"
#include "data/tables.h"
#include "platform/print/device.h"
#include "platform/print/print.h"
#include "platform/report/description.h"
#include "platform/report/generuj.h"
#include "platform/rt/expr.h"
#include "platform/term/keys.h"
#include "tests/support/enterprise_fixture.h"

namespace cashtest {
namespace {

TEST_F(CashTest, CatalogueOfTwentyThreeColumns) {
  const uint32_t k = desk("k", "0001", "PLN", "12.50");
  open_set();
  stand_on(k);
  rt::Array values, types, titles;
  cash::Przygotuj(values, types, titles);
  ASSERT_EQ(values.size(), 23u);
  ASSERT_EQ(types.size(), 23u);
  ASSERT_EQ(titles.size(), 23u);
  const std::vector<std::pair<size_t, std::string>> specs = {
      {0, "1c10 "},
      {1, "1c40 "},
      {2, "1c3  ;Gen_walute ()"},
      {4, "1c5  \"99-999\";"},
      {18, "1c" + rt::PADR(std::to_string(data::find_table("KASA")->field("konto")->len), 3)},
      {19, "1n152"},
      {20, "1n152"},
      {21, "1d8"},
      {22, "1n152"}};
  for (const auto& [i, spec] : specs) EXPECT_EQ(types[i].text(), spec) << i;
  EXPECT_EQ(titles[0].text(), "Skro`t");
  EXPECT_EQ(titles[8].text(), "Skrytka pocztowa");
  EXPECT_EQ(titles[19].text(), "Wartos`c` otwarcia");
  EXPECT_EQ(titles[22].text(), "Aktualny stan");
  EXPECT_EQ(rt::TRIM(values[0].eval().text()), "0001");
  EXPECT_EQ(values[22].eval().num(), dec("12.50"));
  EXPECT_EQ(cash::list_title("k"), "Wykaz kas");
  EXPECT_EQ(cash::list_title("K"), "Wykaz banko`w");
  EXPECT_EQ(cash::list_title("b"), "Wykaz banko`w");
}

TEST_F(CashTest, CurrencyPickListByName) {
  cash::register_procedures();
  scope_->vb().push_keys({term::K_ESC});
  std::vector<rt::Value> none;
  EXPECT_EQ(rt::call_procedure("Gen_walute", none).text(), "   ");
}

}  // namespace
}  // namespace cashtest

namespace cashtest {
namespace {

TEST_F(CashTest, GeneratorGetsTheListOfTheKind) {
  const uint32_t k = desk("k", "0001", "PLN", "1");
  desk("b", "0002", "PLN", "1");
  open_set();
  stand_on(k);
  const report::ReportDesc d = cash::list_description("k");
  EXPECT_NO_THROW(report::catalogue_types(d));  // every type code parses
  EXPECT_EQ(d.title.text(), "Wykaz kas");
  ASSERT_EQ(d.order_blocks.size(), 4u);
  std::vector<int> orders;
  for (const auto& b : d.order_blocks)
    orders.push_back(static_cast<int>(b.eval().num().to_int64()));
  EXPECT_EQ(orders, (std::vector<int>{1, 2, 4, 5}));
  EXPECT_EQ(d.order_names,
            (std::vector<std::string>{"Skro`tu", "Nazwy", "Waluty i skro`tu", "Waluty i nazwy"}));
  EXPECT_EQ(d.list_titles, (std::vector<std::string>{"Skro`t", "Nazwa"}));
  // The default layout prints the short name and then the name, and no other column.
  std::map<int, std::string> printed;
  const std::vector<int> at = report::parse_layout(d.layout, d.titles.size());
  for (size_t k = 0; k < at.size(); ++k)
    if (at[k] > 0) printed[at[k]] = d.titles[k];
  EXPECT_EQ(printed, (std::map<int, std::string>{{1, "Skro`t"}, {2, "Nazwa"}}));
  EXPECT_EQ(d.key_block.eval().text(), rt::_PL("01 01k"));
  EXPECT_TRUE(d.while_block.eval().logical());
  area("KASA").go_to(2);
  EXPECT_FALSE(d.while_block.eval().logical());  // a bank in the list of desks
  EXPECT_EQ(rt::TRIM(d.caption.eval().text()), rt::_P("Skro`t: ") + "0002");
}

// "Aktualny stan" summed over desks of two currencies: a total per currency, never 25 141.98
// PLN and 5 068.08 EUR added into 30 210.06.
TEST_F(CashTest, TheListsTotalOfDesksOfSeveralCurrenciesIsGivenPerCurrency) {
  desk("k", "0001", "PLN", "20000.00");
  desk("k", "0002", "EUR", "5068.08");
  desk("k", "0003", "PLN", "5141.98");
  open_set();
  rt::declare_public("p_licz_wie", 60);  // lines on a page
  db::select_area("KASA");
  area("KASA").set_order(data::kKasaByShortName);
  const report::ReportDesc d = cash::list_description("k");
  report::Composition comp = report::default_composition(d);
  comp.positions[22] = 3;  // "Aktualny stan" printed third, with its total
  comp.totals[22] = true;
  print::CaptureScope capture;
  print::PrintJobVars vars;
  vars.set("urzadzenie", rt::Value(1));
  print::DEV_OPEN();
  report::print_report(d, comp);
  print::DEV_CLOSE();
  const std::string s = capture.last();
  std::vector<std::string> lines;  // the total lines
  for (size_t at = 0; at < s.size();) {
    size_t e = std::min(s.find("\r\n", at), s.size());
    if (s.compare(at, 5, "Razem") == 0) lines.push_back(s.substr(at, e - at));
    at = e + 2;
  }
  ASSERT_EQ(lines.size(), 2u) << s;
  EXPECT_EQ(lines[0].substr(0, 10), "Razem PLN:");
  EXPECT_EQ(rt::ALLTRIM(lines[0].substr(10)), "25141.98");
  EXPECT_EQ(lines[1].substr(0, 10), "Razem EUR:");
  EXPECT_EQ(rt::ALLTRIM(lines[1].substr(10)), "5068.08");
}

// "Wykaz kas" given a fifth column prints all five. The line (86 characters) is wider than
// the preview's window; End shows the fifth from the preview's opening position.
TEST_F(CashTest, ListOfDesksPrintsAFifthColumnAndThePreviewShowsIt) {
  add("KASA", {{"przeds", "01 "},
               {"zaklad", "01"},
               {"typ", "k"},
               {"numer_ks", "0001"},
               {"skrot", "KASA GL."},
               {"nazwa", "Kasa glowna"},
               {"waluta", "PLN"},
               {"miasto", "Poznan"},
               {"kod", "61174"}});
  db::close_all_areas();
  RecordingBackend* rec = record_pictures();
  // F4: the currency, the city and the postal code printed third, fourth and fifth.
  rec->push_keys({term::K_F4, term::K_DOWN, term::K_DOWN, term::K_ENTER, '3', term::K_ENTER,
                  term::K_DOWN, term::K_ENTER, '4', term::K_ENTER, term::K_DOWN, term::K_ENTER, '5',
                  term::K_ENTER, term::K_CTRL_W});
  // F6 to the preview; there (keys typed before it would stop the printout) End, Esc out of
  // the preview and out of the list.
  rec->push_keys({term::K_F6, term::K_ENTER});
  rec->while_shown("Podgląd wydruku", [rec] {
    rec->push_keys({term::K_END, term::K_ESC, term::K_ESC});
  });
  cash::Wydr_kas("k");
  EXPECT_EQ(rec->keys_left(), 0u);
  EXPECT_TRUE(rec->ever_shown("Poznan"));
  EXPECT_TRUE(rec->ever_shown("61-174"));
}

TEST_F(CashTest, PrintedListLeavesWithEscAndClosesItsTables) {
  desk("k", "0001", "PLN", "1");
  db::close_all_areas();
  scope_->vb().push_keys({term::K_ESC});
  cash::Wydr_kas("k");
  EXPECT_EQ(db::find_area("KASA"), nullptr);
  EXPECT_EQ(scope_->vb().keys_left(), 0u);
}

}  // namespace
}  // namespace cashtest

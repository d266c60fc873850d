// The report walk and its print run over the fixture's entries and payments.
#include "platform/print/print.h"
#include "platform/term/keys.h"
#include "report_fixture.h"

namespace {

using WalkTest = ReportTest;

std::vector<std::string> lines(std::initializer_list<const char*> l) {
  return {l.begin(), l.end()};
}

TEST_F(WalkTest, FlatReportOnOnePage) {
  screen_.vb().push_keys({term::K_ENTER});  // the device: preview, taken by the capture
  report::ReportDesc d = flat();
  ASSERT_TRUE(report::run_print(d, report::default_composition(d)));
  std::string s = capture_.last();
  EXPECT_EQ(s.substr(0, s.find("\r\n")), "Rozrachunki   Str. 1");
  EXPECT_NE(s.find("\r\nDok Numer  Wal Warto\x98\x86    Data\r\n" + std::string(36, '-') + "\r\n"),
            std::string::npos);
  EXPECT_EQ(
      body(),
      lines({"FK  4/26   PLN     -20.00 12.01.2026", "FV  1/26   PLN     100.00 05.01.2026",
             "FV  2/26   EUR      50.00 10.01.2026", "FV  3/26   PLN     200.00 07.01.2026"}));
  const std::string end = std::string(36, '-') + "\r\nSystem WELTA - program DELMOTAUNKI\r\n\f";
  EXPECT_EQ(s.substr(s.size() - end.size()), end);
}

// A postal code of five characters printed through "99-999": the column is as wide as the
// picture, so the heading, the rule and the cell take its six characters.
TEST_F(WalkTest, PostalCodeColumnTakesTheWidthOfItsPicture) {
  screen_.vb().push_keys({term::K_ENTER});
  report::ReportDesc d = flat();
  column(d, constant("61174"), "1c5  \"99-999\";", "Kod");
  d.layout = "  1  0  0  0  0  2";
  ASSERT_TRUE(report::run_print(d, report::default_composition(d)));
  EXPECT_NE(capture_.last().find("\r\nDok Kod\r\n" + std::string(10, '-') + "\r\n"),
            std::string::npos)
      << capture_.last();
  EXPECT_EQ(body(), lines({"FK  61-174", "FV  61-174", "FV  61-174", "FV  61-174"}));
}

// A heading breaks between words: a column narrower than its title's longest word takes
// that word's width ("Kod / poczto / wy", "Dok / ume / nt" otherwise), and its cells follow,
// an amount kept to the right.
TEST_F(WalkTest, HeadingsBreakBetweenWords) {
  screen_.vb().push_keys({term::K_ENTER});
  report::ReportDesc d = flat();
  d.titles[0] = "Dokument";
  column(d, constant("61174"), "1c5  \"99-999\";", "Kod pocztowy");
  column(d, constant(rt::Value(*rt::Decimal::parse("7.50"))), "1n052", "Pozostalo razem");
  d.layout = "  1  0  0  0  0  2  3";
  ASSERT_TRUE(report::run_print(d, report::default_composition(d)));
  EXPECT_NE(capture_.last().find("\r\nDokument Kod      Pozostalo\r\n"
                                 "         pocztowy razem\r\n" +
                                 std::string(27, '-') + "\r\n"),
            std::string::npos)
      << capture_.last();
  EXPECT_EQ(body()[0], "FK       61-174        7.50");
}

TEST_F(WalkTest, OrderFromItsBlockAndTheMainTableLeftAsFound) {
  db::WorkArea& a = *db::find_area("DELMOTA");
  a.set_order(5);
  a.go_to(3);
  report::ReportDesc d = flat();
  report::Composition c = report::default_composition(d);
  c.order = 1;  // by document date
  print::PrintJobVars vars;
  vars.set("urzadzenie", rt::Value(1));
  print::DEV_OPEN();
  EXPECT_EQ(report::print_report(d, c), 4);
  print::DEV_CLOSE();
  EXPECT_EQ(body()[0].substr(0, 8), "FV  1/26");
  EXPECT_EQ(body()[3].substr(0, 8), "FK  4/26");
  EXPECT_EQ(a.order(), 5);
  EXPECT_EQ(a.recno(), 3u);
}

TEST_F(WalkTest, PaymentsUnderTheirEntriesUpToTheDetailTablesEnd) {
  report::ReportDesc d = with_payments();
  print::PrintJobVars vars;
  vars.set("urzadzenie", rt::Value(1));
  print::DEV_OPEN();
  report::print_report(d, report::default_composition(d));
  print::DEV_CLOSE();
  EXPECT_EQ(body(), lines({"FK  4/26       -20.00", "FV  1/26       100.00",
                           "                           40.00", "                           60.00",
                           "FV  2/26        50.00", "FV  3/26       200.00",
                           "                          150.00"}));
}

// A layout that prints no detail column (the flat settlement list's default) prints the
// entries alone: a payment has nothing to show, so it gives no line, not an empty one.
TEST_F(WalkTest, DetailRowsWithoutAPrintedDetailColumnGiveNoLines) {
  report::ReportDesc d = with_payments();
  d.layout = "  1  2  0  3  0  0";
  print::PrintJobVars vars;
  vars.set("urzadzenie", rt::Value(1));
  print::DEV_OPEN();
  EXPECT_EQ(report::print_report(d, report::default_composition(d)), 4);
  print::DEV_CLOSE();
  EXPECT_EQ(body(), lines({"FK  4/26       -20.00", "FV  1/26       100.00",
                           "FV  2/26        50.00", "FV  3/26       200.00"}));
}

TEST_F(WalkTest, LogicalKeysAndALeftOutDetail) {
  report::ReportDesc d = with_payments();
  d.detail_key = rt::Value::block([](std::span<rt::Value>) {
    return rt::Value(db::find_area("PLATNOSC")->get("delm_odn").text() ==
                     db::find_area("DELMOTA")->get("delm_odn").text());
  });
  d.master_key = constant(true);
  d.detail_block = rt::Value::block([](std::span<rt::Value>) {
    bool small = db::find_area("PLATNOSC")->get("kwota").num() < rt::Decimal(50);
    return rt::Value(small ? "T" : "N");
  });
  print::PrintJobVars vars;
  vars.set("urzadzenie", rt::Value(1));
  print::DEV_OPEN();
  report::print_report(d, report::default_composition(d));
  print::DEV_CLOSE();
  std::vector<std::string> b = body();
  ASSERT_EQ(b.size(), 6u);
  EXPECT_EQ(b[2], "                           60.00");
}

// A page that begins among a main row's details names that row again under its head, so
// the payments on it are not read as another document's.
TEST_F(WalkTest, APageBeginningAmongDetailsNamesItsMainRowAgain) {
  for (int day = 1; day <= 12; ++day) payment("000001", "1.00", day);
  rt::set_var("p_licz_wie", rt::Value(12));
  report::ReportDesc d = with_payments();
  print::PrintJobVars vars;
  vars.set("urzadzenie", rt::Value(1));
  print::DEV_OPEN();
  report::print_report(d, report::default_composition(d));
  print::DEV_CLOSE();
  const std::string s = capture_.last();
  std::vector<std::string> pages;
  for (size_t at = 0; at < s.size();) {
    size_t e = std::min(s.find('\f', at), s.size());
    pages.push_back(s.substr(at, e - at));
    at = e + 1;
  }
  int continued = 0;
  for (size_t i = 1; i < pages.size(); ++i) {
    // The first line under the page head's rule.
    size_t rule = pages[i].find("-\r\n");
    if (rule == std::string::npos) continue;
    size_t start = rule + 3, end = pages[i].find("\r\n", start);
    const std::string first = pages[i].substr(start, end - start);
    if (first.rfind("FV  1/26", 0) == 0 && first.find("(cd.)") != std::string::npos) ++continued;
    // A page opening with a payment line has its document named first.
    EXPECT_NE(first.rfind("  ", 0), 0u) << "page " << i + 1 << ":\n" << pages[i];
  }
  EXPECT_GT(continued, 0) << s;
}

TEST_F(WalkTest, ConditionsTotalsAndBlankCells) {
  report::ReportDesc d = flat();
  column(d, field("DELMOTA", "wartosc"), "1n102;$", "Kwoty walut");
  column(d, rt::Value::block([](std::span<rt::Value>) { return rt::get_var("_brak"); }), "1c4",
         "Brak");
  d.layout = "  1  2  0  3  0  4  5";
  struct Case {
    const char* name;
    std::vector<report::Condition> conditions;
    std::vector<std::string> body;
    std::vector<std::string> totals;
  } cases[] = {
      // Rows of two currencies: a total line each, złoty first, labelled by the currency
      // where the first column has no room for more.
      {"no condition",
       {},
       lines({"FK  4/26       -20.00     -20.00", "FV  1/26       100.00     100.00",
              "FV  2/26        50.00      50.00", "FV  3/26       200.00     200.00"}),
       lines({"PLN            280.00", "EUR             50.00"})},
      {"a number at least",
       {{3, report::Op::Ge, rt::Value(rt::Decimal(100))}},
       lines({"FV  1/26       100.00     100.00", "FV  3/26       200.00     200.00"}),
       lines({"Raz            300.00"})},
      {"a text containing, and a currency",
       {{1, report::Op::Contains, rt::Value("/26")}, {2, report::Op::Ne, rt::Value("PLN")}},
       lines({"FV  2/26        50.00      50.00"}),
       lines({"Raz             50.00"})},
      {"a condition of the wrong type holds for no row",
       {{3, report::Op::Eq, rt::Value("100")}},
       {},
       lines({"Raz              0.00"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    report::Composition comp = report::default_composition(d);
    comp.conditions = c.conditions;
    comp.totals[3] = comp.totals[5] = true;  // the "$" column gets no total all the same
    print::PrintJobVars vars;
    vars.set("urzadzenie", rt::Value(1));
    print::DEV_OPEN();
    report::print_report(d, comp);
    print::DEV_CLOSE();
    EXPECT_EQ(body(), c.body);
    std::string s = capture_.last();
    size_t foot = s.rfind("\r\nSystem WELTA");
    size_t start = s.rfind("-\r\n", foot - 1) + 3;
    std::vector<std::string> totals;
    for (size_t at = start; at < foot;) {
      size_t e = s.find("\r\n", at);
      totals.push_back(s.substr(at, e - at));
      at = e + 2;
    }
    EXPECT_EQ(totals, c.totals);
  }
}

TEST_F(WalkTest, StartBlockFalseOpensNoDevice) {
  screen_.vb().push_keys({term::K_ENTER});
  report::ReportDesc d = flat();
  d.start_block = constant(false);
  EXPECT_FALSE(report::run_print(d, report::default_composition(d)));
  EXPECT_TRUE(capture_.jobs().empty());
  EXPECT_EQ(screen_.vb().keys_left(), 1u);  // no device was asked for
}

TEST_F(WalkTest, StateDateLineTitlesOneRunOnly) {
  report::ReportDesc d = flat();
  d.start_block = rt::Value::block([](std::span<rt::Value>) {
    rt::declare_public("mk_dod_tyt", rt::Value("Stan na dzien`: 31.01.2026"));
    return rt::Value(true);
  });
  screen_.vb().push_keys({term::K_ENTER});
  ASSERT_TRUE(report::run_print(d, report::default_composition(d)));
  EXPECT_NE(capture_.last().find("\r\nStan na dzie\xE4: 31.01.2026\r\n"), std::string::npos);
  EXPECT_FALSE(rt::var_exists("mk_dod_tyt"));
  d.start_block = rt::Value();
  screen_.vb().push_keys({term::K_ENTER});
  ASSERT_TRUE(report::run_print(d, report::default_composition(d)));
  EXPECT_EQ(capture_.last().find("Stan na"), std::string::npos);
}

TEST_F(WalkTest, EscStopsTheReportAndTheTableIsPutBack) {
  db::WorkArea& a = *db::find_area("DELMOTA");
  a.go_to(2);
  screen_.vb().push_keys({term::K_ENTER, term::K_ESC});
  report::ReportDesc d = flat();
  EXPECT_TRUE(report::run_print(d, report::default_composition(d)));  // what was printed goes out
  EXPECT_NE(capture_.last().find(print::kInterruptedLine), std::string::npos);
  EXPECT_EQ(capture_.last().find("DELMOTAUNKI"), std::string::npos);
  EXPECT_TRUE(rt::get_var("___przerwanie").logical());
  EXPECT_EQ(a.recno(), 2u);
  EXPECT_EQ(a.order(), 1);
}

TEST_F(WalkTest, OnlyMarkedRowsWhenAnyAreMarked) {
  report::ReportDesc d = flat();
  print::PrintJobVars vars;
  vars.set("urzadzenie", rt::Value(1));
  print::DEV_OPEN();
  EXPECT_EQ(report::print_report(d, report::default_composition(d), {3, 4}), 2);
  print::DEV_CLOSE();
  EXPECT_EQ(body(), lines({"FK  4/26   PLN     -20.00 12.01.2026",
                           "FV  3/26   PLN     200.00 07.01.2026"}));
}

TEST(CatalogueTest, UnequalArraysAreAProgrammingError) {
  report::ReportDesc d;
  d.values.push_back(rt::Value());
  d.types = {"1c3"};
  EXPECT_THROW(report::catalogue_types(d), report::DescriptionError);
  d.titles = {"a"};
  EXPECT_EQ(report::catalogue_types(d).size(), 1u);
  d.types = {"1z3"};
  EXPECT_THROW(report::catalogue_types(d), report::DescriptionError);
}

}  // namespace

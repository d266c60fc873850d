// Saved report definitions and batch options.
#include "platform/report/definitions.h"

#include <filesystem>
#include <fstream>

#include "report_fixture.h"

namespace {

namespace fs = std::filesystem;

class DefinitionsTest : public ReportTest {
 protected:
  // The column types come from the test catalogue and are passed to load_definition for checking.
  std::vector<report::TypeSpec> types() { return report::catalogue_types(flat()); }
  report::Composition composed() {
    // The composition differs from the default in every part. Its conditions use a number, a date
    // and a text holding '|' and '=', the characters the saved entries use as separators.
    report::Composition c = report::default_composition(flat());
    c.order = 1;
    c.positions = {2, 1, 0, 3, 0};
    c.totals[3] = true;
    c.conditions = {{3, report::Op::Ge, rt::Value(*rt::Decimal::parse("100.50"))},
                    {1, report::Op::Contains, rt::Value("a|b=c")},
                    {4, report::Op::Lt, rt::Value(rt::Date::from_ymd(2026, 1, 9))}};
    return c;
  }
  fs::path dir() { return fs::path(data_->root()) / "DEFINICJE"; }
};

// Definitions are kept per extension. Saving under an existing name replaces it, and loading gives
// back a composition equal to the saved one.
TEST_F(DefinitionsTest, SavedListedLoadedAndDeleted) {
  ASSERT_TRUE(report::save_definition(".Z02", "Duze kwoty", composed()));
  ASSERT_TRUE(report::save_definition(".Z02", "Wszystko", report::default_composition(flat())));
  ASSERT_TRUE(report::save_definition(".P03", "Inny raport", composed()));
  EXPECT_EQ(report::list_definitions(".Z02"), (std::vector<std::string>{"Duze kwoty", "Wszystko"}));
  std::optional<report::Composition> c = report::load_definition(".Z02", "Duze kwoty", types(), 2);
  ASSERT_TRUE(c);
  EXPECT_TRUE(*c == composed());
  ASSERT_TRUE(report::save_definition(".Z02", "Duze kwoty", report::default_composition(flat())));
  EXPECT_EQ(report::list_definitions(".Z02").size(), 2u);  // saved over, not twice
  EXPECT_TRUE(report::delete_definition(".Z02", "Duze kwoty"));
  EXPECT_EQ(report::list_definitions(".Z02"), (std::vector<std::string>{"Wszystko"}));
  EXPECT_EQ(report::list_definitions(".P03"), (std::vector<std::string>{"Inny raport"}));
}

// Each body overwrites the file read under the name "Zla" (the file name carries the extension
// without its dot). Every body must be refused with the message and left unchanged on disk. The
// good definition saved first must still load afterwards.
TEST_F(DefinitionsTest, DamagedOrUnfittingDefinitionsAreRefusedUnchanged) {
  ASSERT_TRUE(report::save_definition(".Z02", "Dobra", composed()));
  const char* bodies[] = {
      "name=Zla\r\norder=7\r\n",         // an order the report has not
      "name=Zla\r\nlayout=  1  2\r\n",   // a layout of another catalogue
      "name=Zla\r\ntotals=1\r\n",        // a total of a text column
      "name=Zla\r\ncond=9|=|C:x\r\n",    // no such column
      "name=Zla\r\ncond=1|~|C:x\r\n",    // no such operator
      "name=Zla\r\ncond=4|=|N:abc\r\n",  // not a number
      "name=Zla\r\nwhat=ever\r\n",       // an unknown entry
      "name=Zla\r\nno equals sign\r\n",
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    fs::path f = dir() / "Z02_099.DEF";
    std::ofstream(f, std::ios::binary) << body;
    EXPECT_FALSE(report::load_definition(".Z02", "Zla", types(), 2));
    EXPECT_TRUE(
        screen_.vb().contains("Definicja raportu jest uszkodzona lub nie pasuje do raportu."));
    std::ifstream in(f, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), body);
  }
  EXPECT_TRUE(report::load_definition(".Z02", "Dobra", types(), 2));
}

// Of the two options, only r_p_lacz is restored, so the count is 1: r_w_lacz now holds another
// type and is kept. The appended line for "obcy" is ignored because that variable is not in
// option_vars. An extension with nothing saved restores nothing.
TEST_F(DefinitionsTest, BatchOptionsRestoredByNameAndType) {
  report::BatchDesc d;
  d.order_blocks = {constant(1), constant(3)};
  d.option_vars = {"r_p_lacz", "r_w_lacz"};
  rt::PrivateFrame f;
  f.declare("r_p_lacz", rt::Value(true));
  f.declare("r_w_lacz", rt::Value(2));
  f.declare("obcy", rt::Value("x"));
  ASSERT_TRUE(report::save_batch_options(".PRL", d, 1));
  rt::set_var("r_p_lacz", rt::Value(false));
  rt::set_var("r_w_lacz", rt::Value("now a text"));  // another type: left alone
  std::ofstream(dir() / "PRL.GEN", std::ios::app) << "var=obcy|C:changed\r\n";
  EXPECT_EQ(report::restore_batch_options(".PRL", d), 1u);
  EXPECT_TRUE(rt::get_var("r_p_lacz").logical());
  EXPECT_EQ(rt::get_var("r_w_lacz").text(), "now a text");
  EXPECT_EQ(rt::get_var("obcy").text(), "x");  // not an option of this list
  EXPECT_FALSE(report::restore_batch_options(".kib", d));
}

// Round trips cover a text holding '|', a negative decimal, an empty date, false and nil. Nil is
// accepted when both sides are nil. The bad inputs are an empty string, an unknown tag, a number
// with no digits, an impossible date, a bad logical letter and a missing colon.
TEST(ValueTextTest, RoundTrips) {
  for (const rt::Value& v : {rt::Value("a|b"), rt::Value(*rt::Decimal::parse("-12.50")),
                             rt::Value(rt::Date::from_ymd(2026, 2, 28)), rt::Value(rt::Date()),
                             rt::Value(false), rt::Value()}) {
    std::optional<rt::Value> back = report::value_from_text(report::value_text(v));
    ASSERT_TRUE(back);
    EXPECT_TRUE(rt::equal_exact(*back, v) || (v.is_nil() && back->is_nil()));
  }
  for (const char* bad : {"", "X:1", "N:", "D:20261399", "L:Y", "C"})
    EXPECT_FALSE(report::value_from_text(bad)) << bad;
}

}  // namespace

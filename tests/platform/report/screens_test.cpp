// One scripted run of each screen: the generator composed, saved and printed; the batch
// list marked, given its options and run.
#include <filesystem>
#include <fstream>

#include "platform/report/compose.h"
#include "platform/report/definitions.h"
#include "platform/report/gen.h"
#include "platform/rt/expr.h"
#include "platform/term/keys.h"
#include "report_fixture.h"

namespace {

using ScreensTest = ReportTest;

TEST_F(ScreensTest, GeneratorComposedSavedAndPrinted) {
  rt::PrivateFrame f;
  f.declare("extension", rt::Value(".Z02"));
  report::ReportDesc d = flat();
  auto& vb = screen_.vb();
  // Esc typed before the report went out would stop the printout: the list types it when
  // it is drawn again after the report.
  d.list_blocks = {rt::Value::block([this, &vb](std::span<rt::Value>) {
                     if (capture_.jobs().size() == 1 && vb.keys_left() == 0)
                       vb.push_key(term::K_ESC);
                     return db::find_area("DELMOTA")->get("dokument");
                   }),
                   field("DELMOTA", "nr_dowodu")};
  d.list_titles = {"Dok.", "Numer"};
  // F4: the value column gets a total.
  vb.push_keys({term::K_F4, term::K_DOWN, term::K_DOWN, term::K_DOWN, term::K_ENTER, term::K_ENTER,
                ' ', term::K_ENTER, term::K_CTRL_W});
  // F9: value >= 100.
  vb.push_keys({term::K_F9, term::K_ENTER, term::K_DOWN, term::K_DOWN, term::K_DOWN, term::K_ENTER,
                term::K_DOWN, term::K_DOWN, term::K_DOWN, term::K_DOWN, term::K_DOWN,
                term::K_ENTER});
  vb.push_text("100");
  vb.push_keys({term::K_ENTER, term::K_CTRL_W});
  // F10: saved as "Duze"; F6: printed to the preview (the capture takes it).
  vb.push_keys({term::K_F10, term::K_ENTER});
  vb.push_text("Duze");
  vb.push_keys({term::K_ENTER, term::K_F6, term::K_ENTER});
  report::GENERUJ(d);
  EXPECT_EQ(body(), (std::vector<std::string>{"FV  1/26   PLN     100.00 05.01.2026",
                                              "FV  3/26   PLN     200.00 07.01.2026"}));
  EXPECT_NE(capture_.last().find("Raz                300.00"), std::string::npos)
      << capture_.last();
  EXPECT_EQ(report::list_definitions(".Z02"), (std::vector<std::string>{"Duze"}));
  std::optional<report::Composition> c =
      report::load_definition(".Z02", "Duze", report::catalogue_types(d), 2);
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->totals[3]);
  ASSERT_EQ(c->conditions.size(), 1u);
  EXPECT_EQ(c->conditions[0].op, report::Op::Ge);
}

TEST_F(ScreensTest, BatchListMarkedGivenOptionsAndRun) {
  rt::PrivateFrame f;
  f.declare("extension", rt::Value(".PRL"));
  f.declare("r_p_lacz", rt::Value(false));
  std::vector<std::string> log;
  report::BatchDesc d;
  d.title = "Przelewy";
  d.order_blocks = {constant(1)};
  d.order_names = {"Dokumentu"};
  auto& vb = screen_.vb();
  // Esc typed before the run would stop it between rows: the list types it when it is
  // drawn again after the run.
  d.list_blocks = {rt::Value::block([&log, &vb](std::span<rt::Value>) {
    if (log.size() == 2 && vb.keys_left() == 0) vb.push_key(term::K_ESC);
    return db::find_area("DELMOTA")->get("nr_dowodu");
  })};
  d.list_titles = {"Numer"};
  d.key_block = constant("01 01s");
  d.action = rt::Value::block([&log](std::span<rt::Value>) {
    log.push_back(rt::TRIM(db::selected_area()->get("nr_dowodu").text()) +
                  (rt::get_var("r_p_lacz").logical() ? " lacz" : ""));
    return rt::Value(true);
  });
  d.option_names = {"Opcje"};
  d.option_blocks = {rt::Value::block([](std::span<rt::Value>) {
    rt::set_var("r_p_lacz", rt::Value(true));
    return rt::Value();
  })};
  d.option_vars = {"r_p_lacz"};
  screen_.vb().push_keys({term::K_F3, term::K_DOWN, term::K_F3, term::K_F10, term::K_ENTER});
  report::GEN(d);
  EXPECT_EQ(log, (std::vector<std::string>{"4/26 lacz", "2/26 lacz"}));
  std::ifstream in(std::filesystem::path(data_->root()) / "DEFINICJE" / "PRL.GEN");
  std::string saved((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(saved.find("var=r_p_lacz|L:T"), std::string::npos);
  EXPECT_EQ(db::find_area("DELMOTA")->order(), 1);
}

}  // namespace

namespace {

TEST_F(ScreensTest, ConditionValueFromThePickListOrTheDictionary) {
  rt::register_procedure("PickForTest", [](std::span<rt::Value>) { return rt::Value("BUDREX"); });
  rt::PrivateFrame f;
  f.declare("T_glob",
            rt::Value(rt::Array{rt::Value(rt::Array{rt::Value("TTak"), rt::Value("NNie")})}));
  rt::Value v;
  screen_.vb().push_keys({term::K_F2, term::K_ENTER});
  ASSERT_TRUE(
      report::ask_condition_value(report::parse_type_spec("1c10 ;PickForTest()"), "Kto", v));
  EXPECT_EQ(rt::TRIM(v.text()), "BUDREX");
  v = rt::Value();
  screen_.vb().push_keys({term::K_F2, term::K_DOWN, term::K_ENTER, term::K_ENTER});
  ASSERT_TRUE(report::ask_condition_value(report::parse_type_spec("1p1"), "Tak/Nie", v));
  EXPECT_EQ(v.text(), "N");
}

}  // namespace

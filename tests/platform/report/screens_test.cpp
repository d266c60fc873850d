// One scripted run of each screen: the generator composed, saved and printed; the batch
// list marked, given its options and run.
#include <filesystem>
#include <fstream>

#include "platform/report/compose.h"
#include "platform/report/definitions.h"
#include "platform/report/gen.h"
#include "platform/rt/expr.h"
#include "platform/term/keys.h"
#include "platform/ui/colours.h"
#include "report_fixture.h"
#include "tests/support/resized_screen.h"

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

// A terminal resized on the generator's list, and inside its layout dialog, shows what the
// generator opened at that size shows.
TEST_F(ScreensTest, ResizedListAndDialogLookAsOpenedAtThatSize) {
  report::ReportDesc d = flat();
  d.list_blocks = {field("DELMOTA", "dokument"), field("DELMOTA", "nr_dowodu")};
  d.list_titles = {"Dok.", "Numer"};
  auto open = [&] { report::GENERUJ(d); };
  testing_support::expect_resized_as_opened(open, {term::K_DOWN, term::K_RESIZE});
  testing_support::expect_resized_as_opened(open, {term::K_F4, term::K_RESIZE});
  // Back from the dialog, the list stands at the new size under its own key help.
  testing_support::expect_resized_as_opened(open, {term::K_F4, term::K_RESIZE, term::K_ESC});
}

// A long column title is shown whole in the column list of the layout and of the conditions,
// and in the dialog of one column.
TEST_F(ScreensTest, LongColumnTitlesShowWhole) {
  report::ReportDesc d = flat();
  column(d, field("DELMOTA", "wartosc"), "1n152",
         "Pozostal`o do zapl`aty do dnia \"Stan na dzien`\"");
  d.layout = "  1  2  3  4  5  6";
  const std::string whole = "Pozostało do zapłaty do dnia \"Stan na dzień\"";
  // What the screen shows where the script ends.
  auto shown = [&](const std::vector<int>& keys) {
    term::VirtualScreenScope scope;
    for (int k : keys) scope.vb().push_key(k);
    EXPECT_THROW(report::GENERUJ(d), term::ScriptUsedUp);
    return scope.vb().rows_utf8();
  };
  auto row_with = [&](const std::vector<std::string>& rows) -> std::string {
    for (const std::string& r : rows)
      if (r.find(whole) != std::string::npos) return r;
    return "";
  };
  const std::vector<int> down5 = {term::K_DOWN, term::K_DOWN, term::K_DOWN, term::K_DOWN,
                                  term::K_DOWN};
  std::vector<int> keys = {term::K_F4};
  EXPECT_NE(row_with(shown(keys)), "") << "layout list";
  keys.insert(keys.end(), down5.begin(), down5.end());
  keys.push_back(term::K_ENTER);
  // The column's dialog: the title whole inside the frame.
  const std::vector<std::string> dialog = shown(keys);
  const std::string in_dialog = row_with(dialog);
  EXPECT_NE(in_dialog.find(whole + " "), std::string::npos) << "column dialog: " << in_dialog;
  // The dialog names its own keys, not those of the list under it.
  EXPECT_NE(dialog.back().find("Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja"), std::string::npos)
      << dialog.back();
  keys = {term::K_F9, term::K_ENTER};
  EXPECT_NE(row_with(shown(keys)), "") << "condition columns";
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

// The row "+" and a batch run act on stands out from the others, as in the register, on the
// lists of both screens, and follows the cursor.
TEST_F(ScreensTest, TheCurrentRowStandsOutInBothLists) {
  const term::Attr normal = ui::set_attr(ui::kSetBrowse, ui::kNormal);
  const term::Attr bar = ui::set_attr(ui::kSetBrowse, ui::kBar);
  ASSERT_NE(normal, bar);
  for (bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "GEN" : "GENERUJ");
    screen_.vb().push_keys({term::K_DOWN, term::K_ESC});
    if (batch) {
      report::BatchDesc d;
      d.title = "Lista";
      d.key_block = constant("01 01s");
      d.list_blocks = {field("DELMOTA", "nr_dowodu")};
      d.list_titles = {"Numer"};
      report::GEN(d);
    } else {
      report::ReportDesc d = flat();
      d.list_blocks = {field("DELMOTA", "nr_dowodu")};
      d.list_titles = {"Numer"};
      report::GENERUJ(d);
    }
    // Before Esc: the list's first rows stand on screen rows 3 and 4, the cursor on the second.
    const term::Screen& s = screen_.vb().shown();
    EXPECT_EQ(s.at(3, 4).attr, normal) << s.text(3);
    EXPECT_EQ(s.at(4, 4).attr, bar) << s.text(4);
    EXPECT_EQ(s.at(5, 4).attr, normal) << s.text(5);
  }
}

}  // namespace

namespace {

TEST_F(ScreensTest, ConditionValueFromThePickListOrTheDictionary) {
  // The value's input stands one column after "Wartos`c`:" as shown (eight columns from 7).
  int input_col = -1;
  rt::register_procedure("PickForTest", [&input_col](std::span<rt::Value>) {
    input_col = term::screen().cursor_col();
    return rt::Value("BUDREX");
  });
  rt::PrivateFrame f;
  f.declare("T_glob",
            rt::Value(rt::Array{rt::Value(rt::Array{rt::Value("TTak"), rt::Value("NNie")})}));
  rt::Value v;
  screen_.vb().push_keys({term::K_F2, term::K_ENTER});
  ASSERT_TRUE(
      report::ask_condition_value(report::parse_type_spec("1c10 ;PickForTest()"), "Kto", v));
  EXPECT_EQ(rt::TRIM(v.text()), "BUDREX");
  EXPECT_EQ(input_col, 16);
  v = rt::Value();
  screen_.vb().push_keys({term::K_F2, term::K_DOWN, term::K_ENTER, term::K_ENTER});
  ASSERT_TRUE(report::ask_condition_value(report::parse_type_spec("1p1"), "Tak/Nie", v));
  EXPECT_EQ(v.text(), "N");
}

}  // namespace

#include "platform/rt/numfmt.h"
#include "tests/support/enterprise_fixture.h"

namespace {

// The lists of both screens on 80 columns: every column at its own width, the first one's
// padded number taking only what its values use, and the columns beyond the screen's edge
// reached by panning while the marks stay in view.
class ListColumnsTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    auto b = std::make_unique<testing_support::RecordingBackend>();
    rec_ = b.get();
    term::install(std::move(b));
  }
  static rt::Value text_block(std::function<std::string()> f) {
    return rt::Value::block([f](std::span<rt::Value>) { return rt::Value(f()); });
  }
  // Symbol and number (the number as stored, 50 characters), amount, date, a long remark.
  static void columns(rt::Array& blocks, std::vector<std::string>& titles) {
    auto delm = [] { return db::find_area("DELMOTA"); };
    blocks = {
        text_block([delm] { return delm()->text("dokument") + " " + delm()->text("nr_dowodu"); }),
        text_block([delm] { return rt::E_TRANSFOR(delm()->get("wartosc"), "999 999 999 999.99"); }),
        field("DELMOTA", "data_dok"),
        text_block([] { return std::string("Uwagi do dokumentu ") + std::string(41, '.'); })};
    titles = {"Dokument", "Wartos`c`", "Data", "Uwagi"};
  }
  // Whether the first row of the list (screen row 3) shows the text.
  bool first_row_has(size_t key, const std::string& utf8) const {
    return rec_->at_key.at(key).at(3).find(utf8) != std::string::npos;
  }
  testing_support::RecordingBackend* rec_ = nullptr;
};

TEST_F(ListColumnsTest, AmountInViewAndTheRestReachedByPanning) {
  // Each key with what the first row shows after it: the amount, the remark, the mark.
  struct Step {
    int key;
    bool amount, remark;
  };
  const Step steps[] = {{term::K_F3, true, false},         {term::K_UP, true, false},
                        {term::K_RIGHT, false, true},      {term::K_LEFT, true, false},
                        {term::K_END, false, true},        {term::K_HOME, true, false},
                        {term::K_CTRL_RIGHT, false, true}, {term::K_CTRL_LEFT, true, false}};
  for (bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "GEN" : "GENERUJ");
    rec_->at_key.clear();
    for (const Step& s : steps) rec_->push_key(s.key);
    rec_->push_key(term::K_ESC);
    if (batch) {
      report::BatchDesc d;
      d.title = "Lista";
      d.key_block = constant("01 01s");
      columns(d.list_blocks, d.list_titles);
      report::GEN(d);
    } else {
      report::ReportDesc d = flat();
      columns(d.list_blocks, d.list_titles);
      report::GENERUJ(d);
    }
    ASSERT_EQ(rec_->at_key.size(), std::size(steps) + 1);
    EXPECT_TRUE(first_row_has(0, "║  │ FK  4/26 │             -20.00 │ 12.01.2026"));
    EXPECT_NE(rec_->at_key[0].at(1).find("Wartość"), std::string::npos);
    for (size_t i = 0; i < std::size(steps); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(first_row_has(i + 1, "-20.00"), steps[i].amount);
      EXPECT_EQ(first_row_has(i + 1, "Uwagi do dokumentu"), steps[i].remark);
      if (i >= 1) {
        EXPECT_EQ(rec_->at_key[i + 1].at(3).substr(0, 4), "║+");
      }
    }
  }
}

// Keys run together only where a key's own text says so: the help lines of both screens are
// keys separated by commas, and a line wider than the screen is shown a page at a time.
TEST_F(ListColumnsTest, KeyHelpSeparatedAndPaged) {
  auto last_row = [this](size_t key) { return rec_->at_key.at(key).back(); };
  auto expect_pages = [&](const std::string& first, const std::string& second) {
    ASSERT_EQ(rec_->at_key.size(), 3u);
    EXPECT_NE(last_row(0).find(first + " F1-Dalej"), std::string::npos) << last_row(0);
    EXPECT_NE(last_row(1).find(second + " F1-Dalej"), std::string::npos) << last_row(1);
    EXPECT_EQ(last_row(2), last_row(0));
    rec_->at_key.clear();
  };
  rec_->push_keys({term::K_F1, term::K_F1, term::K_ESC});
  report::GENERUJ(flat());
  expect_pages("+/F3-Zaznacz,F4-Układ,F5-Kolejność,F9-Warunki,F10-Definicje,",
               "F6/F7-Wydruk,Esc-Wyjście");

  rt::PrivateFrame f;
  f.declare("extension", rt::Value(".PRL"));
  report::BatchDesc d;
  d.title = "Lista";
  d.key_block = constant("01 01s");
  d.option_blocks = {constant(true)};
  rec_->push_keys({term::K_F1, term::K_F1, term::K_ESC});
  report::GEN(d);
  expect_pages("+/F3-Zaznacz,Ctrl+ -Wszystkie,Ctrl- -Żadna,F9-Zaznacz wg warunku,",
               "F5-Kolejność,F10-Opcje,Enter/Ctrl_W-Wykonanie,Esc-Wyjście");
}

}  // namespace

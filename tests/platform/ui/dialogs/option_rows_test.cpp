// The settings screens' row loop: WYBOR_OP on option and yes/no rows, INC_OPCJE, _LEN.
#include "dialog_fixture.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/ui/get.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"

namespace {

using namespace term;

const std::vector<std::string> kPrzelew{"     wydruku      ", " pliku tekstowego ",
                                        "   po zapytaniu   "};

// A small settings screen run the way the program's screens run it: labels through _LEN,
// a row loop of WYBOR_OP calls and INC_OPCJE deciding the next row.
struct SettingsScreen {
  int format = 1;                  // option row
  bool confirm = true;             // yes/no row without options
  rt::Value order = rt::Value(2);  // option row on a runtime value
  std::vector<int> widths = std::vector<int>(3);
  std::vector<int> visited;

  void run() {
    int prev = ui::K_SET_ZESTAW(38);
    ui::Window w(-2, 8, 3, 13, 75, "Parametry", 38);
    ui::K_NORM();
    const char* labels[] = {"Forma przelewu:", "Potwierdzenie:", "Uporza`dkowanie:"};
    for (int n = 1; n <= 3; ++n) ui::say(9 + n, 5, ui::_LEN(labels[n - 1], n, widths));
    ui::STATLINE("F2-Lista,Ctrl_W-Zapis,Esc-Rezygnacja");
    int row = 1;
    for (;;) {
      visited.push_back(row);
      int col = 5 + widths[static_cast<size_t>(row - 1)];
      if (row == 1) ui::WYBOR_OP(10, col, format, kPrzelew);
      if (row == 2) ui::WYBOR_OP(11, col, confirm);
      if (row == 3) ui::WYBOR_OP(12, col, order, {"Symbol", "Numer", "Data"});
      if (ui::INC_OPCJE(row, 3, 3)) break;
    }
    ui::STATLINE(-1);
    w.close();
    ui::K_SET_ZESTAW(prev);
  }
};

using OptionRowTest = DialogTest;

TEST_F(OptionRowTest, RowLoopEndsWithCtrlWKeepingEveryChange) {
  keys({K_RIGHT, K_DOWN, ' ', K_ENTER, K_LEFT, K_UP, K_UP, K_RIGHT, K_CTRL_W});
  SettingsScreen s;
  ui::K_SET_ZESTAW(35);
  s.run();
  EXPECT_EQ(LASTKEY(), K_CTRL_W);
  EXPECT_EQ(s.format, 3);
  EXPECT_FALSE(s.confirm);
  ASSERT_TRUE(s.order.is_number());
  EXPECT_EQ(s.order.num().to_int64(), 1);
  EXPECT_EQ(s.visited, (std::vector<int>{1, 2, 3, 2, 1}));
  EXPECT_EQ(ui::current_set(), 35);
  EXPECT_EQ(ui::statline_depth(), 0);
  expect_screen_restored();
}

TEST_F(OptionRowTest, EscEndsTheLoopToo_CallerTellsItByLastKey) {
  keys({K_RIGHT, K_ESC});
  SettingsScreen s;
  s.run();
  EXPECT_EQ(LASTKEY(), K_ESC);
  EXPECT_EQ(s.format, 2);  // the row editor changed the variable; the screen decides
  EXPECT_EQ(s.visited, (std::vector<int>{1}));
  expect_screen_restored();
}

TEST_F(OptionRowTest, OptionShownAtValueColumnAfterLabel) {
  keys({K_DOWN, K_ESC});
  SettingsScreen s;
  s.run();
  // widths hold the label's width plus two blanks: the value begins there.
  EXPECT_EQ(s.widths[0], static_cast<int>(std::string("Forma przelewu:").size()) + 2);
  EXPECT_EQ(s.widths[2], rt::display_len("Uporza`dkowanie:") + 2);
  const auto& shown = scope_.vb().shown();
  int col = 5 + s.widths[0];
  EXPECT_EQ(shown.text(10, col, 18), "     wydruku      ");
  // Left the row: the value is drawn in the value colour; the edited row in the bar colour.
  EXPECT_EQ(shown.at(10, col).attr, ui::set_attr(38, ui::kValue));
  EXPECT_EQ(shown.text(11, 5 + s.widths[1], 3), "Tak");
  EXPECT_EQ(shown.at(11, 5 + s.widths[1]).attr, ui::set_attr(38, ui::kBar));
}

TEST_F(OptionRowTest, TypeOfTheVariableIsKept) {
  rt::Value yes(true);
  keys({' ', K_ENTER});
  EXPECT_TRUE(ui::WYBOR_OP(3, 3, yes, {"Tak", "Nie"}));
  ASSERT_TRUE(yes.is_logical());
  EXPECT_FALSE(yes.logical());

  rt::Value num(2);
  keys({' ', K_ENTER});
  ui::WYBOR_OP(3, 3, num, {"Tak", "Nie"});  // numbered Tak/Nie options stay numbers
  ASSERT_TRUE(num.is_number());
  EXPECT_EQ(num.num().to_int64(), 1);

  rt::Value out_of_range(9);
  keys({K_DOWN});  // only passing through leaves an out-of-range value alone
  EXPECT_FALSE(ui::WYBOR_OP(3, 3, out_of_range, {"a", "b", "c"}));
  EXPECT_EQ(out_of_range.num().to_int64(), 9);

  rt::clear_all_vars();
  rt::declare_public("dm_kolory", rt::Value(1));
  keys({K_LEFT, K_ENTER});
  EXPECT_TRUE(ui::WYBOR_OP_VAR(3, 3, "DM_KOLORY", {"Tak", "Nie"}));
  EXPECT_EQ(rt::get_var("dm_kolory").num().to_int64(), 2);
  EXPECT_FALSE(ui::WYBOR_OP_VAR(3, 3, "dm_brak", {"Tak", "Nie"}));
  rt::clear_all_vars();
}

TEST_F(OptionRowTest, F2OpensTheOptionList) {
  int v = 1;
  keys({K_F2, K_END, K_ENTER, K_DOWN});
  EXPECT_TRUE(ui::WYBOR_OP(5, 10, v, kPrzelew));
  EXPECT_EQ(v, 3);
  EXPECT_EQ(LASTKEY(), K_DOWN);
  v = 2;
  keys({K_F2, K_ESC, K_ENTER});  // Esc in the list keeps the option and the row
  EXPECT_FALSE(ui::WYBOR_OP(5, 10, v, kPrzelew));
  EXPECT_EQ(v, 2);
  EXPECT_EQ(LASTKEY(), K_ENTER);
  EXPECT_EQ(ui::open_windows(), 0);
  EXPECT_EQ(term::screen().text(7), std::string(80, ' '));  // the list's window is gone
}

TEST(IncOpcje, NextRowFromTheLastKey) {
  term::VirtualScreenScope scope;
  struct Case {
    int key, row, count, next;
    bool ends;
  } cases[] = {
      {K_DOWN, 1, 5, 2, false},   {K_ENTER, 5, 5, 1, false},  {K_UP, 1, 5, 5, false},
      {K_UP, 3, 5, 2, false},     {K_PGUP, 4, 5, 1, false},   {K_HOME, 4, 5, 1, false},
      {K_PGDN, 2, 5, 5, false},   {K_END, 2, 5, 5, false},    {K_ESC, 3, 5, 3, true},
      {K_CTRL_W, 2, 5, 2, true},  {'x', 2, 5, 3, false},      {K_DOWN, 1, 1, 1, false},
      {K_DOWN, 17, 17, 1, false}, {K_DOWN, 18, 17, 1, false},
  };
  for (const auto& c : cases) {
    SET_LASTKEY(c.key);
    int row = c.row, next = -1;
    EXPECT_EQ(ui::INC_OPCJE(row, c.count, 3, &next), c.ends) << c.key << " from " << c.row;
    EXPECT_EQ(row, c.ends ? c.row : c.next) << c.key << " from " << c.row;
    EXPECT_EQ(next, c.next) << c.key << " from " << c.row;
  }
}

TEST(IncOpcje, EnterOnTheLastRowEndsADialogThatAsksForIt) {
  term::VirtualScreenScope scope;
  struct Case {
    int key, row;
    bool ends;
  } cases[] = {{K_ENTER, 2, true},
               {'7', 2, false},  // typed full: the last row is read again, Enter ends it
               {K_ENTER, 1, false},
               {K_DOWN, 2, false},
               {K_ESC, 1, true}};
  for (const auto& c : cases) {
    SET_LASTKEY(c.key);
    int row = c.row;
    EXPECT_EQ(ui::INC_OPCJE(row, 2, 3, nullptr, true), c.ends) << c.key << " from " << c.row;
  }
  SET_LASTKEY(K_ENTER);
  int row = 2;
  EXPECT_FALSE(ui::INC_OPCJE(row, 2, 3));  // the settings screens still wrap
  EXPECT_EQ(row, 1);
}

TEST_F(OptionRowTest, CtrlEnterEndsARowLoopOfTypedFieldsLikeCtrlW) {
  rt::Value name("ALFA      "), number("          ");
  keys({K_DOWN});
  type("123");
  keys({K_CTRL_ENTER});
  int row = 1;
  for (int pass = 0; pass < 10; ++pass) {
    ui::READ_PAR(3 + row, 20, ui::ref(row == 1 ? name : number), "XXXXXXXXXX");
    if (ui::INC_OPCJE(row, 2, 3)) break;
  }
  EXPECT_EQ(LASTKEY(), K_CTRL_ENTER);
  EXPECT_EQ(number.text(), "123       ");
  EXPECT_EQ(scope_.vb().exhausted(), 0);
}

TEST_F(OptionRowTest, FieldTypedFullMovesToTheNextRowInsteadOfStartingItAgain) {
  rt::Value code("   "), name("     ");
  type("abc");  // fills the first field
  type("de");
  keys({K_CTRL_W});
  int row = 1;
  for (int pass = 0; pass < 10; ++pass) {
    ui::READ_PAR(3 + row, 20, ui::ref(row == 1 ? code : name), row == 1 ? "XXX" : "XXXXX");
    if (ui::INC_OPCJE(row, 2, 3)) break;
  }
  EXPECT_EQ(code.text(), "abc");
  EXPECT_EQ(name.text(), "de   ");
}

TEST(SmallHelpers, LenUnichrKClose) {
  std::vector<int> widths;  // too short: grows
  EXPECT_EQ(ui::_LEN("Wielkos`c` liter:", 4, widths), rt::_P("Wielkos`c` liter:"));
  ASSERT_EQ(widths.size(), 4u);
  EXPECT_EQ(widths[3], rt::display_len("Wielkos`c` liter:") + 2);
  EXPECT_EQ(ui::UNICHR(24), std::string(1, '\x18'));
  EXPECT_EQ(ui::UNICHR(27).size(), 1u);
  for (int k : {int(K_ESC), int(K_CTRL_W), int(K_CTRL_ENTER)}) EXPECT_TRUE(ui::K_CLOSE(k)) << k;
  for (int k : {int(K_ENTER), int(K_F4), int('a'), int(K_DOWN)}) EXPECT_FALSE(ui::K_CLOSE(k)) << k;
}

}  // namespace

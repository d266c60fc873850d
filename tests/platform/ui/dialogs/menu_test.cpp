// The list chooser MENU: choice, availability, extra keys, key procedure, kept window.
#include "platform/ui/menu.h"

#include <stdexcept>

#include "dialog_fixture.h"
#include "platform/rt/expr.h"
#include "platform/term/keys.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace {

using namespace term;

using MenuTest = DialogTest;

const std::vector<std::string> kOrders{"Symbol", "Numer", "Data dokumentu", "Termin pl`atnos`ci",
                                       "Kontrahent"};

TEST_F(MenuTest, ChoosesWithEnterAndAnswersZeroOnEsc) {
  keys({K_DOWN, K_DOWN, K_UP, K_ENTER});
  EXPECT_EQ(ui::MENU(kOrders, 10, 0, 2), 3);
  EXPECT_EQ(LASTKEY(), K_ENTER);
  expect_screen_restored();
  keys({K_END, K_ESC});
  EXPECT_EQ(ui::MENU(kOrders, 10, 0, 1), 0);
  keys({K_END, K_DOWN, K_ENTER});  // no wrap past the last item
  EXPECT_EQ(ui::MENU(kOrders), 5);
  keys({'k', K_ENTER});  // a letter moves to the next item beginning with it
  EXPECT_EQ(ui::MENU(kOrders), 5);
}

TEST_F(MenuTest, APolishLetterTypedInEitherCaseFindsItsItem) {
  const std::vector<std::string> items{"Adres", "S`rodki", "Z`ro`dl`o", "Zapis"};
  keys({static_cast<unsigned char>(rt::_P("s`")[0]), K_ENTER});
  EXPECT_EQ(ui::MENU(items), 2);
  keys({static_cast<unsigned char>(rt::_P("z`")[0]), K_ENTER});
  EXPECT_EQ(ui::MENU(items), 3);
  keys({static_cast<unsigned char>(rt::_P("s`")[0])});  // a button chosen by its letter
  EXPECT_EQ(ui::_ALERT("Co dalej ?", {"Dalej", "S`ciex`ka"}), 2);
  EXPECT_EQ(scope_.vb().keys_left(), 0u);
}

TEST_F(MenuTest, DrawsTitleItemsAndBarAtTheGivenPosition) {
  ui::MenuArgs a;
  a.items = kOrders;
  a.row = 10;
  a.col = 0;
  a.first = 4;
  a.title = "Uporza`dkowanie wg";
  a.help = "Enter-Wybo`r,Esc-Rezygnacja";
  ui::STATLINE("poprzednia");
  keys({K_ESC});
  ui::MENU(a);
  EXPECT_NE(shown_row(10).find(rt::_P("Uporza`dkowanie wg")), std::string::npos);
  EXPECT_EQ(scope_.vb().shown().at(10, 0).ch, 201);
  EXPECT_NE(shown_row(11).find("Symbol"), std::string::npos);
  EXPECT_NE(shown_row(24).find(rt::_P("Enter-Wybo`r,Esc-Rezygnacja")), std::string::npos);
  auto cur = shown_find(rt::_P("Termin pl`atnos`ci"));
  EXPECT_EQ(cur.first, 14);
  EXPECT_EQ(scope_.vb().shown().at(cur.first, cur.second).attr, ui::set_attr(38, ui::kBar));
  EXPECT_EQ(ui::statline_text(), "poprzednia");
  expect_screen_restored();
}

TEST_F(MenuTest, UnavailableItemsCannotBeChosen) {
  ui::MenuArgs a;
  a.items = kOrders;
  a.available = {true, false, false, true, true};
  keys({K_DOWN, K_ENTER});
  a.first = 1;
  EXPECT_EQ(ui::MENU(a), 4);  // Down skips the two unavailable items
  a.first = 2;                // starting on an unavailable item moves to the next one
  keys({K_ENTER});
  EXPECT_EQ(ui::MENU(a), 4);
  a.available = {false, false, true, false, false};
  keys({K_HOME, K_ENTER});
  EXPECT_EQ(ui::MENU(a), 3);
}

TEST_F(MenuTest, ExtraKeysEndTheListWithTheCurrentRow) {
  ui::MenuArgs a;
  a.items = {"plik1.txt", "plik2.txt", "plik3.txt"};
  a.extra_keys = {K_F4, K_F6, K_DEL};
  keys({K_DOWN, K_DEL});
  EXPECT_EQ(ui::MENU(a), 2);
  EXPECT_EQ(LASTKEY(), K_DEL);
}

TEST_F(MenuTest, KeyProcedureDecidesForEveryKey) {
  // As the program's key procedure: Enter, F4 and letters end with the row, Esc without,
  // everything else goes back to the list.
  auto klaw = [](int) {
    int k = LASTKEY();
    if (k == K_ENTER || k == K_F4 || (k >= 'A' && k <= 'z' && k != 'D' && k != 'd')) return 1;
    if (k == K_ESC) return 0;
    return 2;
  };
  ui::MenuArgs a;
  a.items = {"a", "b", "c"};
  a.key_fn = klaw;
  keys({K_DOWN, K_F4});
  EXPECT_EQ(ui::MENU(a), 2);
  keys({K_DOWN, 'x'});
  EXPECT_EQ(ui::MENU(a), 2);
  EXPECT_EQ(LASTKEY(), 'x');
  keys({K_DOWN, K_ESC});
  EXPECT_EQ(ui::MENU(a), 0);
}

TEST_F(MenuTest, FailingKeyProcedureLeavesNoWindowNorHelpLineBehind) {
  ui::STATLINE("Esc-Koniec");
  ui::MenuArgs a;
  a.items = {"a", "b"};
  a.help = "Enter-Wybo`r";
  a.key_fn = [](int) -> int { throw std::runtime_error("klaw_men: no such field"); };
  keys({K_DOWN});
  EXPECT_THROW(ui::MENU(a), std::runtime_error);
  EXPECT_EQ(ui::open_windows(), 0);
  EXPECT_EQ(ui::statline_text(), "Esc-Koniec");
  expect_screen_restored();
}

TEST_F(MenuTest, KeyProcedureByRegisteredName) {
  int calls = 0;
  rt::register_procedure("klaw_men_test", [&calls](std::span<rt::Value> args) {
    ++calls;
    EXPECT_EQ(args.size(), 1u);
    return rt::Value(LASTKEY() == K_CTRL_W ? 1 : 2);
  });
  ui::MenuArgs a;
  a.items = {"a", "b", "c"};
  a.key_proc = "klaw_men_test";
  keys({K_DOWN, K_DOWN, K_CTRL_W});
  EXPECT_EQ(ui::MENU(a), 3);
  EXPECT_EQ(calls, 3);
}

TEST_F(MenuTest, WindowKeptOpenBetweenCallsUntilTheCallerClosesIt) {
  int win = 0;
  ui::MenuArgs a;
  a.items = {"Wszyscy", "Wybrany"};
  a.window = &win;
  a.title = "Kontrahent";
  keys({K_DOWN, K_ENTER});
  EXPECT_EQ(ui::MENU(a), 2);
  ASSERT_TRUE(ui::window_open(win));
  int first_handle = win;
  bool still_shown = false;  // the list stays on the screen after MENU returned
  for (int r = 0; r < 24; ++r)
    still_shown |= term::screen().text(r).find("Wybrany") != std::string::npos;
  EXPECT_TRUE(still_shown);
  a.first = 2;
  keys({K_ENTER});
  EXPECT_EQ(ui::MENU(a), 2);
  EXPECT_EQ(win, first_handle);  // the same window was used again
  EXPECT_EQ(ui::open_windows(), 1);
  ui::ZWIN(win);
  expect_screen_restored();
}

TEST_F(MenuTest, ControlBytesInItemsNeverReachTheScreen) {
  keys({K_ESC});
  ui::MENU({std::string("plik\x1b[2J.txt")});
  EXPECT_TRUE(shown_contains("plik [2J.txt"));
}

TEST_F(MenuTest, LongListScrollsWithinTheScreen) {
  std::vector<std::string> items;
  for (int i = 1; i <= 60; ++i) items.push_back("pozycja " + std::to_string(i));
  keys({K_PGDN, K_PGDN, K_END, K_UP, K_ENTER});
  EXPECT_EQ(ui::MENU(items), 59);
  EXPECT_TRUE(shown_contains("pozycja 60"));
  EXPECT_FALSE(shown_contains("pozycja 1 "));
  expect_screen_restored();
}

}  // namespace

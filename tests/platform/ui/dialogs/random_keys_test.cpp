// Random key streams (fixed seeds) against every dialog: never a crash, and the screen,
// colour set and status line are given back whatever was pressed.
#include <functional>
#include <random>

#include "dialog_fixture.h"
#include "platform/term/keys.h"
#include "platform/ui/choosers.h"
#include "platform/ui/memoedit.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace {

using namespace term;

// Esc is left out of the pool, so random keys alone rarely close a dialog and each stream gets to
// work inside it; the Esc, 't', Esc, Esc tail pushed after them is what ends the run.
const int kKeys[] = {K_UP,        K_DOWN, K_LEFT, K_RIGHT, K_HOME, K_END, K_PGUP, K_PGDN,
                     K_ENTER,     K_BS,   K_DEL,  K_INS,   K_TAB,  K_F2,  K_F4,   K_CTRL_PGUP,
                     K_CTRL_PGDN, 'a',    'T',    'n',     ' ',    0xA5,  '~',    K_CTRL_ENTER};

using RandomKeysTest = DialogTest;

TEST_F(RandomKeysTest, DialogsSurviveAndRestore) {
  // Each entry pairs a name for the failure trace with a lambda holding its own locals, so every
  // seed starts the dialog from the same state.
  std::vector<std::pair<const char*, std::function<void()>>> dialogs = {
      {"MENU",
       [] {
         ui::MENU({"jeden", "dwa", "trzy", "cztery"}, 3, 3, 2);
       }},
      {"WYBOR_OP",
       [] {
         ui::Window w(-2, 2, 2, 6, 60, "t", 38);
         int v = 2;
         ui::WYBOR_OP(4, 5, v, {"a", "bb", "ccc"});
       }},
      {"DECYZJA", [] { ui::DECYZJA(true, "Czy ?"); }},
      {"_ALERT",
       [] {
         ui::_ALERT("a;b", {"Jeden", "Dwa", "Trzy"}, 2);
       }},
      {"EDYT_OPIS",
       [] {
         std::string t = "linia 1\r\nlinia 2\r\n\r\nkoniec";
         ui::EDYT_OPIS(t, "opis");
       }},
      {"WYB_OKRESU",
       [] {
         int p = 202001;
         ui::WYB_OKRESU(0, 0, p);
         // The period must still be a valid yyyymm after any keys: 202001 splits into year 2020
         // and month 01.
         EXPECT_TRUE(p / 100 >= 1900 && p % 100 >= 1 && p % 100 <= 12) << p;
       }},
  };
  for (auto& [name, run] : dialogs) {
    // Fixed seeds make each failing key stream repeatable.
    for (unsigned seed = 1; seed <= 20; ++seed) {
      std::mt19937 rng(seed);
      std::uniform_int_distribution<size_t> pick(0, std::size(kKeys) - 1);
      for (int i = 0; i < 200; ++i) scope_.vb().push_key(kKeys[pick(rng)]);
      scope_.vb().push_keys({K_ESC, 't', K_ESC, K_ESC});  // then leave, also from a question
      // Colour set 35 and the "ekran" status line are set before each run so the checks below show
      // the dialog gave both back.
      ui::K_SET_ZESTAW(35);
      ui::STATLINE("ekran");
      run();
      // Drops whatever keys the dialog left unread, so the next seed starts with an empty queue.
      CLEAR_KEYBOARD();
      while (scope_.vb().keys_left() > 0) INKEY(kNoWait);
      SCOPED_TRACE(std::string(name) + " seed " + std::to_string(seed));
      expect_screen_restored();
      EXPECT_EQ(ui::current_set(), 35);
      EXPECT_EQ(ui::statline_text(), "ekran");
      EXPECT_EQ(ui::open_windows(), 0);
      // Clears the status line stack before the next seed pushes "ekran" again.
      ui::reset_statline();
    }
  }
}

}  // namespace

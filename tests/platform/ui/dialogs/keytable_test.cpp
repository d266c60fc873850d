// A screen's key table: dispatch and key help from the same rows, procedures looked up in the
// runtime's registry.
#include "platform/ui/keytable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/rt/expr.h"
#include "platform/term/keys.h"

namespace {

enum Mode { kList, kForm };

TEST(KeyTable, AKeyNeedingAProcedureActsAndShowsOnceTheProcedureIsRegistered) {
  int added = 0, typed = 0;
  ui::KeyTable t;
  t.add({.keys = {term::K_INS},
         .modes = ui::in_modes({kList}),
         .needs = {"keytable_test_dodaj"},
         .help = "Ins-Dodanie,",
         .handler = [&](int) { ++added; }})
      .add({.keys = {term::K_ESC}, .help = "Esc-Koniec", .handler = [](int) {}})
      .add({.family = [](int k) { return k >= 32 && k <= 255; }, .handler = [&](int) { ++typed; }});
  EXPECT_FALSE(t.dispatch(term::K_INS, kList));
  EXPECT_EQ(t.help_line(kList), "Esc-Koniec");

  rt::register_procedure("keytable_test_dodaj", [](std::span<rt::Value>) { return rt::Value(); });
  EXPECT_TRUE(t.dispatch(term::K_INS, kList));
  EXPECT_EQ(added, 1);
  EXPECT_EQ(t.help_line(kList), "Ins-Dodanie,Esc-Koniec");
  // Outside its modes the key is neither taken nor shown.
  EXPECT_FALSE(t.dispatch(term::K_INS, kForm));
  EXPECT_EQ(t.help_line(kForm), "Esc-Koniec");
  // A family row takes what the listed rows leave; a key nobody takes is the caller's.
  EXPECT_TRUE(t.dispatch('a', kForm));
  EXPECT_EQ(typed, 1);
  EXPECT_FALSE(t.takes(term::K_F9, kList));
}

TEST(KeyTable, NeedsAnyAndTextsOfAHelpList) {
  std::set<std::string> there = {"b"};
  ui::KeyTable t([&](std::string_view n) { return there.count(std::string(n)) > 0; });
  t.add(
       {.keys = {term::K_F7}, .needs_any = {"a", "b"}, .help = "F7-Odsetki", .handler = [](int) {}})
      .end_text(ui::in_modes({kList}))
      .add({.keys = {term::K_F8},
            .needs = {"a", "b"},
            .help = "F8-Pl`atnos`ci",
            .handler = [](int) {}})
      .end_text(ui::in_modes({kList}))
      .add({.keys = {term::K_ESC}, .help = "Esc-Koniec", .handler = [](int) {}})
      .end_text();
  // A break stays even when the row before it is not there; a last empty text is dropped.
  EXPECT_EQ(t.help(kList), (std::vector<std::string>{"F7-Odsetki", "", "Esc-Koniec"}));
  // Breaks of other modes do not split this mode's help.
  EXPECT_EQ(t.help(kForm), (std::vector<std::string>{"F7-OdsetkiEsc-Koniec"}));
  EXPECT_TRUE(t.takes(term::K_F7, kForm));
  EXPECT_FALSE(t.takes(term::K_F8, kForm));
  there = {"a", "b"};
  EXPECT_EQ(t.help_line(kList), "F7-Odsetki,F8-Pl`atnos`ci,Esc-Koniec");
  there.clear();
  EXPECT_FALSE(t.takes(term::K_F7, kList));
}

}  // namespace

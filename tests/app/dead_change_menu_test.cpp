// A menu entry started after another workstation died in the middle of a change sees that
// change rolled back: the register, a report or a writer never shows or builds on it.
#include <gtest/gtest.h>
#include <signal.h>

#include "app/mainmenu.h"
#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/db/workarea.h"
#include "platform/rt/expr.h"
#include "platform/rt/vars.h"
#include "platform/term/terminal.h"
#include "tests/support/child.h"
#include "tests/support/enterprise_fixture.h"

namespace app {
namespace {

TEST(DeadChangeMenuTest, AnEntryStartedAfterAWorkstationDiedSeesItsChangeRolledBack) {
  rt::clear_all_vars();
  testing_support::declare_enterprise_publics({});
  auto data = testing_support::enterprise_data_dir();
  term::VirtualScreenScope screen;
  db::WorkArea& delm = data->open("DELMOTA");
  // Another workstation saves an entry of 1 000.00 and dies after its first write, before
  // its change is whole.
  const testing_support::ChildEnd end = testing_support::run_child([&] {
    db::Unit unit(db::PRZEDS_PATH());
    db::kill_after_write(1);
    data->add("DELMOTA", {{"przeds", "01 "},
                          {"zaklad", "01"},
                          {"oper_kier", "s"},
                          {"kontrahent", "     1"},
                          {"dokument", "FV "},
                          {"nr_dowodu", "FV/1/2026"},
                          {"wartosc", rt::Decimal(1000)},
                          {"do_zaplaty", rt::Decimal(1000)}});
    unit.complete();
    return true;
  });
  ASSERT_EQ(end.status, 100 + SIGKILL);
  // The entry (the register, say) counts the entries it finds.
  int widziane = -1;
  rt::register_procedure("LICZ_WPISY", [&](std::span<rt::Value>) {
    widziane = 0;
    for (delm.go_top(); !delm.eof(); delm.skip(1))
      if (!delm.deleted()) ++widziane;
    return rt::Value();
  });
  run_entry(MenuEntry{"Rejestr", "LICZ_WPISY", {}});
  EXPECT_EQ(widziane, 0);
  rt::unregister_procedure("LICZ_WPISY");
  db::close_all_areas();
  rt::clear_all_vars();
}

}  // namespace
}  // namespace app

// The six settings screens are reached from the menu by their public names.
#include <algorithm>

#include "app/mainmenu.h"
#include "app/settings_screens.h"
#include "platform/rt/expr.h"
#include "screen_fixture.h"

namespace app {
namespace {

class RegistrationTest : public testing_support::SettingsScreenTest {};

TEST_F(RegistrationTest, EveryScreenIsInTheMenuAndRunsByName) {
  register_settings_screens();
  const std::vector<MenuEntry>& entries = menu_table();
  for (const char* name :
       {"get_params", "get_param2", "Par_fk", "par_przel", "par_ods", "Kas_par"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const MenuEntry& e) {
      return e.procedure == std::string_view(name) && e.group == Group::kSettings;
    }));
    vb_->push_keys({term::K_ESC});
    std::vector<rt::Value> none;
    rt::call_procedure(name, none);
  }
  // par_przel answers true, the others NIL.
  vb_->push_keys({term::K_ESC});
  std::vector<rt::Value> none;
  EXPECT_TRUE(rt::call_procedure("par_przel", none).logical());
  // Esc saved in the screens whose Esc saves.
  EXPECT_TRUE(read_mem(dm_path()).has_value());
  EXPECT_TRUE(read_mem(kas_path()).has_value());
}

// Every screen's status line lists its keys, the settings screens included: a screen that drew
// none left the line the closed menu had blanked.
TEST_F(RegistrationTest, EveryScreenListsItsKeysOnTheStatusLine) {
  register_settings_screens();
  for (const char* name :
       {"get_params", "get_param2", "Par_fk", "par_przel", "par_ods", "Kas_par"}) {
    SCOPED_TRACE(name);
    vb_->frames.clear();
    vb_->push_keys({term::K_ESC});
    std::vector<rt::Value> none;
    rt::call_procedure(name, none);
    ASSERT_FALSE(vb_->frames.empty());
    const std::vector<std::string> rows = vb_->frames.front().dump_utf8();
    EXPECT_NE(rows.back().find("Esc"), std::string::npos) << rows.back();
  }
}

}  // namespace
}  // namespace app

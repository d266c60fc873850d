// The posting settings screen: its menu of three parts, the save after every part, and the
// menu that leaves without saving.
#include "app/settings_screens.h"
#include "screen_fixture.h"

namespace app {
namespace {

using namespace term;
namespace fs = std::filesystem;

class ParFkTest : public testing_support::SettingsScreenTest {};

TEST_F(ParFkTest, EscInTheMenuWritesNothingAndTheMenuNamesItsKeys) {
  set("dm_fk", 2);
  ASSERT_TRUE(suite::save_dm());
  fs::remove(native(dm_path()));
  keys({K_ESC});
  EXPECT_TRUE(Par_fk().is_nil());
  EXPECT_FALSE(read_mem(dm_path()).has_value());
  // The menu names its keys on the last row, which stood empty under it.
  EXPECT_TRUE(vb_->saw("Enter-Wybór,Esc-Rezygnacja"));
}

TEST_F(ParFkTest, APartLeftWithEscUnchangedStillSavesWhatTheFileHeldOnOpening) {
  set("dm_fk", 2);
  ASSERT_TRUE(suite::save_dm());
  set("dm_fk", 3);  // this workstation still holds the older value
  keys({K_ENTER, K_ESC, K_ESC});
  Par_fk();
  EXPECT_EQ(num("dm_fk"), 2);
  std::optional<testing_support::MemFile> f = read_mem(dm_path());
  ASSERT_TRUE(f);
  EXPECT_EQ(num_in(*f, "dm_fk"), 2);
  EXPECT_TRUE(vb_->saw("Parametry przesyłów (FK)"));
  EXPECT_TRUE(vb_->saw("Ctrl_W/Esc-Koniec"));
}

TEST_F(ParFkTest, TheMenuReopensOnThePartChosenLastAndEveryPartSaves) {
  set("dm_ksieg", 3);
  set("dm_bad_odl", false);
  set("dm_fk", 3);
  set("dm_na_delm", false);
  set("dm_kasa", 1);
  // "KSIE`GA": the posting mode wraps to 1; Esc saves.
  keys({K_DOWN, K_DOWN, K_ENTER, K_RIGHT, K_ESC});
  // Enter opens "KSIE`GA" again (the menu stands on it): R&D edit to yes; Ctrl+W.
  keys({K_ENTER, K_DOWN, K_LEFT, K_CTRL_W});
  // "FK": automatic posting; then Enter opens "FK" again: gross sum to yes.
  keys({K_UP, K_UP, K_ENTER, K_RIGHT, K_ESC, K_ENTER, K_DOWN, K_LEFT, K_ESC});
  // "KASA / BANK": three changes between its two options end on the second.
  keys({K_DOWN, K_ENTER, K_RIGHT, K_RIGHT, K_RIGHT, K_ESC, K_ESC});
  Par_fk();
  EXPECT_EQ(num("dm_ksieg"), 1);
  EXPECT_TRUE(var("dm_bad_odl").logical());
  EXPECT_EQ(num("dm_fk"), 1);
  EXPECT_TRUE(var("dm_na_delm").logical());
  EXPECT_EQ(num("dm_kasa"), 2);
  std::optional<testing_support::MemFile> f = read_mem(dm_path());
  ASSERT_TRUE(f);
  EXPECT_EQ(num_in(*f, "dm_ksieg"), 1);
  EXPECT_TRUE(in(*f, "dm_bad_odl").logical());
  EXPECT_EQ(num_in(*f, "dm_fk"), 1);
  EXPECT_TRUE(in(*f, "dm_na_delm").logical());
  EXPECT_EQ(num_in(*f, "dm_kasa"), 2);
}

}  // namespace
}  // namespace app

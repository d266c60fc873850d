// The interest settings screen: working copies that only Ctrl+W takes over, and the check
// of the two interest table names.
#include <fcntl.h>
#include <unistd.h>

#include "app/settings_screens.h"
#include "platform/db/oslock.h"
#include "platform/ui/picture_edit.h"
#include "screen_fixture.h"
#include "tests/support/workstation.h"

namespace app {
namespace {

using namespace term;
using ui::kKeyCtrlY;
namespace fs = std::filesystem;

class ParOdsTest : public testing_support::SettingsScreenTest {
 protected:
  void SetUp() override {
    SettingsScreenTest::SetUp();
    set("dm_slo_1", "USTAWOWE");
    set("dm_slo_2", "HANDLOWE");
    set("dm_ods_zao", 1);
    set("dm_ods_dat", 1);
    set("dm_czastki", false);
  }
  // Types both names (each row cleared first), then ends with `end`.
  void type_names(std::string_view first, std::string_view second, int end) {
    keys({kKeyCtrlY});
    text(first);
    keys({K_DOWN, kKeyCtrlY});
    text(second);
    keys({end});
  }
};

TEST_F(ParOdsTest, EscAfterChangingEveryRowChangesNothing) {
  type_names("NOWA", "INNA", K_DOWN);
  keys({K_RIGHT, K_DOWN, K_RIGHT, K_DOWN, K_RIGHT, K_ESC});
  EXPECT_TRUE(par_ods().is_nil());
  EXPECT_EQ(var("dm_slo_1").text(), "USTAWOWE");
  EXPECT_EQ(var("dm_slo_2").text(), "HANDLOWE");
  EXPECT_EQ(num("dm_ods_zao"), 1);
  EXPECT_EQ(num("dm_ods_dat"), 1);
  EXPECT_FALSE(var("dm_czastki").logical());
  EXPECT_FALSE(read_mem(dm_path()).has_value());
}

TEST_F(ParOdsTest, CtrlWTakesTheCopiesOverAndSaves) {
  // Row 5 changed three times stays a logical.
  type_names("  NOWA", "", K_DOWN);
  keys({K_LEFT, K_DOWN, K_LEFT, K_DOWN, K_RIGHT, K_RIGHT, K_RIGHT, K_CTRL_W});
  par_ods();
  EXPECT_EQ(var("dm_slo_1").text(), "NOWA");
  EXPECT_EQ(var("dm_slo_2").text(), "");
  EXPECT_EQ(num("dm_ods_zao"), 2);
  EXPECT_EQ(num("dm_ods_dat"), 3);
  ASSERT_TRUE(var("dm_czastki").is_logical());
  EXPECT_TRUE(var("dm_czastki").logical());
  std::optional<testing_support::MemFile> f = read_mem(dm_path());
  ASSERT_TRUE(f);
  EXPECT_EQ(in(*f, "dm_slo_1").text(), "NOWA");
  EXPECT_EQ(in(*f, "dm_slo_2").text(), "");
  EXPECT_EQ(num_in(*f, "dm_ods_dat"), 3);
  EXPECT_TRUE(in(*f, "dm_czastki").logical());
}

// Two workstations save the program settings: B's "Przesyl`ac` zapl`ate`" (dm_kasa 1), saved
// while A had the interest screen open, survives A's save of the rounding, and A works on
// with it.
TEST_F(ParOdsTest, AnotherWorkstationsSavedSettingSurvivesThisSave) {
  set("dm_kasa", 2);
  ASSERT_TRUE(suite::save_dm());
  ::testing_support::Workstation b({[] {
    rt::set_var("dm_kasa", 1);
    return suite::save_dm();
  }});
  ASSERT_TRUE(b.step());
  keys({K_DOWN, K_DOWN, K_LEFT, K_CTRL_W});
  par_ods();
  std::optional<testing_support::MemFile> f = read_mem(dm_path());
  ASSERT_TRUE(f);
  EXPECT_EQ(num_in(*f, "dm_kasa"), 1);
  EXPECT_EQ(num_in(*f, "dm_ods_zao"), 2);
  EXPECT_EQ(num("dm_kasa"), 1);
  EXPECT_EQ(num("dm_ods_zao"), 2);
}

// Another workstation is in the middle of a save of the same file (it holds the file's lock):
// the wait is shown, Esc gives it up, the user is told that nothing was saved, and the file
// keeps its rounding.
TEST_F(ParOdsTest, AWaitForAnotherWorkstationsSaveIsShownAndEscGivesItUp) {
  ASSERT_TRUE(suite::save_dm());
  const int fd = ::open((native(dm_path()) + ".lck").c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(fd, 0);
  db::RangeLock other(fd, 0, 1, db::LockMode::Exclusive, 0);
  ASSERT_TRUE(other.held());
  keys({K_DOWN, K_DOWN, K_LEFT, K_CTRL_W, K_ESC, K_ENTER});
  par_ods();
  other.release();
  ::close(fd);
  EXPECT_EQ(vb_->keys_left(), 0u);
  EXPECT_TRUE(vb_->saw("Ustawienia zapisuje inne stanowisko. Czekam ... (Esc-Rezygnacja)"));
  EXPECT_TRUE(vb_->saw("Zrezygnowano z czekania: ustawienia zapisuje inne stanowisko."));
  std::optional<testing_support::MemFile> f = read_mem(dm_path());
  ASSERT_TRUE(f);
  EXPECT_EQ(num_in(*f, "dm_ods_zao"), 1);
}

// Nobody gives the file back: the wait ends of itself once half a minute has passed on its
// clock (here the test's, 3 s on at each look), not later, and the file keeps its rounding.
TEST_F(ParOdsTest, TheWaitForAnotherWorkstationsSaveEndsAfterThirtySeconds) {
  ASSERT_TRUE(suite::save_dm());
  const int fd = ::open((native(dm_path()) + ".lck").c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(fd, 0);
  db::RangeLock other(fd, 0, 1, db::LockMode::Exclusive, 0);
  ASSERT_TRUE(other.held());
  std::vector<long long> looks;
  // The wait's looks at the keyboard would take a key typed ahead: the Enter that closes its
  // message is typed once the half minute has passed.
  suite::set_settings_wait_clock([&] {
    looks.push_back(looks.empty() ? 0 : looks.back() + 3000);
    if (looks.back() == 30000) keys({K_ENTER});
    return looks.back();
  });
  keys({K_DOWN, K_DOWN, K_LEFT, K_CTRL_W});
  par_ods();
  suite::set_settings_wait_clock(nullptr);
  other.release();
  ::close(fd);
  EXPECT_EQ(vb_->keys_left(), 0u);
  EXPECT_TRUE(vb_->saw("Ustawienia zapisuje teraz inne stanowisko."));
  ASSERT_GE(looks.size(), 2u);
  EXPECT_EQ(looks.back(), 30000);  // the first look past the half minute ends the wait
  std::optional<testing_support::MemFile> f = read_mem(dm_path());
  ASSERT_TRUE(f);
  EXPECT_EQ(num_in(*f, "dm_ods_zao"), 1);
}

TEST_F(ParOdsTest, TheTwoNamesMustDifferAsTheyWillBeStored) {
  struct Case {
    const char* first;
    const char* second;
    bool saved;
  } cases[] = {
      {"ABC", "abc", true},  // letter case makes them different
      {"ABC", "ABC", false},
      {"ABC", " ABC", false},  // equal once trimmed, as both would be stored
      {" ABC", "ABC  ", false},
      {"", "", false},  // the first name may not be empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + "|" + c.second);
    set("dm_slo_1", "USTAWOWE");
    set("dm_slo_2", "HANDLOWE");
    fs::remove_all(dir_ / "01");
    // A refused name keeps the cursor and says why (a space closes the message); Esc then
    // leaves unsaved.
    if (*c.first)
      type_names(c.first, c.second, K_CTRL_W);
    else
      keys({kKeyCtrlY, K_CTRL_W});
    if (!c.saved) keys({' ', K_ESC});
    par_ods();
    EXPECT_EQ(vb_->keys_left(), 0u);
    if (!c.saved) {
      EXPECT_TRUE(vb_->saw(*c.first ? "Nazwy obu tabel odsetek muszą być różne !"
                                    : "Nazwa pierwszej tabeli odsetek nie może być pusta !"));
    }
    EXPECT_EQ(read_mem(dm_path()).has_value(), c.saved);
    if (c.saved) {
      EXPECT_EQ(var("dm_slo_1").text(), rt::ALLTRIM(c.first));
      EXPECT_EQ(var("dm_slo_2").text(), rt::ALLTRIM(c.second));
    } else {
      EXPECT_EQ(var("dm_slo_1").text(), "USTAWOWE");
    }
  }
}

}  // namespace
}  // namespace app

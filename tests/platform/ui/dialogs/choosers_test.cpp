// Directory and file-name checks, the directory picker and the period picker.
#include "platform/ui/choosers.h"

#include <filesystem>
#include <fstream>

#include "dialog_fixture.h"
#include "platform/rt/date.h"
#include "platform/rt/files.h"
#include "platform/term/keys.h"
#include "platform/ui/window.h"

namespace {

namespace fs = std::filesystem;
using namespace term;

class ChooserTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    dir_ = fs::temp_directory_path() / ("uid_choosers_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "alfa" / "wewn");
    fs::create_directories(dir_ / "beta");
    std::ofstream(dir_ / "istnieje.txt") << "x";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string d() const { return dir_.string(); }
  fs::path dir_;
};

TEST_F(ChooserTest, SprawdzNazRejectsSeparatorsAndParentReferences) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"przelew.txt", true}, {"PRZELEW01.PLI", true}, {"  przel.txt  ", true}, {"", true},
      {"a b.txt", true},     {"..\\x.txt", false},    {"../x.txt", false},     {"..", false},
      {".", false},          {"a/b", false},          {"a\\b", false},         {"C:x", false},
      {"x..txt", false},     {"*.txt", false},        {"a?b", false},          {"a\tb", false},
      {"a|b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::SPRAWDZ_NAZ(c.name), c.ok) << "'" << c.name << "'";
  expect_screen_restored();  // the messages of refused names are gone again
}

TEST_F(ChooserTest, RefusedNameIsExplained) {
  keys({K_ENTER});
  EXPECT_FALSE(ui::SPRAWDZ_NAZ("..\\plik"));
  EXPECT_TRUE(shown_contains("Niepoprawna nazwa pliku"));
}

TEST_F(ChooserTest, DirectoryChecks) {
  EXPECT_TRUE(ui::JEST_KATALOG(d()));
  EXPECT_TRUE(ui::JEST_KATALOG("  " + d() + "  "));
  EXPECT_FALSE(ui::JEST_KATALOG(d() + "/brak"));
  EXPECT_FALSE(ui::JEST_KATALOG(""));
  EXPECT_FALSE(ui::JEST_KATALOG(d() + "/istnieje.txt"));

  EXPECT_TRUE(ui::SPRAWDZ_KAT(d()));
  EXPECT_TRUE(ui::SPRAWDZ_KAT("   "));  // no directory set
  EXPECT_FALSE(ui::SPRAWDZ_KAT(d() + "/brak"));
  EXPECT_TRUE(ui::SPRAWDZ_KAT(d() + "/brak", false));  // need not exist yet
  EXPECT_FALSE(ui::SPRAWDZ_KAT(d() + "/*", false));
  expect_screen_restored();
}

// A directory setting ends with "\\" after a name that may end with "/" already: the message
// names it with one separator.
TEST_F(ChooserTest, AMissingDirectoryIsNamedWithOneSeparator) {
  keys({K_ENTER});
  EXPECT_FALSE(ui::SPRAWDZ_PLIK("nowy.txt", d() + "/brak/\\"));
  EXPECT_TRUE(shown_contains("Katalog " + d() + "/brak/"));
  EXPECT_FALSE(shown_contains("brak/\\"));
}

TEST_F(ChooserTest, SprawdzPlikAsksBeforeReplacingAFile) {
  EXPECT_TRUE(ui::SPRAWDZ_PLIK("nowy.txt", d()));
  EXPECT_FALSE(ui::SPRAWDZ_PLIK("   ", d()));
  EXPECT_FALSE(ui::SPRAWDZ_PLIK("../nowy.txt", d()));
  EXPECT_FALSE(ui::SPRAWDZ_PLIK("nowy.txt", d() + "/brak"));
  keys({K_ENTER});  // default No
  EXPECT_FALSE(ui::SPRAWDZ_PLIK("istnieje.txt", d()));
  keys({'t'});
  EXPECT_TRUE(ui::SPRAWDZ_PLIK("istnieje.txt", d()));
  expect_screen_restored();
}

TEST_F(ChooserTest, WybKatalogWalksDownAndUpAndTakesTheShownDirectory) {
  // Items: "..", "alfa", "beta". Enter on alfa, Enter on wewn, ".." back up, Ctrl+W.
  std::string dir = d();
  keys({K_DOWN, K_ENTER, K_DOWN, K_ENTER, K_ENTER, K_CTRL_W});
  ASSERT_TRUE(ui::WYB_KATALOG(dir, -1));
  EXPECT_EQ(dir, (dir_ / "alfa").string() + "/");
  expect_screen_restored();

  std::string fixed = rt::PADR(d(), 200);  // a fixed-width entry field keeps its width
  keys({K_END, K_ENTER, K_CTRL_W});
  ASSERT_TRUE(ui::WYB_KATALOG(fixed));
  EXPECT_EQ(fixed.size(), 200u);
  EXPECT_EQ(rt::TRIM(fixed), (dir_ / "beta").string() + "/");

  std::string kept = d();
  keys({K_DOWN, K_ENTER, K_ESC});
  EXPECT_FALSE(ui::WYB_KATALOG(kept));
  EXPECT_EQ(kept, d());
  EXPECT_EQ(ui::statline_depth(), 0);
}

// A directory whose name holds "\" is not offered: the program reads it as a separator, so
// the path given back would name another directory ("omega\..\alfa" would be alfa).
TEST_F(ChooserTest, WybKatalogOffersOnlyDirectoriesItsResultCanName) {
  fs::create_directories(dir_ / "omega\\..\\alfa");
  std::string dir = d();
  keys({K_END, K_ENTER, K_CTRL_W});
  ASSERT_TRUE(ui::WYB_KATALOG(dir, -1));
  EXPECT_EQ(rt::native_path(dir), (dir_ / "beta").string() + "/");
  EXPECT_FALSE(shown_contains("omega"));
}

TEST_F(ChooserTest, PeriodPicker) {
  int p = 202603;
  keys({K_RIGHT, K_ENTER});
  ASSERT_TRUE(ui::WYB_OKRESU(0, 0, p, true));
  EXPECT_EQ(p, 202604);
  EXPECT_EQ(ui::_ROK(p), 2026);
  EXPECT_EQ(ui::_MIESIAC(p), 4);

  p = 202601;
  keys({K_LEFT, K_PGUP, K_CTRL_W});  // January back to December of the year before
  ASSERT_TRUE(ui::WYB_OKRESU(0, 0, p));
  EXPECT_EQ(p, 202412);

  p = 202605;
  keys({K_RIGHT, K_ESC});
  EXPECT_FALSE(ui::WYB_OKRESU(0, 0, p));
  EXPECT_EQ(p, 202605);

  rt::set_working_date(rt::Date::from_ymd(2025, 11, 17));
  rt::Value none(0);  // no period held: starts on the working date's month
  keys({K_ENTER});
  ASSERT_TRUE(ui::WYB_OKRESU(0, 0, none, false));
  EXPECT_EQ(ui::_ROK(none), 2025);
  EXPECT_EQ(ui::_MIESIAC(none), 11);
  EXPECT_TRUE(shown_contains(rt::_P("listopad")));
  rt::set_working_date(rt::Date());
  expect_screen_restored();
}

}  // namespace

// Start-up order, the reload rule of the enterprise switch and the counterparty list's calls,
// on a recording library.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "app/frame.h"
#include "platform/db/dbf.h"
#include "platform/db/unit.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "recording_library.h"
#include "tests/support/child.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Each test records through lib_, and lib_.calls lists the library calls in the order they were
// made. The tests compare whole lists, so an extra, missing or reordered call fails.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::clear_all_vars(); }
  // Areas are closed before the directory is removed, because open_two_areas leaves both tables
  // open. Tests that never call open_two_areas leave dir_ empty, so nothing is removed for them.
  void TearDown() override {
    db::close_all_areas();
    rt::clear_all_vars();
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // Two small tables open in two areas; the first one selected.
  void open_two_areas() {
    // The directory is named after the test, so no two tests share tables, and it is removed first
    // so files left by an earlier run do not count.
    dir_ =
        fs::temp_directory_path() /
        ("frame_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const char* n : {"A1", "B1"})
      db::Dbf::create((dir_ / (std::string(n) + ".dbf")).string(), {{"X", 'C', 2, 0}});
    db::open_area((dir_ / "A1.dbf").string(), "A1");
    db::open_area((dir_ / "B1.dbf").string(), "B1");
    db::select_area("A1");
    // first_ keeps A1's area number, so a test can check that the area selected before a call is
    // selected again after it.
    first_ = db::selected_number();
  }
  // scope_ is declared after lib_, so it is built after the library it takes and destroyed before
  // it.
  RecordingLibrary lib_;
  LibraryScope scope_{lib_};
  fs::path dir_;
  int first_ = 0;
};

// A call run with no argument uses the default directory. INI_ORGPRZEL comes once, after both INI_
// calls and before the screen is drawn.
TEST_F(FrameTest, StartUpRunsEveryStepInOrder) {
  AppSys();
  Main();
  std::vector<std::string> expected = {
      "TFontEkran:New",
      "OknoStart System WELTA - program DELMOTAUNKI",
      "_KAT_INI C:\\TALV_ORN",
      "RysOknoZPliku",
      "K_ZMIEN_PALETE",
      "E_POLZNAK .T.",
      "STATION_NR",
      "WELTA 36.05a",
      "INI_DELMOTA 07 |0 ",
      "INI_KASA 07 |0 ",
      "INI_ORGPRZEL",
      "FEKRAN delmota",
      "FORMATKA",
      "FEKRAN returns",
      "MFKONIEC ok",
  };
  EXPECT_EQ(lib_.calls, expected);
  EXPECT_TRUE(rt::var_exists("TlvEkran"));
}

// Only a text argument names the directory, and an empty text counts as one. NIL, a number and a
// logical all fall back to C:\TALV_ORN.
TEST_F(FrameTest, InstallationDirectoryFromTheArgument) {
  struct Case {
    rt::Value arg;
    const char* dir;
  } cases[] = {
      {rt::Value(), "C:\\TALV_ORN"},
      {rt::Value(""), ""},  // an empty text is used unchanged
      {rt::Value(5), "C:\\TALV_ORN"},
      {rt::Value(true), "C:\\TALV_ORN"},
      {rt::Value("/srv/welta"), "/srv/welta"},
  };
  for (const auto& c : cases) {
    // The calls are cleared on every pass, so front() is this run's first call: _KAT_INI must come
    // before anything else Main records.
    lib_.calls.clear();
    Main(c.arg);
    ASSERT_FALSE(lib_.calls.empty());
    EXPECT_EQ(lib_.calls.front(), std::string("_KAT_INI ") + c.dir);
  }
}

// A reload follows a change of either code. For example, "01 "/"01" becoming "01 "/"02" adds
// INI_DELMOTA and INI_KASA with the new codes, while unchanged codes add nothing after WYB_ZAKL.
TEST_F(FrameTest, SwitchReloadsExactlyWhenACodeChanged) {
  struct Case {
    const char* name;
    const char* p;
    const char* z;
    std::vector<std::string> after_chooser;
  } cases[] = {
      {"same codes", "01 ", "01", {}},
      {"branch only", "01 ", "02", {"INI_DELMOTA 01 |02", "INI_KASA 01 |02"}},
      {"enterprise only", "02 ", "01", {"INI_DELMOTA 02 |01", "INI_KASA 02 |01"}},
      {"both", "02 ", "0 ", {"INI_DELMOTA 02 |0 ", "INI_KASA 02 |0 "}},
  };
  for (const auto& c : cases) {
    // The publics are declared again on every pass because the previous case's chooser left its
    // own codes in them.
    rt::declare_public("p_przds", "01 ");
    rt::declare_public("p_zkld", "01");
    lib_.calls.clear();
    // The chooser sets the codes that the choice made during WYB_ZAKL would leave.
    lib_.chooser = [&c] {
      rt::set_var("p_przds", c.p);
      rt::set_var("p_zkld", c.z);
    };
    _wyb_zakl();
    std::vector<std::string> expected = {"WYB_ZAKL"};
    expected.insert(expected.end(), c.after_chooser.begin(), c.after_chooser.end());
    EXPECT_EQ(lib_.calls, expected) << c.name;  // never INI_ORGPRZEL again
  }
}

// The chooser selects B1, so this passes only if _wyb_zakl puts back the area that was selected
// when it was called.
TEST_F(FrameTest, SwitchLeavesTheSelectedAreaAsFound) {
  open_two_areas();
  rt::declare_public("p_przds", "01 ");
  rt::declare_public("p_zkld", "01");
  lib_.chooser = [] {
    db::select_area("B1");
    rt::set_var("p_zkld", "02");
  };
  _wyb_zakl();
  EXPECT_EQ(db::selected_number(), first_);
}

// Each selector kind (empty, "1", "2", NIL and a number) gets the same call sequence and the same
// fixed argument pattern. The set opened for the list is closed with _CLOSE_SET at the end.
TEST_F(FrameTest, CounterpartyListPassesTwentyArgumentsAndClosesItsSet) {
  const rt::Value selectors[] = {rt::Value(""), rt::Value("1"), rt::Value("2"), rt::Value(),
                                 rt::Value(7)};
  for (const auto& sel : selectors) {
    lib_.calls.clear();
    Ktr_delmota(sel);
    std::vector<std::string> expected = {
        "KOM4 przygotowanie danych ...",
        std::string("_OPEN_SET ") + kKtrSet + "|SSSSSSSSSS",
        "ZWIN 41",
        "F1_KONTRAH",
        "F_KONTRAH",
        "_CLOSE_SET DOKUMENT",
    };
    EXPECT_EQ(lib_.calls, expected);
    const auto& a = lib_.kontrah_args;
    ASSERT_EQ(a.size(), 20u);
    EXPECT_TRUE(a[0].is_logical() && !a[0].logical());
    // identical compares type as well as value, so NIL reaches the browser as NIL and 7 as a
    // number, never turned into text.
    EXPECT_TRUE(a[1].identical(sel));  // the selector reaches the browser unchanged
    EXPECT_TRUE(a[2].is_char() && a[2].text().empty());
    EXPECT_TRUE(a[3].is_char() && a[3].text().empty());
    EXPECT_TRUE(a[4].is_logical() && a[4].logical());
    for (int i : {5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18}) EXPECT_TRUE(a[i].is_nil()) << i;
    EXPECT_TRUE(a[11].is_number() && a[11].num() == rt::Decimal(1));
    EXPECT_TRUE(a[19].is_logical() && a[19].logical());
  }
}

// When the set fails to open, the browser calls are never made and neither is _CLOSE_SET; the
// failure is reported right after ZWIN 41. The area selected at the start is selected again.
TEST_F(FrameTest, CounterpartyListWithoutItsTablesShowsNoBrowser) {
  open_two_areas();
  lib_.open_set_result = false;
  Ktr_delmota(rt::Value(""));
  std::vector<std::string> expected = {
      "KOM4 przygotowanie danych ...",
      std::string("_OPEN_SET ") + kKtrSet + "|SSSSSSSSSS",
      "ZWIN 41",
      "report_set_not_opened",
  };
  EXPECT_EQ(lib_.calls, expected);
  EXPECT_EQ(db::selected_number(), first_);
}

// The chooser opens the new enterprise's tables before its settings are read, and the first
// table opened in a directory puts back what a crashed process left half made there: the
// switch tells it once, when it is done.
TEST_F(FrameTest, AChangePutBackDuringTheSwitchIsToldOnceWhenItIsDone) {
  open_two_areas();
  // The new enterprise's directory, not opened by this process yet.
  const fs::path firm = dir_ / "02";
  fs::create_directories(firm);
  const std::string table = (firm / "A2.dbf").string();
  db::Dbf::create(table, {{"X", 'C', 2, 0}});
  // The child appends a blank row inside a unit and is killed after its first write, so the unit
  // is never completed and stays on disk half made.
  const testing_support::ChildEnd writer = testing_support::run_child([&] {
    db::kill_after_write(1);
    db::Unit unit(firm.string());
    db::WorkArea& a = db::open_area(table, "A2");
    if (!a.append_blank()) return false;
    unit.complete();
    return true;
  });
  // run_child reports a child ended by SIGKILL as 100 + SIGKILL. Any other status means the
  // half-made change was not left as the test needs.
  ASSERT_EQ(writer.status, 100 + SIGKILL);
  rt::declare_public("p_przds", "01 ");
  rt::declare_public("p_zkld", "01");
  lib_.chooser = [&] {
    db::open_area(table, "A2");
    rt::set_var("p_przds", "02 ");
  };
  term::VirtualScreenScope screen;
  // One Enter answers the message. keys_left 0 shows the message waited for it, and a second
  // message would find no key left.
  screen.vb().push_keys({term::K_ENTER});
  _wyb_zakl();
  EXPECT_EQ(screen.vb().keys_left(), 0u);
  std::string shown;
  for (int r = 0; r < screen.vb().shown().rows(); ++r) shown += screen.vb().shown().text(r);
  EXPECT_NE(shown.find(rt::_P("Wycofano niedokon`czona` zmiane` (proces " +
                              std::to_string(writer.pid) + "): A2 1 wiersz")),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find(rt::_P("Przerwana zmiana nie zostal`a zapisana")), std::string::npos);
  // lastrec 0 shows the blank row written by the killed child was taken back when A2 was opened.
  EXPECT_EQ(db::find_area("A2")->lastrec(), 0u);
}

}  // namespace
}  // namespace app

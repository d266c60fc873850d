// The transfer settings screen: Esc puts the values back, Ctrl+W stores the directory with
// its separator, the printout form closes the other rows, the head-office number.
#include "app/settings_screens.h"
#include "platform/ui/picture_edit.h"
#include "screen_fixture.h"

namespace app {
namespace {

using namespace term;
using ui::kKeyCtrlY;
namespace fs = std::filesystem;

class ParPrzelTest : public testing_support::SettingsScreenTest {
 protected:
  void SetUp() override {
    SettingsScreenTest::SetUp();
    set("dm_przel_f", 2);
    set("dm_przel_p", 1);
    set("dm_przel_s", 1);
    set("dm_przel_k", "C:\\PRZELEWY\\");
    set("dm_przel_n", "przelew.txt");
    set("dm_przel_z", 2);
    set("dm_przel_c", 1);
    set("dm_przel_d", "");
    set("dm_przel_o", 1);
    set("dm_przel_m", 1);
  }
};

TEST_F(ParPrzelTest, EscPutsTheTenValuesBackAndWritesNothing) {
  keys({K_RIGHT, K_DOWN, K_RIGHT, K_DOWN, K_RIGHT, K_DOWN, kKeyCtrlY});
  text("D:\\INNY");
  keys({K_DOWN, kKeyCtrlY});
  text("inny.txt");
  keys({K_DOWN, K_RIGHT, K_DOWN, K_RIGHT, K_DOWN});
  text("12345678");
  keys({K_DOWN, K_RIGHT, K_DOWN, K_RIGHT, K_ESC});
  EXPECT_TRUE(par_przel().logical());
  EXPECT_EQ(num("dm_przel_f"), 2);
  EXPECT_EQ(num("dm_przel_p"), 1);
  EXPECT_EQ(num("dm_przel_s"), 1);
  EXPECT_EQ(var("dm_przel_k").text(), "C:\\PRZELEWY\\");  // without the blanks of editing
  EXPECT_EQ(var("dm_przel_n").text(), "przelew.txt");
  EXPECT_EQ(num("dm_przel_z"), 2);
  EXPECT_EQ(num("dm_przel_c"), 1);
  EXPECT_EQ(var("dm_przel_d").text(), "");
  EXPECT_EQ(num("dm_przel_o"), 1);
  EXPECT_EQ(num("dm_przel_m"), 1);
  EXPECT_FALSE(read_mem(dm_path()).has_value());
}

TEST_F(ParPrzelTest, CtrlWStoresTheDirectoryTrimmedAndEndingWithASeparator) {
  struct Case {
    const char* held;
    const char* stored;
  } cases[] = {
      {"C:\\TRANS", "C:\\TRANS\\"},
      {"C:\\TRANS\\", "C:\\TRANS\\"},
      {"  C:\\TR  ", "C:\\TR\\"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    set("dm_przel_k", c.held);
    set("dm_przel_n", "  plik.txt ");
    keys({K_CTRL_W});
    par_przel();
    EXPECT_EQ(var("dm_przel_k").text(), c.stored);
    EXPECT_EQ(var("dm_przel_n").text(), "plik.txt");
    std::optional<testing_support::MemFile> f = read_mem(dm_path());
    ASSERT_TRUE(f);
    EXPECT_EQ(in(*f, "dm_przel_k").text(), c.stored);
  }
}

TEST_F(ParPrzelTest, ThePrintoutFormConfinesTheCursorToTheFirstRow) {
  set("dm_przel_f", 1);
  set("dm_przel_z", 2);
  // Down stays on row 1; a text file opens rows 2 to 10 (the format changes once); back to
  // the printout, Down stays again, so the last Right changes the form, not the format.
  keys({K_DOWN, K_RIGHT, K_DOWN, K_RIGHT, K_UP, K_LEFT, K_DOWN, K_RIGHT, K_CTRL_W});
  par_przel();
  EXPECT_EQ(num("dm_przel_f"), 2);
  EXPECT_EQ(num("dm_przel_p"), 2);
  EXPECT_TRUE(vb_->saw("Opcja niedostępna"));
  EXPECT_TRUE(vb_->saw("Mazovia"));  // the values drawn once the rows opened
  EXPECT_TRUE(read_mem(dm_path()).has_value());
}

TEST_F(ParPrzelTest, ValuesOutsideTheirListsAreDrawnAsTheLastEntry) {
  set("dm_przel_p", 9);
  set("dm_przel_s", 5);
  keys({K_ESC});
  par_przel();
  EXPECT_TRUE(vb_->saw("Alior Bank"));
  EXPECT_TRUE(vb_->saw("Raifaisen, VideoTel (split payment)"));
  EXPECT_EQ(num("dm_przel_p"), 9);
}

// The transfers directory takes no ".." component: the transfer file could be written outside
// the drive's directory. The row is refused with a word and nothing is saved.
TEST_F(ParPrzelTest, ADirectoryLeavingItsPlaceIsRefused) {
  keys_n(K_DOWN, 3);
  keys({kKeyCtrlY});
  text("C:\\..\\..\\..\\escape\\");
  keys({K_CTRL_W, K_ENTER, K_ESC});  // the message takes a key, then Esc leaves unsaved
  par_przel();
  EXPECT_EQ(vb_->keys_left(), 0u);
  EXPECT_TRUE(vb_->saw("Katalog nie może zawierać \"..\" ani znaków sterujących."));
  EXPECT_EQ(var("dm_przel_k").text(), "C:\\PRZELEWY\\");
  EXPECT_FALSE(read_mem(dm_path()).has_value());
}

TEST_F(ParPrzelTest, TheHeadOfficeNumberIsCheckedOnlyForTheFirstFormat) {
  struct Case {
    int format;
    const char* typed;
    bool saved;
  } cases[] = {{2, "1234567", false},
               {2, "10500028", true},
               {3, "12", true},
               {3, "AB123456", true},
               {1, "", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " format " + std::to_string(c.format));
    set("dm_przel_p", c.format);
    set("dm_przel_d", "");
    fs::remove_all(dir_ / "01");
    keys_n(K_DOWN, 7);
    keys({kKeyCtrlY});
    text(c.typed);
    // A refused number keeps the row: the message takes a key, then Esc leaves unsaved.
    keys({K_CTRL_W});
    if (!c.saved) keys({K_ESC, K_ESC});
    par_przel();
    EXPECT_EQ(vb_->keys_left(), 0u);
    EXPECT_EQ(read_mem(dm_path()).has_value(), c.saved);
    EXPECT_EQ(rt::ALLTRIM(var("dm_przel_d").text()), c.saved ? c.typed : "");
    // What the screen saved is what the next start loads.
    if (!c.saved) continue;
    set("dm_przel_d", "?");
    suite::restore_family(suite::dm_file(var("p_przds").text(), var("p_zkld").text()), "dm_*");
    EXPECT_EQ(var("dm_przel_d").text(), c.typed);
  }
}

TEST_F(ParPrzelTest, NumerCentraliNamesWhatIsWrong) {
  struct Case {
    const char* numer;
    bool check;
    bool ok;
    const char* message;
  } cases[] = {
      {"", true, false, "reprezentujących numer centrali banku !"},
      {"1234567", true, false, "Numer centrali powinien zawierac 8 cyfr"},
      {"1234567A", true, false, "Numer centrali może zawierać wyłącznie cyfry!"},
      {" 10500028 ", true, true, nullptr},
      {"abc", false, true, nullptr},
  };
  bool f2_ran = false;
  SETKEY(K_F2, [&] { f2_ran = true; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.numer);
    vb_->frames.clear();
    if (c.message) keys({K_ESC});  // the message waits for a key
    EXPECT_EQ(numer_centrali(c.numer, c.check), c.ok);
    if (c.message) {
      EXPECT_TRUE(vb_->saw(c.message));
    }
    EXPECT_TRUE(GETKEY_ACTION(K_F2));  // the caller's F2 is back
  }
  EXPECT_FALSE(f2_ran);
}

TEST_F(ParPrzelTest, F2OnTheHeadOfficeRowOffersTheKnownNumber) {
  struct Case {
    int list_key;
    const char* stored;
  } cases[] = {{K_ENTER, "10500028"}, {K_ESC, "        "}};
  for (const Case& c : cases) {
    set("dm_przel_d", "12345678");
    keys_n(K_DOWN, 7);
    keys({K_F2, c.list_key, K_CTRL_W});
    par_przel();
    EXPECT_EQ(var("dm_przel_d").text(), c.stored);
    EXPECT_TRUE(vb_->saw("Wybierz centralę banku"));
    EXPECT_FALSE(GETKEY_ACTION(K_F2));
  }
}

}  // namespace
}  // namespace app

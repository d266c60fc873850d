// The program settings screen and the additional settings screen: what Esc and Ctrl+W save,
// the file restored on opening, the secondary order row, the statement directory, the width.
#include <functional>

#include "app/settings_screens.h"
#include "platform/ui/picture_edit.h"
#include "screen_fixture.h"

namespace app {
namespace {

using namespace term;
using testing_support::MemFile;
using ui::kKeyCtrlY;
namespace fs = std::filesystem;

class GetParamsTest : public testing_support::SettingsScreenTest {};

TEST_F(GetParamsTest, EscAndCtrlWBothSaveTheProgramAndTheSuiteSettings) {
  for (int end : {K_ESC, K_CTRL_W}) {
    SCOPED_TRACE(end);
    fs::remove_all(dir_ / "01");
    fs::remove(dir_ / "welta.mem");
    set("dm_przelew", 2);
    set("p_wcz_zap", false);
    // Row 3 (amount form) one on; row 15 (payment before the issue date) reached from row 1
    // backwards over the directory, the currency choice and the corrections rows.
    keys({K_DOWN, K_DOWN, K_RIGHT, K_HOME, K_UP, K_UP, K_UP, K_UP, K_LEFT, end});
    EXPECT_TRUE(get_params().is_nil());
    EXPECT_EQ(num("dm_przelew"), 3);
    EXPECT_TRUE(var("p_wcz_zap").logical());
    // The enterprise code's blank became "_" in the file name; the branch follows unchanged.
    ASSERT_TRUE(fs::exists(dir_ / "01" / "MEM" / "DM01_02.mem"));
    std::optional<MemFile> dm = read_mem(dm_path());
    ASSERT_TRUE(dm);
    EXPECT_EQ(num_in(*dm, "dm_przelew"), 3);
    EXPECT_EQ(in(*dm, "p_wcz_zap").type(), rt::Value().type());  // not a program setting
    std::optional<MemFile> suite_file = read_mem(suite::kSuiteFile);
    ASSERT_TRUE(suite_file);
    EXPECT_TRUE(in(*suite_file, "p_wcz_zap").logical());
    EXPECT_EQ(in(*suite_file, "p_przds").text(), "01 ");
    EXPECT_EQ(in(*suite_file, "dm_przelew").type(), rt::Value().type());
  }
}

TEST_F(GetParamsTest, ACashPlanSymbolWithItsMinusSurvivesTheNextStart) {
  keys({kKeyCtrlY});
  text("-123");
  keys({K_CTRL_W});
  get_params();
  EXPECT_EQ(num("dm_pl_kas"), -123);
  set("dm_pl_kas", 0);
  const suite::LoadResult r =
      suite::INI_DELMOTA(var("p_przds").text(), var("p_zkld").text(), false);
  EXPECT_TRUE(r.refused.empty());
  EXPECT_EQ(num("dm_pl_kas"), -123);
}

TEST_F(GetParamsTest, EscRightAfterOpeningTakesWhatAnotherWorkstationSavedAndWritesItBack) {
  // Another workstation saved order 7 and a payment term of 30 since this one loaded.
  set("dm_order", 7);
  set("dm_dni", 30);
  ASSERT_TRUE(suite::save_dm());
  set("dm_order", 1);
  set("dm_dni", 14);
  fs::remove(dir_ / "welta.mem");
  keys({K_ESC});
  get_params();
  EXPECT_EQ(num("dm_order"), 7);
  EXPECT_EQ(num("dm_dni"), 30);
  EXPECT_EQ(num_in(*read_mem(dm_path()), "dm_order"), 7);
  EXPECT_TRUE(read_mem(suite::kSuiteFile).has_value());
}

TEST_F(GetParamsTest, TheLastSaveWinsOverAChangeSavedWhileTheScreenWasOpen) {
  set("dm_order", 2);
  // While this screen stands on its first row, another workstation saves order 9.
  bool other_saved = false;
  SETKEY(K_F5, [&other_saved] {
    other_saved = true;
    rt::Value mine = rt::get_var("dm_order");
    rt::set_var("dm_order", 9);
    suite::save_dm();
    rt::set_var("dm_order", mine);
  });
  keys({K_F5, K_ESC});
  get_params();
  SETKEY(K_F5, nullptr);
  EXPECT_TRUE(other_saved);
  EXPECT_EQ(num_in(*read_mem(dm_path()), "dm_order"), 2);
}

TEST_F(GetParamsTest, WithADocumentsOrderTheSecondaryOrderRowIsSkipped) {
  set("dm_order", 3);
  set("dm_pom_ord", 4);
  set("dm_kolory", 1);
  // Down from the order row lands on the colours row.
  keys_n(K_DOWN, 8);
  keys({K_RIGHT, K_ESC});
  get_params();
  EXPECT_EQ(num("dm_pom_ord"), 1);
  EXPECT_EQ(num("dm_kolory"), 2);
}

TEST_F(GetParamsTest, ACounterpartyOrderMakesTheSecondaryOrderReachable) {
  set("dm_order", 3);
  set("dm_pom_ord", 1);
  set("dm_kolory", 1);
  // Order 3 becomes 7 on row 8; Down then reaches row 9.
  keys_n(K_DOWN, 7);
  keys({K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_DOWN, K_RIGHT, K_CTRL_W});
  get_params();
  EXPECT_EQ(num("dm_order"), 7);
  EXPECT_EQ(num("dm_pom_ord"), 2);
  EXPECT_EQ(num("dm_kolory"), 1);
  // Eighteen stops: Down eighteen times from row 1 comes back to row 1 (the plan symbol),
  // so the next Down reaches the payment term.
  set("dm_dni", 14);
  keys_n(K_DOWN, 19);
  text("45");
  keys({K_ENTER, K_ESC});
  get_params();
  EXPECT_EQ(num("dm_dni"), 45);
}

TEST_F(GetParamsTest, ChoosingADocumentsOrderResetsTheSecondaryOrderAndMarksItsRow) {
  set("dm_order", 7);
  set("dm_pom_ord", 4);
  keys_n(K_DOWN, 7);
  keys_n(K_LEFT, 5);  // 7 -> 2
  keys({K_DOWN, K_ESC});
  get_params();
  EXPECT_EQ(num("dm_order"), 2);
  EXPECT_EQ(num("dm_pom_ord"), 1);
  // Row 9's line (screen line 12) while the colours row waits for its key.
  const Screen& seen = vb_->frames.at(vb_->frames.size() - 1);
  const std::string line = seen.dump_utf8().at(12);
  const size_t at = line.find("Opcja niedostępna");
  ASSERT_NE(at, std::string::npos) << line;
  const int label_end = 5 + rt::display_len("Uporza`dkowanie dokumento`w wg:");
  EXPECT_EQ(seen.at(12, label_end + 8).ch, 'O');
  EXPECT_EQ(seen.at(12, label_end + 8).attr, ui::set_attr(ui::kSetDialog, ui::kBold));
  EXPECT_EQ(num_in(*read_mem(dm_path()), "dm_pom_ord"), 1);
}

TEST_F(GetParamsTest, TheStatementDirectoryIsStoredTrimmedAndMustExist) {
  // Row 18 is the last: Up from row 1.
  const std::string existing = dir_.string();
  keys({K_UP, kKeyCtrlY});
  text(existing + "   ");
  keys({K_ENTER, K_ESC});
  get_params();
  EXPECT_EQ(var("dm_kat_wyc").text(), existing);
  EXPECT_EQ(in(*read_mem(dm_path()), "dm_kat_wyc").text(), existing);

  // A directory that does not exist is refused; Esc then gives the row up and ends.
  keys({K_UP, kKeyCtrlY});
  text(existing + "/brak");
  keys({K_ENTER, ' ', K_ESC});
  get_params();
  EXPECT_EQ(var("dm_kat_wyc").text(), existing);
  EXPECT_TRUE(vb_->saw("nie istnieje"));
}

TEST_F(GetParamsTest, F2OnTheDirectoryRowFillsItFromThePicker) {
  fs::create_directories(dir_ / "wyciagi");
  set("dm_kat_wyc", (dir_ / "wyciagi").string());
  // The picker opens in the directory held; Ctrl+W takes it as shown.
  keys({K_UP, K_F2, K_CTRL_W, K_ENTER, K_ESC});
  get_params();
  EXPECT_EQ(rt::ALLTRIM(var("dm_kat_wyc").text()), var("dm_kat_wyc").text());
  EXPECT_TRUE(rt::ISDIR(var("dm_kat_wyc").text())) << var("dm_kat_wyc").text();
  EXPECT_NE(var("dm_kat_wyc").text().find("wyciagi"), std::string::npos);
  // F2 is free again once the row is left.
  EXPECT_FALSE(GETKEY_ACTION(K_F2));
}

// A number refused on a settings screen says why; the row keeps the cursor, so the number
// typed after the message (closed with a space) is the one saved.
TEST_F(GetParamsTest, RefusedNumbersSayWhy) {
  struct Case {
    const char* var;
    int down;  // the row, counted from the first
    const char* refused;
    std::function<void()> screen;
    const char* message;
  } cases[] = {
      {"dm_dni", 1, "-5", [] { get_params(); }, "Dozwolone są liczby całkowite od 0 do 999 !"},
      {"dm_szer_nr", 0, "14", [] { get_param2(); }, "Dozwolone są liczby całkowite od 15 do 50 !"},
      {"kas_margin", 7, "-1", [] { Kas_par(); }, "Szerokość marginesu nie może być ujemna !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.var);
    set(c.var, 3);
    keys_n(K_DOWN, c.down);
    keys({kKeyCtrlY});
    text(c.refused);
    keys({K_ENTER, ' '});
    text("30");
    keys({K_ENTER, K_ESC});
    c.screen();
    EXPECT_TRUE(vb_->saw(c.message));
    EXPECT_EQ(num(c.var), 30);
    EXPECT_EQ(vb_->keys_left(), 0u);
  }
}

TEST_F(GetParamsTest, TheAdditionalScreenAcceptsWidthsFrom15To50) {
  struct Case {
    const char* typed;
    int stored;
  } cases[] = {{"14", 20}, {"51", 20}, {"15", 15}, {"50", 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    set("dm_szer_nr", 20);
    fs::remove_all(dir_ / "01");
    // A refused width keeps the cursor in the row and says why (a space closes the message);
    // Esc gives the row up and ends the screen.
    text(c.typed);
    keys({K_ENTER});
    if (c.stored == 20) keys({' '});
    keys({K_ESC});
    EXPECT_TRUE(get_param2().is_nil());
    EXPECT_EQ(num("dm_szer_nr"), c.stored);
    EXPECT_EQ(num_in(*read_mem(dm_path()), "dm_szer_nr"), c.stored);
  }
}

TEST_F(GetParamsTest, TheAdditionalScreenRestoresTheFileAndSavesOnEsc) {
  set("dm_szer_nr", 33);
  ASSERT_TRUE(suite::save_dm());
  set("dm_szer_nr", 20);
  keys({K_CTRL_W});
  get_param2();
  EXPECT_EQ(num("dm_szer_nr"), 33);
  EXPECT_FALSE(read_mem(suite::kSuiteFile).has_value());  // only get_params writes it
}

}  // namespace
}  // namespace app

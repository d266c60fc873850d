// The shared row walk of the settings screens, on the virtual screen.
#include "app/settings_rows.h"

#include <gtest/gtest.h>

#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/picture_edit.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "tests/support/enterprise_fixture.h"

namespace app {
namespace {

using namespace term;

SettingRow row(const char* label, const char* var) {
  SettingRow r;
  r.label = label;
  r.var = var;
  return r;
}

class SettingsRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::clear_all_vars();
    rt::declare_public("dm_order", 1);
    rt::declare_public("dm_pom_ord", 1);
    rt::declare_public("dm_kolory", 1);
    rt::declare_public("dm_szer_nr", 20);
    form_.top = 1;
    form_.title = "Parametry pro`bne";
    form_.help = settings_help_save();
    SettingRow order = row("Uporza`dkowanie wg:", "dm_order");
    order.options = {" 1 ", " 2 ", " 3 ", " 4 ", " 5 ", " 6 ", " 7 "};
    order.after = [] {
      if (rt::get_var("dm_order").num() < rt::Decimal(6)) rt::set_var("dm_pom_ord", 1);
    };
    SettingRow pom = row("Uporza`dkowanie dokumento`w wg:", "dm_pom_ord");
    pom.options = {" 1 ", " 2 ", " 3 ", " 4 ", " 5 "};
    pom.applies = [] { return rt::get_var("dm_order").num() >= rt::Decimal(6); };
    SettingRow kolory = row("Wyro`x`niac` kolorami:", "dm_kolory");
    kolory.options = {" Tak ", " Nie "};
    SettingRow szer = row("Szerokos`c` kolumny:", "dm_szer_nr");
    szer.kind = SettingRow::Kind::Typed;
    szer.picture = "99";
    szer.valid = [](const rt::Value& v) {
      return v.is_number() && v.num() >= rt::Decimal(15) && v.num() <= rt::Decimal(50);
    };
    form_.rows = {order, pom, kolory, szer};
  }
  void TearDown() override { rt::clear_all_vars(); }
  VirtualScreenScope screen_;
  SettingsForm form_;
};

TEST_F(SettingsRowsTest, TheWalkSkipsARowThatDoesNotApplyUntilItDoes) {
  // Order row: Down lands on the colours (the documents order row is out); change it; Down to
  // the width, type 33, Enter wraps to the order row; choose 6; Down now reaches row 2; Esc.
  screen_.vb().push_keys({K_DOWN, K_RIGHT, K_DOWN, '3', '3', K_ENTER, K_RIGHT, K_RIGHT, K_RIGHT,
                          K_RIGHT, K_RIGHT, K_DOWN, K_RIGHT, K_ESC});
  // The row left out shows only its label until the order row has been edited.
  bool shown_at_opening = true, unavailable_shown = false;
  form_.rows[0].before = [&] {
    term::refresh();
    if (shown_at_opening) shown_at_opening = screen_.vb().contains("Opcja niedostępna");
  };
  form_.rows[2].before = [&] {
    term::refresh();
    unavailable_shown = screen_.vb().contains("Opcja niedostępna");
  };
  EXPECT_EQ(run_settings_form(form_), K_ESC);
  EXPECT_FALSE(shown_at_opening);
  EXPECT_TRUE(unavailable_shown);
  EXPECT_EQ(rt::get_var("dm_kolory").num(), rt::Decimal(2));
  EXPECT_EQ(rt::get_var("dm_szer_nr").num(), rt::Decimal(33));
  EXPECT_EQ(rt::get_var("dm_order").num(), rt::Decimal(6));
  EXPECT_EQ(rt::get_var("dm_pom_ord").num(), rt::Decimal(2));  // reached once it applied
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  EXPECT_EQ(ui::open_windows(), 0);
  EXPECT_EQ(ui::statline_depth(), 0);
}

// A number outside its setting's range is refused with the range in the message; the row
// keeps the cursor, so the number typed next is taken there.
TEST_F(SettingsRowsTest, AValueOutsideItsRangeIsRefusedWithItsRange) {
  auto recording = std::make_unique<testing_support::RecordingBackend>();
  testing_support::RecordingBackend& screen = *recording;
  term::install(std::move(recording));
  screen.push_keys({K_DOWN, K_DOWN, '1', '4', K_ENTER, ' ', '3', '0', K_ENTER, K_ESC});
  EXPECT_EQ(run_settings_form(form_), K_ESC);
  EXPECT_TRUE(screen.ever_shown("Dozwolone są liczby całkowite od 15 do 50 !"));
  EXPECT_EQ(rt::get_var("dm_szer_nr").num(), rt::Decimal(30));
  EXPECT_EQ(screen.keys_left(), 0u);
}

TEST_F(SettingsRowsTest, CtrlWEndsTheScreenKeepingTheChanges) {
  screen_.vb().push_keys({K_DOWN, K_RIGHT, K_CTRL_W});
  EXPECT_EQ(run_settings_form(form_), K_CTRL_W);
  EXPECT_EQ(rt::get_var("dm_kolory").num(), rt::Decimal(2));
}

// A directory row takes no ".." component: the user reads why, and the value held stays.
TEST_F(SettingsRowsTest, ADirectoryLeavingItsPlaceIsRefusedWithAWord) {
  auto recording = std::make_unique<testing_support::RecordingBackend>();
  testing_support::RecordingBackend& screen = *recording;
  term::install(std::move(recording));
  rt::declare_public("dm_kat_wyc", rt::PADR("/dane/wyciagi", 64));
  SettingRow kat = row("Katalog wycia`go`w bankowych:", "dm_kat_wyc");
  kat.kind = SettingRow::Kind::Typed;
  kat.picture = "@S40";
  form_.rows = {kat};
  screen.push_keys({ui::kKeyCtrlY});
  screen.push_text("/dane/wyciagi/../../etc");
  screen.push_keys({K_ENTER, ' ', K_ESC});
  run_settings_form(form_);
  EXPECT_EQ(screen.keys_left(), 0u);
  EXPECT_TRUE(screen.ever_shown("Katalog nie może zawierać \"..\" ani znaków sterujących."));
  EXPECT_EQ(rt::ALLTRIM(rt::get_var("dm_kat_wyc").text()), "/dane/wyciagi");
}

}  // namespace
}  // namespace app

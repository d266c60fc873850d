// The state-date dialog: how it ends, the question after Esc, the refused empty date and the
// extra title line of the report generator.
#include <gtest/gtest.h>

#include "platform/rt/codepage.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/window.h"
#include "reports/dialogs.h"

namespace {

using term::K_ENTER;
using term::K_ESC;

class DajDateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::clear_all_vars();
    rt::declare_public("p_query", 1);
  }
  void TearDown() override { rt::clear_all_vars(); }
  void keys(std::initializer_list<int> k) { screen_.vb().push_keys(k); }
  term::VirtualScreenScope screen_;
  rt::Date date_ = rt::Date::from_ymd(2026, 3, 20);
};

TEST_F(DajDateTest, TypedDateConfirmedWithEnter) {
  screen_.vb().push_text("01042026");  // typed full, the date still waits for Enter
  keys({K_ENTER});
  EXPECT_TRUE(reports::Daj_date(date_, false));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  EXPECT_EQ(date_, rt::Date::from_ymd(2026, 4, 1));
  EXPECT_FALSE(rt::var_exists("mk_dod_tyt"));
  EXPECT_EQ(ui::open_windows(), 0);
}

TEST_F(DajDateTest, EscapeLeavesAtOnceOrAfterTheQuestion) {
  keys({K_ESC});
  EXPECT_FALSE(reports::Daj_date(date_, false));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);

  rt::set_var("p_query", 2);
  keys({K_ESC, 'T', K_ENTER});  // asked, Yes: the date again, then confirmed
  EXPECT_TRUE(reports::Daj_date(date_, false));
  keys({K_ESC, 'N'});
  EXPECT_FALSE(reports::Daj_date(date_, false));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
}

TEST_F(DajDateTest, AnEmptyDateIsRefusedAtTheField) {
  // Ctrl+Y empties the field; Enter is refused there with a message, which Esc closes.
  keys({25, K_ENTER, K_ESC, K_ESC});
  EXPECT_FALSE(reports::Daj_date(date_, false));
  EXPECT_EQ(date_, rt::Date::from_ymd(2026, 3, 20));
}

TEST_F(DajDateTest, TheGeneratorGetsItsTitleLine) {
  keys({K_ENTER});
  EXPECT_TRUE(reports::Daj_date(date_, true));
  // Stored text: the generator converts its title lines when it prints them.
  EXPECT_EQ(rt::_P(rt::var_text("mk_dod_tyt")), rt::_P("Stan na dzien`: ") + "20.03.2026");
}

}  // namespace

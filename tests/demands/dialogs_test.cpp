// The dialogs of a demand run, driven by keys: what each sets, and that Esc changes nothing.
#include "demands/dialogs.h"

#include "demands_fixture.h"
#include "platform/rt/codepage.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "platform/ui/window.h"

namespace demtest {
namespace {

using term::K_ENTER;
using term::K_ESC;
using term::K_RIGHT;

class DialogsTest : public DemandsTest {
 protected:
  void keys(std::initializer_list<int> k) { vb().push_keys(k); }
  demands::RunState state() {
    demands::RunState s;
    s.pliki = {"delmwezw.txt", "delmwez2.txt"};
    s.ktory = 2;
    s.data_pwzw = day(3, 4);
    return s;
  }
};

TEST_F(DialogsTest, PreparationSetsTemplateAndDeadlineOnlyWhenConfirmed) {
  write_file("delmwezw.txt", "x");
  write_file("delmwez2.txt", "x");
  struct {
    const char* name;
    std::vector<int> keys;
    bool result;
    int ktory;
    rt::Date data;
  } cases[] = {
      {"No to the question", {'N'}, false, 2, day(3, 4)},
      {"Enter through: the first template again", {K_ENTER, K_ENTER, K_ENTER}, true, 1, day(3, 4)},
      {"second template, typed date and Enter",
       {K_ENTER, K_RIGHT, K_ENTER, '1', '0', '0', '4', '2', '0', '2', '6', K_ENTER},
       true,
       2,
       day(10, 4)},
      {"Esc in the dialog", {K_ENTER, K_RIGHT, K_ENTER, K_ESC}, false, 2, day(3, 4)},
  };
  for (const auto& c : cases) {
    demands::RunState s = state();
    for (int k : c.keys) vb().push_key(k);
    EXPECT_EQ(demands::przyg_baze(s), c.result) << c.name;
    EXPECT_EQ(s.ktory, c.ktory) << c.name;
    EXPECT_EQ(s.data_pwzw, c.data) << c.name;
    EXPECT_EQ(vb().keys_left(), 0u) << c.name;
    EXPECT_EQ(ui::open_windows(), 0) << c.name;
  }
}

TEST_F(DialogsTest, AMissingBaseTemplateIsToldAndTheRunGoesOn) {
  demands::RunState s = state();
  keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER});  // the last one closes the message
  EXPECT_TRUE(demands::przyg_baze(s));
  EXPECT_TRUE(vb().contains("delmwezw.txt."));
  EXPECT_EQ(vb().keys_left(), 0u);
}

TEST_F(DialogsTest, OptionsAndAsOfDate) {
  demands::RunState s = state();
  keys({K_RIGHT, K_ENTER});
  demands::ustaw_opcje(s);
  EXPECT_FALSE(s.lacz);
  keys({K_RIGHT, K_ESC});
  demands::ustaw_opcje(s);
  EXPECT_FALSE(s.lacz);

  keys({K_ENTER});
  EXPECT_EQ(demands::ustal_datest(day(20)), day(20));
  EXPECT_NE(
      vb().shown().text(term::DefRows() - 1).find("Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja"),
      std::string::npos)
      << "the date dialog names its keys";
  // An emptied date is refused at the field, aloud; Enter closes the message.
  const std::string said = rt::cp852_to_utf8(rt::_P("Data stanu nie mox`e byc` pusta !"));
  answering_->watch(said);
  keys({25, K_ENTER, K_ENTER, K_ESC});
  EXPECT_EQ(demands::ustal_datest(day(20)), std::nullopt);
  EXPECT_EQ(vb().keys_left(), 0u);
  EXPECT_TRUE(answering_->seen(said));
}

// The deadline emptied: the field refuses it and says why, and keeps the user there until a
// date is typed.
TEST_F(DialogsTest, AnEmptyDeadlineIsRefusedAloud) {
  const std::string said = rt::cp852_to_utf8(rt::_P("Data pl`atnos`ci nie mox`e byc` pusta !"));
  answering_->watch(said);
  write_file("delmwezw.txt", "x");
  demands::RunState s = state();
  // Generate; the first template; the date emptied, Enter refused, Enter closes the message;
  // a date typed, then Enter (a last row typed full waits for it).
  keys({K_ENTER, K_ENTER, 25, K_ENTER, K_ENTER, '1', '0', '0', '4', '2', '0', '2', '6', K_ENTER});
  EXPECT_TRUE(demands::przyg_baze(s));
  EXPECT_TRUE(answering_->seen(said));
  EXPECT_EQ(s.data_pwzw, day(10, 4));
  EXPECT_EQ(vb().keys_left(), 0u);
}

}  // namespace
}  // namespace demtest

// A template printed as a blank form: the lines it makes and what a name that is no regular
// file does.
#include "demands/blankform.h"

#include "demands_fixture.h"
#include "platform/print/device.h"

namespace demtest {
namespace {

class BlankFormTest : public DemandsTest {};

// A "#" placeholder prints as three blanks, even "#1" cut short at the end; a "~~" line ends the
// template, a tab becomes eight blanks and trailing blank lines are dropped.
TEST_F(BlankFormTest, LinesOfATemplate) {
  struct {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"placeholder blanked, end marker", "A#01B\r\n~~\r\nC\r\n", {"A   B"}},
      {"no marker: the last line without CR LF too", "x\r\n\r\ny", {"x", "", "y"}},
      {"tab is eight blanks", "\ta", {"        a"}},
      {"blank end dropped", "a\r\n  \r\n\r\n~~", {"a"}},
      {"short placeholder at the end", "a#1", {"a   "}},
  };
  for (const auto& c : cases) EXPECT_EQ(demands::blank_form_lines(c.text), c.lines) << c.name;
}

TEST_F(BlankFormTest, PrintsAFileAndRefusesADirectory) {
  print::CaptureScope capture;
  write_file("wezwanie.txt", "A#01B\r\n~~\r\nC\r\n");
  answer_device();
  demands::Wzor_Druk("wezwanie.txt");
  ASSERT_EQ(capture.jobs().size(), 1u);
  EXPECT_NE(capture.last().find("A   B\r\n"), std::string::npos);
  // "C" follows the end marker, so it never reaches the printout.
  EXPECT_EQ(capture.last().find("C\r\n"), std::string::npos);

  std::filesystem::create_directory(data_->root() + "/katalog");
  // Even for a directory a device is chosen first; one Enter then closes the message, and no key
  // may be left over.
  answering_->answer("Drukarka", {13});
  vb().push_key(13);  // the message
  demands::Wzor_Druk("katalog");
  EXPECT_EQ(vb().keys_left(), 0u);
  EXPECT_TRUE(answering_->all_answered());
}

}  // namespace
}  // namespace demtest

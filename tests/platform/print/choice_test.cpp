// The device choice and the "Wydruk do pliku" dialog on the virtual screen: what a refusal
// says, where the cursor goes after it, and the key help of each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/print/job.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "print_fixture.h"

namespace {

namespace fs = std::filesystem;

class ChoiceTest : public ::testing::Test {
 protected:
  ChoiceTest() {
    std::string t = (fs::temp_directory_path() / "prnchXXXXXX").string();
    dir_ = ::mkdtemp(t.data());
    rt::clear_all_vars();
  }
  ~ChoiceTest() override {
    fs::remove_all(dir_);
    rt::clear_all_vars();
  }

  ShotsScreen shots_;
  ShotsBackend* screen_ = &shots_.vb();
  std::string dir_;
};

// Enter, Ctrl+W and Up each try to leave a wrong encoding; each is told why.
TEST_F(ChoiceTest, AWrongEncodingIsRefusedAloudOnEveryKeyThatLeavesIt) {
  print::FileTarget t{dir_, "a.txt", print::FileEncoding::Cp852};
  screen_->push_keys({term::K_ENTER, term::K_ENTER});
  screen_->push_text("RAP");
  screen_->push_keys({term::K_ENTER, term::K_ENTER, term::K_CTRL_W, term::K_ENTER, term::K_UP,
                      term::K_ENTER, term::K_ESC});
  EXPECT_FALSE(print::ask_file_target(t));
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_EQ(screen_->reads_showing("Niepoprawne kodowanie !"), 3);
}

// An empty name is refused with its message and the cursor waits in the name field: the
// name typed next is the name, and the directory stays.
TEST_F(ChoiceTest, AnEmptyNameIsRefusedAloudAndTheCursorStaysInTheName) {
  print::FileTarget t{dir_, "", print::FileEncoding::Cp852};
  screen_->push_keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ENTER});
  screen_->push_text("a.txt");
  screen_->push_keys({term::K_ENTER, term::K_ENTER});
  ASSERT_TRUE(print::ask_file_target(t));
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_EQ(screen_->reads_showing("Nie podano nazwy pliku !"), 1);
  EXPECT_EQ(t.name, "a.txt");
  EXPECT_EQ(t.dir, dir_);
}

// Each value stands one blank after its label.
TEST_F(ChoiceTest, TheDialogShowsEachValueAfterABlank) {
  print::FileTarget t{dir_, "a.txt", print::FileEncoding::Utf8};
  screen_->push_keys({term::K_ESC});
  EXPECT_FALSE(print::ask_file_target(t));
  ASSERT_EQ(screen_->reads.size(), 1u);
  const std::string& shown = screen_->reads[0].screen;
  for (const std::string& s : {"Katalog: " + dir_, std::string("Nazwa pliku: a.txt"),
                               std::string("Kodowanie (852 / UTF-8): UTF-8")})
    EXPECT_NE(shown.find(s), std::string::npos) << s;
}

// The device menu names the keys that work in it on the last row.
TEST_F(ChoiceTest, TheDeviceMenuShowsItsKeys) {
  print::PrintJobVars vars;
  screen_->push_keys({term::K_ESC});
  EXPECT_THROW(print::WYB_URZ(), print::Break);
  ASSERT_EQ(screen_->reads.size(), 1u);
  EXPECT_TRUE(screen_->reads[0].screen.find("Drukarka") != std::string::npos);
  const std::string& help = screen_->reads[0].last_row;
  for (const char* key : {"\u2191\u2193", "Enter-Wybór", "Esc-Rezygnacja"})
    EXPECT_NE(help.find(key), std::string::npos) << key << " in: " << help;
}

}  // namespace

// End to end: Esc typed in the real terminal while the program works or waits reaches the
// work's Esc test, which looks at the keyboard without waiting.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/db/oslock.h"
#include "platform/term/keys.h"
#include "platform/term/pty_harness.h"
#include "tests/support/pty_program.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using term::PtyProcess;
using testing_support::dump;

class EscProgramTest : public testing_support::ProgramDirTest {
 protected:
  EscProgramTest() : ProgramDirTest("e2e_esc_") {}

  // The settings file of the current branch (01) of the demo enterprise.
  fs::path branch_settings() const {
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("DM", 0) == 0 && name.size() > 6 &&
          name.compare(name.size() - 6, 6, "01.mem") == 0)
        return e.path();
    }
    return {};
  }
};

// Another workstation holds the settings file while this one saves the interest settings:
// the wait box is up, and Esc typed into the terminal gives the wait up at once. The user is
// told that nothing was saved, the file stays as it was, and the Esc is not left over for
// the screens after (the program goes back to its menu and leaves normally).
TEST_F(EscProgramTest, EscGivesUpTheWaitForSettingsHeldByAnotherWorkstation) {
  PtyProcess p(DELMOTA_BIN, {dir_.string()});
  ASSERT_TRUE(testing_support::wait_for_main_menu(p));
  const fs::path settings = branch_settings();
  ASSERT_FALSE(settings.empty()) << "no settings file of branch 01 under " << dir_;
  const std::string before = testing_support::read_file(settings);

  testing_support::open_main_menu_item(p, 0);
  ASSERT_TRUE(p.wait_for_text("Parametry naliczania odsetek")) << dump(p);
  p.send_keys({term::K_DOWN, term::K_DOWN, term::K_DOWN, term::K_DOWN, term::K_ENTER});
  ASSERT_TRUE(p.wait_for_text("Nazwa pierwszej tabeli odsetek")) << dump(p);
  ASSERT_TRUE(p.wait_idle()) << dump(p);

  const int fd = ::open((settings.string() + ".lck").c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(fd, 0);
  db::RangeLock other(fd, 0, 1, db::LockMode::Exclusive, 0);
  ASSERT_TRUE(other.held());
  // The rounding changed, then saved: the save waits for the other workstation.
  p.send_keys({term::K_DOWN, term::K_DOWN, term::K_LEFT, term::K_CTRL_W});
  ASSERT_TRUE(p.wait_for_text("Czekam ... (Esc-Rezygnacja)")) << dump(p);
  p.set_type_when_idle(false);  // the program is busy waiting: the Esc is typed during it
  p.send_key(term::K_ESC);
  // The wait would end of itself after half a minute, with another message.
  EXPECT_TRUE(p.wait_for_text("Zrezygnowano z czekania", 15000)) << dump(p);
  EXPECT_FALSE(p.contains("Spróbuj ponownie")) << dump(p);
  other.release();
  ::close(fd);
  EXPECT_EQ(testing_support::read_file(settings), before);

  p.set_type_when_idle(true);
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(testing_support::leave_from_submenu(p));
  EXPECT_EQ(p.exit_code(), 0);
}

}  // namespace
}  // namespace app

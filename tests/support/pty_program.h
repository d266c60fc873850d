// tests/support/pty_program.h: what the end-to-end tests share when they drive the real
// program in a pseudo-terminal: a throw-away installation directory, the screen dump for
// failure messages, the printout's file device, waiting for a printed file and leaving the
// program. Not here: the keys of one dialog (each test types its own).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/db/dblib.h"
#include "platform/rt/files.h"
#include "platform/term/keys.h"
#include "platform/term/pty_harness.h"

namespace testing_support {

// The screen as text, one row a line: the message of a failed wait.
inline std::string dump(const term::PtyProcess& p) {
  std::string s;
  for (const auto& r : p.rows_utf8()) s += r + "\n";
  return s;
}

// A directory unique to the test process under the system's temp directory; the program
// creates its installation there. Work areas the test opened are closed before it is erased.
class ProgramDirTest : public ::testing::Test {
 protected:
  explicit ProgramDirTest(const char* prefix)
      : dir_(std::filesystem::temp_directory_path() / rt::process_unique_name(prefix)) {}
  void TearDown() override {
    db::close_all_areas();
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

// The print dialog's device list is up: the file device is chosen and its form awaited.
inline ::testing::AssertionResult choose_file_device(term::PtyProcess& p) {
  if (!p.wait_for_text("Plik")) return ::testing::AssertionFailure() << dump(p);
  p.send_keys({term::K_DOWN, term::K_DOWN, term::K_ENTER});
  if (!p.wait_for_text("Wydruk do pliku")) return ::testing::AssertionFailure() << dump(p);
  return ::testing::AssertionSuccess();
}

// The printout is written after the form closes; the program keeps running meanwhile.
inline void wait_for_file(term::PtyProcess& p, const std::filesystem::path& file, int timeout_ms) {
  for (int waited = 0; waited < timeout_ms && !std::filesystem::exists(file); waited += 50)
    p.pump(50);
}

inline std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The question of the end of work is up (after Esc in the main menu): answered Yes, and the
// program has ended.
inline ::testing::AssertionResult answer_end_of_work(term::PtyProcess& p) {
  if (!p.wait_for_text("Czy zakończyć pracę z programem ?"))
    return ::testing::AssertionFailure() << dump(p);
  p.send_text("T");
  if (!p.wait_exit(10000)) return ::testing::AssertionFailure() << dump(p);
  return ::testing::AssertionSuccess();
}

// A submenu of the main menu is up: Esc back to the main menu, Esc again, and the end of work
// answered as above.
inline ::testing::AssertionResult leave_from_submenu(term::PtyProcess& p) {
  if (!p.wait_for_text("Enter-Wybór,Esc-Powrót")) return ::testing::AssertionFailure() << dump(p);
  p.send_key(term::K_ESC);
  if (!p.wait_for_text("Enter-Wybór,Esc-Koniec pracy"))
    return ::testing::AssertionFailure() << dump(p);
  p.send_key(term::K_ESC);
  return answer_end_of_work(p);
}

}  // namespace testing_support

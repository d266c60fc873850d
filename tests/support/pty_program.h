// tests/support/pty_program.h: what the end-to-end tests share when they drive the real
// program in a pseudo-terminal: a throw-away installation directory, the screen dump for
// failure messages, the start and the main menu's walk, the printout's file device, waiting
// for a printed file, leaving a browse and leaving the program. Not here: the keys of one
// dialog (each test types its own).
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
  // The directory the tests print to, beside the installation; made on first use.
  std::filesystem::path print_dir() const {
    const std::filesystem::path out = dir_ / "wydruki";
    std::filesystem::create_directories(out);
    return out;
  }
  std::filesystem::path dir_;
};

// The program has started and shows its main menu; the first start installs the demo data,
// hence the long wait.
inline ::testing::AssertionResult wait_for_main_menu(term::PtyProcess& p) {
  if (!p.wait_for_text("Kontrahenci", 60000)) return ::testing::AssertionFailure() << dump(p);
  // The first item shows before the rest of the menu: the whole of it once it waits for a key.
  if (!p.wait_idle()) return ::testing::AssertionFailure() << dump(p);
  return ::testing::AssertionSuccess();
}

// The main menu is up: the item `downs` rows below the first is opened.
inline void open_main_menu_item(term::PtyProcess& p, int downs) {
  for (int i = 0; i < downs; ++i) p.send_key(term::K_DOWN);
  p.send_key(term::K_ENTER);
}

// The main menu is up: the reports' group, its last group above the key help and the end of
// work, is opened.
inline void open_reports_group(term::PtyProcess& p) {
  p.send_keys({term::K_END, term::K_UP, term::K_UP, term::K_ENTER});
}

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

// The print dialog's device list is up: the file device is chosen and the printout sent to
// `out_dir` (the form's directory typed, the form accepted).
inline ::testing::AssertionResult send_to_directory(term::PtyProcess& p,
                                                    const std::filesystem::path& out_dir) {
  if (auto chosen = choose_file_device(p); !chosen) return chosen;
  p.send_text(out_dir.string());
  p.send_key(term::K_CTRL_W);
  return ::testing::AssertionSuccess();
}

// As send_to_directory, and the printout, wydruk.txt in `out_dir`, has been written.
inline ::testing::AssertionResult print_to_file(term::PtyProcess& p,
                                                const std::filesystem::path& out_dir) {
  if (auto sent = send_to_directory(p, out_dir); !sent) return sent;
  const std::filesystem::path file = out_dir / "wydruk.txt";
  wait_for_file(p, file, 10000);
  if (!std::filesystem::exists(file)) return ::testing::AssertionFailure() << dump(p);
  return ::testing::AssertionSuccess();
}

inline std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A browse is up: Esc leaves it, and its question whether to go on browsing, when it comes,
// is answered No.
inline void leave_browse(term::PtyProcess& p) {
  p.send_key(term::K_ESC);
  p.wait_idle();
  if (p.contains("Czy kontynuować przegląd ?")) p.send_text("N");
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

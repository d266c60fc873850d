// platform/term/pty_harness.h: end-to-end tests of a real program — it runs in a
// pseudo-terminal, keys are typed into it as an xterm would send them, and what it shows
// is read back through a terminal emulator (libvterm) as UTF-8 rows with their colours.
// Not here: headless screen tests (the virtual back end in terminal.h).
#pragma once

#include <sys/types.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace term {

// One cell as the emulated terminal shows it. Colours are PC palette numbers (as in
// screen.h's Attr: 1 blue, 4 red, 8..15 bright), -1 for the terminal's default colour.
struct VtCell {
  std::string utf8;
  int fg = -1, bg = -1;
  bool bold = false, reverse = false;
};

class PtyProcess {
 public:
  struct Options {
    int rows = 25, cols = 80;
    std::vector<std::string> env;  // extra "NAME=value" entries (TERM=xterm-256color is set)
    std::string cwd;               // empty: the current directory
  };

  // Starts `path` with `args` (argv[1..]) in a new pseudo-terminal. Throws
  // std::runtime_error when it cannot start.
  PtyProcess(const std::string& path, const std::vector<std::string>& args);
  PtyProcess(const std::string& path, const std::vector<std::string>& args, const Options& opt);
  // Kills a program still running (SIGKILL) and waits for it.
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  // Typing. A lone Esc is followed by a wait until the program has read it and its Esc delay
  // has passed, so the next key is not taken as Alt+key.
  void send(std::string_view bytes);
  void send_key(int code);
  void send_keys(std::initializer_list<int> codes);
  void send_text(std::string_view utf8);

  // Reads the program's output for up to `ms` milliseconds (returns early at its exit).
  void pump(int ms);
  // Reads until the text is on screen; false when it did not appear in time. The time is
  // generous: a machine running other work may give the program a small part of a core.
  bool wait_for_text(std::string_view utf8, int timeout_ms = 20000);
  // Reads until the text is gone from the screen.
  bool wait_for_no_text(std::string_view utf8, int timeout_ms = 20000);
  // Reads until the program waits for a key, with every key typed read and everything it
  // wrote shown: the screen is then its whole answer to the keys so far, however slow the
  // machine. False when it was still busy after the time (or has ended: true).
  bool wait_idle(int timeout_ms = 20000);
  // Whether typing first waits as wait_idle does (on by default), so that no key meets work
  // that drops keys typed ahead; off for a test that types during work on purpose.
  void set_type_when_idle(bool on);

  std::vector<std::string> rows_utf8() const;
  std::string row_utf8(int row) const;
  bool contains(std::string_view utf8) const;
  VtCell cell(int row, int col) const;
  // Where the text first appears on screen; false when it does not.
  bool find(std::string_view utf8, int* row, int* col) const;
  int cursor_row() const;
  int cursor_col() const;

  // The terminal's state as the program left it.
  bool alt_screen() const;
  bool cursor_visible() const;
  std::string title() const;
  // Everything the program wrote, as bytes.
  const std::string& output() const;

  // Changes the terminal's size (the program gets SIGWINCH).
  void resize(int rows, int cols);
  void kill(int sig);
  pid_t pid() const;

  // Waits for the program to end; false when it still runs after the time.
  bool wait_exit(int timeout_ms = 20000);
  bool exited() const;
  // The exit code (-1 when it ended by a signal), and the signal that ended it (0 none).
  int exit_code() const;
  int term_signal() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace term

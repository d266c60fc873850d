// tests/support/workstation.h: other workstations as child processes that take one step at a
// time at the test's word, so that two of them race in the order the test chooses, without
// sleeps; and a screen whose every question takes its default answer, for the work such a
// child does where no test scripts its keys.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/workarea.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"

namespace testing_support {

// A virtual screen on which every wait for a key, timed or not, is answered with Enter (each
// question takes its default, each message closes) once the scripted keys run out; what
// stood on the screen at each such wait is kept, so a test can ask what the user was told.
class DefaultAnswers : public term::VirtualBackend {
 public:
  int read_key(int timeout_ms) override {
    // A look (no wait) finds nothing, as on the virtual screen; a wait, timed or not, is
    // a question or a message.
    if (keys_left() > 0 || timeout_ms == 0) return term::VirtualBackend::read_key(timeout_ms);
    std::string picture;
    for (const auto& row : rows_utf8()) picture += row + "\n";
    asked.push_back(std::move(picture));
    return term::K_ENTER;
  }
  // True when the UTF-8 text stood on the screen at one of the waits.
  bool told(std::string_view utf8) const {
    for (const auto& p : asked)
      if (p.find(utf8) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> asked;
};

// Installs a DefaultAnswers screen (the child's own) and answers it.
inline DefaultAnswers& install_default_answers() {
  auto b = std::make_unique<DefaultAnswers>();
  DefaultAnswers& installed = *b;
  term::install(std::move(b));
  return installed;
}

// Another workstation: a child process that runs its steps one by one, each when the test
// calls step(), and answers how each went. The child drops the test's work areas first (their
// file descriptions, and with them their locks, are shared with the test) and opens its own
// in its first step; what a step wrote is flushed before it answers. The test holds no lock
// and no unwritten row when it makes one (its rows are flushed here).
class Workstation {
 public:
  using Step = std::function<bool()>;

  explicit Workstation(std::vector<Step> steps) {
    db::flush_all();
    if (::pipe(go_) != 0 || ::pipe(done_) != 0) return;
    pid_ = ::fork();
    if (pid_ != 0) return;
    ::close(go_[1]);
    ::close(done_[0]);
    char c = 0;
    try {
      db::close_all_areas();
    } catch (...) {
    }
    for (auto& s : steps) {
      if (::read(go_[0], &c, 1) != 1 || c != 'g') ::_exit(0);
      char r = '0';
      try {
        r = s() ? '1' : '0';
        db::flush_all();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "workstation %d: %s\n", static_cast<int>(::getpid()), e.what());
        r = 'x';
      }
      if (::write(done_[1], &r, 1) != 1) ::_exit(1);
    }
    (void)!::read(go_[0], &c, 1);
    ::_exit(0);
  }
  ~Workstation() {
    char c = 'q';
    (void)!::write(go_[1], &c, 1);
    int st = 0;
    if (pid_ > 0) ::waitpid(pid_, &st, 0);
    for (int fd : {go_[0], go_[1], done_[0], done_[1]})
      if (fd >= 0) ::close(fd);
  }
  Workstation(const Workstation&) = delete;
  Workstation& operator=(const Workstation&) = delete;

  // Runs the next step in the child and waits for its answer: false also when it threw.
  bool step() { return start() && finish(); }
  // The same in two halves, so that several workstations run a step at once: start() tells
  // the child to go, finish() waits for its answer.
  bool start() {
    char c = 'g';
    return pid_ > 0 && ::write(go_[1], &c, 1) == 1;
  }
  bool finish() {
    char c = 0;
    return ::read(done_[0], &c, 1) == 1 && c == '1';
  }
  // The child's process id (what tests/support/sleep_watch.h watches).
  pid_t pid() const { return pid_; }

 private:
  int go_[2] = {-1, -1};
  int done_[2] = {-1, -1};
  pid_t pid_ = -1;
};

}  // namespace testing_support

// tests/support/child.h: a function run in a child process (as another workstation or a writer
// to be killed) and its end: the exit code, or 100 + the signal that ended it.
// Not here: children that take steps at the test's word (workstation.h) or hold a row
// (holder.h).
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>

namespace testing_support {

// Starts fn in a child process, which ends with 0 when fn answered true, 1 when it answered
// false and 3 when it threw.
inline pid_t spawn(const std::function<bool()>& fn) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int rc = 2;
    try {
      rc = fn() ? 0 : 1;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child: %s\n", e.what());
      rc = 3;
    } catch (...) {
      rc = 3;
    }
    ::_exit(rc);
  }
  return pid;
}

// The exit code, or 100 + the signal that ended the process.
inline int wait_status(pid_t pid) {
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 100 + WTERMSIG(st) : -1;
}

// Kills the child with SIGKILL and waits for it; answers as wait_status.
inline int kill_child(pid_t pid) {
  ::kill(pid, SIGKILL);
  return wait_status(pid);
}

// A child process run to its end.
struct ChildEnd {
  pid_t pid = -1;
  int status = -1;  // as wait_status says
};
inline ChildEnd run_child(const std::function<bool()>& fn) {
  const pid_t pid = spawn(fn);
  return {pid, wait_status(pid)};
}

// True when fn, run to its end in a child process, answered true there.
inline bool in_another_process(const std::function<bool()>& fn) {
  return run_child(fn).status == 0;
}

inline void sleep_ms(int ms) {
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  ::nanosleep(&ts, nullptr);
}

}  // namespace testing_support

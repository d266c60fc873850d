// tests/support/sleep_watch.h: telling when a thread of this process, or another process (a
// workstation of the test's), sleeps — as a lock's retries do between tries — so that the test
// acts while that wait runs rather than after a pause guessed to be long enough.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace testing_support {

// A thread as its current system call, read from `syscall_file` under /proc, shows it.
enum class ThreadState { Sleeping, Other, Unknown };
inline ThreadState state_in(const std::string& syscall_file) {
  std::ifstream f(syscall_file);
  std::string nr;
  if (!(f >> nr)) return ThreadState::Unknown;
  // nanosleep and clock_nanosleep (x86-64), what usleep and the lock retries call.
  return nr == "35" || nr == "230" ? ThreadState::Sleeping : ThreadState::Other;
}
// The thread `tid` of this process.
inline ThreadState thread_state(pid_t tid) {
  return state_in("/proc/self/task/" + std::to_string(tid) + "/syscall");
}

// Waits until the thread whose system calls `syscall_file` shows sleeps; false when it did not
// within the time. Without a view of its system calls it waits `fallback_ms` and answers true.
inline bool wait_until_asleep(const std::string& syscall_file, int timeout_ms, int fallback_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    switch (state_in(syscall_file)) {
      case ThreadState::Sleeping:
        return true;
      case ThreadState::Unknown:
        std::this_thread::sleep_for(std::chrono::milliseconds(fallback_ms));
        return true;
      case ThreadState::Other:
        break;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// Waits until the thread `tid` of this process sleeps.
inline bool wait_until_sleeping(pid_t tid, int timeout_ms = 30000, int fallback_ms = 300) {
  return wait_until_asleep("/proc/self/task/" + std::to_string(tid) + "/syscall", timeout_ms,
                           fallback_ms);
}

// Waits until the process `pid` (its main thread: another workstation of the test's, a child
// of this process) sleeps.
inline bool wait_until_process_sleeps(pid_t pid, int timeout_ms = 30000, int fallback_ms = 300) {
  return wait_until_asleep("/proc/" + std::to_string(pid) + "/syscall", timeout_ms, fallback_ms);
}

}  // namespace testing_support

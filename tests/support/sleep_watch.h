// tests/support/sleep_watch.h: telling when a thread of this process sleeps — as a lock's
// retries do between tries — so that another thread acts while that wait runs rather than
// after a pause guessed to be long enough.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace testing_support {

// The thread `tid` of this process, as its current system call shows it.
enum class ThreadState { Sleeping, Other, Unknown };
inline ThreadState thread_state(pid_t tid) {
  std::ifstream f("/proc/self/task/" + std::to_string(tid) + "/syscall");
  std::string nr;
  if (!(f >> nr)) return ThreadState::Unknown;
  // nanosleep and clock_nanosleep (x86-64), what usleep and the lock retries call.
  return nr == "35" || nr == "230" ? ThreadState::Sleeping : ThreadState::Other;
}

// Waits until the thread `tid` sleeps; false when it did not within the time. Without a view
// of the thread's system calls it waits `fallback_ms` and answers true.
inline bool wait_until_sleeping(pid_t tid, int timeout_ms = 30000, int fallback_ms = 300) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    switch (thread_state(tid)) {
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

}  // namespace testing_support

// tests/support/held_locks.h: the check that an action gives back every lock it took: what
// the process holds (record locks, table locks, row semaphores, append and other byte-range
// locks, by the platform's own count) is the same when the action ends as when it began.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/db/locks.h"

namespace testing_support {

// Made before an action; when it ends, the process holds again exactly what it held then.
class LocksGivenBack {
 public:
  explicit LocksGivenBack(std::string what = {}) : what_(std::move(what)) {}
  ~LocksGivenBack() { EXPECT_EQ(db::held_locks(), before_) << "locks kept after " << what_; }
  LocksGivenBack(const LocksGivenBack&) = delete;
  LocksGivenBack& operator=(const LocksGivenBack&) = delete;

 private:
  std::string what_;
  db::HeldLocks before_ = db::held_locks();
};

}  // namespace testing_support

namespace testing_support {

// A fixture's check that no action of its test kept a lock: marked when the fixture is set
// up, checked when the test ends (before the fixture closes its tables, which would let
// every lock go with them).
class LocksAtStart {
 public:
  void mark() { at_ = db::held_locks(); }
  void check() const {
    EXPECT_EQ(db::held_locks(), at_) << "a lock taken by the test's actions outlived them";
  }

 private:
  db::HeldLocks at_;
};

}  // namespace testing_support

// Lock objects: whatever way a block is left, its locks and semaphores are given back, seen
// from a second handle of the same table (which conflicts like another workstation); a set
// takes all its rows or none; what the handle already held stays held.
#include "platform/db/lockguard.h"

#include <stdexcept>

#include "area_fixture.h"
#include "platform/db/locks.h"
#include "platform/rt/text.h"

namespace db::testing {
namespace {

using rt::Value;

class LockGuardTest : public AreaTest {
 protected:
  void SetUp() override {
    AreaTest::SetUp();
    a_ = &open_delmota();
    fill(*a_, 5);
    b_ = &open_area(file("delmota"), "DRUGI");
  }
  // True when the second handle can lock the row now (and lets it go again).
  bool free_for_other(uint32_t recno) {
    if (!b_->lock_record(recno, 0)) return false;
    b_->unlock();
    return true;
  }
  WorkArea* a_ = nullptr;
  WorkArea* b_ = nullptr;
};

TEST_F(LockGuardTest, ThrowBetweenLockAndUnlockReleasesAndDropsTheHalfChange) {
  a_->go_to(2);
  try {
    RecordLock lock(*a_);
    ASSERT_TRUE(lock.held());
    EXPECT_FALSE(free_for_other(2));
    a_->put("UWAGI", "HALF");
    throw std::runtime_error("second field refused");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(free_for_other(2));
  b_->go_to(2);
  EXPECT_EQ(rt::ALLTRIM(b_->get("UWAGI").text()), "");
  EXPECT_EQ(rt::ALLTRIM(a_->get("UWAGI").text()), "");
  a_->go_to(3);  // moving on must not write (or refuse) a change without its lock

  try {
    TableLock table(*a_);
    ASSERT_TRUE(table.held());
    EXPECT_FALSE(free_for_other(4));
    throw std::runtime_error("numbering failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(free_for_other(4));
}

// What the process holds is counted as each kind of lock is taken and given back: the rows
// under the table lock count once each, and an append's lock only while it appends.
TEST_F(LockGuardTest, TheProcessCountsWhatItHolds) {
  const HeldLocks none = held_locks();
  const auto plus = [&](uint64_t records, uint64_t tables, uint64_t semaphores, uint64_t appends) {
    HeldLocks h = none;
    h.records += records;
    h.tables += tables;
    h.semaphores += semaphores;
    h.appends += appends;
    return h;
  };
  {
    RecordLockSet rows;
    ASSERT_TRUE(rows.take(*a_, {1, 2}));
    EXPECT_EQ(held_locks(), plus(2, 0, 0, 0));
    TableLock table(*a_);
    ASSERT_TRUE(table.held());
    EXPECT_EQ(held_locks(), plus(2, 1, 0, 0));
    a_->go_to(3);
    SemaphoreGuard semaphore(*a_);
    ASSERT_TRUE(semaphore.held());
    EXPECT_EQ(held_locks(), plus(2, 1, 1, 0));
    Dbf::AppendSlot slot = b_->table().reserve_append(0);
    ASSERT_FALSE(slot);  // the table lock keeps the other handle's append out
  }
  EXPECT_EQ(held_locks(), none);
  {
    Dbf::AppendSlot slot = b_->table().reserve_append(0);
    ASSERT_TRUE(slot);
    EXPECT_EQ(held_locks(), plus(1, 0, 0, 1));  // the new row's lock and the append lock
  }
  EXPECT_EQ(held_locks(), none);
}

TEST_F(LockGuardTest, NormalEndWritesTheRowAndEarlyReleaseLetsGo) {
  a_->go_to(1);
  {
    RecordLock lock(*a_);
    ASSERT_TRUE(lock);
    a_->put("UWAGI", "KEPT");
  }
  b_->go_to(1);
  EXPECT_EQ(rt::ALLTRIM(b_->get("UWAGI").text()), "KEPT");
  RecordLock lock(*a_, 5);
  ASSERT_TRUE(lock);
  lock.release();
  EXPECT_FALSE(lock.held());
  EXPECT_TRUE(free_for_other(5));
  RecordLock moved = std::move(lock);
  EXPECT_FALSE(moved.held());
}

TEST_F(LockGuardTest, SetThatCannotTakeItsThirdRowHoldsNone) {
  ASSERT_TRUE(b_->lock_record(3));
  RecordLockSet set;
  EXPECT_FALSE(set.take(*a_, {1, 2, 3}, 50));
  EXPECT_FALSE(set.held());
  b_->unlock();
  EXPECT_TRUE(free_for_other(1));
  EXPECT_TRUE(free_for_other(2));

  // Across two areas; a later failing add gives back what the set held before.
  WorkArea& k = open_kontrahe();
  add_kontrah(k, "     1", "JEDEN");
  ASSERT_TRUE(set.take(*a_, {2, 1}));
  ASSERT_TRUE(set.add(k, {1}));
  EXPECT_EQ(set.size(), 3u);
  EXPECT_FALSE(free_for_other(1));
  ASSERT_TRUE(b_->lock_record(4));
  EXPECT_FALSE(set.add(*a_, {4}, 50));
  EXPECT_FALSE(set.held());
  EXPECT_TRUE(k.lock_record(1));  // ours again only through the area itself
  k.unlock();
  b_->unlock();
  EXPECT_TRUE(free_for_other(1));
}

TEST_F(LockGuardTest, WhatTheHandleAlreadyHeldStaysHeld) {
  // A procedure called under its caller's semaphore and record lock takes them "again".
  a_->go_to(2);
  SemaphoreGuard outer(*a_, 0, true);
  ASSERT_TRUE(outer.held());
  ASSERT_TRUE(a_->lock_record(2));
  {
    SemaphoreGuard inner(*a_, 2, false);
    EXPECT_TRUE(inner.held());
    RecordLock lock(*a_, 2);
    EXPECT_TRUE(lock.held());
    RecordLockSet set;
    EXPECT_TRUE(set.take(*a_, {2}));
  }
  EXPECT_TRUE(a_->holds_semaphore(2));
  EXPECT_FALSE(free_for_other(2));
  a_->unlock();

  b_->go_to(2);
  EXPECT_FALSE(b_->take_semaphore());
  a_->go_to(4);  // the semaphore goes back on its own row, wherever the area stands
  outer.release();
  EXPECT_FALSE(a_->holds_semaphore(2));
  EXPECT_TRUE(b_->take_semaphore());
  SemaphoreGuard refused(*a_, 2);
  EXPECT_FALSE(refused.held());
  b_->release_semaphore();
}

TEST_F(LockGuardTest, AreaClosedFirstLeavesTheObjectsNothingToDo) {
  RecordLock lock(*a_, 1);
  SemaphoreGuard sem(*a_, 1);
  ASSERT_TRUE(lock && sem);
  close_area(*a_);
  EXPECT_TRUE(free_for_other(1));
  WorkArea& again = open_delmota();  // may reuse the closed area's number
  ASSERT_TRUE(again.lock_record(1));
  lock.release();
  sem.release();
  EXPECT_TRUE(again.table().locks().holds_record_lock(1));
  again.unlock();
}

}  // namespace
}  // namespace db::testing

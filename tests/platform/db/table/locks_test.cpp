// Record locks, table locks, key locks, semaphores and open modes between two handles of one table
// (two handles conflict exactly as two workstations do).
#include <gtest/gtest.h>

#include "platform/db/dbf.h"
#include "table_fixture.h"

namespace db {
namespace {

using testing::TempDir;

class Locks : public TempDir {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    path_ = file("platnosc.dbf");
    Dbf::create(path_, {{"KWOTA", 'N', 15, 2}});
    a_ = Dbf::open(path_);
    b_ = Dbf::open(path_);
    for (int i = 0; i < 5; ++i) a_.append(a_.blank_record(), false);
  }
  std::string path_;
  Dbf a_, b_;
};

TEST_F(Locks, RecordLocksConflictAcrossHandlesAndRelockSucceeds) {
  TableLocks& a = a_.locks();
  TableLocks& b = b_.locks();
  ASSERT_TRUE(a.lock_record(2, 0));
  ASSERT_TRUE(a.lock_record(4, 0));
  EXPECT_TRUE(a.lock_record(2, 0)) << "re-locking a held row must succeed";
  EXPECT_FALSE(b.lock_record(2, 50));
  EXPECT_FALSE(b.lock_record(4, 0));
  EXPECT_TRUE(b.lock_record(3, 0));
  EXPECT_TRUE(b.record_locked_elsewhere(2));
  EXPECT_FALSE(b.record_locked_elsewhere(5));
  a.unlock_record(2);
  EXPECT_TRUE(b.lock_record(2, 0));
  EXPECT_FALSE(b.lock_record(4, 0)) << "unlocking one row released another";
  a.unlock_all();
  EXPECT_TRUE(b.lock_record(4, 0));
}

TEST_F(Locks, AppendUnderTheTableLockWithoutKeepingTheRowLeavesItFreeAfterwards) {
  ASSERT_TRUE(a_.locks().lock_table(0));
  uint32_t r = a_.append(a_.blank_record(), false);
  ASSERT_EQ(r, 6u);
  a_.locks().unlock_table();
  EXPECT_TRUE(b_.locks().lock_record(r, 0)) << "the new row stayed locked after the table lock";
}

TEST_F(Locks, TableLockConflictsWithEveryForeignRecordLock) {
  TableLocks& a = a_.locks();
  TableLocks& b = b_.locks();
  ASSERT_TRUE(b.lock_record(5, 0));
  EXPECT_FALSE(a.lock_table(50));
  b.unlock_record(5);
  ASSERT_TRUE(a.lock_table(0));
  EXPECT_FALSE(b.lock_record(1, 0));
  EXPECT_FALSE(b.lock_record(3000000, 0));
  EXPECT_FALSE(b.lock_table(0));
  // An append needs its new row's lock, so it waits for the table lock too.
  EXPECT_EQ(b_.append(b_.blank_record(), true, 50), 0u);
  EXPECT_EQ(b_.record_count(), 5u);
  // The table lock's holder may still lock rows, and they outlive the table lock.
  EXPECT_TRUE(a.lock_record(3, 0));
  a.unlock_table();
  EXPECT_FALSE(b.lock_record(3, 0)) << "releasing the table lock dropped a held row";
  EXPECT_TRUE(b.lock_record(2, 0));
}

// The key lock is one writer's at a time, and stands apart from the rows: record locks and the
// table lock held by another handle neither stop it nor are stopped by it, and an append
// under it still goes.
TEST_F(Locks, TheKeyLockExcludesOnlyItself) {
  TableLocks& a = a_.locks();
  TableLocks& b = b_.locks();
  ASSERT_TRUE(b.lock_record(2, 0));
  ASSERT_TRUE(a.lock_keys(0));
  EXPECT_TRUE(a.lock_keys(0)) << "taking the held key lock again must succeed";
  EXPECT_FALSE(b.lock_keys(50));
  EXPECT_TRUE(b.lock_record(3, 0));
  EXPECT_NE(a_.append(a_.blank_record(), false, 0), 0u);
  a.unlock_keys();
  ASSERT_TRUE(b.lock_keys(0));
  b.unlock_all();
  EXPECT_TRUE(a.lock_table(0)) << "the key lock stood in the table lock's way";
  EXPECT_TRUE(b.keys_locked());
  b_.close();
  EXPECT_TRUE(a.lock_keys(0)) << "closing the handle kept its key lock";
}

TEST_F(Locks, SemaphoresAreNotRecordLocks) {
  TableLocks& a = a_.locks();
  TableLocks& b = b_.locks();
  ASSERT_TRUE(a.take_semaphore(3));
  EXPECT_TRUE(a.JEST_SEMAF(3));
  EXPECT_FALSE(b.JEST_SEMAF(3));
  EXPECT_FALSE(b.take_semaphore(3));
  EXPECT_TRUE(b.semaphore_held_elsewhere(3));
  EXPECT_TRUE(b.lock_record(3, 0)) << "a semaphore must not block a record lock";
  EXPECT_TRUE(a.take_semaphore(3)) << "taking a held semaphore again must succeed";
  ASSERT_TRUE(a.take_semaphore(4));
  a.unlock_all();
  EXPECT_TRUE(a.JEST_SEMAF(3)) << "unlocking records dropped a semaphore";
  a.release_semaphore(3);
  EXPECT_FALSE(a.JEST_SEMAF(3));
  EXPECT_TRUE(b.take_semaphore(3));
  EXPECT_FALSE(b.take_semaphore(4));
  a.release_all_semaphores();
  EXPECT_TRUE(b.take_semaphore(4));
}

TEST_F(Locks, ClosingAHandleReleasesEverything) {
  ASSERT_TRUE(a_.locks().lock_record(1, 0));
  ASSERT_TRUE(a_.locks().take_semaphore(1));
  a_.close();
  EXPECT_TRUE(b_.locks().lock_record(1, 0));
  EXPECT_TRUE(b_.locks().take_semaphore(1));
}

TEST_F(Locks, ExclusiveOpenExcludesSharedAndTheOtherWayRound) {
  EXPECT_THROW(Dbf::open(path_, OpenMode::Exclusive, 50), DbfBusy);
  a_.close();
  b_.close();
  Dbf ex = Dbf::open(path_, OpenMode::Exclusive);
  EXPECT_THROW(Dbf::open(path_, OpenMode::Shared), DbfBusy);
  EXPECT_THROW(Dbf::open(path_, OpenMode::ReadOnly), DbfBusy);
  EXPECT_THROW(Dbf::open(path_, OpenMode::Exclusive), DbfBusy);
  ex.close();
  EXPECT_NO_THROW(Dbf::open(path_, OpenMode::Shared));
}

}  // namespace
}  // namespace db

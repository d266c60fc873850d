// platform/db/locks.cpp: record locks, the table lock and row semaphores of one handle.
//
// One handle owns all its ranges, and the kernel merges a handle's overlapping locks, so
// releasing a range also releases whatever of this handle's locks lies inside it. The code
// below therefore never unlocks a byte that another held lock of this handle still covers.
#include "platform/db/locks.h"

#include <atomic>
#include <ostream>

#include "platform/db/oslock.h"

namespace db {

namespace {

// The process's tally of what its handles hold, moved with each handle's own sets.
std::atomic<uint64_t> g_records{0};
std::atomic<uint64_t> g_tables{0};
std::atomic<uint64_t> g_semaphores{0};

void tally(std::atomic<uint64_t>& t, int64_t by) {
  t.fetch_add(static_cast<uint64_t>(by), std::memory_order_relaxed);
}

}  // namespace

HeldLocks held_locks() {
  const RangeLocksHeld r = range_locks_held();
  return {g_records.load(std::memory_order_relaxed), g_tables.load(std::memory_order_relaxed),
          g_semaphores.load(std::memory_order_relaxed), r.appends, r.others};
}

std::ostream& operator<<(std::ostream& out, const HeldLocks& h) {
  return out << "{records " << h.records << ", tables " << h.tables << ", semaphores "
             << h.semaphores << ", appends " << h.appends << ", ranges " << h.ranges << "}";
}

TableLocks::~TableLocks() {
  release_everything();
}

TableLocks::TableLocks(TableLocks&& o) noexcept {
  *this = static_cast<TableLocks&&>(o);
}

TableLocks& TableLocks::operator=(TableLocks&& o) noexcept {
  if (this != &o) {
    release_everything();
    fd_ = o.fd_;
    table_locked_ = o.table_locked_;
    records_ = std::move(o.records_);
    semaphores_ = std::move(o.semaphores_);
    keys_ = std::move(o.keys_);
    o.fd_ = -1;
    o.table_locked_ = false;
    o.records_.clear();
    o.semaphores_.clear();
  }
  return *this;
}

bool TableLocks::lock_record(uint32_t recno, int timeout_ms) {
  if (fd_ < 0 || recno == 0) return false;
  if (records_.count(recno) != 0) return true;
  // Under our own table lock the byte is already ours; remember the row so it stays locked
  // when the table lock goes.
  if (!table_locked_ &&
      !lock_range(fd_, kRecordLockBase + recno, 1, LockMode::Exclusive, timeout_ms)) {
    return false;
  }
  records_.insert(recno);
  tally(g_records, 1);
  return true;
}

void TableLocks::unlock_record(uint32_t recno) {
  if (records_.erase(recno) == 0) return;
  tally(g_records, -1);
  if (!table_locked_) unlock_range(fd_, kRecordLockBase + recno, 1);
}

bool TableLocks::record_locked(uint32_t recno) const {
  return table_locked_ || records_.count(recno) != 0;
}

std::vector<uint32_t> TableLocks::locked_records() const {
  return std::vector<uint32_t>(records_.begin(), records_.end());
}

bool TableLocks::lock_table(int timeout_ms) {
  if (fd_ < 0) return false;
  if (table_locked_) return true;
  if (!lock_range(fd_, kRecordLockBase, kRecordLockSpan, LockMode::Exclusive, timeout_ms)) {
    return false;
  }
  table_locked_ = true;
  tally(g_tables, 1);
  return true;
}

void TableLocks::unlock_table() {
  if (!table_locked_) return;
  table_locked_ = false;
  tally(g_tables, -1);
  // Release the gaps between the rows still locked, so no held row is ever let go even for
  // a moment (another process could take it in between).
  uint64_t from = kRecordLockBase;
  for (uint32_t r : records_) {
    uint64_t at = kRecordLockBase + r;
    if (at > from) unlock_range(fd_, from, at - from);
    from = at + 1;
  }
  uint64_t end = kRecordLockBase + kRecordLockSpan;
  if (end > from) unlock_range(fd_, from, end - from);
}

void TableLocks::unlock_all() {
  if (fd_ < 0) return;
  if (table_locked_ || !records_.empty()) unlock_range(fd_, kRecordLockBase, kRecordLockSpan);
  if (table_locked_) tally(g_tables, -1);
  tally(g_records, -static_cast<int64_t>(records_.size()));
  table_locked_ = false;
  records_.clear();
}

bool TableLocks::lock_keys(int timeout_ms) {
  if (fd_ < 0) return false;
  if (!keys_.held()) keys_ = RangeLock(fd_, kKeyLockOffset, 1, LockMode::Exclusive, timeout_ms);
  return keys_.held();
}

bool TableLocks::take_semaphore(uint32_t recno, int timeout_ms) {
  if (fd_ < 0 || recno == 0) return false;
  if (semaphores_.count(recno) != 0) return true;
  if (!lock_range(fd_, kSemaphoreBase + recno, 1, LockMode::Exclusive, timeout_ms)) return false;
  semaphores_.insert(recno);
  tally(g_semaphores, 1);
  return true;
}

void TableLocks::release_semaphore(uint32_t recno) {
  if (semaphores_.erase(recno) == 0) return;
  unlock_range(fd_, kSemaphoreBase + recno, 1);
  tally(g_semaphores, -1);
}

void TableLocks::release_all_semaphores() {
  for (uint32_t r : semaphores_) unlock_range(fd_, kSemaphoreBase + r, 1);
  tally(g_semaphores, -static_cast<int64_t>(semaphores_.size()));
  semaphores_.clear();
}

std::vector<uint32_t> TableLocks::held_semaphores() const {
  return std::vector<uint32_t>(semaphores_.begin(), semaphores_.end());
}

bool TableLocks::record_locked_elsewhere(uint32_t recno) const {
  return fd_ >= 0 && range_locked_elsewhere(fd_, kRecordLockBase + recno, 1, LockMode::Exclusive);
}

bool TableLocks::semaphore_held_elsewhere(uint32_t recno) const {
  return fd_ >= 0 && range_locked_elsewhere(fd_, kSemaphoreBase + recno, 1, LockMode::Exclusive);
}

void TableLocks::release_everything() {
  if (fd_ < 0) return;
  unlock_all();
  release_all_semaphores();
  keys_.release();
}

}  // namespace db

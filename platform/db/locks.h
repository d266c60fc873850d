// platform/db/locks.h: the locks of one open table handle: record locks, the whole-table
// lock, the append lock and row semaphores, all byte-range locks on the .dbf file.
// Not here: the byte-range primitive (oslock.h), what a table's rows hold (dbf.h).
//
// Every lock lies far beyond any data a table can hold (dBASE tables stop at 4 GiB), so a
// lock never blocks a reader of the file's bytes. (The only locks on the rows' own bytes are
// the momentary ones of a row's rewrite and of a reader that waits it out: dbf_format.h,
// invariant 6.) Offsets on the .dbf file:
//
//   kLockBase                      1 byte   open mode: shared lock = opened shared,
//                                           exclusive lock = opened exclusive
//   kLockBase + 1                  1 byte   append lock (held while a row is appended and
//                                           the header count raised)
//   kLockBase + 2                  1 byte   key lock (held by a writer from the look at a
//                                           new row's key or number to the row's append, so
//                                           that two workstations never append one key;
//                                           apart from the record locks, so rows held
//                                           elsewhere across a question never stop it)
//   kRecordLockBase + recno        1 byte   record lock of row recno (exclusive)
//   kRecordLockBase .. + 2^32      2^32     whole-table lock: one exclusive lock over the
//                                           whole record-lock range, so it conflicts with
//                                           every record lock held by another handle
//   kSemaphoreBase + recno         1 byte   row semaphore of row recno (exclusive); apart
//                                           from the record locks, so a dialog's semaphore
//                                           never stops a batch's short record lock
//
// The memo file has its own lock (dbt.h). Locks are open-file-description locks: they
// belong to this handle (two handles of one process conflict like two processes), and the
// kernel drops them when the process dies, so a killed workstation leaves nothing held.
// A lock that cannot be had within its timeout is reported as false, never waited on for ever.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <set>
#include <vector>

#include "platform/db/oslock.h"

namespace db {

inline constexpr uint64_t kLockBase = uint64_t{1} << 40;
inline constexpr uint64_t kOpenLockOffset = kLockBase;
inline constexpr uint64_t kAppendLockOffset = kLockBase + 1;
inline constexpr uint64_t kKeyLockOffset = kLockBase + 2;
inline constexpr uint64_t kRecordLockBase = kLockBase + (uint64_t{1} << 32);
inline constexpr uint64_t kRecordLockSpan = uint64_t{1} << 32;
inline constexpr uint64_t kSemaphoreBase = kLockBase + (uint64_t{2} << 32);

// The default time a lock is tried before the caller is told it cannot be had.
inline constexpr int kDefaultLockTimeoutMs = 2000;

// What this process holds now, by the bookkeeping of its handles and guards (no system
// call): every row's record lock, whole-table lock and row semaphore of every open handle,
// the append locks (held only while a row is appended) and the other byte-range guards
// (key, index, memo and file locks, held only while they work). A change gives back all it
// took when it ends, so the count after it is the count before it.
struct HeldLocks {
  uint64_t records = 0;
  uint64_t tables = 0;
  uint64_t semaphores = 0;
  uint64_t appends = 0;
  uint64_t ranges = 0;
  bool operator==(const HeldLocks&) const = default;
};
HeldLocks held_locks();
std::ostream& operator<<(std::ostream& out, const HeldLocks& h);

class TableLocks {
 public:
  explicit TableLocks(int fd = -1) : fd_(fd) {}
  ~TableLocks();
  TableLocks(TableLocks&& o) noexcept;
  TableLocks& operator=(TableLocks&& o) noexcept;
  TableLocks(const TableLocks&) = delete;
  TableLocks& operator=(const TableLocks&) = delete;

  // Record locks. Re-locking a held row succeeds at once; several rows may be held.
  bool lock_record(uint32_t recno, int timeout_ms = kDefaultLockTimeoutMs);
  void unlock_record(uint32_t recno);
  bool record_locked(uint32_t recno) const;  // by this handle (or under its table lock)
  // True when the row's own lock is held, apart from the table lock (it outlives that).
  bool holds_record_lock(uint32_t recno) const { return records_.count(recno) != 0; }
  std::vector<uint32_t> locked_records() const;

  // The whole-table lock; the handle's own record locks stay held when it is released.
  bool lock_table(int timeout_ms = kDefaultLockTimeoutMs);
  void unlock_table();
  bool table_locked() const { return table_locked_; }

  // Releases the table lock and every record lock (semaphores and the key lock stay).
  void unlock_all();

  // The key lock; taking it again while held succeeds at once.
  bool lock_keys(int timeout_ms = kDefaultLockTimeoutMs);
  void unlock_keys() { keys_.release(); }
  bool keys_locked() const { return keys_.held(); }

  // Row semaphores: held -> other handles' tries fail.
  bool take_semaphore(uint32_t recno, int timeout_ms = 0);
  void release_semaphore(uint32_t recno);
  void release_all_semaphores();
  // True when THIS handle holds the row's semaphore.
  bool JEST_SEMAF(uint32_t recno) const { return semaphores_.count(recno) != 0; }
  std::vector<uint32_t> held_semaphores() const;

  // True when another handle holds the row's record lock or the table lock (looks only).
  bool record_locked_elsewhere(uint32_t recno) const;
  bool semaphore_held_elsewhere(uint32_t recno) const;

  // Drops everything held (before the descriptor closes).
  void release_everything();

 private:
  int fd_ = -1;
  bool table_locked_ = false;
  std::set<uint32_t> records_;
  std::set<uint32_t> semaphores_;
  RangeLock keys_;
};

}  // namespace db

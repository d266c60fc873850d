// platform/db/lockguard.h: record locks, table locks, key locks, sets of record locks and row
// semaphores as objects over a work area, each given back by its destructor, so that an
// early return or a throw between taking and giving back never leaves a lock held.
// Not here: the byte ranges themselves (locks.h), the work area's own lock calls
// (workarea.h), which these objects use.
//
// Rules kept here:
// (1) A lock or semaphore that this handle already held when the object was made is left
//     held when the object ends: a procedure called under its caller's lock or semaphore
//     takes it "again" without giving it away on return.
// (2) The buffered row is written before its lock is given up (as WorkArea::unlock does).
//     release() writes it and may throw (a full disk); the destructor never throws: when it
//     ends the object while an exception is on its way up, the buffered change of the
//     row is dropped, since it is the half-made change of an operation that failed;
//     otherwise a failed write is logged (set_lock_failure_log) and the lock still goes,
//     so that other workstations never wait on a row this one has finished with.
// (3) An object may outlive its work area: closing the area gives back every lock of the
//     handle, and the object then does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/workarea.h"

namespace db {

// Where a failure to write a row while a lock object ended goes (rule 2); by default the
// standard error stream (the program's start may send it to the operations log).
void set_lock_failure_log(std::function<void(const std::string&)> log);

namespace detail {

// The work area an object was made on, found again by number and opening, so that a
// closed area is noticed (rule 3).
class AreaRef {
 public:
  AreaRef() = default;
  explicit AreaRef(WorkArea& a) : area_(&a), number_(a.number()), serial_(a.serial()) {}
  WorkArea* get() const;
  explicit operator bool() const { return area_ != nullptr; }
  void reset() { area_ = nullptr; }

 private:
  WorkArea* area_ = nullptr;
  int number_ = 0;
  uint64_t serial_ = 0;
};

void log_release_failure(const std::string& what) noexcept;

}  // namespace detail

// One row's record lock. recno 0: the current row (not held at the end of the table).
class RecordLock {
 public:
  RecordLock() = default;
  RecordLock(WorkArea& a, uint32_t recno = 0, int timeout_ms = kAreaLockTimeoutMs);
  ~RecordLock();
  RecordLock(RecordLock&& o) noexcept;
  RecordLock& operator=(RecordLock&& o) noexcept;
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;

  // Owns the lock an append just took of the area's new current row (rule 1 aside: the
  // append, not a caller, took it), so that the row is let go however the writer ends. An
  // append inside a unit needs none: the unit gives its appended rows back when it ends.
  static RecordLock appended(WorkArea& a);

  bool held() const { return held_; }
  explicit operator bool() const { return held_; }
  uint32_t recno() const { return recno_; }
  // Writes the buffered row and gives the lock back (unless it was held before); may throw.
  void release();

 private:
  void end() noexcept;
  detail::AreaRef area_;
  uint32_t recno_ = 0;
  bool held_ = false;
  bool owned_ = false;  // taken by this object (rule 1)
  int unwinding_ = 0;   // exceptions in flight when the lock was taken
};

// The whole-table lock. The handle's own record locks outlive it.
class TableLock {
 public:
  TableLock() = default;
  explicit TableLock(WorkArea& a, int timeout_ms = kAreaLockTimeoutMs);
  ~TableLock();
  TableLock(TableLock&& o) noexcept;
  TableLock& operator=(TableLock&& o) noexcept;
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;

  bool held() const { return held_; }
  explicit operator bool() const { return held_; }
  void release();

 private:
  void end() noexcept;
  detail::AreaRef area_;
  bool held_ = false;
  bool owned_ = false;
  int unwinding_ = 0;
};

// The table's key lock (locks.h), held by a writer from the look at a new row's key or number
// to the row's append: two workstations never append one key, while rows that others hold
// locked (a dialog's entry, a unit's rows) never stop it, as the table lock would. Another
// writer holds it only while it looks and appends, so it is waited for longer than a row.
inline constexpr int kKeyLockTimeoutMs = 5000;
class KeyLock {
 public:
  KeyLock() = default;
  explicit KeyLock(WorkArea& a, int timeout_ms = kKeyLockTimeoutMs);
  ~KeyLock() { release(); }
  KeyLock(KeyLock&& o) noexcept;
  KeyLock& operator=(KeyLock&& o) noexcept;
  KeyLock(const KeyLock&) = delete;
  KeyLock& operator=(const KeyLock&) = delete;

  bool held() const { return held_; }
  explicit operator bool() const { return held_; }
  void release() noexcept;

 private:
  detail::AreaRef area_;
  bool held_ = false;
  bool owned_ = false;
};

// Record locks of several rows, of one or several areas, held all or none: when one row
// cannot be had, every lock of the set is given back and the set holds none.
class RecordLockSet {
 public:
  RecordLockSet() = default;
  ~RecordLockSet();
  RecordLockSet(RecordLockSet&& o) noexcept;
  RecordLockSet& operator=(RecordLockSet&& o) noexcept;
  RecordLockSet(const RecordLockSet&) = delete;
  RecordLockSet& operator=(const RecordLockSet&) = delete;

  // Adds the rows of one area (taken in record-number order, so two workstations locking
  // overlapping sets do not wait on each other longer than needed). False: the set now
  // holds nothing, whatever it held before.
  bool add(WorkArea& a, std::vector<uint32_t> recnos, int timeout_ms = kAreaLockTimeoutMs);
  // A fresh set: what it held is given back first.
  bool take(WorkArea& a, std::vector<uint32_t> recnos, int timeout_ms = kAreaLockTimeoutMs);

  bool held() const { return !locks_.empty() || taken_; }
  explicit operator bool() const { return held(); }
  size_t size() const { return locks_.size(); }
  // Gives every lock back, the last taken first; may throw like RecordLock::release.
  void release();

 private:
  std::vector<RecordLock> locks_;
  bool taken_ = false;  // an add of no rows still counts as had
};

// A row's semaphore (a mark that a dialog or a batch is working on it). recno 0: the
// current row. Tried once: another workstation's dialog is not waited for. `dialog` tells a
// dialog's hold from a batch loop's; the refusal is shown by the caller in both cases.
class SemaphoreGuard {
 public:
  SemaphoreGuard() = default;
  SemaphoreGuard(WorkArea& a, uint32_t recno = 0, bool dialog = true);
  ~SemaphoreGuard();
  SemaphoreGuard(SemaphoreGuard&& o) noexcept;
  SemaphoreGuard& operator=(SemaphoreGuard&& o) noexcept;
  SemaphoreGuard(const SemaphoreGuard&) = delete;
  SemaphoreGuard& operator=(const SemaphoreGuard&) = delete;

  bool held() const { return held_; }
  explicit operator bool() const { return held_; }
  uint32_t recno() const { return recno_; }
  bool dialog() const { return dialog_; }
  // Gives the semaphore back on its own row, wherever the area stands now.
  void release() noexcept;

 private:
  detail::AreaRef area_;
  uint32_t recno_ = 0;
  bool held_ = false;
  bool owned_ = false;
  bool dialog_ = true;
};

}  // namespace db

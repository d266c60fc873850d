// platform/db/oslock.h: byte-range locks on shared files, the one primitive under every
// record lock, table lock, semaphore and index lock.
// Not here: what each byte range means (locks.h and the index file's own header).
//
// Open-file-description locks (F_OFD_SETLK): they belong to the open file, not the process,
// so closing another descriptor of the same file never drops them, two areas of one
// process on the same table do conflict, and the kernel drops them when the process dies.
// A lock that cannot be had is reported, never waited on for ever.
#pragma once

#include <atomic>
#include <cstdint>

namespace db {

enum class LockMode { Shared, Exclusive };

// Tries once. True when the range is now held by this descriptor.
bool try_lock_range(int fd, uint64_t offset, uint64_t length, LockMode mode);
// Tries until the lock is had or timeout_ms passed (short sleeps between tries).
bool lock_range(int fd, uint64_t offset, uint64_t length, LockMode mode, int timeout_ms);
void unlock_range(int fd, uint64_t offset, uint64_t length);
// True when another open file holds a conflicting lock on the range (looks only).
bool range_locked_elsewhere(int fd, uint64_t offset, uint64_t length, LockMode mode);

// How many RangeLock objects of this process hold their range now: those on a table's
// append lock byte (locks.h) and all the others (index, memo and file locks). Counted as
// they are taken and given back, so reading them costs nothing.
struct RangeLocksHeld {
  uint64_t appends = 0;
  uint64_t others = 0;
};
RangeLocksHeld range_locks_held();

// Holds one range for its lifetime.
class RangeLock {
 public:
  RangeLock() = default;
  RangeLock(int fd, uint64_t offset, uint64_t length, LockMode mode, int timeout_ms);
  ~RangeLock() { release(); }
  RangeLock(RangeLock&& o) noexcept { *this = static_cast<RangeLock&&>(o); }
  RangeLock& operator=(RangeLock&& o) noexcept;
  RangeLock(const RangeLock&) = delete;
  RangeLock& operator=(const RangeLock&) = delete;
  bool held() const { return fd_ >= 0; }
  void release();

 private:
  int fd_ = -1;
  uint64_t offset_ = 0, length_ = 0;
};

// Row writes counted per file in memory shared by the processes of this machine, so that a
// reader holding no lock can tell whether a write overlapped its read (see dbf.cpp). A
// writer raises `begun` before its write and `ended` after it (WriteMark).
struct WriteCount {
  std::atomic<uint64_t> begun{0};
  std::atomic<uint64_t> ended{0};
};
// The count of the file open on fd, found by the file's device and inode (unrelated files
// may share one: they then only cost each other a read again). Null when the machine offers
// no shared memory; readers then lock the bytes they read.
WriteCount* shared_write_count(int fd);

// One row write under way: counted begun now and ended when the object ends. The writer
// also holds a shared lock on its count's byte of the shared memory, so that a count left
// uneven by a writer that died can be told from one that is still writing.
class WriteMark {
 public:
  explicit WriteMark(WriteCount* c);
  ~WriteMark();
  WriteMark(const WriteMark&) = delete;
  WriteMark& operator=(const WriteMark&) = delete;

 private:
  WriteCount* c_;
  bool locked_ = false;
};

// A change that readers cannot meet half made (an append counted in the header, rows cut
// off) counted begun and ended at once, for the readers that keep rows (Dbf::write_count).
void count_write(WriteCount* c);

// Puts right a count that writers which died mid-write left uneven: done only when no
// writer of the count is at work (its byte can be locked exclusively at once).
void mend_write_count(WriteCount* c);

}  // namespace db

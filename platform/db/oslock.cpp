// platform/db/oslock.cpp: open-file-description byte-range locks.
#include "platform/db/oslock.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/db/fileio.h"
#include "platform/db/locks.h"

namespace db {

namespace {

struct flock make_flock(short type, uint64_t offset, uint64_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;  // required for OFD locks
  return fl;
}

void sleep_ms(int ms) {
  struct timespec ts {
    0, ms * 1000000L
  };
  nanosleep(&ts, nullptr);
}

long now_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

}  // namespace

bool try_lock_range(int fd, uint64_t offset, uint64_t length, LockMode mode) {
  struct flock fl = make_flock(mode == LockMode::Shared ? F_RDLCK : F_WRLCK, offset, length);
  std::atomic<uint64_t>& locks = io::call_counts().locks;
  locks.fetch_add(1, std::memory_order_relaxed);
  while (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    if (errno != EINTR) return false;
    locks.fetch_add(1, std::memory_order_relaxed);
  }
  return true;
}

bool lock_range(int fd, uint64_t offset, uint64_t length, LockMode mode, int timeout_ms) {
  long deadline = now_ms() + (timeout_ms < 0 ? 0 : timeout_ms);
  int pause = 1;
  while (true) {
    if (try_lock_range(fd, offset, length, mode)) return true;
    if (errno != EAGAIN && errno != EACCES) return false;
    if (now_ms() >= deadline) return false;
    sleep_ms(pause);
    if (pause < 20) pause *= 2;
  }
}

void unlock_range(int fd, uint64_t offset, uint64_t length) {
  struct flock fl = make_flock(F_UNLCK, offset, length);
  io::call_counts().locks.fetch_add(1, std::memory_order_relaxed);
  while (fcntl(fd, F_OFD_SETLK, &fl) != 0 && errno == EINTR) {
  }
}

bool range_locked_elsewhere(int fd, uint64_t offset, uint64_t length, LockMode mode) {
  struct flock fl = make_flock(mode == LockMode::Shared ? F_RDLCK : F_WRLCK, offset, length);
  io::call_counts().locks.fetch_add(1, std::memory_order_relaxed);
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

namespace {

// One count per cache line, so that writers of unrelated files do not slow each other.
struct alignas(64) WriteSlot {
  WriteCount count;
};
constexpr size_t kWriteSlots = 4096;
constexpr const char* kWriteCountName = "/delmota-row-writes";

struct WriteSlots {
  WriteSlot* slots = nullptr;
  int fd = -1;  // kept open: writers lock their slot's byte on it
};

WriteSlots map_write_slots() {
  // Every user of the machine who writes tables must count in the same place: the object is
  // made readable and writable by all (its counts carry no data).
  int fd = shm_open(kWriteCountName, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return {};
  fchmod(fd, 0666);
  const size_t size = sizeof(WriteSlot) * kWriteSlots;
  struct stat st {};
  void* p = MAP_FAILED;
  if (fstat(fd, &st) == 0 && (static_cast<size_t>(st.st_size) >= size || ftruncate(fd, size) == 0))
    p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    close(fd);
    return {};
  }
  return {static_cast<WriteSlot*>(p), fd};
}

WriteSlots& slots_of_process() {
  static WriteSlots s = map_write_slots();
  return s;
}

// A forked child shares its parent's open of the object, and with it the parent's locks:
// it opens the object again so that its locks are its own.
bool g_forked = false;

const WriteSlots& write_slots() {
  static const bool hooked = pthread_atfork(nullptr, nullptr, [] { g_forked = true; }) == 0;
  WriteSlots& s = slots_of_process();
  if (g_forked && s.slots != nullptr) {
    g_forked = false;
    close(s.fd);
    // Without an open of its own it still counts; only its writes' locks and mending go.
    s.fd = shm_open(kWriteCountName, O_RDWR | O_CLOEXEC, 0);
  }
  (void)hooked;
  return s;
}

uint64_t slot_byte(const WriteCount* c) {
  return static_cast<uint64_t>(reinterpret_cast<const WriteSlot*>(c) - write_slots().slots);
}

}  // namespace

WriteMark::WriteMark(WriteCount* c) : c_(c) {
  if (c_ == nullptr) return;
  // A mender holds the byte for a moment only; a writer never waits on a dialog here.
  locked_ = lock_range(write_slots().fd, slot_byte(c_), 1, LockMode::Shared, 200);
  c_->begun.fetch_add(1, std::memory_order_seq_cst);
}

WriteMark::~WriteMark() {
  if (c_ == nullptr) return;
  c_->ended.fetch_add(1, std::memory_order_release);
  if (locked_) unlock_range(write_slots().fd, slot_byte(c_), 1);
}

void count_write(WriteCount* c) {
  if (c == nullptr) return;
  c->begun.fetch_add(1, std::memory_order_seq_cst);
  c->ended.fetch_add(1, std::memory_order_seq_cst);
}

void mend_write_count(WriteCount* c) {
  if (c == nullptr) return;
  const int fd = write_slots().fd;
  if (!try_lock_range(fd, slot_byte(c), 1, LockMode::Exclusive)) return;
  // No writer of this count is between its two marks: what is missing from `ended` belongs
  // to writers that died there.
  c->ended.store(c->begun.load(std::memory_order_seq_cst), std::memory_order_seq_cst);
  unlock_range(fd, slot_byte(c), 1);
}

WriteCount* shared_write_count(int fd) {
  WriteSlot* slots = write_slots().slots;
  struct stat st {};
  if (slots == nullptr || fstat(fd, &st) != 0) return nullptr;
  uint64_t h = static_cast<uint64_t>(st.st_dev) * 0x9E3779B97F4A7C15ull ^
               static_cast<uint64_t>(st.st_ino) * 0xC2B2AE3D27D4EB4Full;
  return &slots[(h ^ (h >> 29)) % kWriteSlots].count;
}

namespace {

std::atomic<uint64_t> g_append_ranges{0};
std::atomic<uint64_t> g_other_ranges{0};

std::atomic<uint64_t>& range_tally(uint64_t offset, uint64_t length) {
  return offset == kAppendLockOffset && length == 1 ? g_append_ranges : g_other_ranges;
}

}  // namespace

RangeLocksHeld range_locks_held() {
  return {g_append_ranges.load(std::memory_order_relaxed),
          g_other_ranges.load(std::memory_order_relaxed)};
}

RangeLock::RangeLock(int fd, uint64_t offset, uint64_t length, LockMode mode, int timeout_ms) {
  if (lock_range(fd, offset, length, mode, timeout_ms)) {
    fd_ = fd;
    offset_ = offset;
    length_ = length;
    range_tally(offset_, length_).fetch_add(1, std::memory_order_relaxed);
  }
}

RangeLock& RangeLock::operator=(RangeLock&& o) noexcept {
  if (this != &o) {
    release();
    fd_ = o.fd_;
    offset_ = o.offset_;
    length_ = o.length_;
    o.fd_ = -1;
  }
  return *this;
}

void RangeLock::release() {
  if (fd_ >= 0) {
    unlock_range(fd_, offset_, length_);
    range_tally(offset_, length_).fetch_sub(1, std::memory_order_relaxed);
  }
  fd_ = -1;
}

}  // namespace db

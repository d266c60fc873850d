// platform/db/fileio.h: whole positioned reads and writes, file creation without following
// links, and names found case-insensitively; the file-system side of tables and memo files.
// Not here: locks (oslock.h), what the bytes mean (dbf_format.h).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/rt/failure.h"

namespace db::io {

// System calls made by the table layer in this process, counted so that a benchmark can
// tell how many a walk costs per row: reads (pread), lock calls (fcntl) and looks at a
// directory (stat).
struct CallCounts {
  std::atomic<uint64_t> reads{0};
  std::atomic<uint64_t> locks{0};
  std::atomic<uint64_t> looks{0};  // stat calls on a directory (dir_stamp)
};
CallCounts& call_counts();

// What every call below throws when the system refuses it: a fault of the file named at the
// head of its text (a full disk is Fault::DiskFull, whichever file it met), so that a
// table's, a memo's, an index's and a journal's refusal reach the screens as one kind of
// failure; the system's error number stays in code() for the technical text.
class IoError : public rt::FileFault {
 public:
  IoError(int err, const std::string& path, const std::string& what)
      : rt::FileFault(rt::fault_of_errno(err), path,
                      path + ": " + what + ": " + std::generic_category().message(err)),
        code_(err, std::generic_category()) {}
  const std::error_code& code() const noexcept { return code_; }

 private:
  std::error_code code_;
};

// Throws IoError for errno as the failed call left it.
[[noreturn]] void fail(const std::string& path, const char* what);

// Reads up to n bytes at offset, retrying short reads; answers the bytes read (fewer only
// at the end of the file).
size_t pread_full(int fd, void* buf, size_t n, uint64_t offset, const std::string& path);
// Writes all n bytes at offset or throws (a full disk, an I/O error).
void pwrite_full(int fd, const void* buf, size_t n, uint64_t offset, const std::string& path);
uint64_t file_size(int fd, const std::string& path);
// The whole file as it stands now.
std::string read_all(int fd, const std::string& path);
void truncate_file(int fd, uint64_t size, const std::string& path);
// Pushes the file's data to the disk; a failure is left to the next write to report.
void sync_file(int fd) noexcept;

// Opens an existing file for reading (and writing unless read_only). Answers the
// descriptor or -1 with errno set.
int open_file(const std::string& path, bool read_only);
// Opens the file, creating it when missing; never empties it (another process may be
// filling it) and never follows a link at the last name. -1 with errno set.
int open_or_create(const std::string& path);
// Opens for creation: `exclusive_new` refuses an existing file and a link (O_EXCL and
// O_NOFOLLOW), otherwise an existing file is emptied. Mode 0666 less the umask.
// Answers the descriptor or -1 with errno set.
int create_file(const std::string& path, bool exclusive_new);
void close_file(int fd) noexcept;
bool remove_file(const std::string& path) noexcept;
bool file_exists(const std::string& path) noexcept;
// Whether the file is there and holds at least one byte.
bool file_nonempty(const std::string& path) noexcept;
// The names in a directory whose names begin with `prefix` (compared ignoring case), "."
// and ".." left out; empty when the directory cannot be read.
std::vector<std::string> list_names(const std::string& dir, std::string_view prefix);
// What one look at a directory tells of its names: two equal stamps mean no name was added
// to it or removed from it in between, as far as the file system's clock tells; that clock
// ticks coarsely, so a stamp is trusted only when looked at later than one tick after the
// time it carries (`trusted_after`). `ok` is false when the directory cannot be looked at.
struct DirStamp {
  bool ok = false;
  uint64_t dev = 0, ino = 0;
  int64_t mtime_ns = 0, ctime_ns = 0;
  bool operator==(const DirStamp&) const = default;
};
// The tick of a file system that stamps in fractions of a second, and of one that stamps in
// whole seconds (or two, as the oldest disks' tables do): a change made in the same second as
// the last one leaves such a stamp as it was.
inline constexpr int64_t kDirTickNs = 50'000'000;
inline constexpr int64_t kCoarseDirTickNs = 2'000'000'000 + kDirTickNs;
DirStamp dir_stamp(const std::string& dir) noexcept;
// The wall clock, as the file system stamps a change (nanoseconds since the epoch).
int64_t wall_clock_ns() noexcept;
// True when a listing made at `listed_ns` saw every name that a stamp `s` can stand for. A
// stamp without a fraction of a second is taken to come from a file system of whole seconds.
inline bool trusted_after(const DirStamp& s, int64_t listed_ns) {
  constexpr int64_t kSecond = 1'000'000'000;
  const bool coarse = s.mtime_ns % kSecond == 0 && s.ctime_ns % kSecond == 0;
  return listed_ns - std::max(s.mtime_ns, s.ctime_ns) > (coarse ? kCoarseDirTickNs : kDirTickNs);
}
// Gives the whole file at `from` the name `to` unless a file already has that name, so that
// nobody finds `to` half-written and, of two processes naming a file at once, one wins and the
// other finds the winner's: by a hard link, and where the directory keeps no hard links (a
// shared directory served by a system without them) by a rename that never replaces. `from`
// is left to the caller to remove. Taken when another file has the name; Refused, with errno
// set, when the system refused both roads.
enum class Naming { Named, Taken, Refused };
Naming name_new_file(const std::string& from, const std::string& to) noexcept;
// Fault injection for tests: which roads of name_new_file the file system refuses, as a
// directory without hard links (EPERM), and one without renames that never replace (EINVAL).
struct RefusedNaming {
  bool links = false;
  bool exclusive_renames = false;
};
void refuse_naming_for_tests(RefusedNaming r) noexcept;
// True while `path` still names the file open on fd (not removed or replaced meanwhile).
bool same_file(int fd, const std::string& path) noexcept;
// Pushes a directory's entries to the disk (a file just created there survives a crash).
void sync_dir(const std::string& dir) noexcept;
// The system's text for the last failure (errno), for a message that adds the path.
std::string last_error();

// The machine's name, this process's number and the user's login name (empty when the
// system does not say).
std::string host_name();
uint64_t process_id();
// Ends this process at once, as a kill from outside would (fault injection in tests).
[[noreturn]] void kill_self() noexcept;
std::string user_name();

// A read-only view of a file through a shared mapping, for a handle that keeps reading: the
// same bytes a positioned read would give at that moment (the mapping and the reads share
// the system's page cache), at the cost of a copy instead of a system call. Mapping a file
// and a page's first touch cost more than a read does, so a handle is mapped only after
// kReadsBeforeView reads of its own; until then read() answers false and the caller reads
// as before. The size is looked at again only for bytes past the size last seen; a file that
// another program shortened under the view turns the read into a refusal (the fault of the
// vanished page is caught), never a crash, and the caller's own read then reports the short
// file as it always did.
class FileView {
 public:
  FileView() = default;
  ~FileView() { reset(); }
  FileView(FileView&& o) noexcept { *this = static_cast<FileView&&>(o); }
  FileView& operator=(FileView&& o) noexcept;
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;

  static constexpr uint32_t kReadsBeforeView = 256;

  // Copies n bytes at offset of the file open on fd into buf; false while the handle has
  // read too little to be mapped, when the bytes are not all in the file as last seen (one
  // new look at the size first), when the file cannot be mapped, or when it shrank under
  // the view.
  bool read(int fd, void* buf, size_t n, uint64_t offset) const;
  // True while the view answers reads (the handle has read enough and the file maps).
  bool engaged() const { return base_ != nullptr; }
  // Forgets the mapping (the descriptor is closing or the file was cut short on purpose).
  void reset() const noexcept;

 private:
  bool cover(int fd, uint64_t end) const;

  mutable const char* base_ = nullptr;
  mutable size_t mapped_ = 0;     // bytes of address space mapped
  mutable uint64_t size_ = 0;     // the file's size at the last look: bytes past it are not read
  mutable uint32_t asked_ = 0;    // reads asked for before the first mapping
  mutable bool refused_ = false;  // the file cannot be mapped: reads go to the caller
};

// Closes a descriptor on scope exit.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd();
  Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Fd& operator=(Fd&& o) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int f = fd_;
    fd_ = -1;
    return f;
  }

 private:
  int fd_;
};

}  // namespace db::io

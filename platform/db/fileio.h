// platform/db/fileio.h: whole positioned reads and writes, file creation without following
// links, and names found case-insensitively; the file-system side of tables and memo files.
// Not here: locks (oslock.h), what the bytes mean (dbf_format.h).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace db::io {

// System calls made by the table layer in this process, counted so that a benchmark can
// tell how many a walk costs per row: reads (pread) and lock calls (fcntl).
struct CallCounts {
  std::atomic<uint64_t> reads{0};
  std::atomic<uint64_t> locks{0};
};
CallCounts& call_counts();

// Every failure below is a std::system_error whose text begins with the file's path.

// Reads up to n bytes at offset, retrying short reads; answers the bytes read (fewer only
// at the end of the file).
size_t pread_full(int fd, void* buf, size_t n, uint64_t offset, const std::string& path);
// Writes all n bytes at offset or throws (a full disk, an I/O error).
void pwrite_full(int fd, const void* buf, size_t n, uint64_t offset, const std::string& path);
uint64_t file_size(int fd, const std::string& path);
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
// The names in a directory whose names begin with `prefix` (compared ignoring case), "."
// and ".." left out; empty when the directory cannot be read.
std::vector<std::string> list_names(const std::string& dir, std::string_view prefix);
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

// platform/db/fileio.cpp: the file-system and process calls of the table layer, in one place:
// positioned I/O that survives signals and short transfers, with the path in every error.
#include "platform/db/fileio.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>

#include "platform/db/dbf.h"

namespace db::io {

void fail(const std::string& path, const char* what) {
  throw IoError(errno, path, what);
}

CallCounts& call_counts() {
  static CallCounts counts;
  return counts;
}

size_t pread_full(int fd, void* buf, size_t n, uint64_t offset, const std::string& path) {
  size_t done = 0;
  std::atomic<uint64_t>& reads = call_counts().reads;
  auto* p = static_cast<char*>(buf);
  while (done < n) {
    reads.fetch_add(1, std::memory_order_relaxed);
    ssize_t r = ::pread(fd, p + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      fail(path, "read");
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}

void pwrite_full(int fd, const void* buf, size_t n, uint64_t offset, const std::string& path) {
  size_t done = 0;
  const auto* p = static_cast<const char*>(buf);
  while (done < n) {
    ssize_t r = ::pwrite(fd, p + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      fail(path, "write");
    }
    done += static_cast<size_t>(r);
  }
}

uint64_t file_size(int fd, const std::string& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) fail(path, "fstat");
  return static_cast<uint64_t>(st.st_size);
}

std::string read_all(int fd, const std::string& path) {
  std::string bytes(file_size(fd, path), '\0');
  bytes.resize(pread_full(fd, bytes.data(), bytes.size(), 0, path));
  return bytes;
}

// ---- views ---------------------------------------------------------------------------

namespace {

// A copy out of a mapping arms this thread's guard; a bus fault met while it is armed (the
// file was shortened under the mapping) jumps back to the copy, which then refuses.
struct ViewGuard {
  sigjmp_buf back;
  volatile sig_atomic_t armed = 0;
};
thread_local ViewGuard view_guard;
struct sigaction earlier_bus_action;

void on_bus_fault(int sig, siginfo_t* info, void* context) {
  if (view_guard.armed != 0) {
    view_guard.armed = 0;
    siglongjmp(view_guard.back, 1);
  }
  // Not a copy of ours: whatever handled the signal before handles it now.
  if ((earlier_bus_action.sa_flags & SA_SIGINFO) != 0 && earlier_bus_action.sa_sigaction) {
    earlier_bus_action.sa_sigaction(sig, info, context);
    return;
  }
  if (earlier_bus_action.sa_handler != SIG_DFL && earlier_bus_action.sa_handler != SIG_IGN &&
      earlier_bus_action.sa_handler != nullptr) {
    earlier_bus_action.sa_handler(sig);
    return;
  }
  ::signal(SIGBUS, SIG_DFL);
  ::raise(SIGBUS);
}

void install_bus_handler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction sa {};
    sa.sa_sigaction = on_bus_fault;
    // SA_NODEFER: the jump out of the handler does not restore the signal mask.
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGBUS, &sa, &earlier_bus_action);
  });
}

// The copy itself, kept apart so that nothing of the caller lives across the jump.
[[gnu::noinline]] bool guarded_copy(void* buf, const char* from, size_t n) {
  if (sigsetjmp(view_guard.back, 0) != 0) return false;
  view_guard.armed = 1;
  std::memcpy(buf, from, n);
  view_guard.armed = 0;
  return true;
}

}  // namespace

FileView& FileView::operator=(FileView&& o) noexcept {
  if (this != &o) {
    reset();
    base_ = o.base_;
    mapped_ = o.mapped_;
    size_ = o.size_;
    refused_ = o.refused_;
    asked_ = o.asked_;
    o.base_ = nullptr;
    o.mapped_ = 0;
    o.size_ = 0;
  }
  return *this;
}

void FileView::reset() const noexcept {
  if (base_ != nullptr) ::munmap(const_cast<char*>(base_), mapped_);
  base_ = nullptr;
  mapped_ = 0;
  size_ = 0;
}

bool FileView::cover(int fd, uint64_t end) const {
  struct stat st {};
  call_counts().reads.fetch_add(1, std::memory_order_relaxed);
  if (::fstat(fd, &st) != 0) return false;
  size_ = static_cast<uint64_t>(st.st_size);
  if (end > size_) return false;
  if (end <= mapped_) return true;
  // Room to grow: a table that gains rows is mapped again only now and then. Pages past the
  // end of the file are never read (size_ bounds every copy).
  const uint64_t want = size_ + std::max<uint64_t>(size_ / 8, uint64_t{1} << 20);
  install_bus_handler();
  call_counts().reads.fetch_add(1, std::memory_order_relaxed);
  void* p = ::mmap(nullptr, static_cast<size_t>(want), PROT_READ, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    refused_ = true;
    return false;
  }
  if (base_ != nullptr) ::munmap(const_cast<char*>(base_), mapped_);
  base_ = static_cast<const char*>(p);
  mapped_ = static_cast<size_t>(want);
  return true;
}

bool FileView::read(int fd, void* buf, size_t n, uint64_t offset) const {
  if (base_ == nullptr && (refused_ || fd < 0 || ++asked_ <= kReadsBeforeView)) return false;
  const uint64_t end = offset + n;
  // The size last seen may have grown past the mapping (a look that found the bytes asked
  // for within it keeps the newer size): bytes past either bound are covered first.
  if ((end > size_ || end > mapped_ || base_ == nullptr) && !cover(fd, end)) return false;
  if (guarded_copy(buf, base_ + offset, n)) return true;
  // The file was shortened under the mapping: map it again at its size next time.
  reset();
  asked_ = kReadsBeforeView;
  return false;
}

void truncate_file(int fd, uint64_t size, const std::string& path) {
  while (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) fail(path, "truncate");
  }
}

void sync_file(int fd) noexcept {
  if (fd >= 0) ::fdatasync(fd);
}

int open_file(const std::string& path, bool read_only) {
  int fd;
  do {
    fd = ::open(path.c_str(), (read_only ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int open_or_create(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int create_file(const std::string& path, bool exclusive_new) {
  int flags = O_RDWR | O_CREAT | O_CLOEXEC;
  flags |= exclusive_new ? (O_EXCL | O_NOFOLLOW) : O_TRUNC;
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

void close_file(int fd) noexcept {
  if (fd >= 0) ::close(fd);
}

bool remove_file(const std::string& path) noexcept {
  return ::unlink(path.c_str()) == 0;
}

bool file_exists(const std::string& path) noexcept {
  return ::access(path.c_str(), F_OK) == 0;
}

bool file_nonempty(const std::string& path) noexcept {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

std::vector<std::string> list_names(const std::string& dir, std::string_view prefix) {
  std::vector<std::string> out;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return out;
  while (dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == ".." || name.size() < prefix.size()) continue;
    if (::strncasecmp(e->d_name, std::string(prefix).c_str(), prefix.size()) == 0)
      out.emplace_back(name);
  }
  ::closedir(d);
  return out;
}

DirStamp dir_stamp(const std::string& dir) noexcept {
  struct stat st {};
  call_counts().looks.fetch_add(1, std::memory_order_relaxed);
  DirStamp s;
  if (::stat(dir.empty() ? "." : dir.c_str(), &st) != 0) return s;
  s.ok = true;
  s.dev = static_cast<uint64_t>(st.st_dev);
  s.ino = static_cast<uint64_t>(st.st_ino);
  s.mtime_ns = int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
  s.ctime_ns = int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec;
  return s;
}

int64_t wall_clock_ns() noexcept {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

bool same_file(int fd, const std::string& path) noexcept {
  struct stat a {
  }, b{};
  if (::fstat(fd, &a) != 0 || ::stat(path.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

namespace {
RefusedNaming g_refused_naming;
}  // namespace

void refuse_naming_for_tests(RefusedNaming r) noexcept {
  g_refused_naming = r;
}

Naming name_new_file(const std::string& from, const std::string& to) noexcept {
  int r = g_refused_naming.links ? (errno = EPERM, -1) : ::link(from.c_str(), to.c_str());
  if (r == 0) return Naming::Named;
  if (errno == EEXIST) return Naming::Taken;
  const int link_errno = errno;
  r = g_refused_naming.exclusive_renames
          ? (errno = EINVAL, -1)
          : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (r == 0) return Naming::Named;
  if (errno == EEXIST) return Naming::Taken;
  // A system that knows neither road: the link's refusal says why the file has no name.
  if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) errno = link_errno;
  return Naming::Refused;
}

void sync_dir(const std::string& dir) noexcept {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string last_error() {
  return std::generic_category().message(errno);
}

std::string host_name() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) return {};
  return host;
}

uint64_t process_id() {
  return static_cast<uint64_t>(::getpid());
}

void kill_self() noexcept {
  ::kill(::getpid(), SIGKILL);
  ::_exit(137);
}

std::string user_name() {
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name)
    return pw->pw_name;
  return {};
}

Fd::~Fd() {
  if (fd_ >= 0) ::close(fd_);
}

Fd& Fd::operator=(Fd&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

}  // namespace db::io

namespace db {

namespace {

// The entry of `dir` whose name equals `name` ignoring case; empty when none.
std::string match_nocase(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

std::string find_file_nocase(const std::string& raw) {
  std::string path = raw;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) == 0) return path;
  // Walk the components, keeping each one as it is when it exists and otherwise taking the
  // entry that differs only in case.
  std::string done = path[0] == '/' ? "/" : "";
  size_t pos = path[0] == '/' ? 1 : 0;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty()) continue;
    std::string candidate = done + part;
    if (::lstat(candidate.c_str(), &st) != 0) {
      std::string m = match_nocase(done.empty() ? "." : done, part);
      if (m.empty()) return path;
      candidate = done + m;
    }
    done = candidate + (slash < path.size() ? "/" : "");
  }
  return done;
}

}  // namespace db

// platform/rt/files.cpp: program paths to Linux paths, and the runtime's file functions.
// Handles are the system's descriptors; FERROR keeps the errno of the last call per thread.
#include "platform/rt/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "platform/rt/codepage.h"

namespace rt {

namespace {

// The errno of the last runtime file call, one per thread. set_result and the success paths write
// it and FERROR reads it, so one thread's failure never shows up in another thread's FERROR.
thread_local int g_last_error = 0;

// Computed once, on first use, from $HOME, or from /tmp when HOME is unset or empty: HOME=/home/u
// gives "/home/u/.delmota". set_drive_root assigns through this same reference, so it replaces the
// default for every later call.
std::string& root_dir() {
  static std::string dir = [] {
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.delmota";
  }();
  return dir;
}

// Lowers only A to Z and consults no locale, so code page 852 and UTF-8 letters compare by their
// exact bytes.
char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

// Uses lstat, so a dangling symbolic link counts as existing and native_path keeps that name
// instead of searching for another.
bool exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The real name of `comp` in directory `dir` when it differs only in case; empty if none.
std::string find_case_insensitive(const std::string& dir, std::string_view comp) {
  // An empty dir means a relative path with no component yet, so the current directory is
  // searched. The first match readdir gives wins, so when several names differ only in case the
  // choice follows directory order.
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (iequal(e->d_name, comp)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// A negative rc records errno and any other value clears the error. rc is passed through unchanged
// so callers can wrap a system call in place.
int set_result(int rc) {
  g_last_error = rc < 0 ? errno : 0;
  return rc;
}

// Loops because write may take fewer bytes than asked and EINTR is retried. Any other error
// returns false with errno still holding the reason.
bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Appends until end of file. On failure out keeps what was read so far, which is why callers read
// into a local string and assign only on success.
bool read_all(int fd, std::string& out) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
  }
}

// "/a/b" gives "/a", "/a" gives "/", and "b" gives ".". A temporary placed in this directory stays
// on the target's file system, which rename needs.
std::string dir_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// tm_year counts from 1900 and tm_mon from 0, hence the adjustments; the stamp is shown in local
// time.
void fill_times(DirEntry& e, const struct stat& st) {
  std::tm tm{};
  localtime_r(&st.st_mtime, &tm);
  e.date = Date::from_ymd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  e.time = buf;
}

}  // namespace

// The 852 form is kept only when converting it back gives the same bytes. A name the page cannot
// hold, or bytes the conversion changes, is returned unchanged.
std::string program_name(std::string_view native) {
  std::string p = utf8_to_cp852(native);
  return cp852_to_utf8(p) == native ? p : std::string(native);
}

// Trailing slashes are stripped except a lone "/", so "/data/" becomes "/data" before the drive
// letter is appended.
void set_drive_root(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  root_dir() = std::move(dir);
}

const std::string& drive_root_dir() {
  return root_dir();
}

// ("a/", "\\b") gives "a/b": leading separators of the name are dropped, and one "/" is added only
// when dir does not already end in one. An empty dir returns the name alone.
std::string join_path(std::string_view dir, std::string_view name) {
  std::string out(dir);
  while (!name.empty() && (name.front() == '/' || name.front() == '\\')) name.remove_prefix(1);
  if (!out.empty() && out.back() != '/' && out.back() != '\\') out += '/';
  out += name;
  return out;
}

bool replace_file_whole(const std::string& dst, std::string_view data, std::string* error) {
  std::string tmp;
  int fd = -1;
  // Every attempt takes a new process_unique_name. O_EXCL and O_NOFOLLOW keep an existing file or
  // link from being reused. Only EEXIST retries, up to 100 times; any other open error stops at
  // once.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = join_path(dir_of(dst), process_unique_name(".wr"));
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  // Stores err as the thread's error and, when asked, "<dst>: <what><strerror>" in *error; it
  // always yields false.
  auto fail = [&](int err, const std::string& what) {
    g_last_error = err;
    if (error) *error = dst + ": " + what + std::strerror(err);
    return false;
  };
  if (fd < 0) return fail(errno, "cannot write beside it: ");
  bool ok = write_all(fd, data);
  // errno is captured right after the write, before fsync, close or rename can change it; it is
  // used only when the write failed.
  int err = errno;
  // The data must reach the disk before the new name points to it, otherwise a crash could leave a
  // partial file under dst. Each step runs only while ok, so the first failure's errno is the one
  // reported.
  if (ok && ::fsync(fd) != 0) ok = false, err = errno;
  // close runs even after a failure so the descriptor is not leaked; its own error counts only
  // when nothing failed before.
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  if (ok && ::rename(tmp.c_str(), dst.c_str()) != 0) ok = false, err = errno;
  // rename did not happen, so dst is untouched; the temporary is removed so nothing is left beside
  // it.
  if (!ok) {
    ::unlink(tmp.c_str());
    return fail(err, "");
  }
  // The rename itself reaches the disk with the directory.
  int dfd = ::open(dir_of(dst).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failure to open or sync the directory is ignored, because the replacement itself has already
  // succeeded.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  g_last_error = 0;
  return true;
}

std::string native_path(std::string_view program_path) {
  std::string p(program_path);
  // Backslashes become slashes first, so "C:\DANE\x" and "C:/DANE/x" map alike.
  std::replace(p.begin(), p.end(), '\\', '/');
  std::string base;
  size_t pos = 0;
  // "c:..." starts at root_dir()/C, with the letter upper-cased. A leading "/" starts at the
  // file-system root, and anything else stays relative with an empty base.
  if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
    char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
    base = root_dir() + "/" + drive;
    pos = 2;
  } else if (!p.empty() && p[0] == '/') {
    base = "/";
    pos = 1;
  }
  // Walk the components; once one is missing the rest cannot exist and are kept as given.
  bool look = true;
  std::string out = base;
  // Using <= lets the part after the last slash run as a component. Empty components (from "//" or
  // a trailing slash) and "." are skipped.
  while (pos <= p.size()) {
    size_t next = p.find('/', pos);
    if (next == std::string::npos) next = p.size();
    std::string_view comp(p.data() + pos, next - pos);
    pos = next + 1;
    if (comp.empty() || comp == ".") continue;
    // Names on disk are in the system's encoding, the program's texts in code page 852;
    // a name that exists only as its raw bytes (written so before, or given in the
    // system's encoding) is still found.
    const std::string name = cp852_to_utf8(comp);
    std::string candidate = out.empty() ? name : join_path(out, name);
    // ".." is never looked up. After one miss look stays false, so deeper components are not
    // searched inside a directory that does not exist.
    if (look && comp != ".." && !exists(candidate)) {
      // The search order is: the UTF-8 form case-insensitively, then, only if conversion changed
      // the bytes, the raw bytes exactly, and then the raw bytes case-insensitively.
      std::string real = find_case_insensitive(out, name);
      if (real.empty() && name != comp) {
        std::string raw = out.empty() ? std::string(comp) : join_path(out, comp);
        real = exists(raw) ? std::string(comp) : find_case_insensitive(out, comp);
      }
      if (!real.empty()) {
        candidate = out.empty() ? real : join_path(out, real);
      } else {
        // The missing component keeps its UTF-8 spelling, so a file later created at this path
        // gets a system-encoding name.
        look = false;
      }
    }
    out = std::move(candidate);
  }
  // An empty program path, or one made only of "." parts, maps to the current directory.
  if (out.empty()) return ".";
  // A trailing separator in the program path is kept on the result.
  if (!p.empty() && p.back() == '/' && out.back() != '/') out += '/';
  return out;
}

int FCREATE(std::string_view name, int /*attr*/) {
  std::string p = native_path(name);
  // attr is ignored. O_TRUNC empties an existing file at once and a symbolic link is followed,
  // unlike FCREATE_NOLINK.
  return set_result(::open(p.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
}

namespace {
// The byte a file's holder locks: far beyond any data, so that a program reading the file
// never meets the lock.
constexpr off_t kHeldByte = off_t{1} << 62;
}  // namespace

int FCREATE_NOLINK(std::string_view name) {
  std::string p = native_path(name);
  int fd;
  do {
    fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return set_result(fd);
  // Emptied only once held: a file another handle is writing keeps its records.
  if (!FHOLD(fd) || ::ftruncate(fd, 0) != 0) {
    // close may change errno, so the failing call's errno is saved and restored for set_result; a
    // conflict therefore reads EBUSY from FHOLD.
    const int err = errno;
    ::close(fd);
    errno = err;
    return set_result(-1);
  }
  return set_result(fd);
}

bool FHOLD(int handle) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kHeldByte;
  fl.l_len = 1;
  fl.l_pid = 0;  // an open-file-description lock: it goes with the handle, or its process
  int rc;
  do {
    // F_OFD_SETLK does not wait, so a held file fails at once. An open-file-description lock also
    // conflicts with another open() of the same file in this process, unlike a classic POSIX
    // record lock.
    rc = ::fcntl(handle, F_OFD_SETLK, &fl);
  } while (rc != 0 && errno == EINTR);
  // Either conflict code becomes EBUSY, so callers test one value.
  if (rc != 0 && (errno == EAGAIN || errno == EACCES)) errno = EBUSY;
  return set_result(rc) == 0;
}

bool FTRUNCATE(int handle, int64_t size) {
  return set_result(::ftruncate(handle, static_cast<off_t>(size))) == 0;
}

int FOPEN(std::string_view name, int mode) {
  std::string p = native_path(name);
  // Only the low two bits choose the access: 0 is read, 1 write, 2 read-write, and 3 falls back to
  // read-only. Without O_CREAT a missing file fails with ENOENT.
  int flags = (mode & 3) == FO_WRITE ? O_WRONLY : (mode & 3) == FO_READWRITE ? O_RDWR : O_RDONLY;
  return set_result(::open(p.c_str(), flags | O_CLOEXEC));
}

int FREAD(int handle, std::string& buffer, int bytes) {
  // A zero or negative count reads nothing. After the call the buffer holds exactly the bytes
  // read: empty at end of file (returns 0) and on error (returns -1).
  buffer.resize(bytes > 0 ? static_cast<size_t>(bytes) : 0);
  ssize_t n;
  do {
    n = ::read(handle, buffer.data(), buffer.size());
  } while (n < 0 && errno == EINTR);
  set_result(n < 0 ? -1 : 0);
  buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return static_cast<int>(n);
}

int FWRITE(int handle, std::string_view data, int bytes) {
  // Only a non-negative count smaller than the data shortens it. On an error the count already
  // written is returned and FERROR holds errno, so a short count means failure.
  if (bytes >= 0 && static_cast<size_t>(bytes) < data.size()) data = data.substr(0, bytes);
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(handle, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      set_result(-1);
      return static_cast<int>(done);
    }
    done += static_cast<size_t>(n);
  }
  g_last_error = 0;
  return static_cast<int>(done);
}

int64_t FSEEK(int handle, int64_t offset, int origin) {
  // Any origin other than FS_RELATIVE or FS_END seeks from the start. The result is the new offset
  // from the start, or -1.
  int whence = origin == FS_RELATIVE ? SEEK_CUR : origin == FS_END ? SEEK_END : SEEK_SET;
  off_t r = ::lseek(handle, static_cast<off_t>(offset), whence);
  set_result(r < 0 ? -1 : 0);
  return r;
}

bool FCLOSE(int handle) {
  return set_result(::close(handle)) == 0;
}

int FERASE(std::string_view name) {
  std::string p = native_path(name);
  // A missing file is a failure here (ENOENT), unlike LONGERASE.
  return set_result(::unlink(p.c_str())) == 0 ? 0 : -1;
}

int FERROR() {
  return g_last_error;
}

bool file_exists(std::string_view name) {
  struct stat st;
  std::string p = native_path(name);
  // stat follows links, so a link to a regular file counts. FERROR is left as it was.
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool READFILE(std::string_view name, std::string& text) {
  std::string p = native_path(name);
  int fd = set_result(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd < 0) return false;
  std::string data;
  bool ok = read_all(fd, data);
  if (!ok) set_result(-1);
  ::close(fd);
  if (ok) text = std::move(data);
  return ok;
}

bool WRITEFILE(std::string_view name, std::string_view text) {
  return replace_file_whole(native_path(name), text);
}

bool COPYFILE(std::string_view src, std::string_view dst, bool overwrite) {
  std::string d = native_path(dst);
  // lstat again, so even a dangling link at dst blocks a copy without overwrite. Only the bytes
  // are copied: dst is written as a new file through replace_file_whole.
  if (!overwrite && exists(d)) {
    g_last_error = EEXIST;
    return false;
  }
  std::string data;
  if (!READFILE(src, data)) return false;
  return replace_file_whole(d, data);
}

bool name_matches(std::string_view name, std::string_view mask) {
  // "*.*" also matches names with no dot, and "." and "..".
  if (mask == "*.*" || mask == "*") return true;
  // Iterative glob with one back-tracking point: "*" matches any run, "?" one character.
  size_t n = 0, m = 0, star = std::string_view::npos, mark = 0;
  // "*.dbf" against "A.B.DBF": the star first takes nothing, then "A", then "A.B" as each attempt
  // fails, until ".DBF" matches the rest.
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || ascii_lower(mask[m]) == ascii_lower(name[n]))) {
      ++n, ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // Backtrack: the last star swallows one more name character and matching resumes just after
      // it; earlier stars need not be revisited.
      m = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

std::vector<DirEntry> LONG_DIRECTORY(std::string_view mask) {
  std::string p(mask);
  std::replace(p.begin(), p.end(), '\\', '/');
  size_t slash = p.rfind('/');
  std::string dir_part = slash == std::string::npos ? "" : p.substr(0, slash + 1);
  std::string pattern = slash == std::string::npos ? p : p.substr(slash + 1);
  // "C:*.DBF" has no slash, so "C:" is taken as that drive's root directory.
  if (dir_part.empty() && p.size() >= 2 && p[1] == ':') {
    dir_part = p.substr(0, 2) + "/";
    pattern = p.substr(2);
  }
  if (pattern.empty()) pattern = "*";
  // Without a directory part the current directory is listed as it is, not through native_path.
  std::string dir = dir_part.empty() ? "." : native_path(dir_part);
  std::vector<DirEntry> out;
  DIR* d = ::opendir(dir.c_str());
  if (!d) {
    set_result(-1);
    return out;
  }
  std::vector<DirEntry> dots;
  while (dirent* e = ::readdir(d)) {
    std::string_view nm = e->d_name;
    bool dot = nm == "." || nm == "..";
    // "\" is a separator in a program path: such a name would open another file, even one
    // outside this directory ("..\x"), so the program cannot be given it.
    if (nm.find('\\') != std::string_view::npos) continue;
    // Matching runs on the 852 form, so case folding applies to ASCII letters only.
    std::string name = program_name(nm);
    if (!name_matches(name, pattern)) continue;
    DirEntry entry;
    entry.name = entry.long_name = name;
    struct stat st;
    // stat follows links. When it fails, as for a dangling link, the entry keeps size 0, no
    // attribute and an empty date.
    if (::stat(join_path(dir, nm).c_str(), &st) == 0) {
      entry.size = S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
      entry.attr = S_ISDIR(st.st_mode) ? "D" : "";
      fill_times(entry, st);
    }
    (dot ? dots : out).push_back(std::move(entry));
  }
  ::closedir(d);
  // Sorting compares bytes, so upper-case names come before lower-case. "." and ".." lead only
  // when the pattern matched them.
  std::sort(dots.begin(), dots.end(), [](auto& a, auto& b) { return a.name < b.name; });
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.name < b.name; });
  out.insert(out.begin(), dots.begin(), dots.end());
  g_last_error = 0;
  return out;
}

bool ISDIR(std::string_view dir) {
  struct stat st;
  std::string p = native_path(dir);
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MAKEDIR(std::string_view dir) {
  std::string p = native_path(dir);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  // Each prefix ending before a "/" is created in turn: "/a/b/c" tries "/a", "/a/b", "/a/b/c".
  // EEXIST is passed over, so a file in the way is caught only by the final ISDIR.
  for (size_t i = 1; i <= p.size(); ++i) {
    if (i != p.size() && p[i] != '/') continue;
    std::string part = p.substr(0, i);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return set_result(-1), false;
  }
  g_last_error = 0;
  return ISDIR(p);
}

bool LONGERASE(std::string_view name) {
  std::string p = native_path(name);
  // ENOENT counts as success; any other failure, such as a directory or a refused access, records
  // errno.
  if (::unlink(p.c_str()) == 0 || errno == ENOENT) {
    g_last_error = 0;
    return true;
  }
  set_result(-1);
  return false;
}

std::string process_unique_name(std::string_view prefix) {
  static std::atomic<unsigned> counter{0};
  // The counter is atomic and shared by all threads, so names within one process never repeat.
  // Another process with the same pid could repeat them, which is why creators also use O_EXCL.
  return std::string(prefix) + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

TempFile::TempFile(std::string_view dir, std::string_view prefix, std::string_view ext) {
  std::string d;
  // Without dir, $TMPDIR (or /tmp) is used as a native path, not mapped. Each attempt takes a new
  // counter value, only EEXIST retries (up to 1000), and the mode is 0600.
  if (dir.empty()) {
    const char* t = std::getenv("TMPDIR");
    d = t && *t ? t : "/tmp";
  } else {
    d = native_path(dir);
  }
  for (int attempt = 0; attempt < 1000; ++attempt) {
    path_ = join_path(d, process_unique_name(prefix) + std::string(ext));
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ >= 0) return;
    if (errno != EEXIST) break;
  }
  int err = errno;
  // The message names the last path tried and the raw errno.
  std::string failed = path_;
  path_.clear();
  throw std::runtime_error("cannot create temporary file " + failed + ": errno " +
                           std::to_string(err));
}

// The descriptor closes before the erase. A released or moved-from holder has an empty path and
// leaves the file alone.
TempFile::~TempFile() {
  close();
  if (!path_.empty()) ::unlink(path_.c_str());
}

// The source is left with no path and fd -1, so its destructor neither closes nor erases anything.
TempFile::TempFile(TempFile&& o) noexcept : path_(std::move(o.path_)), fd_(o.fd_) {
  o.path_.clear();
  o.fd_ = -1;
}

TempFile& TempFile::operator=(TempFile&& o) noexcept {
  if (this != &o) {
    // The current file is closed and erased first, as the destructor would, before o's is taken
    // over.
    close();
    if (!path_.empty()) ::unlink(path_.c_str());
    path_ = std::move(o.path_);
    fd_ = o.fd_;
    o.path_.clear();
    o.fd_ = -1;
  }
  return *this;
}

// fd_ is -1 afterwards, so a second call does nothing; the file itself stays until the holder goes
// away.
void TempFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// After this the holder erases nothing and the caller owns the file; path_ is cleared explicitly
// because a moved-from string's state is not fixed.
std::string TempFile::release() {
  close();
  std::string p = std::move(path_);
  path_.clear();
  return p;
}

}  // namespace rt

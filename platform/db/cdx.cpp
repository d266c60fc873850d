// platform/db/cdx.cpp: an open index file: the lock protocol, the page cache and its
// validation by the change counter, the tag directory, and the public calls.
// Locks: the index lock range of the .cdx only (shared to read, exclusive to change); never
// waits for ever (lock timeout, then IndexBusy).
#include "platform/db/cdx.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/db/cdx_impl.h"
#include "platform/db/fileio.h"
#include "platform/db/oslock.h"
#include "platform/rt/text.h"

namespace db {

using namespace cdx;

namespace {

constexpr int kMaxDepth = 64;
// How long a look at the header stands for the steps of a walk: a change made on another
// machine, which the shared count does not see, is met within this time.
constexpr int64_t kLookMs = 20;

int64_t now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

CdxFile::Impl::~Impl() {
  io::close_file(fd);
}

void CdxFile::Impl::damaged(const std::string& what) const {
  throw IndexDamaged(path + ": " + what);
}

void CdxFile::Impl::pread_exact(void* buf, size_t len, uint64_t off) const {
  if (view.read(fd, buf, len, off)) return;
  if (io::pread_full(fd, buf, len, off, path) != len)
    damaged("file ends inside a page at " + std::to_string(off));
}

void CdxFile::Impl::pwrite_exact(const void* buf, size_t len, uint64_t off) const {
  io::pwrite_full(fd, buf, len, off, path);
}

// ---- locks and validity -------------------------------------------------------------

void CdxFile::Impl::enter_read() {
  if (read_depth++ > 0 || write_depth > 0) return;
  if (!lock_range(fd, kLockOffset, kLockLength, LockMode::Shared, timeout_ms)) {
    --read_depth;
    throw IndexBusy(path + ": the index is locked by another process");
  }
  try {
    validate();
  } catch (...) {
    --read_depth;
    unlock_range(fd, kLockOffset, kLockLength);
    throw;
  }
}

void CdxFile::Impl::exit_read() {
  if (--read_depth == 0 && write_depth == 0) unlock_range(fd, kLockOffset, kLockLength);
}

void CdxFile::Impl::enter_write() {
  if (read_only) throw std::logic_error(path + ": index opened read-only");
  if (write_depth++ > 0) return;
  if (read_depth > 0) {
    --write_depth;
    // Two readers upgrading at once would wait on each other until the timeout.
    throw std::logic_error(path + ": index change inside a read scope");
  }
  if (!lock_range(fd, kLockOffset, kLockLength, LockMode::Exclusive, timeout_ms)) {
    --write_depth;
    throw IndexBusy(path + ": the index is locked by another process");
  }
  try {
    validate();
    free_list = header_free_list;
    free_dirty = false;
    write_failed = false;
    covered = cancelled = 0;
  } catch (...) {
    --write_depth;
    unlock_range(fd, kLockOffset, kLockLength);
    throw;
  }
}

void CdxFile::Impl::exit_write(bool ok) {
  if (!ok) write_failed = true;
  if (--write_depth > 0) return;
  auto end_batch = [&] {
    dirty.clear();
    freed.clear();
    write_failed = false;
    mark_on = false;
    covered = cancelled = 0;
    writing.reset();
    if (read_depth == 0) unlock_range(fd, kLockOffset, kLockLength);
  };
  try {
    if (!write_failed) flush();
  } catch (...) {
    mark_refused();
    drop_cache();
    end_batch();
    throw;
  }
  // A failed batch writes nothing; a mark it set stays, since what it was set for (the
  // table's row) may have been written: the index is rebuilt before its next use.
  if (!write_failed) {
    end_batch();
    return;
  }
  drop_cache();
  if (!ok) {
    if (covered > 0 && cancelled == covered)
      mark_withdrawn();
    else
      mark_refused();
    end_batch();
    return;
  }
  // A change inside the batch failed and its caller went on: the changes made before it
  // are dropped with the batch, so the file is marked for a rebuild and the end of the
  // batch reports the failure instead of ending as if all were written.
  try {
    set_mark();
  } catch (...) {
  }
  mark_refused();
  end_batch();
  damaged("a change inside the batch failed; the index must be rebuilt");
}

void CdxFile::Impl::drop_cache() {
  cache.clear();
  cached = 0;
  tags.clear();
  loaded = false;
  seen_ok = false;
  ++epoch;
}

void CdxFile::Impl::validate() {
  // Under the lock no writer of the file is at work, so an uneven shared count belongs to a
  // writer that died or to another file sharing the count; the first is mended.
  seen_ok = false;
  uint64_t begun = 0;
  if (writes != nullptr) {
    begun = writes->begun.load(std::memory_order_seq_cst);
    if (writes->ended.load(std::memory_order_seq_cst) != begun) {
      mend_write_count(writes);
      begun = writes->begun.load(std::memory_order_seq_cst);
    }
  }
  const bool even = writes != nullptr && writes->ended.load(std::memory_order_seq_cst) == begun;
  // One read per call: free list, counter, key length and options, the mark.
  uint8_t h[16];
  pread_exact(h, sizeof h, kHdrFreeList);
  if (get_le(h + (kHdrChanging - kHdrFreeList), 4) != 0)
    damaged("a change was cut off (its process ended); the index must be rebuilt");
  header_free_list = get_le(h, 4);
  std::memcpy(header_fixed, h + (kHdrKeyLength - kHdrFreeList), 4);
  uint32_t c = get_le(h + (kHdrCounter - kHdrFreeList), 4);
  if (!loaded || c != counter) {
    drop_cache();
    counter = c;
    load_directory();
    loaded = true;
  }
  seen_ok = even;
  seen_begun = begun;
  seen_at_ms = now_ms();
}

bool CdxFile::Impl::look() {
  seen_ok = false;
  if (writes == nullptr || !loaded) return false;
  // The rule of the table's rows (dbf_format.h, invariant 6): a look counts only when no
  // writer of this machine was at work before it and none began during it.
  const uint64_t ended = writes->ended.load(std::memory_order_seq_cst);
  const uint64_t begun = writes->begun.load(std::memory_order_seq_cst);
  if (begun != ended) return false;
  uint8_t h[16];
  if (!view.read(fd, h, sizeof h, kHdrFreeList) &&
      io::pread_full(fd, h, sizeof h, kHdrFreeList, path) != sizeof h)
    return false;
  std::atomic_thread_fence(std::memory_order_acquire);
  if (writes->begun.load(std::memory_order_relaxed) != begun) return false;
  // A writer elsewhere sets the mark before its first page and raises the counter with its
  // last write: a clear mark and the cache's counter mean no page changed since it was read.
  if (get_le(h + (kHdrChanging - kHdrFreeList), 4) != 0 ||
      get_le(h + (kHdrCounter - kHdrFreeList), 4) != counter)
    return false;
  seen_ok = true;
  seen_begun = begun;
  seen_at_ms = now_ms();
  return true;
}

bool CdxFile::Impl::cache_current(bool look_now) {
  if (!loaded || read_depth > 0 || write_depth > 0 || writes == nullptr) return false;
  if (!look_now && seen_ok && writes->begun.load(std::memory_order_acquire) == seen_begun &&
      now_ms() - seen_at_ms < kLookMs)
    return true;
  return look();
}

void CdxFile::Impl::load_directory() {
  const uint64_t size = io::file_size(fd, path);
  file_end = size / kPageSize * kPageSize;
  uint8_t h[kHeaderSize];
  pread_exact(h, sizeof h, 0);
  if (get_le(h + kHdrKeyLength, 2) != kTagNameLength || !(h[kHdrOptions] & kOptCompact))
    damaged("not a compound index file");
  // Walk the directory's leaf level: tag name -> tag header offset.
  std::vector<std::pair<uint32_t, std::string>> found;
  uint32_t off = get_le(h + kHdrRoot, 4);
  uint8_t page[kPageSize];
  for (int depth = 0;; ++depth) {
    if (depth > kMaxDepth) damaged("tag directory too deep");
    if (off % kPageSize || off < kHeaderSize || off + kPageSize > file_end)
      damaged("tag directory page out of the file");
    pread_exact(page, kPageSize, off);
    Node n = decode_node(page, off, kTagNameLength, ' ');
    if (n.leaf) break;
    off = n.children[0];
  }
  for (size_t guard = 0;; ++guard) {
    if (guard > file_end / kPageSize) damaged("tag directory loops");
    Node n = decode_node(page, off, kTagNameLength, ' ');
    for (int i = 0; i < n.size(); ++i) {
      std::string name(n.key(i));
      name.erase(name.find_last_not_of(' ') + 1);
      found.emplace_back(n.recnos[i], name);
    }
    if (n.right == kNone) break;
    off = n.right;
    if (off % kPageSize || off < kHeaderSize || off + kPageSize > file_end)
      damaged("tag directory page out of the file");
    pread_exact(page, kPageSize, off);
  }
  std::sort(found.begin(), found.end());
  for (auto& [hoff, name] : found) {
    if (hoff % kPageSize || hoff < kHeaderSize || hoff + kHeaderSize > file_end)
      damaged("tag " + name + ": header out of the file");
    uint8_t th[kHeaderSize];
    pread_exact(th, sizeof th, hoff);
    CdxTagState s;
    s.header = hoff;
    s.root = get_le(th + kHdrRoot, 4);
    s.def.name = name;
    s.def.key_length = static_cast<int>(get_le(th + kHdrKeyLength, 2));
    if (s.def.key_length < 1 || s.def.key_length > kMaxKeyLength)
      damaged("tag " + name + ": key length out of range");
    s.def.unique = (th[kHdrOptions] & kOptUnique) != 0;
    char type = static_cast<char>(th[kHdrKeyType]);
    s.def.type = type == 'N' ? KeyType::Numeric : type == 'D' ? KeyType::Date : KeyType::Character;
    uint32_t key_len = get_le(th + kHdrKeyExprLength, 2);
    uint32_t for_len = get_le(th + kHdrForLength, 2);
    if (key_len + for_len > kPoolSize) damaged("tag " + name + ": expressions too long");
    const char* pool = reinterpret_cast<const char*>(th + kHdrPool);
    s.def.key_text.assign(pool, strnlen(pool, key_len));
    s.def.for_text.assign(pool + key_len, strnlen(pool + key_len, for_len));
    s.pad = cdx_pad(s.def.type);
    tags.push_back(std::move(s));
  }
}

void CdxFile::Impl::set_mark() {
  if (mark_on) return;
  // Counted before the first byte changes, so that readers of this machine stop trusting
  // their cache from here until the batch ends.
  if (!writing) writing.emplace(writes);
  uint8_t one[4];
  put_le(one, kMarkChanging, 4);
  pwrite_exact(one, 4, kHdrChanging);
  mark_on = true;
}

void CdxFile::Impl::mark_withdrawn() noexcept {
  if (!mark_on) return;
  uint8_t zero[4] = {0, 0, 0, 0};
  try {
    pwrite_exact(zero, 4, kHdrChanging);
    mark_on = false;
  } catch (...) {
    mark_refused();
  }
}

void CdxFile::Impl::mark_refused() noexcept {
  if (!mark_on) return;
  uint8_t two[4];
  put_le(two, kMarkRefused, 4);
  try {
    pwrite_exact(two, 4, kHdrChanging);
  } catch (...) {
    // The mark stays as it was: the rebuild is then told as after a writer that died.
  }
}

void CdxFile::Impl::flush() {
  if (dirty.empty() && freed.empty() && !free_dirty &&
      std::none_of(tags.begin(), tags.end(), [](auto& t) { return t.root_dirty; })) {
    if (mark_on) {
      uint8_t zero[4] = {0, 0, 0, 0};
      pwrite_exact(zero, 4, kHdrChanging);
      mark_on = false;
      writing.reset();
    }
    return;
  }
  set_mark();
  // Pages of the batch in file order, each once, then the free pages and moved roots; the
  // header (free list, raised counter, mark cleared) goes last, in one write.
  std::sort(dirty.begin(), dirty.end());
  dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
  // Neighbouring pages (a split's new pages, a tree's right edge) go in one write.
  constexpr size_t kRunPages = 64;
  run_buf.resize(kRunPages * kPageSize);
  uint64_t run_start = 0;
  size_t run_pages = 0;
  auto write_run = [&] {
    if (run_pages > 0) pwrite_exact(run_buf.data(), run_pages * kPageSize, run_start);
    run_pages = 0;
  };
  for (uint32_t off : dirty) {
    Node* n = cache_find(off);
    if (!n || !n->dirty) {
      if (freed.count(off)) continue;  // freed after it was changed: written as free below
      throw std::logic_error(path + ": changed page left the cache");
    }
    if (run_pages == kRunPages || (run_pages > 0 && off != run_start + run_pages * kPageSize))
      write_run();
    if (run_pages == 0) run_start = off;
    if (!encode_node(*n, run_buf.data() + run_pages * kPageSize))
      throw std::logic_error(path + ": page overfull");
    ++run_pages;
    n->dirty = false;
  }
  write_run();
  uint8_t page[kPageSize];
  for (auto& [off, next] : freed) {
    std::memset(page, 0, kPageSize);
    put_le(page, next, 4);
    pwrite_exact(page, kPageSize, off);
  }
  for (auto& t : tags) {
    if (!t.root_dirty) continue;
    uint8_t r[4];
    put_le(r, t.root, 4);
    pwrite_exact(r, 4, t.header + kHdrRoot);
    t.root_dirty = false;
  }
  uint8_t h[16];
  put_le(h, free_list, 4);
  put_le(h + 4, counter + 1, 4);
  std::memcpy(h + 8, header_fixed, 4);
  put_le(h + 12, 0, 4);
  pwrite_exact(h, sizeof h, kHdrFreeList);
  mark_on = false;
  writing.reset();
  ++counter;
  header_free_list = free_list;
  free_dirty = false;
}

// ---- public calls -------------------------------------------------------------------

namespace {

struct ReadGuard {
  CdxFile::Impl& i;
  explicit ReadGuard(CdxFile::Impl& impl) : i(impl) { i.enter_read(); }
  ~ReadGuard() { i.exit_read(); }
};

// A change that fails half way leaves pages half changed: its batch is dropped. A call
// refused before it touched anything (a bad argument) leaves the batch as it was.
struct WriteGuard {
  CdxFile::Impl& i;
  int uncaught = std::uncaught_exceptions();
  bool untouched = false;
  explicit WriteGuard(CdxFile::Impl& impl) : i(impl) { i.enter_write(); }
  ~WriteGuard() noexcept(false) {
    i.exit_write(untouched || std::uncaught_exceptions() == uncaught);
  }
};

}  // namespace

CdxFile::CdxFile(std::string path, int fd, bool read_only)
    : path_(std::move(path)), impl_(std::make_unique<Impl>()) {
  impl_->path = path_;
  impl_->fd = fd;
  impl_->read_only = read_only;
  impl_->writes = shared_write_count(fd);
}

CdxFile::~CdxFile() = default;

std::unique_ptr<CdxFile> CdxFile::open(const std::string& path, bool read_only,
                                       int lock_timeout_ms) {
  int fd = io::open_file(path, read_only);
  if (fd < 0) io::fail(path, "open");
  std::unique_ptr<CdxFile> f(new CdxFile(path, fd, read_only));
  f->set_lock_timeout_ms(lock_timeout_ms);
  if (io::file_size(fd, path) < kHeaderSize)
    throw IndexDamaged(path + ": too short for an index file");
  // A file whose writer died is still opened: the caller asks needs_rebuild().
  if (!f->needs_rebuild()) {
    ReadGuard g(*f->impl_);
  }
  return f;
}

std::unique_ptr<CdxFile> CdxFile::create(const std::string& path, const std::vector<TagDef>& tags) {
  cdx_check_defs(tags);
  int fd = io::open_or_create(path);
  if (fd < 0) io::fail(path, "open");
  std::unique_ptr<CdxFile> f(new CdxFile(path, fd, false));
  f->rebuild(tags, [](RecordKeys&) { return false; });
  return f;
}

bool CdxFile::while_marked(const std::string& path, int lock_timeout_ms,
                           const std::function<void()>& write) {
  io::Fd fd(io::open_file(path, false));
  if (fd.get() < 0) return false;
  RangeLock lock(fd.get(), kLockOffset, kLockLength, LockMode::Exclusive, lock_timeout_ms);
  if (!lock.held()) throw IndexBusy(path + ": the index is locked by another process");
  uint8_t m[4] = {0, 0, 0, 0};
  if (io::pread_full(fd.get(), m, 4, kHdrChanging, path) != 4 || get_le(m, 4) == 0) return false;
  write();
  if (get_le(m, 4) == kMarkChanging) {
    // One marked value for another: no reader trusts the file meanwhile either way.
    uint8_t rolled[4];
    put_le(rolled, kMarkRolledBack, 4);
    try {
      io::pwrite_full(fd.get(), rolled, 4, kHdrChanging, path);
    } catch (const io::IoError&) {
      // Refused (a full disk): the dead writer's mark stays, and its rebuild is told as damage.
    }
  }
  return true;
}

bool CdxFile::needs_rebuild() {
  Impl& i = *impl_;
  i.timeout_ms = lock_timeout_ms_;
  bool locked = i.read_depth > 0 || i.write_depth > 0;
  if (!locked && !lock_range(i.fd, kLockOffset, kLockLength, LockMode::Shared, i.timeout_ms))
    throw IndexBusy(path_ + ": the index is locked by another process");
  uint8_t m[4] = {0, 0, 0, 0};
  bool set = false;
  try {
    i.pread_exact(m, 4, kHdrChanging);
    set = get_le(m, 4) != 0;
    mark_ = get_le(m, 4);
  } catch (...) {
    if (!locked) unlock_range(i.fd, kLockOffset, kLockLength);
    throw;
  }
  if (!locked) unlock_range(i.fd, kLockOffset, kLockLength);
  return set;
}

bool CdxFile::refused_write() const {
  return mark_ == kMarkRefused;
}

bool CdxFile::rolled_back() const {
  return mark_ == kMarkRolledBack;
}

int CdxFile::tag_count() {
  impl_->timeout_ms = lock_timeout_ms_;
  ReadGuard g(*impl_);
  return static_cast<int>(impl_->tags.size());
}

TagDef CdxFile::tag(int i) {
  ReadGuard g(*impl_);
  return impl_->tag_state(i).def;
}

int CdxFile::find_tag(std::string_view name) {
  ReadGuard g(*impl_);
  std::string u = rt::UPPER(name);
  for (size_t i = 0; i < impl_->tags.size(); ++i)
    if (impl_->tags[i].def.name == u) return static_cast<int>(i);
  return -1;
}

bool CdxFile::insert(int tag, std::string_view key, uint32_t recno) {
  impl_->timeout_ms = lock_timeout_ms_;
  WriteGuard g(*impl_);
  try {
    const CdxTagState& s = impl_->tag_state(tag);
    if (static_cast<int>(key.size()) != s.def.key_length)
      throw std::invalid_argument(path_ + ": tag " + s.def.name + ": key of wrong length");
  } catch (...) {
    g.untouched = true;
    throw;
  }
  return impl_->insert(tag, key, recno);
}

bool CdxFile::remove(int tag, std::string_view key, uint32_t recno) {
  impl_->timeout_ms = lock_timeout_ms_;
  WriteGuard g(*impl_);
  try {
    impl_->tag_state(tag);
  } catch (...) {
    g.untouched = true;
    throw;
  }
  return impl_->remove(tag, key, recno);
}

void CdxFile::begin_change() {
  if (impl_->write_depth == 0)
    throw std::logic_error(path_ + ": change mark outside a write scope");
  impl_->set_mark();
  ++impl_->covered;
}

void CdxFile::cancel_change() {
  if (impl_->write_depth > 0 && impl_->cancelled < impl_->covered) ++impl_->cancelled;
}

CdxFile::ReadScope::ReadScope(CdxFile& f) : f_(f) {
  f_.impl_->timeout_ms = f_.lock_timeout_ms_;
  f_.impl_->enter_read();
}
CdxFile::ReadScope::~ReadScope() {
  f_.impl_->exit_read();
}

CdxFile::WriteScope::WriteScope(CdxFile& f) : f_(f), uncaught_(std::uncaught_exceptions()) {
  f_.impl_->timeout_ms = f_.lock_timeout_ms_;
  f_.impl_->enter_write();
}
CdxFile::WriteScope::~WriteScope() noexcept(false) {
  f_.impl_->exit_write(std::uncaught_exceptions() == uncaught_);
}

}  // namespace db

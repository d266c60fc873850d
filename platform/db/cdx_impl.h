// platform/db/cdx_impl.h: the private state of an open index file, shared by cdx.cpp (file,
// locks, cache validity, the tag directory), cdx_tree.cpp (one tag's tree: searches, steps,
// changes), cdx_read.cpp (the reading calls) and cdx_build.cpp (whole trees from sorted
// entries).
// Not here: anything a caller of cdx.h may use.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/cdx.h"
#include "platform/db/cdx_format.h"
#include "platform/db/cdx_node.h"
#include "platform/db/fileio.h"
#include "platform/db/oslock.h"

namespace db {

struct CdxTagState {
  TagDef def;
  uint32_t header = 0;  // offset of the tag header
  uint32_t root = 0;
  char pad = ' ';
  bool root_dirty = false;
};

// Where a search stops: the first entry for which `satisfied` holds.
struct CdxTarget {
  const char* key = nullptr;
  int len = 0;              // bytes compared, at most the key length
  bool upper = false;       // first entry whose key[0:len] > key (else >=)
  bool with_recno = false;  // with len == key length: first (key, recno) >= (key, recno)
  uint32_t recno = 0;
  bool satisfied(const char* k, uint32_t r) const;
};

struct CdxPos {
  cdx::NodeRef leaf;
  int slot = 0;
  bool valid() const { return leaf && slot >= 0 && slot < leaf->size(); }
};

struct CdxPathStep {
  cdx::NodeRef node;
  int slot = 0;
};
using CdxPath = std::vector<CdxPathStep>;

// Entries sorted by (key, recno), kept flat: a million keys are one allocation.
struct CdxEntries {
  int key_len = 0;
  std::string keys;
  std::vector<uint32_t> recnos;
  size_t size() const { return recnos.size(); }
  const char* key(size_t i) const { return keys.data() + i * key_len; }
};

struct CdxFile::Impl {
  std::string path;
  int fd = -1;
  io::FileView view;  // pages and header looks read without a system call
  bool read_only = false;
  int timeout_ms = 30000;

  // Reads without the lock. Every change batch of every process of this machine is counted
  // in the shared write count of the file from before its first write to after its last, so
  // while the count stands where it stood at the last look at the header, no writer here has
  // touched the file since; writers on other machines are caught by looking at the header
  // again, at every search and at least every kLookMs.
  WriteCount* writes = nullptr;
  std::optional<WriteMark> writing;  // this process's batch under way, in the shared count
  bool seen_ok = false;              // the last look found the file as the cache holds it
  uint64_t seen_begun = 0;           // the shared count at that look
  int64_t seen_at_ms = 0;            // and when it was made
  bool unlocked = false;             // a read without the lock is running
  bool unlocked_page = false;        // and it read a page from the file

  // What the cache was read under.
  bool loaded = false;
  uint32_t counter = 0;
  uint64_t epoch = 1;  // raised whenever cached positions may have moved
  uint64_t file_end = 0;
  std::vector<CdxTagState> tags;
  // Decoded pages by page number, in chunks made on first use: a lookup is two array
  // slots, and opening a large file allocates nothing up front.
  static constexpr size_t kChunk = 1024;
  using CacheChunk = std::array<cdx::NodeRef, kChunk>;
  std::vector<std::unique_ptr<CacheChunk>> cache;
  size_t cached = 0;
  // Decoded pages are kept up to a memory budget (the page limit follows the pages' size);
  // past it the least recently used clean pages go.
  static constexpr size_t kCacheBudgetBytes = size_t{256} << 20;
  static constexpr size_t kMinCachePages = 4096;
  size_t cache_limit = 65536;
  uint64_t use_clock = 0;
  std::vector<cdx::NodeRef> spare;  // dropped pages, reused by the next reads
  cdx::NodeRef* cache_slot(uint32_t off) const {
    size_t i = off / cdx::kPageSize;
    if (i / kChunk >= cache.size() || !cache[i / kChunk]) return nullptr;
    return &(*cache[i / kChunk])[i % kChunk];
  }
  cdx::Node* cache_find(uint32_t off) const {
    auto* s = cache_slot(off);
    return s ? s->get() : nullptr;
  }
  void cache_put(uint32_t off, cdx::NodeRef n);
  void cache_erase(uint32_t off);

  int read_depth = 0;
  int write_depth = 0;
  bool write_failed = false;

  // A change batch: pages to write (each page once; a page's flag says it is listed),
  // pages freed, the free list, and whether the "being changed" mark is already on disk.
  std::vector<uint32_t> dirty;
  std::unordered_map<uint32_t, uint32_t> freed;  // freed page -> next free page
  uint32_t free_list = cdx::kNone;
  bool free_dirty = false;
  uint32_t header_free_list = cdx::kNone;  // as last read or written
  uint8_t header_fixed[4] = {};            // key length, options, signature of the header
  bool mark_on = false;
  // Table writes the batch's mark was set for (begin_change), and those of them that did not
  // happen (cancel_change): a failed batch all of whose covered writes were cancelled wrote
  // nothing but its mark, and takes the mark back instead of leaving the file to a rebuild.
  int covered = 0;
  int cancelled = 0;
  // Turns a mark this batch set into kMarkRefused; a write that fails here changes nothing.
  void mark_refused() noexcept;
  // Takes back the mark of a failed batch that changed nothing (its pages unwritten, every
  // table write it covered cancelled); kMarkRefused when even that write fails.
  void mark_withdrawn() noexcept;
  std::vector<uint8_t> run_buf;  // encoded pages of one write
  CdxPath path_buf;              // the path of the running insert or remove

  ~Impl();
  [[noreturn]] void damaged(const std::string& what) const;

  // Locks and cache validity (cdx.cpp).
  void enter_read();
  void exit_read();
  void enter_write();
  void exit_write(bool ok);
  void validate();  // under a lock: drop the cache when the counter moved
  // Without the lock: one read of the header; true when it shows the state the cache holds
  // and no writer of this machine is at work on the file.
  bool look();
  // Without the lock: true when the cache may answer a read now. With look_now (a search,
  // which may start a walk) the header is read every time; otherwise a recent look stands
  // while the shared count stands still.
  bool cache_current(bool look_now);
  // Runs f (which must give the same answer when run again) over the cache without the
  // lock when it is current, else, or when f met a page changed meanwhile, under the
  // shared lock. Pages f reads from the file unlocked are kept only when a look after it
  // finds the file unchanged, so a half-written page never stays.
  template <typename F>
  void read(F&& f, bool look_now);
  void drop_cache();
  void load_directory();
  bool whole_under_lock(std::vector<TagDef>& own);
  void flush();
  void set_mark();
  void pread_exact(void* buf, size_t len, uint64_t off) const;
  void pwrite_exact(const void* buf, size_t len, uint64_t off) const;

  // Pages (cdx_tree.cpp).
  const CdxTagState& tag_state(int t) const;
  cdx::NodeRef get(int t, uint32_t off);
  void mark_dirty(const cdx::NodeRef& n);
  uint32_t alloc_page();
  void free_page(uint32_t off);
  void trim_cache();

  // Searches and steps (cdx_tree.cpp).
  CdxPos locate(int t, const CdxTarget& tg, CdxPath* path, bool for_insert);
  CdxPos edge(int t, bool last);
  void step(int t, CdxPos& p, bool forward);

  // Changes (cdx_tree.cpp).
  bool insert(int t, std::string_view key, uint32_t recno);
  bool remove(int t, std::string_view key, uint32_t recno);
  void split(int t, CdxPath& path, int lvl);
  void after_remove(int t, CdxPath& path, int lvl);
  void set_parent_high(CdxPath& path, int lvl);
  void collect_pages(int t, std::vector<uint32_t>& out);

  // Whole trees (cdx_build.cpp).
  uint32_t build_tree(int key_len, char pad, const CdxEntries& e,
                      const std::function<uint32_t()>& alloc,
                      const std::function<void(cdx::Node&&)>& emit);
  void write_all(const std::vector<TagDef>& defs, const std::vector<CdxEntries>& entries);
  // write_all's writes: the header `hdr` (marked as being changed), every tree, the file cut
  // to its new end, and the header again naming the new tree.
  void write_tree(const std::vector<TagDef>& defs, const std::vector<CdxEntries>& entries,
                  uint8_t* hdr);
};

template <typename F>
void CdxFile::Impl::read(F&& f, bool look_now) {
  if (cache_current(look_now)) {
    unlocked = true;
    unlocked_page = false;
    bool done = false;
    try {
      f();
      done = true;
    } catch (const IndexDamaged&) {
      // A page read while a writer was at work: what it says is checked again under the lock.
    } catch (...) {
      unlocked = false;
      throw;
    }
    unlocked = false;
    if (done && (!unlocked_page || look())) return;
    drop_cache();
  }
  enter_read();
  struct Exit {
    Impl& i;
    ~Exit() { i.exit_read(); }
  } exit{*this};
  f();
}

char cdx_pad(KeyType t);
void cdx_check_defs(const std::vector<TagDef>& defs);
void cdx_sort_entries(CdxEntries& e, bool unique);

}  // namespace db

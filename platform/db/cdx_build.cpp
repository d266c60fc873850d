// platform/db/cdx_build.cpp: whole trees from sorted entries: the rebuild and creation of a
// file, and the bulk build of one tag.
// Locks: the exclusive index lock for the whole rewrite; the "being changed" mark is set
// before the first byte changes and cleared by the last write (the file header).

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/db/cdx_impl.h"
#include "platform/db/fileio.h"
#include "platform/db/oslock.h"

namespace db {

using namespace cdx;

namespace {

int bits_for(uint32_t v) {
  int b = 1;
  while (b < 32 && (v >> b) != 0) ++b;
  return b;
}

// Tracks the packed size of a leaf being filled entry by entry.
struct LeafMeter {
  int key_len;
  char pad;
  int count = 0;
  int key_bytes = 0;
  uint32_t max_recno = 0;
  const char* prev = nullptr;
  int prev_trail = 0;

  int size_with(const char* k, uint32_t r, int* stored_out) const {
    int trail = trailing(k);
    int dup = 0;
    if (prev)
      while (dup < key_len && k[dup] == prev[dup]) ++dup;
    // The shared prefix stays out of both keys' padding, as encode_node writes it.
    dup = std::min(dup, key_len - std::max(trail, prev ? prev_trail : 0));
    int stored = key_len - dup - trail;
    int db = bits_for(static_cast<uint32_t>(key_len));
    int bytes = (bits_for(std::max(max_recno, r)) + 2 * db + 7) / 8;
    *stored_out = stored;
    return (count + 1) * bytes + key_bytes + stored;
  }
  void add(const char* k, uint32_t r, int stored) {
    ++count;
    key_bytes += stored;
    max_recno = std::max(max_recno, r);
    prev = k;
    prev_trail = trailing(k);
  }
  int trailing(const char* k) const {
    int trail = 0;
    while (trail < key_len && k[key_len - 1 - trail] == pad) ++trail;
    return trail;
  }
};

void put_tag_header(uint8_t* h, const TagDef& d, uint32_t root) {
  std::memset(h, 0, kHeaderSize);
  put_le(h + kHdrRoot, root, 4);
  put_le(h + kHdrFreeList, kNone, 4);
  put_le(h + kHdrKeyLength, static_cast<uint32_t>(d.key_length), 2);
  h[kHdrOptions] = static_cast<uint8_t>(kOptCompact | kOptCompound | (d.unique ? kOptUnique : 0) |
                                        (d.for_text.empty() ? 0 : kOptFor));
  h[kHdrSignature] = 1;
  h[kHdrKeyType] = static_cast<uint8_t>(d.type);
  uint32_t key_len = static_cast<uint32_t>(d.key_text.size() + 1);
  uint32_t for_len = static_cast<uint32_t>(d.for_text.size() + 1);
  put_le(h + kHdrPoolLength, key_len + for_len, 2);
  put_le(h + kHdrForLength, for_len, 2);
  put_le(h + kHdrKeyExprLength, key_len, 2);
  std::memcpy(h + kHdrPool, d.key_text.data(), d.key_text.size());
  std::memcpy(h + kHdrPool + key_len, d.for_text.data(), d.for_text.size());
}

}  // namespace

uint32_t CdxFile::Impl::build_tree(int key_len, char pad, const CdxEntries& e,
                                   const std::function<uint32_t()>& alloc,
                                   const std::function<void(Node&&)>& emit) {
  // One level at a time: fill pages left to right, hand each finished page on as soon as
  // the next one is started (its right link is then known), collect the pages' last
  // entries as the next level's entries.
  const CdxEntries* level = &e;
  CdxEntries up;
  std::vector<uint32_t> up_children, children;
  bool leaf = true;
  while (true) {
    CdxEntries next;
    next.key_len = key_len;
    std::vector<uint32_t> next_children;
    Node cur;
    cur.leaf = leaf;
    cur.key_len = key_len;
    cur.pad = pad;
    cur.offset = alloc();
    LeafMeter meter{key_len, pad};
    int pages = 1;
    auto finish = [&](Node& n) {
      if (n.size() > 0) {
        next.keys.append(n.key_ptr(n.size() - 1), key_len);
        next.recnos.push_back(n.recnos.back());
        next_children.push_back(n.offset);
      }
    };
    for (size_t i = 0; i < level->size(); ++i) {
      const char* k = level->key(i);
      uint32_t r = level->recnos[i];
      bool fits;
      int stored = 0;
      if (leaf)
        fits = meter.size_with(k, r, &stored) <= kLeafDataSize;
      else
        fits = cur.size() < interior_capacity(key_len);
      if (!fits && cur.size() > 0) {
        Node nx;
        nx.leaf = leaf;
        nx.key_len = key_len;
        nx.pad = pad;
        nx.offset = alloc();
        nx.left = cur.offset;
        cur.right = nx.offset;
        finish(cur);
        emit(std::move(cur));
        cur = std::move(nx);
        meter = LeafMeter{key_len, pad};
        if (leaf) meter.size_with(k, r, &stored);
        ++pages;
      }
      cur.keys.append(k, key_len);
      cur.recnos.push_back(r);
      if (!leaf) cur.children.push_back(children[i]);
      if (leaf) meter.add(k, r, stored);
    }
    finish(cur);
    if (pages == 1) {
      cur.root = true;
      uint32_t root = cur.offset;
      emit(std::move(cur));
      return root;
    }
    emit(std::move(cur));
    up = std::move(next);
    children = std::move(next_children);
    level = &up;
    leaf = false;
  }
}

void CdxFile::Impl::write_all(const std::vector<TagDef>& defs,
                              const std::vector<CdxEntries>& entries) {
  // Readers of this machine without the lock must see the whole rewrite as a change.
  WriteMark mark(writes);
  const uint64_t size = io::file_size(fd, path);
  uint32_t old_counter = 0;
  if (size >= kHdrCounter + 4) {
    uint8_t c[4];
    pread_exact(c, 4, kHdrCounter);
    old_counter = get_le(c, 4);
  }
  uint8_t hdr[kHeaderSize];
  std::memset(hdr, 0, sizeof hdr);
  put_le(hdr + kHdrRoot, kNone, 4);
  put_le(hdr + kHdrFreeList, kNone, 4);
  put_le(hdr + kHdrCounter, old_counter, 4);
  put_le(hdr + kHdrKeyLength, kTagNameLength, 2);
  hdr[kHdrOptions] = kOptCompact | kOptCompound;
  hdr[kHdrSignature] = 1;
  put_le(hdr + kHdrChanging, 1, 4);
  put_le(hdr + kHdrForLength, 1, 2);
  put_le(hdr + kHdrKeyExprLength, 1, 2);
  put_le(hdr + kHdrPoolLength, 2, 2);
  // The new pages are written over the old ones and the file is cut to its new length only
  // once they are all in it: a write the system refuses half way (a full disk) leaves a file
  // of the old length marked as refused, which the next user rebuilds and tells as such,
  // never a file cut short that other programs would take for a damaged one.
  try {
    write_tree(defs, entries, hdr);
  } catch (const io::IoError&) {
    uint8_t refused[4];
    put_le(refused, kMarkRefused, 4);
    try {
      pwrite_exact(refused, 4, kHdrChanging);
    } catch (const io::IoError&) {
      // The mark stays "being changed": the rebuild is then told as after a writer that died.
    }
    view.reset();
    drop_cache();
    throw;
  } catch (...) {
    view.reset();
    drop_cache();
    throw;
  }
  view.reset();
  drop_cache();
}

void CdxFile::Impl::write_tree(const std::vector<TagDef>& defs,
                               const std::vector<CdxEntries>& entries, uint8_t* hdr) {
  pwrite_exact(hdr, kHeaderSize, 0);

  uint64_t end = kHeaderSize;
  auto alloc = [&] {
    uint32_t o = static_cast<uint32_t>(end);
    end += kPageSize;
    return o;
  };
  auto emit = [&](Node&& n) {
    uint8_t page[kPageSize];
    if (!encode_node(n, page)) throw std::logic_error(path + ": built page overfull");
    pwrite_exact(page, kPageSize, n.offset);
  };
  std::vector<std::pair<std::string, uint32_t>> dir;
  for (size_t t = 0; t < defs.size(); ++t) {
    TagDef d = defs[t];
    for (char& c : d.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    uint32_t hoff = static_cast<uint32_t>(end);
    end += kHeaderSize;
    uint32_t root = build_tree(d.key_length, cdx_pad(d.type), entries[t], alloc, emit);
    uint8_t th[kHeaderSize];
    put_tag_header(th, d, root);
    pwrite_exact(th, sizeof th, hoff);
    dir.emplace_back(char_key(d.name, kTagNameLength), hoff);
  }
  std::sort(dir.begin(), dir.end());
  CdxEntries names;
  names.key_len = kTagNameLength;
  for (auto& [n, off] : dir) {
    names.keys += n;
    names.recnos.push_back(off);
  }
  uint32_t dir_root = build_tree(kTagNameLength, ' ', names, alloc, emit);
  // Pages of the old file past the new tree are let go before the header names it whole.
  io::truncate_file(fd, end, path);
  put_le(hdr + kHdrRoot, dir_root, 4);
  put_le(hdr + kHdrCounter, get_le(hdr + kHdrCounter, 4) + 1, 4);
  put_le(hdr + kHdrChanging, 0, 4);
  pwrite_exact(hdr, kHeaderSize, 0);
}

namespace {

// Every record's keys, sorted per tag; the checkpoint after each sort.
std::vector<CdxEntries> read_entries(const std::string& path, const std::vector<TagDef>& defs,
                                     const CdxFile::RecordReader& next,
                                     const CdxFile::Checkpoint& checkpoint) {
  std::vector<CdxEntries> entries(defs.size());
  for (size_t t = 0; t < defs.size(); ++t) entries[t].key_len = defs[t].key_length;
  RecordKeys rk;
  while (true) {
    rk.recno = 0;
    rk.keys.assign(defs.size(), std::nullopt);
    if (!next(rk)) break;
    for (size_t t = 0; t < defs.size() && t < rk.keys.size(); ++t) {
      if (!rk.keys[t]) continue;
      if (static_cast<int>(rk.keys[t]->size()) != defs[t].key_length)
        throw std::invalid_argument(path + ": tag " + defs[t].name + ": key of wrong length");
      entries[t].keys += *rk.keys[t];
      entries[t].recnos.push_back(rk.recno);
    }
  }
  for (size_t t = 0; t < defs.size(); ++t) {
    cdx_sort_entries(entries[t], defs[t].unique);
    if (checkpoint) checkpoint();
  }
  return entries;
}

}  // namespace

namespace {
std::function<void()>& before_rebuild_lock() {
  static std::function<void()> f;
  return f;
}
}  // namespace

void CdxFile::before_rebuild_lock_for_tests(std::function<void()> f) {
  before_rebuild_lock() = std::move(f);
}

void CdxFile::rebuild(const std::vector<TagDef>& defs, const RecordReader& next,
                      const Checkpoint& checkpoint) {
  cdx_check_defs(defs);
  Impl& i = *impl_;
  if (i.read_only) throw std::logic_error(path_ + ": index opened read-only");
  if (i.read_depth > 0 || i.write_depth > 0)
    throw std::logic_error(path_ + ": index rebuilt inside a scope");
  if (before_rebuild_lock()) {
    const std::function<void()> f = std::exchange(before_rebuild_lock(), {});
    f();
  }
  // Locked before the table is read: a change another process made between the reading
  // and the writing would be overwritten by the new file.
  RangeLock lock(i.fd, kLockOffset, kLockLength, LockMode::Exclusive, lock_timeout_ms_);
  if (!lock.held()) throw IndexBusy(path_ + ": the index is locked by another process");
  i.write_all(defs, read_entries(path_, defs, next, checkpoint));
}

// Under the exclusive lock: whether the file is a whole index (not empty, not cut off in a
// change, its directory readable); `own` gets its tags whenever the directory can be read.
bool CdxFile::Impl::whole_under_lock(std::vector<TagDef>& own) {
  const uint64_t size = io::file_size(fd, path);
  if (size < kHeaderSize) return false;
  uint8_t m[4];
  pread_exact(m, 4, kHdrChanging);
  drop_cache();
  try {
    load_directory();
  } catch (const IndexDamaged&) {
    drop_cache();
    return false;
  }
  for (auto& t : tags) own.push_back(t.def);
  drop_cache();
  return get_le(m, 4) == 0;
}

std::unique_ptr<CdxFile> CdxFile::open_or_build(const std::string& path,
                                                const std::vector<TagDef>& fallback,
                                                const ReaderFor& reader, int lock_timeout_ms,
                                                const Checkpoint& checkpoint) {
  // Never O_TRUNC: another process may be filling the file right now.
  int fd = io::open_or_create(path);
  if (fd < 0) io::fail(path, "open");
  std::unique_ptr<CdxFile> f(new CdxFile(path, fd, false));
  f->set_lock_timeout_ms(lock_timeout_ms);
  Impl& i = *f->impl_;
  RangeLock lock(fd, kLockOffset, kLockLength, LockMode::Exclusive, lock_timeout_ms);
  if (!lock.held()) throw IndexBusy(path + ": the index is locked by another process");
  std::vector<TagDef> defs;
  if (i.whole_under_lock(defs)) return f;  // built by another process meanwhile
  if (defs.empty()) defs = fallback;
  if (defs.empty())
    throw IndexDamaged(path + ": the index cannot be read and no definition is known");
  cdx_check_defs(defs);
  i.write_all(defs, read_entries(path, defs, reader(defs), checkpoint));
  return f;
}

void CdxFile::build_tag(int tag, const std::vector<std::pair<std::string, uint32_t>>& sorted) {
  impl_->timeout_ms = lock_timeout_ms_;
  Impl& i = *impl_;
  i.enter_write();
  bool ok = false;
  try {
    const CdxTagState& s = i.tag_state(tag);
    CdxEntries e;
    e.key_len = s.def.key_length;
    for (auto& [k, r] : sorted) {
      if (static_cast<int>(k.size()) != e.key_len)
        throw std::invalid_argument(path_ + ": tag " + s.def.name + ": key of wrong length");
      e.keys += k;
      e.recnos.push_back(r);
    }
    cdx_sort_entries(e, s.def.unique);
    std::vector<uint32_t> old;
    i.collect_pages(tag, old);
    for (uint32_t off : old) i.free_page(off);
    uint32_t root = i.build_tree(
        e.key_len, s.pad, e, [&] { return i.alloc_page(); },
        [&](cdx::Node&& n) { i.mark_dirty(cdx::make_node(std::move(n))); });
    i.tags[tag].root = root;
    i.tags[tag].root_dirty = true;
    ++i.epoch;
    ok = true;
  } catch (...) {
    i.exit_write(false);
    throw;
  }
  i.exit_write(ok);
}

}  // namespace db

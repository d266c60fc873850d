// platform/db/cdx_read.cpp: the reading calls of an index file: seeks, steps and counts.
// Locks: none while the cache holds the file as it is (Impl::read); else each call holds
// the shared index lock while it walks pages (or runs inside the caller's ReadScope /
// WriteScope).
#include <algorithm>
#include <cstring>

#include "platform/db/cdx_impl.h"

namespace db {

using namespace cdx;

namespace {

// True only when p still points at a live slot holding this record number and a key whose first
// key.size() bytes match. It checks that a remembered or searched position is the very entry
// wanted.
bool same_entry(const CdxPos& p, const std::string& key, uint32_t recno) {
  return p.valid() && p.leaf->recnos[p.slot] == recno &&
         std::memcmp(p.leaf->key_ptr(p.slot), key.data(), key.size()) == 0;
}

}  // namespace

// Lambdas below are defined inside members of CdxFile, so they may fill a Cursor.
#define CDX_FILL(c, t, p)                       \
  do {                                          \
    (c).tag_ = (t);                             \
    (c).valid_ = (p).valid();                   \
    if ((c).valid_) {                           \
      (c).key_.assign((p).leaf->key((p).slot)); \
      (c).recno_ = (p).leaf->recnos[(p).slot];  \
      (c).page_ = (p).leaf->offset;             \
      (c).slot_ = (p).slot;                     \
      (c).counter_ = impl_->epoch;              \
    }                                           \
  } while (0)

SeekResult CdxFile::seek(int tag, std::string_view key) {
  SeekResult r;
  impl_->timeout_ms = lock_timeout_ms_;
  impl_->read(
      [&] {
        const CdxTagState& s = impl_->tag_state(tag);
        int len = static_cast<int>(std::min<size_t>(key.size(), s.def.key_length));
        // Without a record number, the target is the first entry whose first len bytes are not
        // below the key, so a key shorter than the tag's key length seeks by prefix.
        CdxPos p = impl_->locate(tag, CdxTarget{key.data(), len}, nullptr, false);
        r = SeekResult{};
        CDX_FILL(r.cursor, tag, p);
        // found compares only those len bytes: seeking "AB" over keys "ABC" and "ABD" lands on
        // "ABC" and reports found.
        r.found = p.valid() && std::memcmp(p.leaf->key_ptr(p.slot), key.data(), len) == 0;
      },
      true);
  return r;
}

Cursor CdxFile::seek_last(int tag, std::string_view prefix) {
  Cursor c;
  impl_->timeout_ms = lock_timeout_ms_;
  impl_->read(
      [&] {
        const CdxTagState& s = impl_->tag_state(tag);
        int len = static_cast<int>(std::min<size_t>(prefix.size(), s.def.key_length));
        // The upper target lands on the first entry whose prefix sorts above the given one, and
        // the entry before it is the last that could start with it. With keys "AB", "AC", "BA" and
        // prefix "A", the search lands on "BA" and the step back lands on "AC".
        CdxPos p = impl_->locate(tag, CdxTarget{prefix.data(), len, true}, nullptr, false);
        if (p.valid())
          impl_->step(tag, p, false);
        else
          p = impl_->edge(tag, true);
        // The candidate may sort below the prefix when no entry starts with it, and then the
        // cursor comes back invalid.
        if (p.valid() && std::memcmp(p.leaf->key_ptr(p.slot), prefix.data(), len) != 0) p = {};
        c = Cursor{};
        CDX_FILL(c, tag, p);
      },
      true);
  return c;
}

Cursor CdxFile::first(int tag) {
  Cursor c;
  impl_->timeout_ms = lock_timeout_ms_;
  impl_->read(
      [&] {
        CdxPos p = impl_->edge(tag, false);
        c = Cursor{};
        CDX_FILL(c, tag, p);
      },
      true);
  return c;
}

Cursor CdxFile::last(int tag) {
  Cursor c;
  impl_->timeout_ms = lock_timeout_ms_;
  impl_->read(
      [&] {
        CdxPos p = impl_->edge(tag, true);
        c = Cursor{};
        CDX_FILL(c, tag, p);
      },
      true);
  return c;
}

Cursor CdxFile::find(int tag, std::string_view key, uint32_t recno) {
  Cursor c;
  impl_->timeout_ms = lock_timeout_ms_;
  // Finding the current row again (after a lookup moved the area) belongs to its walk: the
  // last look at the header stands for it as for a step.
  impl_->read(
      [&] {
        const CdxTagState& s = impl_->tag_state(tag);
        c = Cursor{};
        c.tag_ = tag;
        // A key that is not of the full length cannot name one entry, so the cursor comes back
        // invalid but keeps its tag.
        if (static_cast<int>(key.size()) != s.def.key_length) return;
        // With the record number, the search lands on the first entry not below (key, recno), and
        // same_entry rejects it when that entry is a different one.
        CdxTarget tg{key.data(), s.def.key_length, false, true, recno};
        CdxPos p = impl_->locate(tag, tg, nullptr, false);
        if (!same_entry(p, std::string(key), recno)) p = {};
        CDX_FILL(c, tag, p);
      },
      false);
  return c;
}

void CdxFile::next(Cursor& c) {
  step(c, true);
}
void CdxFile::prev(Cursor& c) {
  step(c, false);
}

void CdxFile::step(Cursor& c, bool forward) {
  // An invalid cursor stays as it is, so stepping again past either end changes nothing.
  if (!c.valid_) return;
  Impl& i = *impl_;
  i.timeout_ms = lock_timeout_ms_;
  Cursor out;
  i.read(
      [&] {
        out = c;
        CdxPos p;
        // Every insert and remove raises epoch, so an unchanged counter lets the saved page and
        // slot be used directly. same_entry still checks them, and any mismatch falls back to a
        // new search.
        if (out.counter_ == i.epoch) {
          p = {i.get(out.tag_, out.page_), out.slot_};
          if (!same_entry(p, out.key_, out.recno_)) p = {};
        }
        if (p.leaf) {
          i.step(out.tag_, p, forward);
        } else {
          const CdxTagState& s = i.tag_state(out.tag_);
          if (static_cast<int>(out.key_.size()) != s.def.key_length) {
            out.valid_ = false;
            return;
          }
          // The search lands on the entry itself or, when it has gone, on the first one after.
          CdxTarget tg{out.key_.data(), s.def.key_length, false, true, out.recno_};
          p = i.locate(out.tag_, tg, nullptr, false);
          // Forward: if the entry is still there, step past it; if it has gone, the search already
          // stands on its successor. Backward: stepping back from the entry or its successor gives
          // the predecessor, and when nothing sorts after it, the predecessor is the tag's last
          // entry.
          if (forward) {
            if (same_entry(p, out.key_, out.recno_)) i.step(out.tag_, p, true);
          } else if (p.valid()) {
            i.step(out.tag_, p, false);
          } else {
            p = i.edge(out.tag_, true);
          }
        }
        // When p has run off either end, CDX_FILL leaves the cursor invalid.
        CDX_FILL(out, out.tag_, p);
      },
      false);
  // The caller's cursor is replaced only after the read call returns, from the finished copy.
  c = std::move(out);
}

uint64_t CdxFile::count(int tag, std::optional<std::string_view> lo,
                        std::optional<std::string_view> hi) {
  uint64_t n = 0;
  impl_->timeout_ms = lock_timeout_ms_;
  impl_->read([&] { n = count_now(tag, lo, hi); }, true);
  return n;
}

uint64_t CdxFile::count_now(int tag, std::optional<std::string_view> lo,
                            std::optional<std::string_view> hi) {
  Impl& i = *impl_;
  const CdxTagState& s = i.tag_state(tag);
  CdxPos p;
  if (lo) {
    int len = static_cast<int>(std::min<size_t>(lo->size(), s.def.key_length));
    p = i.locate(tag, CdxTarget{lo->data(), len}, nullptr, false);
  } else {
    p = i.edge(tag, false);
  }
  // hi compares only its first hlen bytes, so it is an inclusive bound by prefix: hi "AB" counts
  // "ABZ". An empty hi string gives hlen 0 and counts to the end.
  int hlen = hi ? static_cast<int>(std::min<size_t>(hi->size(), s.def.key_length)) : 0;
  auto within = [&](const Node& n, int slot) {
    return !hi || std::memcmp(n.key_ptr(slot), hi->data(), hlen) <= 0;
  };
  uint64_t n = 0;
  while (p.valid()) {
    const Node& leaf = *p.leaf;
    // When a leaf's last entry is within the bound, the rest of the leaf counts at once. From slot
    // 2 of a 5-entry leaf this adds 3, then the walk steps from the last slot onto the next leaf.
    if (within(leaf, leaf.size() - 1)) {
      n += static_cast<uint64_t>(leaf.size() - p.slot);
      p.slot = leaf.size() - 1;
      i.step(tag, p, true);
      continue;
    }
    // Otherwise the bound falls inside this leaf, so entries are counted up to it and the walk
    // stops, since later leaves only sort higher.
    while (p.slot < leaf.size() && within(leaf, p.slot)) {
      ++n;
      ++p.slot;
    }
    break;
  }
  return n;
}

#undef CDX_FILL

}  // namespace db

// platform/db/cdx_read.cpp: the reading calls of an index file: seeks, steps and counts.
// Locks: each call holds the shared index lock while it walks pages (or runs inside the
// caller's ReadScope / WriteScope).
#include <algorithm>
#include <cstring>

#include "platform/db/cdx_impl.h"

namespace db {

using namespace cdx;

namespace {

struct ReadGuard {
  CdxFile::Impl& i;
  ReadGuard(CdxFile::Impl& impl, int timeout_ms) : i(impl) {
    i.timeout_ms = timeout_ms;
    i.enter_read();
  }
  ~ReadGuard() { i.exit_read(); }
};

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
  ReadGuard g(*impl_, lock_timeout_ms_);
  const CdxTagState& s = impl_->tag_state(tag);
  int len = static_cast<int>(std::min<size_t>(key.size(), s.def.key_length));
  CdxPos p = impl_->locate(tag, CdxTarget{key.data(), len}, nullptr, false);
  SeekResult r;
  CDX_FILL(r.cursor, tag, p);
  r.found = p.valid() && std::memcmp(p.leaf->key_ptr(p.slot), key.data(), len) == 0;
  return r;
}

Cursor CdxFile::seek_last(int tag, std::string_view prefix) {
  ReadGuard g(*impl_, lock_timeout_ms_);
  const CdxTagState& s = impl_->tag_state(tag);
  int len = static_cast<int>(std::min<size_t>(prefix.size(), s.def.key_length));
  CdxPos p = impl_->locate(tag, CdxTarget{prefix.data(), len, true}, nullptr, false);
  if (p.valid())
    impl_->step(tag, p, false);
  else
    p = impl_->edge(tag, true);
  if (p.valid() && std::memcmp(p.leaf->key_ptr(p.slot), prefix.data(), len) != 0) p = {};
  Cursor c;
  CDX_FILL(c, tag, p);
  return c;
}

Cursor CdxFile::first(int tag) {
  ReadGuard g(*impl_, lock_timeout_ms_);
  CdxPos p = impl_->edge(tag, false);
  Cursor c;
  CDX_FILL(c, tag, p);
  return c;
}

Cursor CdxFile::last(int tag) {
  ReadGuard g(*impl_, lock_timeout_ms_);
  CdxPos p = impl_->edge(tag, true);
  Cursor c;
  CDX_FILL(c, tag, p);
  return c;
}

Cursor CdxFile::find(int tag, std::string_view key, uint32_t recno) {
  ReadGuard g(*impl_, lock_timeout_ms_);
  const CdxTagState& s = impl_->tag_state(tag);
  Cursor c;
  c.tag_ = tag;
  if (static_cast<int>(key.size()) != s.def.key_length) return c;
  CdxTarget tg{key.data(), s.def.key_length, false, true, recno};
  CdxPos p = impl_->locate(tag, tg, nullptr, false);
  if (!same_entry(p, std::string(key), recno)) p = {};
  CDX_FILL(c, tag, p);
  return c;
}

void CdxFile::next(Cursor& c) {
  step(c, true);
}
void CdxFile::prev(Cursor& c) {
  step(c, false);
}

void CdxFile::step(Cursor& c, bool forward) {
  if (!c.valid_) return;
  ReadGuard g(*impl_, lock_timeout_ms_);
  Impl& i = *impl_;
  CdxPos p;
  if (c.counter_ == i.epoch) {
    p = {i.get(c.tag_, c.page_), c.slot_};
    if (!same_entry(p, c.key_, c.recno_)) p = {};
  }
  if (p.leaf) {
    i.step(c.tag_, p, forward);
  } else {
    const CdxTagState& s = i.tag_state(c.tag_);
    if (static_cast<int>(c.key_.size()) != s.def.key_length) {
      c.valid_ = false;
      return;
    }
    // The search lands on the entry itself or, when it has gone, on the first one after it.
    CdxTarget tg{c.key_.data(), s.def.key_length, false, true, c.recno_};
    p = i.locate(c.tag_, tg, nullptr, false);
    if (forward) {
      if (same_entry(p, c.key_, c.recno_)) i.step(c.tag_, p, true);
    } else if (p.valid()) {
      i.step(c.tag_, p, false);
    } else {
      p = i.edge(c.tag_, true);
    }
  }
  CDX_FILL(c, c.tag_, p);
}

bool CdxFile::step_cached(Cursor& c, bool forward) {
  Impl& i = *impl_;
  if (!c.valid_ || i.read_depth > 0 || i.write_depth > 0 || !i.loaded || c.counter_ != i.epoch)
    return false;
  const Node* n = i.cache_find(c.page_);
  if (n == nullptr || c.slot_ >= n->size() || n->recnos[c.slot_] != c.recno_ ||
      static_cast<size_t>(n->key_len) != c.key_.size() ||
      std::memcmp(n->key_ptr(c.slot_), c.key_.data(), c.key_.size()) != 0)
    return false;
  int slot = c.slot_ + (forward ? 1 : -1);
  if (slot < 0 || slot >= n->size()) {
    uint32_t next = forward ? n->right : n->left;
    const Node* sib = next == kNone ? nullptr : i.cache_find(next);
    if (sib == nullptr || !sib->leaf || sib->key_len != n->key_len || sib->size() == 0)
      return false;
    slot = forward ? 0 : sib->size() - 1;
    // Entries must keep moving in the step's direction, or the locked step reports damage.
    int order = std::memcmp(sib->key_ptr(slot), c.key_.data(), c.key_.size());
    if (order == 0) order = sib->recnos[slot] < c.recno_ ? -1 : (sib->recnos[slot] > c.recno_);
    if (forward ? order <= 0 : order >= 0) return false;
    n = sib;
  }
  if (!i.unchanged_since_loaded()) return false;
  c.key_.assign(n->key_ptr(slot), c.key_.size());
  c.recno_ = n->recnos[slot];
  c.page_ = n->offset;
  c.slot_ = slot;
  return true;
}

uint64_t CdxFile::count(int tag, std::optional<std::string_view> lo,
                        std::optional<std::string_view> hi) {
  ReadGuard g(*impl_, lock_timeout_ms_);
  Impl& i = *impl_;
  const CdxTagState& s = i.tag_state(tag);
  CdxPos p;
  if (lo) {
    int len = static_cast<int>(std::min<size_t>(lo->size(), s.def.key_length));
    p = i.locate(tag, CdxTarget{lo->data(), len}, nullptr, false);
  } else {
    p = i.edge(tag, false);
  }
  int hlen = hi ? static_cast<int>(std::min<size_t>(hi->size(), s.def.key_length)) : 0;
  auto within = [&](const Node& n, int slot) {
    return !hi || std::memcmp(n.key_ptr(slot), hi->data(), hlen) <= 0;
  };
  uint64_t n = 0;
  while (p.valid()) {
    const Node& leaf = *p.leaf;
    if (within(leaf, leaf.size() - 1)) {
      n += static_cast<uint64_t>(leaf.size() - p.slot);
      p.slot = leaf.size() - 1;
      i.step(tag, p, true);
      continue;
    }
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

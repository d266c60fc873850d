// platform/db/cdx_node.cpp: decoding and encoding of interior and compact leaf pages.
#include "platform/db/cdx_node.h"

#include <algorithm>
#include <cstring>

#include "platform/db/cdx.h"

namespace db::cdx {
namespace {

// Returns the smallest bit count, at least 1, that holds v. So 0 → 1, 10 → 4 and 240 → 8.
int bits_for(uint32_t v) {
  int b = 1;
  while (b < 32 && (v >> b) != 0) ++b;
  return b;
}

struct LeafShape {
  int rec_bits, dup_bits, trail_bits, entry_bytes;
};

// The duplicate and trailing fields are each sized to hold key_len, and the record number takes
// whatever is left of the whole bytes. For example, key_len 10 gives 4+4 bits; max_recno 1000
// needs 10 bits, so 18 bits round up to 3 bytes, and rec_bits becomes 24-8 = 16.
LeafShape leaf_shape(int key_len, uint32_t max_recno) {
  LeafShape s;
  s.dup_bits = s.trail_bits = bits_for(static_cast<uint32_t>(key_len));
  int need = bits_for(max_recno) + s.dup_bits + s.trail_bits;
  s.entry_bytes = (need + 7) / 8;
  s.rec_bits = std::min(32, s.entry_bytes * 8 - s.dup_bits - s.trail_bits);
  return s;
}

// Both run once per entry of every page written, so they compare eight bytes at a time.
int trailing(const char* k, int len, char pad) {
  // Counts the pad bytes at the key's end: whole 8-byte words first, then single bytes. For
  // example, "AB" plus 8 blanks in a 10-byte key gives 8.
  const uint64_t pads = 0x0101010101010101ull * static_cast<uint8_t>(pad);
  int t = 0;
  while (len - t >= 8) {
    uint64_t w;
    std::memcpy(&w, k + len - t - 8, 8);
    if (w != pads) break;
    t += 8;
  }
  while (t < len && k[len - 1 - t] == pad) ++t;
  return t;
}

int common_prefix(const char* a, const char* b, int len) {
  int i = 0;
  while (len - i >= 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    // The lowest set bit of the XOR lies in the first differing byte only because the words were
    // loaded little-endian.
    if (x != y) return i + __builtin_ctzll(x ^ y) / 8;  // little-endian: first differing byte
    i += 8;
  }
  while (i < len && a[i] == b[i]) ++i;
  return i;
}

// This many spare entries are reserved beyond the current count when page vectors grow.
constexpr int kRoom = 4;

[[noreturn]] void damaged(uint32_t offset, const char* what) {
  throw IndexDamaged("index page " + std::to_string(offset) + ": " + what);
}

// The shared-prefix count of entry i of n (leaves), its trailing count and that of entry
// i-1 given: the bytes it shares with entry i-1, never reaching into either key's trailing
// padding. Readers that rebuild the previous key from its stored bytes fill its padding
// with NUL, so a prefix taken from there would read differently to them than to us.
int canonical_dup(const Node& n, int i, int first, int trail, int prev_trail) {
  if (i == first) return 0;
  int dup = common_prefix(n.key_ptr(i), n.key_ptr(i - 1), n.key_len);
  // Example with key length 6: the previous key "KP    " has trailing 4, and this key "KP  17" has
  // trailing 0. common_prefix gives 4, but min(4, 6-4) = 2, so "  17" is stored.
  return std::min(dup, n.key_len - std::max(trail, prev_trail));
}

int trail_of(const Node& n, int i) {
  // A packed node keeps each entry's counts. Otherwise they are derived from the key bytes.
  return n.packed ? n.trail[i] : trailing(n.key_ptr(i), n.key_len, n.pad);
}

// Key bytes stored for entry i of n (leaves): its length without shared prefix and padding.
int stored_bytes(const Node& n, int i, int first, int* dup_out, int* trail_out) {
  int trail, dup;
  // The entry that opens the range has no previous key on its page, so its dup is 0 even when the
  // node's stored counts say otherwise.
  if (n.packed && i != first) {
    trail = n.trail[i];
    dup = n.dup[i];
  } else {
    trail = trail_of(n, i);
    dup = i == first ? 0 : canonical_dup(n, i, first, trail, trail_of(n, i - 1));
  }
  if (dup_out) *dup_out = dup;
  if (trail_out) *trail_out = trail;
  return n.key_len - dup - trail;
}

// Entries must ascend by (key, recno): a search in a page that does not would go astray.
void check_order(const Node& n) {
  for (int i = 1; i < n.size(); ++i) {
    int c = std::memcmp(n.key_ptr(i - 1), n.key_ptr(i), n.key_len);
    // An equal (key, recno) pair counts as out of order too, so a repeated entry is also reported
    // as damage.
    if (c > 0 || (c == 0 && n.recnos[i - 1] >= n.recnos[i]))
      damaged(n.offset, "entries out of order");
  }
}

// A page written before shared prefixes were kept out of the previous key's padding gets
// its counts made so, when the page still fits, so that it is written back in the form
// every reader decodes alike.
void widen_shared_prefixes(Node& n) {
  int extra = 0;
  // `extra` is the number of key bytes that would be added by capping each dup at the previous
  // entry's unpadded length. The trailing counts stay as they are.
  for (int i = 1; i < n.size(); ++i) extra += std::max(0, n.dup[i] - (n.key_len - n.trail[i - 1]));
  if (extra == 0 || n.packed_size() + extra > kLeafDataSize) return;
  for (int i = 1; i < n.size(); ++i)
    n.dup[i] = static_cast<uint8_t>(std::min<int>(n.dup[i], n.key_len - n.trail[i - 1]));
  n.key_bytes += extra;
}

// Checks the layout bytes, then reads each packed entry as a little-endian number. Each key is
// rebuilt from the previous key's first dup bytes, its stored bytes taken backwards from the page
// end, and trail pad bytes. Overlapping regions throw IndexDamaged.
void decode_leaf(const uint8_t* page, Node& n, int count) {
  const char pad = n.pad;
  int rec_bits = page[kPgRecBits], dup_bits = page[kPgDupBits];
  int trail_bits = page[kPgTrailBits], bytes = page[kPgEntryBytes];
  if (bytes < 1 || bytes > 8 || rec_bits < 1 || rec_bits > 32 || dup_bits > 16 || trail_bits > 16 ||
      rec_bits + dup_bits + trail_bits > bytes * 8)
    damaged(n.offset, "leaf entry layout out of range");
  if (count * bytes > kLeafDataSize) damaged(n.offset, "too many leaf entries");
  // Room for a few more entries: a page read for a change gets one at once.
  const size_t room = static_cast<size_t>(count) + kRoom;
  n.keys.reserve(room * n.key_len);
  n.recnos.reserve(room);
  n.dup.reserve(room);
  n.trail.reserve(room);
  n.keys.resize(static_cast<size_t>(count) * n.key_len);
  n.recnos.resize(count);
  n.dup.resize(count);
  n.trail.resize(count);
  n.max_recno = 0;
  // Masks are built in 64 bits, so rec_bits of 32 shifts without overflow.
  const uint64_t rec_mask = (uint64_t{1} << rec_bits) - 1;
  const uint64_t dup_mask = (uint64_t{1} << dup_bits) - 1;
  const uint64_t trail_mask = (uint64_t{1} << trail_bits) - 1;
  int key_pos = kPageSize;
  const int entries_end = kPgLeafData + count * bytes;
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = page + kPgLeafData + i * bytes;
    uint64_t v = 0;
    for (int b = bytes - 1; b >= 0; --b) v = (v << 8) | e[b];
    uint32_t recno = static_cast<uint32_t>(v & rec_mask);
    int dup = static_cast<int>((v >> rec_bits) & dup_mask);
    int trail = static_cast<int>((v >> (rec_bits + dup_bits)) & trail_mask);
    // The first entry has no previous key to share bytes with.
    if (dup + trail > n.key_len || (i == 0 && dup != 0))
      damaged(n.offset, "leaf key counts out of range");
    int stored = n.key_len - dup - trail;
    key_pos -= stored;
    if (key_pos < entries_end) damaged(n.offset, "leaf keys overlap the entries");
    char* k = n.keys.data() + static_cast<size_t>(i) * n.key_len;
    // Decoded keys sit back to back, so the previous key is the key_len bytes just before this
    // one.
    if (dup > 0) std::memcpy(k, k - n.key_len, dup);
    std::memcpy(k + dup, page + key_pos, stored);
    std::memset(k + dup + stored, pad, trail);
    n.recnos[i] = recno;
    // The page's own counts are kept: they decode to these keys, so they encode them too.
    n.dup[i] = static_cast<uint8_t>(dup);
    n.trail[i] = static_cast<uint8_t>(trail);
    n.max_recno = std::max(n.max_recno, recno);
  }
  // key_bytes counts the bytes used from the page end downwards, which packed_size adds to the
  // entry bytes.
  n.key_bytes = static_cast<int>(kPageSize) - key_pos;
  n.packed = true;
  check_order(n);
  widen_shared_prefixes(n);
}

}  // namespace

// `child` is used only by interior nodes. Unpacked leaves and interior nodes just take the bytes.
// Packed leaves keep their counts and key_bytes current in place, so packed_size stays exact
// without repacking.
void Node::insert_entry(int at, std::string_view key, uint32_t recno, uint32_t child) {
  // Grown by a few entries, not doubled: a page never holds many more, and cached pages
  // count against the cache's memory budget.
  if (keys.size() + key_len > keys.capacity()) {
    const size_t room = recnos.size() + kRoom;
    keys.reserve(room * key_len);
    recnos.reserve(room);
    if (leaf) {
      dup.reserve(room);
      trail.reserve(room);
    } else {
      children.reserve(room);
    }
  }
  keys.insert(static_cast<size_t>(at) * key_len, key.data(), key_len);
  recnos.insert(recnos.begin() + at, recno);
  if (!leaf) children.insert(children.begin() + at, child);
  if (!leaf || !packed) return;
  // Only the new entry and the one after it (now following the new key) change counts.
  int t = trailing(key_ptr(at), key_len, pad);
  trail.insert(trail.begin() + at, static_cast<uint8_t>(t));
  // With first = 0, an entry inserted at 0 gets dup 0.
  dup.insert(dup.begin() + at,
             static_cast<uint8_t>(canonical_dup(*this, at, 0, t, at > 0 ? trail[at - 1] : 0)));
  key_bytes += key_len - dup[at] - trail[at];
  if (at + 1 < size()) {
    // The old stored size of the follower is taken out and the new one added back. Its dup is
    // measured against the new key and its own trailing count stays.
    key_bytes -= key_len - dup[at + 1] - trail[at + 1];
    dup[at + 1] = static_cast<uint8_t>(canonical_dup(*this, at + 1, 0, trail[at + 1], t));
    key_bytes += key_len - dup[at + 1] - trail[at + 1];
  }
  max_recno = std::max(max_recno, recno);
}

// Drops the entry's own stored bytes, then recomputes the follower's dup against its new
// predecessor. max_recno is rescanned only when the removed entry held it; an emptied page gets 0.
void Node::erase_entry(int at) {
  uint32_t gone = recnos[at];
  keys.erase(static_cast<size_t>(at) * key_len, key_len);
  recnos.erase(recnos.begin() + at);
  if (!leaf) children.erase(children.begin() + at);
  if (!leaf || !packed) return;
  key_bytes -= key_len - dup[at] - trail[at];
  dup.erase(dup.begin() + at);
  trail.erase(trail.begin() + at);
  if (at < size()) {
    key_bytes -= key_len - dup[at] - trail[at];
    dup[at] =
        static_cast<uint8_t>(canonical_dup(*this, at, 0, trail[at], at > 0 ? trail[at - 1] : 0));
    key_bytes += key_len - dup[at] - trail[at];
  }
  if (gone == max_recno)
    max_recno = recnos.empty() ? 0 : *std::max_element(recnos.begin(), recnos.end());
}

// Appends the entries from `from` onward to `other`. dup and trail are not moved, so both nodes
// are marked unpacked, and ensure_packed or stored_bytes later derive fresh counts.
void Node::move_tail_to(int from, Node& other) {
  packed = other.packed = false;
  other.keys.append(keys, static_cast<size_t>(from) * key_len, std::string::npos);
  other.recnos.insert(other.recnos.end(), recnos.begin() + from, recnos.end());
  keys.resize(static_cast<size_t>(from) * key_len);
  recnos.resize(from);
  if (!leaf) {
    other.children.insert(other.children.end(), children.begin() + from, children.end());
    children.resize(from);
  }
}

// Recomputes every count, key_bytes and max_recno from the key bytes, in canonical form.
void Node::ensure_packed() {
  if (!leaf || packed) return;
  const int n = size();
  dup.resize(n);
  trail.resize(n);
  key_bytes = 0;
  max_recno = 0;
  for (int i = 0; i < n; ++i) {
    int t = trailing(key_ptr(i), key_len, pad);
    int d = canonical_dup(*this, i, 0, t, i > 0 ? trail[i - 1] : 0);
    trail[i] = static_cast<uint8_t>(t);
    dup[i] = static_cast<uint8_t>(d);
    key_bytes += key_len - d - t;
    max_recno = std::max(max_recno, recnos[i]);
  }
  packed = true;
}

// This is meaningful only for a packed leaf, since it reads the cached key_bytes and max_recno.
int Node::packed_size() const {
  return size() * leaf_shape(key_len, max_recno).entry_bytes + key_bytes;
}

// Reuses n's buffers. A leaf may hold 0 entries, but an interior page must hold between 1 and its
// capacity. Interior entries are key, big-endian recno, then big-endian child.
void decode_node_into(const uint8_t* page, uint32_t offset, int key_len, char pad, Node& n) {
  n.offset = offset;
  n.key_len = key_len;
  n.pad = pad;
  n.packed = false;
  n.dirty = false;
  uint32_t attr = get_le(page + kPgAttr, 2);
  if (attr > 3) damaged(offset, "unknown page attribute");
  n.leaf = (attr & kAttrLeaf) != 0;
  n.root = (attr & kAttrRoot) != 0;
  int count = static_cast<int>(get_le(page + kPgCount, 2));
  n.left = get_le(page + kPgLeft, 4);
  n.right = get_le(page + kPgRight, 4);
  n.children.clear();
  if (n.leaf) return decode_leaf(page, n, count);
  if (count < 1 || count > interior_capacity(key_len))
    damaged(offset, "interior entry count out of range");
  n.keys.resize(static_cast<size_t>(count) * key_len);
  n.recnos.resize(count);
  n.children.resize(count);
  const uint8_t* e = page + kPgInteriorData;
  for (int i = 0; i < count; ++i, e += key_len + 8) {
    std::memcpy(n.keys.data() + static_cast<size_t>(i) * key_len, e, key_len);
    n.recnos[i] = get_be32(e + key_len);
    n.children[i] = get_be32(e + key_len + 4);
  }
  check_order(n);
}

Node decode_node(const uint8_t* page, uint32_t offset, int key_len, char pad) {
  Node n;
  decode_node_into(page, offset, key_len, pad, n);
  return n;
}

// The entry at `from` is sized as opening its page, with a shared prefix of 0, as it would be
// after a split there.
bool node_fits(const Node& n, int from, int to) {
  if (!n.leaf) return to - from <= interior_capacity(n.key_len);
  uint32_t max_recno = 0;
  int key_bytes = 0;
  for (int i = from; i < to; ++i) {
    max_recno = std::max(max_recno, n.recnos[i]);
    key_bytes += stored_bytes(n, i, from, nullptr, nullptr);
  }
  LeafShape s = leaf_shape(n.key_len, max_recno);
  return (to - from) * s.entry_bytes + key_bytes <= kLeafDataSize;
}

// Packs first, because packed_size needs the counts and key_bytes.
bool fits_after_insert(Node& n) {
  if (!n.leaf) return n.size() <= interior_capacity(n.key_len);
  n.ensure_packed();
  return n.packed_size() <= kLeafDataSize;
}

// Prefix sums and running record-number maxima price each split point in constant time. The right
// page's first entry is sized as first[m], without a shared prefix. Points are tried from the
// middle outward, so for 7 entries the order is 3, 2, 4, 1, 5, 6. The result is -1 when no point
// fits both sides.
int choose_leaf_split(const Node& n) {
  const int cnt = n.size();
  // rel[i]: key bytes of entry i after entry i-1; first[i]: its key bytes opening a page.
  std::vector<int> rel(cnt), first(cnt), pre(cnt + 1, 0);
  std::vector<uint32_t> max_pre(cnt + 1, 0), max_suf(cnt + 1, 0);
  for (int i = 0; i < cnt; ++i) {
    int dup = 0, trail = 0;
    rel[i] = stored_bytes(n, i, 0, &dup, &trail);
    first[i] = n.key_len - trail;
    pre[i + 1] = pre[i] + rel[i];
    max_pre[i + 1] = std::max(max_pre[i], n.recnos[i]);
  }
  for (int i = cnt - 1; i >= 0; --i) max_suf[i] = std::max(max_suf[i + 1], n.recnos[i]);
  auto left_fits = [&](int m) {
    return m * leaf_shape(n.key_len, max_pre[m]).entry_bytes + pre[m] <= kLeafDataSize;
  };
  auto right_fits = [&](int m) {
    // The right page holds first[m] for entry m, plus the relative bytes of m+1 to cnt-1.
    int bytes = first[m] + pre[cnt] - pre[m + 1];
    return (cnt - m) * leaf_shape(n.key_len, max_suf[m]).entry_bytes + bytes <= kLeafDataSize;
  };
  for (int d = 0; d <= cnt / 2; ++d) {
    for (int m : {cnt / 2 - d, cnt / 2 + d}) {
      if (m > 0 && m < cnt && left_fits(m) && right_fits(m)) return m;
    }
  }
  return -1;
}

// Returns false when the entries do not fit, leaving a partly written page. The page is zeroed
// first, so unused and reserved bytes are zero.
bool encode_node(const Node& n, uint8_t* page) {
  std::memset(page, 0, kPageSize);
  put_le(page + kPgAttr, (n.leaf ? kAttrLeaf : 0) | (n.root ? kAttrRoot : 0), 2);
  put_le(page + kPgCount, static_cast<uint32_t>(n.size()), 2);
  put_le(page + kPgLeft, n.left, 4);
  put_le(page + kPgRight, n.right, 4);
  if (!n.leaf) {
    if (n.size() > interior_capacity(n.key_len)) return false;
    uint8_t* e = page + kPgInteriorData;
    for (int i = 0; i < n.size(); ++i, e += n.key_len + 8) {
      std::memcpy(e, n.key_ptr(i), n.key_len);
      put_be32(e + n.key_len, n.recnos[i]);
      put_be32(e + n.key_len + 4, n.children[i]);
    }
    return true;
  }
  uint32_t max_recno = n.packed ? n.max_recno : 0;
  if (!n.packed)
    for (uint32_t r : n.recnos) max_recno = std::max(max_recno, r);
  LeafShape s = leaf_shape(n.key_len, max_recno);
  int key_pos = kPageSize;
  for (int i = 0; i < n.size(); ++i) {
    int dup = 0, trail = 0;
    int stored = stored_bytes(n, i, 0, &dup, &trail);
    key_pos -= stored;
    int entries_end = kPgLeafData + (i + 1) * s.entry_bytes;
    // Checked per entry, so the keys growing down never overwrite the entries growing up.
    if (key_pos < entries_end) return false;
    std::memcpy(page + key_pos, n.key_ptr(i) + dup, stored);
    uint64_t v = n.recnos[i] | (uint64_t(dup) << s.rec_bits) |
                 (uint64_t(trail) << (s.rec_bits + s.dup_bits));
    uint8_t* e = page + kPgLeafData + i * s.entry_bytes;
    for (int b = 0; b < s.entry_bytes; ++b, v >>= 8) e[b] = static_cast<uint8_t>(v);
  }
  int used = n.size() * s.entry_bytes + (static_cast<int>(kPageSize) - key_pos);
  put_le(page + kPgFree, static_cast<uint32_t>(kLeafDataSize - used), 2);
  // A shift by 32 is undefined, so a full 32-bit mask is written directly.
  uint32_t rec_mask = s.rec_bits == 32 ? 0xFFFFFFFFu : (1u << s.rec_bits) - 1;
  put_le(page + kPgRecMask, rec_mask, 4);
  page[kPgDupMask] = static_cast<uint8_t>((1u << s.dup_bits) - 1);
  page[kPgTrailMask] = static_cast<uint8_t>((1u << s.trail_bits) - 1);
  page[kPgRecBits] = static_cast<uint8_t>(s.rec_bits);
  page[kPgDupBits] = static_cast<uint8_t>(s.dup_bits);
  page[kPgTrailBits] = static_cast<uint8_t>(s.trail_bits);
  page[kPgEntryBytes] = static_cast<uint8_t>(s.entry_bytes);
  return true;
}

}  // namespace db::cdx

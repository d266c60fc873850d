// platform/db/cdx_format.h: the bytes of a compound index file (compact layout): offsets of
// the headers and pages, and the rules every writer keeps.
// Not here: the tree algorithms (cdx_tree.cpp) and the sharing protocol (cdx.cpp).
//
// The file is a sequence of 512-byte pages. Numbers in headers and in leaf pages are
// little-endian; record numbers and child pointers inside interior pages are big-endian
// ("normal left-to-right"), so that an interior entry compares as bytes.
//
// File header (offset 0, 1024 bytes) = the header of the tag directory, itself a compact
// index whose keys are tag names (10 bytes, upper case, blank padded) and whose record
// numbers are the offsets of the tags' headers. A tag header (1024 bytes) has the same form.
//
//   off  len  field
//     0    4  root page of this tree
//     4    4  free page list (file header only; -1 when empty); a free page holds the next
//             free page's offset in its first 4 bytes
//     8    4  change counter (file header): raised by every change, compared by readers
//    12    2  key length (directory: 10)
//    14    1  options: 0x01 unique, 0x08 FOR clause, 0x20 compact, 0x40 compound
//    15    1  signature (1)
//    16    4  "being changed" mark (file header): 1 from before the first page write of a
//             change until after its last; found set by a reader = the writer died (2: its
//             write refused; 3: its dead unit rolled back since; see kMarkChanging)
//   20..501   zero
//   502    2  0 ascending (the only order written)
//   504    2  length of the whole expression pool (key + FOR)
//   506    2  FOR expression length, its NUL included (1 when there is no FOR)
//   508    2  zero
//   510    2  key expression length, its NUL included
//   512  512  expression pool: key expression, NUL, FOR expression, NUL
//
// Our tag headers also keep the key type in byte 20 ('C', 'N', 'D'), because the expression
// text alone does not say it to a reader that does not compile expressions.
//
// Interior page (attribute 0, root 1):
//     0    2  attribute: 0 interior, 1 root interior, 2 leaf, 3 root leaf
//     2    2  number of entries
//     4    4  left sibling (-1 none)
//     8    4  right sibling (-1 none)
//    12  500  entries: key (key length, padded), record number (4, BE), child page (4, BE);
//             the key and record number of an entry are those of the LAST entry of its child
//
// Leaf page (attribute 2, root 3):
//     0..11   as above
//    12    2  free bytes in the 488-byte data area
//    14    4  record number mask
//    18    1  duplicate count mask
//    19    1  trailing count mask
//    20    1  bits of the record number
//    21    1  bits of the duplicate count
//    22    1  bits of the trailing count
//    23    1  bytes of one packed entry
//    24  488  packed entries growing from the front (record number in the low bits, then the
//             duplicate count, then the trailing count, little-endian), and the key bytes
//             growing from the end backwards: each key without the bytes it shares with the
//             previous key of the page (duplicate count) and without its trailing blanks
//             (character keys) or trailing zero bytes (numeric and date keys).
//
// Invariants:
// (1) Entries of a tag are in ascending (key, record number) order across the whole leaf
//     level, left to right through the sibling pointers; a unique tag holds a key once.
// (2) Every leaf is at the same depth; only the root page carries the root bit.
// (3) An interior entry's key and record number are those of the last entry of its child.
// (4) A page is reachable from exactly one place: one parent entry, or the free list.
// (5) Pages are written only under the exclusive index lock, between setting and clearing
//     the "being changed" mark, and the change counter is raised before the lock is let go.
//     The mark may be set earlier in the batch, before a table write whose keys the batch
//     carries (CdxFile::begin_change); each page of a batch is written once, at its end.
// (6) A leaf entry's duplicate count never reaches into the trailing bytes left out of the
//     previous key (nor its own): readers that rebuild the previous key from its stored
//     bytes fill those with NUL, and would read "KP" + blanks then "KP  17" as "KP\0\017".
// (7) Every batch of writes (a change from its mark to its header, a whole rewrite) is counted
//     in the machine's shared write count of the file (oslock.h) from before its first write
//     to after its last: readers of this machine that hold no lock trust their cached pages
//     only while that count stands still, and readers elsewhere look at the mark and counter.
#pragma once

#include <cstdint>
#include <cstring>

namespace db::cdx {

inline constexpr uint32_t kPageSize = 512;
inline constexpr uint32_t kHeaderSize = 1024;
inline constexpr uint32_t kNone = 0xFFFFFFFFu;

// Header fields.
inline constexpr int kHdrRoot = 0;
inline constexpr int kHdrFreeList = 4;
inline constexpr int kHdrCounter = 8;
inline constexpr int kHdrKeyLength = 12;
inline constexpr int kHdrOptions = 14;
inline constexpr int kHdrSignature = 15;
inline constexpr int kHdrChanging = 16;
// Values of the "being changed" mark: 0 none; kMarkChanging while a change is written (left
// by a writer that died in it); kMarkRefused left by a live writer whose change the system
// refused (a full disk), so that the rebuild is told as what it is, not as damage;
// kMarkRolledBack put in place of kMarkChanging by the rollback of the dead writer's unit once
// it put the unit's rows back in the table (under the exclusive index lock), so that the
// rebuild is the rollback's, not told as damage. Behind kMarkRefused and kMarkRolledBack the
// rows are whole and every key they lack was left out under the index lock.
inline constexpr uint32_t kMarkChanging = 1;
inline constexpr uint32_t kMarkRefused = 2;
inline constexpr uint32_t kMarkRolledBack = 3;
inline constexpr int kHdrKeyType = 20;
inline constexpr int kHdrDescending = 502;
inline constexpr int kHdrPoolLength = 504;
inline constexpr int kHdrForLength = 506;
inline constexpr int kHdrKeyExprLength = 510;
inline constexpr int kHdrPool = 512;
inline constexpr int kPoolSize = 512;

inline constexpr uint8_t kOptUnique = 0x01;
inline constexpr uint8_t kOptFor = 0x08;
inline constexpr uint8_t kOptCompact = 0x20;
inline constexpr uint8_t kOptCompound = 0x40;

inline constexpr int kTagNameLength = 10;
inline constexpr int kMaxKeyLength = 240;

// Page fields.
inline constexpr int kPgAttr = 0;
inline constexpr int kPgCount = 2;
inline constexpr int kPgLeft = 4;
inline constexpr int kPgRight = 8;
inline constexpr int kPgInteriorData = 12;
inline constexpr int kInteriorDataSize = 500;
inline constexpr int kPgFree = 12;
inline constexpr int kPgRecMask = 14;
inline constexpr int kPgDupMask = 18;
inline constexpr int kPgTrailMask = 19;
inline constexpr int kPgRecBits = 20;
inline constexpr int kPgDupBits = 21;
inline constexpr int kPgTrailBits = 22;
inline constexpr int kPgEntryBytes = 23;
inline constexpr int kPgLeafData = 24;
inline constexpr int kLeafDataSize = 488;

inline constexpr uint16_t kAttrRoot = 1;
inline constexpr uint16_t kAttrLeaf = 2;

// The byte range of the index lock: shared while reading, exclusive while changing. Far
// beyond any page, so it never covers data another tool might lock.
inline constexpr uint64_t kLockOffset = 0x7FFFFFFE;
inline constexpr uint64_t kLockLength = 1;

inline uint32_t get_le(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
inline void put_le(uint8_t* p, uint32_t v, int n) {
  for (int i = 0; i < n; ++i, v >>= 8) p[i] = static_cast<uint8_t>(v);
}
inline uint32_t get_be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
inline void put_be32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

}  // namespace db::cdx

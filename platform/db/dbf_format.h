// platform/db/dbf_format.h: the byte layout of a table file (.dbf) and its memo file (.dbt),
// and the invariants the writers keep. Private to dbf.cpp and dbt.cpp (and their tests).
// Not here: the lock offsets (locks.h), index files (cdx_format.h).
//
// Table file (dBASE III layout, as FoxPro and the usual dBASE tools read it):
//   offset  size  meaning
//   0       1     version: 0x03 without memo fields, 0x83 with a .dbt memo file
//   1       3     date of last update: year - 1900, month, day
//   4       4     record count, little endian
//   8       2     header length = 32 + 32 * fields + 1 (a foreign table may have more)
//   10      2     record length = 1 (deleted flag) + the sum of the field widths
//   12      17    reserved, zero
//   29      1     language driver: 0x64 = code page 852 (character fields hold CP852 bytes)
//   30      2     reserved, zero
//   32      32*n  field descriptors:
//                   0  11  name, upper case, NUL padded
//                   11 1   type C N F D L M
//                   12 4   reserved (zero when written here)
//                   16 1   width
//                   17 1   decimals
//                   18 14  reserved, zero
//   32+32n  1     0x0D ends the descriptors
//   header length ...     records: deleted flag (' ' live, '*' deleted), then the fields
//   after the last record 0x1A (end-of-file mark)
// Field storage: C blank-padded bytes; N/F right-aligned text, blanks = 0; D "YYYYMMDD",
// blanks = empty date; L 'T'/'F' ('?' or blank unset); M the memo's first block number as
// right-aligned text in 10 bytes, blanks = no memo.
//
// Memo file (dBASE III .dbt; python3-dbf and dbfread both read it, so the dBASE IV variant
// with block headers is not needed):
//   block size 512; block 0 is the header: bytes 0..3 the next free block (little endian),
//   byte 16 the version 0x03, the rest zero.
//   a memo starts at a block boundary: its bytes, then 0x1A 0x1A, then zero padding to the
//   next block boundary. Readers stop at the first 0x1A, so a memo never holds 0x1A.
//   memo lock: one exclusive byte at kMemoLockOffset of the .dbt, held while blocks are
//   appended and the header's next free block raised.
//
// Invariants:
//   (1) the header's record count never exceeds the records on disk: append writes the
//       row and the 0x1A mark first, the count after, both under the append lock; a crash
//       in between leaves the row invisible and the next append writes over it. Readers
//       that read up to the 0x1A mark would still count that row, so the next open for
//       writing puts the mark right after the counted rows (under the append lock);
//   (2) a record is written with one positioned write, only under its record lock, the
//       table lock or an exclusive open; the new row of an append under its record lock;
//       the one exception is the rollback of a unit (unit.h), which puts back rows of a dead
//       process (or of its own failed unit) under the row's byte lock alone, and cuts rows
//       off the end only under the append lock when no other handle has the table open;
//   (3) a memo's blocks are written before the record points at them, and never rewritten:
//       a changed memo gets new blocks, so a reader holding the old pointer reads the old
//       text whole;
//   (4) the next free block in the memo header is raised only after the blocks are
//       written, under the memo lock;
//   (5) nothing is written while a file is found damaged;
//   (6) a reader holding no lock never sees half of a rewritten row: each rewrite is counted
//       begun and ended in memory shared by the machine's processes (oslock.h) and holds
//       an exclusive lock on the row's own bytes while it writes. A reader reads when no
//       write is under way and keeps what it read when none began meanwhile, which costs
//       no system call more than the read; when writes keep coming (or a writer died
//       between its two counts) it reads under a shared lock on the bytes instead, and a
//       count that only dead writers left uneven is put right. A walk's window of rows
//       (Dbf::read_record_in_walk) is read the same way and used only while no write began
//       since; rows cut off the end drop it. Other
//       dBASE programs' reads are not blocked (the locks are advisory); their writes, made
//       without either, are outside this promise;
//   (7) an append is counted in the same count once the header counts the new row (begun
//       and ended at once: no reader can meet half of it), so that a reader that keeps what
//       it found by rows read earlier (lookup_cache.h) learns of every change this machine's
//       processes make to the table's rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/locks.h"

namespace db::fmt {

inline constexpr int kHeaderSize = 32;
inline constexpr int kDescriptorSize = 32;
inline constexpr uint8_t kVersionPlain = 0x03;
inline constexpr uint8_t kVersionMemo = 0x83;
inline constexpr int kOffDate = 1;
inline constexpr int kOffCount = 4;
inline constexpr int kOffHeaderLen = 8;
inline constexpr int kOffRecordLen = 10;
inline constexpr int kOffLanguage = 29;
inline constexpr uint8_t kLanguageCp852 = 0x64;
inline constexpr int kDescName = 0;
inline constexpr int kDescNameLen = 11;
inline constexpr int kDescType = 11;
inline constexpr int kDescWidth = 16;
inline constexpr int kDescDecimals = 17;
inline constexpr uint8_t kDescriptorEnd = 0x0D;
inline constexpr uint8_t kEofMark = 0x1A;
inline constexpr int kMaxFields = 255;
inline constexpr int kMemoPointerWidth = 10;

inline constexpr uint32_t kMemoBlock = 512;
inline constexpr int kMemoOffNextFree = 0;
inline constexpr int kMemoOffVersion = 16;
inline constexpr uint8_t kMemoVersion = 0x03;
inline constexpr uint8_t kMemoEnd = 0x1A;
inline constexpr uint64_t kMemoLockOffset = kLockBase;

// Bytes of a damaged file as they may appear in a message: control bytes become '?'.
inline std::string printable(std::string_view bytes) {
  std::string s(bytes);
  for (char& c : s) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return s;
}

inline uint32_t get_u32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline uint16_t get_u16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline void put_u32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}
inline void put_u16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace db::fmt

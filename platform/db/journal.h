// platform/db/journal.h: the bytes of a unit's undo journal, private to unit.cpp (and its
// tests). Not here: when entries are written and what the rollback does with them (unit.h).
//
// Journal file ~UNIT<pid>-<n>.JNL in the data directory (the name the program's table lists
// never match):
//   offset  size  meaning
//   0       8     magic "DLMUNDO1"
//   8       4     version 1, little endian
//   12      4     the owner's process number
//   16      4     the generation of the unit under way (raised when a unit ends)
//   20      ...   entries, each: 4 payload length, 8 FNV-1a hash of the payload, payload
// Payload: 4 generation, 1 kind (1 before-image, 2 a version the unit wrote, 3 a row the unit
// appended, 4 memo blocks the unit wrote, 5 whose change the unit is: no name, record 0 and
// the owner's name as the bytes; read, no longer written: the owner's name now stands in a
// file beside the journal, since a program that meets a kind it does not know reads no
// further), 2 name length, the table's name
// relative to the journal's directory (an absolute path for a table elsewhere), 4 record number,
// then the row's bytes; for memo blocks the first block in place of the record number and, as the
// bytes, the block after the last (4 bytes). Invariants:
//   (1) entries are only added at the end; an entry is whole when its hash agrees, and the
//       first one that does not (the owner died while writing it) ends the journal: the
//       data write it announced never happened;
//   (2) only entries of the header's generation belong to the unit under way: a unit ends by
//       raising the generation, and the next one writes over the old entries from the start,
//       so that its sync never has to carry a new file size;
//   (3) the owner holds an exclusive lock on byte 0 for as long as it lives; the file is never
//       erased while the owner lives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace db::journal {

inline constexpr size_t kHeaderSize = 20;
inline constexpr uint64_t kOffGeneration = 16;
inline constexpr const char* kPrefix = "~UNIT";
inline constexpr const char* kSuffix = ".JNL";

enum class Kind : uint8_t { Before = 1, Version = 2, Appended = 3, Memo = 4, Owner = 5 };

struct Entry {
  Kind kind = Kind::Before;
  std::string table;
  uint32_t recno = 0;
  std::string bytes;
};

std::string header(uint32_t pid, uint32_t generation);
std::string generation_bytes(uint32_t generation);
// The owner's process number, 0 when the bytes are no journal header.
uint32_t owner(std::string_view file);
uint32_t generation(std::string_view file);
void encode(std::string& out, uint32_t generation, Kind kind, std::string_view table,
            uint32_t recno, std::string_view bytes);
// The whole entries of the header's generation after the header, up to the first torn,
// damaged or older one.
std::vector<Entry> decode(std::string_view file);

}  // namespace db::journal

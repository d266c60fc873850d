// platform/db/journal.cpp: encoding and decoding the undo journal's header and entries.
#include "platform/db/journal.h"

#include <cstring>

namespace db::journal {

namespace {

constexpr char kMagic[8] = {'D', 'L', 'M', 'U', 'N', 'D', 'O', '1'};
constexpr uint32_t kVersion = 1;
constexpr size_t kEntryHead = 12;  // payload length and hash
constexpr size_t kFixedPayload = 4 + 1 + 2 + 4;

uint64_t fnv1a(std::string_view s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

void put(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint64_t get(std::string_view in, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i)
    v |= uint64_t{static_cast<unsigned char>(in[at + static_cast<size_t>(i)])} << (8 * i);
  return v;
}

}  // namespace

std::string header(uint32_t pid, uint32_t generation) {
  std::string h(kMagic, sizeof kMagic);
  put(h, kVersion, 4);
  put(h, pid, 4);
  put(h, generation, 4);
  return h;
}

std::string generation_bytes(uint32_t generation) {
  std::string g;
  put(g, generation, 4);
  return g;
}

uint32_t generation(std::string_view file) {
  return owner(file) == 0 ? 0 : static_cast<uint32_t>(get(file, kOffGeneration, 4));
}

uint32_t owner(std::string_view file) {
  if (file.size() < kHeaderSize || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0 ||
      get(file, 8, 4) != kVersion)
    return 0;
  return static_cast<uint32_t>(get(file, 12, 4));
}

void encode(std::string& out, uint32_t generation, Kind kind, std::string_view table,
            uint32_t recno, std::string_view bytes) {
  std::string payload;
  payload.reserve(kFixedPayload + table.size() + bytes.size());
  put(payload, generation, 4);
  payload += static_cast<char>(kind);
  put(payload, table.size(), 2);
  payload += table;
  put(payload, recno, 4);
  payload += bytes;
  put(out, payload.size(), 4);
  put(out, fnv1a(payload), 8);
  out += payload;
}

std::vector<Entry> decode(std::string_view file) {
  std::vector<Entry> out;
  if (owner(file) == 0) return out;
  const uint64_t current = generation(file);
  size_t at = kHeaderSize;
  // Stops once fewer than 12 bytes remain for a length and a hash. `at` never passes
  // `file.size()`, since each step adds only a length already checked against what remains, so the
  // subtraction cannot wrap.
  while (file.size() - at >= kEntryHead) {
    const uint64_t len = get(file, at, 4);
    // The length is checked against what remains before the payload is sliced. A length under 11
    // cannot hold the fixed fields.
    if (len < kFixedPayload || len > file.size() - at - kEntryHead) break;
    const std::string_view p = file.substr(at + kEntryHead, len);
    // A torn write (hash mismatch) or an entry left from an older generation ends the journal
    // here. Entries after it are never read.
    if (fnv1a(p) != get(file, at + 4, 8) || get(p, 0, 4) != current) break;
    const uint8_t kind = static_cast<uint8_t>(p[4]);
    const size_t name = get(p, 5, 2);
    // The payload needs room for its name and record number. With a name of 3 bytes that is 7 + 3
    // + 4 = 14 bytes. The rest is the row's bytes, which may be empty.
    if (kind < 1 || kind > 5 || 7 + name + 4 > p.size()) break;
    Entry e;
    e.kind = static_cast<Kind>(kind);
    e.table = std::string(p.substr(7, name));
    e.recno = static_cast<uint32_t>(get(p, 7 + name, 4));
    e.bytes = std::string(p.substr(7 + name + 4));
    out.push_back(std::move(e));
    // Skips the 12-byte head and the payload to the next entry.
    at += kEntryHead + len;
  }
  return out;
}

}  // namespace db::journal

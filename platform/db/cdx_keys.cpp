// platform/db/cdx_keys.cpp: key bytes of character, numeric and date keys, tag definitions.
#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <set>

#include "platform/db/cdx_impl.h"

namespace db {

// Cuts the text to key_length bytes and fills any shortfall with blanks, so "AB" at length 4
// becomes "AB  ". A negative length gives an empty key.
std::string char_key(std::string_view text, int key_length) {
  std::string k(text.substr(0, static_cast<size_t>(std::max(key_length, 0))));
  k.resize(static_cast<size_t>(std::max(key_length, 0)), ' ');
  return k;
}

namespace {

// The double's bytes, big-endian, with the sign bit set for positive numbers and every bit
// inverted for negative ones: byte order is then number order.
std::string double_key(double d) {
  if (d == 0) d = 0;  // -0 and +0 are one key
  uint64_t bits = std::bit_cast<uint64_t>(d);
  // For positive numbers only the sign bit is set, and for negative ones every bit is flipped. For
  // example, 1.0 (0x3FF0…) becomes 0xBFF0…, while -1.0 (0xBFF0…) becomes 0x400F…FF. So every
  // negative key sorts below every positive one, and a larger magnitude sorts lower among
  // negatives.
  bits = (bits >> 63) ? ~bits : bits | (uint64_t{1} << 63);
  std::string k(8, '\0');
  // The most significant byte goes first, so memcmp order is number order.
  for (int i = 7; i >= 0; --i, bits >>= 8) k[i] = static_cast<char>(bits & 0xFF);
  return k;
}

// Day 1 of the runtime (1 January of year 1) is Julian day 1721426.
constexpr double kJulianOffset = 1721425;

}  // namespace

std::string numeric_key(const rt::Decimal& value) {
  // Through the decimal text so that the double is the nearest one, as any reader computes.
  return double_key(std::strtod(value.to_string().c_str(), nullptr));
}

std::string date_key(rt::Date date) {
  // An empty date takes the key of 0.0.
  return double_key(date.empty() ? 0.0 : date.days() + kJulianOffset);
}

// Undoes double_key. A key whose length is not 8 reads as 0.
double numeric_key_value(std::string_view key8) {
  if (key8.size() != 8) return 0;
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | static_cast<uint8_t>(key8[i]);
  // If the high bit is set, the number was positive and only that bit was added. Otherwise every
  // bit was inverted, so it is inverted back.
  bits = (bits >> 63) ? bits & ~(uint64_t{1} << 63) : ~bits;
  return std::bit_cast<double>(bits);
}

TagDef TagDef::placeholder(int order_number) {
  TagDef d;
  d.name = "NONE" + std::to_string(order_number);
  d.key_text = "\" \"";
  d.for_text = ".F.";
  d.key_length = 1;
  return d;
}

// This is the byte that trailing-padding counts stand for in leaves, and that decoding refills.
char cdx_pad(KeyType t) {
  return t == KeyType::Character ? ' ' : '\0';
}

// Throws invalid_argument for the first bad definition, naming its tag.
void cdx_check_defs(const std::vector<TagDef>& defs) {
  std::set<std::string> names;
  for (const TagDef& d : defs) {
    auto bad = [&](const std::string& why) {
      throw std::invalid_argument("tag " + d.name + ": " + why);
    };
    if (d.name.empty() || d.name.size() > cdx::kTagNameLength) bad("name of 1 to 10 characters");
    for (char c : d.name)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
        bad("name has a bad character");
    std::string u = d.name;
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Names are compared upper-cased, so "abc" and "ABC" clash.
    if (!names.insert(u).second) bad("name given twice");
    if (d.type == KeyType::Character && (d.key_length < 1 || d.key_length > cdx::kMaxKeyLength))
      bad("character key length 1..240");
    if (d.type != KeyType::Character && d.key_length != 8) bad("numeric and date keys are 8 bytes");
    // The 2 covers the NUL after each expression in the pool.
    if (d.key_text.size() + d.for_text.size() + 2 > cdx::kPoolSize) bad("expressions too long");
    if (d.key_text.find('\0') != std::string::npos || d.for_text.find('\0') != std::string::npos)
      bad("expression holds a NUL byte");
  }
}

// Sorts a permutation of indexes, so key bytes move only once, into `out`, and the sort is skipped
// when the entries are already in order. An exact (key, recno) repeat is always dropped. With
// `unique`, only the first entry of each key survives, which after sorting is the one with the
// lowest recno. For example, A/5, A/3, B/1 become A/3, B/1.
void cdx_sort_entries(CdxEntries& e, bool unique) {
  const int kl = e.key_len;
  auto less = [&](size_t a, size_t b) {
    int c = std::memcmp(e.key(a), e.key(b), kl);
    return c != 0 ? c < 0 : e.recnos[a] < e.recnos[b];
  };
  std::vector<size_t> idx(e.size());
  std::iota(idx.begin(), idx.end(), size_t{0});
  if (!std::is_sorted(idx.begin(), idx.end(), less)) std::sort(idx.begin(), idx.end(), less);
  CdxEntries out;
  out.key_len = kl;
  out.keys.reserve(e.keys.size());
  out.recnos.reserve(e.size());
  for (size_t k = 0; k < idx.size(); ++k) {
    size_t i = idx[k];
    if (!out.recnos.empty()) {
      const char* prev = out.keys.data() + out.keys.size() - kl;
      bool same_key = std::memcmp(prev, e.key(i), kl) == 0;
      if (same_key && (unique || out.recnos.back() == e.recnos[i])) continue;
    }
    out.keys.append(e.key(i), kl);
    out.recnos.push_back(e.recnos[i]);
  }
  e = std::move(out);
}

}  // namespace db

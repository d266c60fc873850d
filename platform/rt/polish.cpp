// platform/rt/polish.cpp: Polish letters: _P, the collation key _PL, the letter sets of
// DAJ_POL and _RT, case with Polish letters, UTF-8 input.
//
// The collation key is one byte per byte, so _PL(a + b) == _PL(a) + _PL(b) and a key
// prefix stays a prefix. Each Polish letter becomes its base letter (Ą -> A, ł -> l,
// Ź and Ż -> Z ...); every other byte keeps its value. Keys keep fixed widths, and the
// codes at the front of a key (enterprise, branch, the direction letters "s"/"z", the
// register kind "k"/"b") are the same in plain and in collation form, so a scope written
// with the plain prefix bounds exactly the rows of an order keyed in collation form, as the
// reports and the statement lists rely on. Polish words sort among the words of their base
// letter; a word and its form without diacritics compare equal at that position, and the
// order of such rows is the order of their record numbers.
#include <array>

#include "platform/rt/codepage.h"
#include "platform/rt/text.h"

namespace rt {

namespace {

// The 18 letters in code page 852, order Ą Ć Ę Ł Ń Ó Ś Ź Ż ą ć ę ł ń ó ś ź ż.
constexpr unsigned char kCp852[18] = {0xA4, 0x8F, 0xA8, 0x9D, 0xE3, 0xE0, 0x97, 0x8D, 0xBD,
                                      0xA5, 0x86, 0xA9, 0x88, 0xE4, 0xA2, 0x98, 0xAB, 0xBE};
constexpr unsigned char kMazovia[18] = {0x8F, 0x95, 0x90, 0x9C, 0xA5, 0xA3, 0x98, 0xA0, 0xA1,
                                        0x86, 0x8D, 0x91, 0x92, 0xA4, 0xA2, 0x9E, 0xA6, 0xA7};
constexpr unsigned char kCp1250[18] = {0xA5, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0x8F, 0xAF,
                                       0xB9, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0x9C, 0x9F, 0xBF};
constexpr unsigned char kIso8859_2[18] = {0xA1, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0xA6, 0xAC, 0xAF,
                                          0xB1, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0xB6, 0xBC, 0xBF};
constexpr char kBase[19] = "ACELNOSZZacelnoszz";
// The base letter written before the backtick for each of the 18 letters in stored texts:
// "x`" is Ż and "z`" is Ź.
constexpr char kStoredBase[19] = "ACELNOSZXacelnoszx";

struct Tables {
  std::array<unsigned char, 256> from_pair{};  // base letter -> cp852 letter (0: none)
  std::array<unsigned char, 256> collate{};
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};

  Tables() {
    for (int i = 0; i < 18; ++i) from_pair[static_cast<unsigned char>(kStoredBase[i])] = kCp852[i];
    for (int b = 0; b < 256; ++b) upper[b] = lower[b] = static_cast<unsigned char>(b);
    for (int b = 'a'; b <= 'z'; ++b) {
      upper[b] = static_cast<unsigned char>(b - 32);
      lower[b - 32] = static_cast<unsigned char>(b);
    }
    for (int i = 0; i < 9; ++i) {
      upper[kCp852[9 + i]] = kCp852[i];
      lower[kCp852[i]] = kCp852[9 + i];
    }
    build_collation();
  }

  void build_collation() {
    for (int b = 0; b < 256; ++b) collate[b] = static_cast<unsigned char>(b);
    for (int i = 0; i < 18; ++i) collate[kCp852[i]] = static_cast<unsigned char>(kBase[i]);
  }
};

const Tables& tables() {
  static const Tables t;
  return t;
}

std::string map_bytes(std::string_view t, const std::array<unsigned char, 256>& m) {
  std::string out(t);
  for (char& c : out) c = static_cast<char>(m[static_cast<unsigned char>(c)]);
  return out;
}

std::string letters_of(const unsigned char (&set)[18]) {
  return std::string(reinterpret_cast<const char*>(set), 18);
}

}  // namespace

std::string _P(std::string_view stored) {
  const auto& pair = tables().from_pair;
  std::string out;
  out.reserve(stored.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    unsigned char letter = pair[static_cast<unsigned char>(stored[i])];
    if (letter && i + 1 < stored.size() && stored[i + 1] == '`') {
      out += static_cast<char>(letter);
      ++i;
    } else {
      out += stored[i];
    }
  }
  return out;
}

int display_len(std::string_view stored) {
  const auto& pair = tables().from_pair;
  int n = 0;
  for (size_t i = 0; i < stored.size(); ++i) {
    if (pair[static_cast<unsigned char>(stored[i])] && i + 1 < stored.size() &&
        stored[i + 1] == '`')
      ++i;
    ++n;
  }
  return n;
}

std::string _PL(std::string_view text) {
  return map_bytes(text, tables().collate);
}

std::string _RT(std::string_view text, std::string_view from18, std::string_view to18) {
  std::array<unsigned char, 256> m;
  for (int b = 0; b < 256; ++b) m[b] = static_cast<unsigned char>(b);
  std::array<bool, 256> seen{};
  size_t n = std::min(from18.size(), to18.size());
  // A byte listed twice in `from` takes its first partner, so a plain set read as a source
  // maps Z to the letter of the first Z.
  for (size_t i = 0; i < n; ++i) {
    unsigned char f = static_cast<unsigned char>(from18[i]);
    if (seen[f]) continue;
    seen[f] = true;
    m[f] = static_cast<unsigned char>(to18[i]);
  }
  return map_bytes(text, m);
}

std::string DAJ_POL(int n) {
  switch (n) {
    case 1:
      return letters_of(kMazovia);
    case 2:
      return letters_of(kCp852);
    case 3:
      return letters_of(kCp1250);
    case 4:
      return kBase;
    case 5:
      return letters_of(kIso8859_2);
    // An unknown set number is read as the program's own code page, so that converting
    // with it changes nothing rather than stripping the letters.
    default:
      return letters_of(kCp852);
  }
}

std::string UTF82STD(std::string_view utf8) {
  return utf8_to_cp852(utf8, '?');
}

std::string _UPPER(std::string_view t) {
  return map_bytes(t, tables().upper);
}
std::string _LOWER(std::string_view t) {
  return map_bytes(t, tables().lower);
}

std::string UPPER(std::string_view t) {
  std::string out(t);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string LOWER(std::string_view t) {
  std::string out(t);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

}  // namespace rt

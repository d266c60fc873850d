// platform/print/render.cpp: the stream as the screen and UTF-8 readers see it, and the
// line conversions (clean_line, PRZEKODUJ).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/print/device.h"
#include "platform/print/print.h"
#include "platform/rt/codepage.h"

namespace print {
namespace {

// Length of the layer's control text starting at p (an ESC), 0 when it is none.
size_t control_len(std::string_view s, size_t p) {
  std::string_view rest = s.substr(p);
  for (std::string_view c : {kBoldOn, kBoldOff, kUnderlineOn, kUnderlineOff})
    if (rest.substr(0, c.size()) == c) return c.size();
  return 0;
}

bool valid_utf8_with_non_ascii(std::string_view s) {
  bool non_ascii = false;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || (n == 2 && c < 0xC2) || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    non_ascii = true;
    i += n;
  }
  return non_ascii;
}

// Where the next byte below 32 or equal to 127 lies from `i` on (the size when there is none),
// looked for eight bytes at a time: a report's lines seldom hold one. A word holds such a
// byte exactly when one of the two tests below is not zero.
size_t next_control(std::string_view s, size_t i) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, sizeof w);
    const uint64_t below_32 = (w - kOnes * 32) & ~w & kHighs;
    const uint64_t x = w ^ (kOnes * 127);
    const uint64_t is_127 = (x - kOnes) & ~x & kHighs;
    if ((below_32 | is_127) != 0) break;
  }
  for (; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 32 || c == 127) return i;
  }
  return s.size();
}

}  // namespace

std::string clean_line(std::string_view line) {
  std::string out;
  append_clean_line(out, line);
  return out;
}

void append_clean_line(std::string& out, std::string_view line) {
  size_t run = 0;  // start of the printable run not yet copied
  for (size_t i = next_control(line, 0); i < line.size(); i = next_control(line, i + 1)) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    out.append(line.substr(run, i - run));
    size_t n = c == 0x1b ? control_len(line, i) : 0;
    if (n) {
      out.append(line.substr(i, n));
      i += n - 1;
    } else {
      out += ' ';
    }
    run = i + 1;
  }
  out.append(line.substr(run));
}

std::string PRZEKODUJ(std::string_view line) {
  std::string out =
      valid_utf8_with_non_ascii(line) ? rt::utf8_to_cp852(line, '?') : std::string(line);
  for (char& ch : out) {
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c < 32 && c != '\t') || c == 127) ch = ' ';
  }
  return out;
}

std::string render_preview(std::string_view stream) {
  std::string out;
  out.reserve(stream.size() + stream.size() / 16);
  int page = 1;
  for (size_t i = 0; i < stream.size(); ++i) {
    char c = stream[i];
    if (c == '\x1b') {
      size_t n = control_len(stream, i);
      if (n) i += n - 1;
      continue;
    }
    if (c != '\f') {
      out += c;
      continue;
    }
    ++page;
    if (i + 1 == stream.size()) break;  // the last page's feed: nothing follows
    std::string label = " Strona " + std::to_string(page) + " ";
    out += std::string(10, '\xC4') + label + std::string(60 - label.size(), '\xC4') + "\r\n";
  }
  return out;
}

std::string render_cp852_file(std::string_view stream) {
  std::string out;
  out.reserve(stream.size());
  // Runs between escapes are copied whole: a long printout has few control texts.
  size_t i = 0;
  while (i < stream.size()) {
    const size_t esc = std::min(stream.find('\x1b', i), stream.size());
    out.append(stream.substr(i, esc - i));
    if (esc == stream.size()) break;
    const size_t n = control_len(stream, esc);
    if (n == 0) out += stream[esc];
    i = esc + (n ? n : 1);
  }
  return out;
}

std::string render_utf8(std::string_view stream, bool keep_feeds, bool printer) {
  std::string out;
  std::string plain;
  plain.reserve(stream.size());
  for (size_t i = 0; i < stream.size(); ++i) {
    char c = stream[i];
    if (c == '\x1b') {
      size_t n = control_len(stream, i);
      // A control text is ASCII: it goes to the printer as it stands, between the
      // converted runs of text.
      if (printer && n) {
        out += rt::cp852_to_utf8(plain);
        plain.clear();
        out.append(stream.substr(i, n));
      }
      if (n) i += n - 1;
      continue;
    }
    if (c == '\r') continue;
    if (c == '\f' && !keep_feeds) continue;
    plain += c;
  }
  return out + rt::cp852_to_utf8(plain);
}

}  // namespace print

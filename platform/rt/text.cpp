// platform/rt/text.cpp: the runtime's plain text functions: trimming, substrings, padding,
// tokens and line wrapping. Positions are 1-based as in the language.
#include "platform/rt/text.h"

#include <algorithm>

namespace rt {

namespace {

// Zero or a negative count becomes 0, so LEFT("abc", -2), PADR("abc", -1) and SPACE(-5) all give
// "".
size_t clamp_count(int n) {
  return n > 0 ? static_cast<size_t>(n) : 0;
}

// Start offsets of the tokens of `text` split at every occurrence of `sep` (scanned left
// to right, occurrences do not overlap), and the offset where each ends.
struct Token {
  // start is the first byte of the token and end is one past its last byte, both 0-based offsets
  // into the text.
  size_t start, end;
};

// Empty text gives no tokens, so NUMTOKEN is 0. An empty separator gives the whole text as one
// token. Empty tokens are kept: "a,,b" with "," yields {0,1},{2,2},{3,4}, and "a," yields
// {0,1},{2,2}, ending on an empty token.
std::vector<Token> split_tokens(std::string_view text, std::string_view sep) {
  std::vector<Token> out;
  if (text.empty()) return out;
  if (sep.empty()) {
    out.push_back({0, text.size()});
    return out;
  }
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      out.push_back({start, text.size()});
      return out;
    }
    out.push_back({start, at});
    // The scan resumes past the whole separator, so occurrences never overlap. For "aaa" split at
    // "aa", one match is found at 0 and the tokens are {0,0},{2,3}.
    start = at + sep.size();
  }
}

}  // namespace

// Only the blank byte is removed; tabs and line breaks stay.
std::string TRIM(std::string_view t) {
  size_t n = t.size();
  while (n > 0 && t[n - 1] == ' ') --n;
  return std::string(t.substr(0, n));
}

std::string LTRIM(std::string_view t) {
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  return std::string(t.substr(i));
}

std::string ALLTRIM(std::string_view t) {
  return LTRIM(TRIM(t));
}

// Works in int64_t so that len + s cannot overflow. For "hello", start -2 gives s = 5 - 2 + 1 = 4,
// so the result is "lo". A start of 0 is raised to 1, and a start past the end gives "". A count
// of 0 gives "", a negative count runs to the end, and a larger count is cut to what remains.
std::string SUBSTR(std::string_view t, int start, int count) {
  int64_t len = static_cast<int64_t>(t.size());
  int64_t s = start;
  if (s < 0) s = len + s + 1;  // -1 is the last character
  if (s < 1) s = 1;
  if (s > len) return "";
  int64_t avail = len - s + 1;
  int64_t n = count < 0 ? avail : std::min<int64_t>(count, avail);
  return std::string(t.substr(static_cast<size_t>(s - 1), static_cast<size_t>(n)));
}

std::string LEFT(std::string_view t, int n) {
  return std::string(t.substr(0, clamp_count(n)));
}

std::string RIGHT(std::string_view t, int n) {
  // k is clamped to the size so that t.size() - k never wraps around.
  size_t k = std::min(clamp_count(n), t.size());
  return std::string(t.substr(t.size() - k));
}

// Text longer than the width is cut to its left part; shorter text is filled on the right.
std::string PADR(std::string_view t, int n, char fill) {
  size_t w = clamp_count(n);
  std::string out(t.substr(0, w));
  out.resize(w, fill);
  return out;
}

std::string PADL(std::string_view t, int n, char fill) {
  size_t w = clamp_count(n);
  // Longer text keeps its left part here too, so PADL cuts like PADR.
  if (t.size() >= w) return std::string(t.substr(0, w));
  return std::string(w - t.size(), fill) + std::string(t);
}

std::string PADC(std::string_view t, int n, char fill) {
  size_t w = clamp_count(n);
  if (t.size() >= w) return std::string(t.substr(0, w));
  // An odd surplus puts the extra fill on the right: "ab" at width 5 has 1 fill byte on the left
  // and 2 on the right, giving " ab  ".
  size_t left = (w - t.size()) / 2;
  return std::string(left, fill) + std::string(t) + std::string(w - t.size() - left, fill);
}

std::string REPLICATE(std::string_view t, int n) {
  std::string out;
  out.reserve(t.size() * clamp_count(n));
  // For n of 0 or less the loop never runs and the result is "".
  for (int i = 0; i < n; ++i) out += t;
  return out;
}

std::string SPACE(int n) {
  return std::string(clamp_count(n), ' ');
}

int AT(std::string_view needle, std::string_view hay) {
  // An empty needle answers 0, never 1.
  if (needle.empty()) return 0;
  size_t p = hay.find(needle);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string TOKEN(std::string_view text, std::string_view sep, int n) {
  auto tokens = split_tokens(text, sep);
  // An n below 1 or past the last token gives "".
  if (n < 1 || static_cast<size_t>(n) > tokens.size()) return "";
  const Token& t = tokens[static_cast<size_t>(n) - 1];
  return std::string(text.substr(t.start, t.end - t.start));
}

int NUMTOKEN(std::string_view text, std::string_view sep) {
  return static_cast<int>(split_tokens(text, sep).size());
}

int ATTOKEN(std::string_view text, std::string_view sep, int n) {
  auto tokens = split_tokens(text, sep);
  if (n < 1 || static_cast<size_t>(n) > tokens.size()) return 0;
  // Converts the token's 0-based start offset to a 1-based position.
  return static_cast<int>(tokens[static_cast<size_t>(n) - 1].start) + 1;
}

std::vector<std::string> STRING2ARRAY(std::string_view text, int width) {
  std::vector<std::string> lines;
  // A width below 1 returns the whole text as one line, line breaks included; empty text returns
  // no lines.
  if (width < 1) {
    if (!text.empty()) lines.emplace_back(text);
    return lines;
  }
  const size_t w = static_cast<size_t>(width);
  // A line break in the text ends a line wherever it stands.
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    std::string_view para = text.substr(pos, eol == std::string_view::npos ? eol : eol - pos);
    // pos moves past the '\n', so "a\n" produces only "a" with no trailing empty line.
    pos = eol == std::string_view::npos ? text.size() : eol + 1;
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    if (para.find_first_not_of(' ') == std::string_view::npos) {
      // A blank or empty paragraph becomes one empty line when a break ends it or it holds blanks,
      // so "a\n\nb" gives "a", "", "b".
      if (eol != std::string_view::npos || !para.empty()) lines.emplace_back();
      continue;
    }
    while (!para.empty()) {
      if (para.size() <= w) {
        // The last piece fits the width; TRIM drops its trailing blanks.
        lines.push_back(TRIM(para));
        break;
      }
      // Break at the last blank that leaves at most `width` characters on the line; a word
      // longer than the line is cut hard.
      size_t brk = para.substr(0, w + 1).rfind(' ');
      // The window is width+1 bytes, so a blank just past the width still counts. At width 5,
      // "hello world" breaks at 5 and gives "hello" then "world". Requiring a word before the
      // blank stops a break at offset 0, which would take nothing and loop forever. "   abcdefgh"
      // is therefore cut hard to "   ab".
      bool words_before = brk != std::string_view::npos && para.find_first_not_of(' ') < brk;
      size_t take = words_before ? brk : w;
      lines.push_back(TRIM(para.substr(0, take)));
      para.remove_prefix(take);
      while (!para.empty() && para.front() == ' ') para.remove_prefix(1);
    }
  }
  return lines;
}

}  // namespace rt

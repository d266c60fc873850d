// platform/rt/numfmt.cpp: STR, STRZERO, VAL and the rounding functions.
// Formatting by picture lives in picture.cpp.
#include "platform/rt/numfmt.h"

namespace rt {

namespace {

// Digits of |v| with exactly `dec` decimals ("1234.50"), v already rounded to dec.
std::string plain_digits(const Decimal& v, int dec) {
  std::string s = v.abs().round(dec).to_string();
  return s;
}

}  // namespace

std::string STR(const Decimal& n, int width, int dec) {
  if (dec < 0) dec = width < 0 ? (n.scale() > 0 ? n.scale() : 0) : 0;
  if (dec > Decimal::kMaxScale) dec = Decimal::kMaxScale;
  if (width < 0) width = dec > 0 ? 10 + dec + 1 : 10;
  Decimal r = n.round(dec);
  std::string body = plain_digits(r, dec);
  if (r.sign() < 0) body.insert(body.begin(), '-');
  if (static_cast<int>(body.size()) > width) return std::string(static_cast<size_t>(width), '*');
  return std::string(static_cast<size_t>(width) - body.size(), ' ') + body;
}

std::string STRZERO(const Decimal& n, int width, int dec) {
  std::string s = STR(n, width, dec);
  if (!s.empty() && s[0] == '*') return s;
  bool neg = false;
  for (char& c : s) {
    if (c == ' ') {
      c = '0';
    } else if (c == '-') {
      c = '0';
      neg = true;
    } else {
      break;
    }
  }
  if (neg) s[0] = '-';
  return s;
}

Decimal VAL(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool neg = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
  int128 units = 0;
  int scale = 0, digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    // Digits past what the mantissa can hold carry no weight in any amount.
    if (digits >= 36 || (point && scale >= Decimal::kMaxScale)) continue;
    units = units * 10 + (c - '0');
    if (units != 0 || point) ++digits;
    if (point) ++scale;
  }
  return Decimal::from_units(neg ? -units : units, scale);
}

Decimal ROUND(const Decimal& n, int places) {
  return n.round(places);
}

Decimal E_ROUND(const Decimal& n, int places) {
  return n.round(places);
}

Decimal E_INT(const Decimal& n) {
  return n.trunc(0);
}

}  // namespace rt

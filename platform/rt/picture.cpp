// platform/rt/picture.cpp: TRANSFORM: a value to text by picture.
//
// A picture is an optional function part ("@R", "@S40", "@D", "@!", "@Z", "@B"), then a
// blank and a template. For numbers the template's "9" and "#" are digit slots and "."
// the decimal point; every other character is a literal that is written where a digit
// stands somewhere to its left and blanked otherwise, so "999 999.99" gives "  1 234.50"
// and "    123.00". A minus sign takes the position right before the first digit; a value
// with no room (digits or sign) fills the whole width with "*". For texts each template
// character takes one character of the text ("!" in upper case); with "@R" the other
// characters are inserted ("@R 99-999" of "00950" is "00-950"), without it they replace
// the character at their place.
#include <algorithm>

#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"

namespace rt {

namespace {

struct Picture {
  bool r = false, date = false, upper = false, zero_blank = false, left = false;
  int scroll = 0;  // "@S<n>": the width shown
  std::string_view tmpl;
};

Picture parse(std::string_view pic) {
  Picture p;
  if (pic.empty() || pic[0] != '@') {
    p.tmpl = pic;
    return p;
  }
  size_t end = pic.find(' ');
  std::string_view fn = pic.substr(1, end == std::string_view::npos ? pic.size() - 1 : end - 1);
  p.tmpl = end == std::string_view::npos ? std::string_view{} : pic.substr(end + 1);
  for (size_t i = 0; i < fn.size(); ++i) {
    switch (fn[i]) {
      case 'R':
      case 'r':
        p.r = true;
        break;
      case 'D':
      case 'd':
      case 'E':
      case 'e':
        p.date = true;
        break;
      case '!':
        p.upper = true;
        break;
      case 'Z':
      case 'z':
        p.zero_blank = true;
        break;
      case 'B':
      case 'b':
        p.left = true;
        break;
      case 'S':
      case 's': {
        int n = 0;
        while (i + 1 < fn.size() && fn[i + 1] >= '0' && fn[i + 1] <= '9' && n < 100000)
          n = n * 10 + (fn[++i] - '0');
        p.scroll = n;
        break;
      }
      default:
        break;
    }
  }
  return p;
}

bool is_digit_slot(char c) {
  return c == '9' || c == '#';
}

std::string number_by_template(const Decimal& n, std::string_view tmpl) {
  const size_t point = tmpl.find('.');
  const size_t int_end = point == std::string_view::npos ? tmpl.size() : point;
  int int_slots = 0, dec_slots = 0;
  for (size_t i = 0; i < tmpl.size(); ++i)
    (i < int_end ? int_slots : dec_slots) += is_digit_slot(tmpl[i]) ? 1 : 0;
  const Decimal r = n.round(dec_slots);
  std::string digits = r.abs().to_string();  // "1234.50"
  size_t dot = digits.find('.');
  std::string ip = digits.substr(0, dot);
  std::string dp = dot == std::string::npos ? "" : digits.substr(dot + 1);
  if (ip == "0" && int_slots == 0) ip.clear();
  const std::string stars(tmpl.size(), '*');
  if (static_cast<int>(ip.size()) > int_slots) return stars;

  std::string out(tmpl);
  // The whole part, right to left from the point.
  size_t first = int_end;  // position of the first (leftmost) digit written
  int k = static_cast<int>(ip.size()) - 1;
  for (size_t i = int_end; i-- > 0;) {
    if (!is_digit_slot(tmpl[i])) continue;
    if (k >= 0) {
      out[i] = ip[static_cast<size_t>(k--)];
      first = i;
    } else {
      out[i] = ' ';
    }
  }
  for (size_t i = 0; i < first; ++i)
    if (!is_digit_slot(tmpl[i])) out[i] = ' ';
  // The decimals, left to right after the point.
  size_t d = 0;
  for (size_t i = int_end + 1; i < tmpl.size(); ++i)
    if (is_digit_slot(tmpl[i])) out[i] = d < dp.size() ? dp[d++] : '0';
  if (r.sign() < 0) {
    if (first == 0) return stars;
    out[first - 1] = '-';
  }
  return out;
}

std::string text_by_template(std::string_view text, std::string_view tmpl, bool r) {
  std::string out;
  out.reserve(tmpl.size());
  size_t k = 0;
  for (char t : tmpl) {
    bool slot = t == '9' || t == '#' || t == 'X' || t == 'x' || t == 'A' || t == 'a' || t == 'N' ||
                t == 'n' || t == '!' || t == 'L' || t == 'l' || t == 'Y' || t == 'y';
    if (!slot) {
      out += t;
      if (!r) ++k;  // without @R a literal stands in place of a character of the text
      continue;
    }
    char c = k < text.size() ? text[k] : ' ';
    ++k;
    out += t == '!' ? _UPPER(std::string_view(&c, 1))[0] : c;
  }
  return out;
}

std::string number_default(const Decimal& n) {
  return STR(n);
}

std::string transform_number(const Decimal& n, const Picture& p) {
  if (p.zero_blank && n.is_zero()) {
    size_t w = p.tmpl.empty() ? number_default(n).size() : p.tmpl.size();
    return std::string(w, ' ');
  }
  std::string s = p.tmpl.empty() ? number_default(n) : number_by_template(n, p.tmpl);
  if (p.left) {
    std::string t = LTRIM(s);
    s = PADR(t, static_cast<int>(s.size()));
  }
  return s;
}

std::string transform_text(std::string_view text, const Picture& p) {
  std::string s = p.tmpl.empty() ? std::string(text) : text_by_template(text, p.tmpl, p.r);
  if (p.upper) s = _UPPER(s);
  if (p.scroll > 0 && static_cast<int>(s.size()) > p.scroll)
    s.resize(static_cast<size_t>(p.scroll));
  return s;
}

}  // namespace

std::string TRANSFORM(const Value& v, std::string_view picture) {
  const Picture p = parse(picture);
  switch (v.type()) {
    case Type::Number:
      return transform_number(v.num(), p);
    case Type::Date:
      return DTOC(v.date());
    case Type::Logical: {
      bool yes_no = !p.tmpl.empty() && (p.tmpl[0] == 'Y' || p.tmpl[0] == 'y');
      return v.logical() ? (yes_no ? "Y" : "T") : (yes_no ? "N" : "F");
    }
    case Type::Char:
    case Type::Memo:
      return transform_text(v.text(), p);
    default:
      return "";
  }
}

}  // namespace rt

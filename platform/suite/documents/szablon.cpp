// platform/suite/documents/szablon.cpp: the numbering-template parser, the text builder, the reader
// of a number back from its text, and the pending number field of an entry form.
#include "platform/suite/documents/szablon.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/rt/text.h"
#include "platform/ui/get.h"

namespace suite {

namespace {

enum class Kind { Literal, Number, Year4, Year2, Month, Day, Symbol };

struct Part {
  Kind kind;
  std::string text;  // Literal
  int width = 0;     // Number: 0 for no padding
};

// Splits a template into literal runs and fields; unknown braces stay literal.
std::vector<Part> parse(std::string_view tpl) {
  std::vector<Part> parts;
  auto literal = [&](std::string_view s) {
    if (s.empty()) return;
    if (!parts.empty() && parts.back().kind == Kind::Literal)
      parts.back().text += s;
    else
      parts.push_back({Kind::Literal, std::string(s)});
  };
  size_t i = 0;
  while (i < tpl.size()) {
    if (tpl[i] != '{') {
      literal(tpl.substr(i, 1));
      ++i;
      continue;
    }
    if (i + 1 < tpl.size() && tpl[i + 1] == '{') {
      literal("{");
      i += 2;
      continue;
    }
    size_t close = tpl.find('}', i + 1);
    if (close == std::string_view::npos) {
      literal(tpl.substr(i));
      break;
    }
    std::string_view name = tpl.substr(i + 1, close - i - 1);
    if (name == "N") {
      parts.push_back({Kind::Number, {}, 0});
    } else if (name.size() == 2 && name[0] == 'N' && name[1] >= '1' && name[1] <= '9') {
      parts.push_back({Kind::Number, {}, name[1] - '0'});
    } else if (name == "RRRR") {
      parts.push_back({Kind::Year4, {}, 0});
    } else if (name == "RR") {
      parts.push_back({Kind::Year2, {}, 0});
    } else if (name == "MM") {
      parts.push_back({Kind::Month, {}, 0});
    } else if (name == "DD") {
      parts.push_back({Kind::Day, {}, 0});
    } else if (name == "S") {
      parts.push_back({Kind::Symbol, {}, 0});
    } else {
      literal(tpl.substr(i, close - i + 1));
    }
    i = close + 1;
  }
  return parts;
}

std::vector<Part> parse_trimmed(std::string_view tpl) {
  std::string t = rt::ALLTRIM(tpl);
  if (t.empty()) t = "{N}";
  return parse(t);
}

std::string two(int n) {
  return rt::PADL(std::to_string(n % 100), 2, '0');
}

std::string symbol_text(std::string_view symbol) {
  std::string s;
  for (char c : symbol)
    if (c != ' ') s += c;
  return s;
}

bool has_number(const std::vector<Part>& parts) {
  for (const auto& p : parts)
    if (p.kind == Kind::Number) return true;
  return false;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// What a text that follows a template holds in its fields (-1: no such field).
struct Fields {
  int64_t num = 0;
  int year4 = -1, year2 = -1, month = -1;
};

// Matches text[ti..] against parts[pi..]; the value of the number field, the year and the
// month go to *num.
bool match(const std::vector<Part>& parts, size_t pi, std::string_view text, size_t ti,
           const std::string& sym, Fields* num) {
  if (pi == parts.size()) return ti == text.size();
  const Part& p = parts[pi];
  auto fixed_digits = [&](size_t n) {
    if (ti + n > text.size()) return false;
    for (size_t k = 0; k < n; ++k)
      if (!is_digit(text[ti + k])) return false;
    if (!match(parts, pi + 1, text, ti + n, sym, num)) return false;
    const int v = std::stoi(std::string(text.substr(ti, n)));
    if (p.kind == Kind::Year4) num->year4 = v;
    if (p.kind == Kind::Year2) num->year2 = v;
    if (p.kind == Kind::Month) num->month = v;
    return true;
  };
  switch (p.kind) {
    case Kind::Literal:
      return text.substr(ti, p.text.size()) == p.text &&
             match(parts, pi + 1, text, ti + p.text.size(), sym, num);
    case Kind::Symbol:
      return text.substr(ti, sym.size()) == sym &&
             match(parts, pi + 1, text, ti + sym.size(), sym, num);
    case Kind::Year4:
      return fixed_digits(4);
    case Kind::Year2:
    case Kind::Month:
    case Kind::Day:
      return fixed_digits(2);
    case Kind::Number: {
      size_t end = ti;
      while (end < text.size() && is_digit(text[end]) && end - ti < 18) ++end;
      // Longest run first: "{N}{MM}" against "1212" is number 12 and month 12 only by
      // giving digits back.
      for (size_t e = end; e > ti; --e) {
        if (match(parts, pi + 1, text, e, sym, num)) {
          num->num = std::stoll(std::string(text.substr(ti, e - ti)));
          return true;
        }
      }
      return false;
    }
  }
  return false;
}

// The pending number field of the form being read.
struct Pending {
  bool active = false;
  std::string text;
  int64_t numer = 0;
};
Pending g_pending;

}  // namespace

bool szablon_numerowany(const Numeracja& typ) {
  return has_number(parse_trimmed(typ.szablon));
}

std::optional<std::string> szablon_tekst(const Numeracja& typ, int64_t numer, rt::Date data) {
  auto parts = parse_trimmed(typ.szablon);
  if (!has_number(parts)) return std::string();
  std::string out;
  for (const auto& p : parts) {
    switch (p.kind) {
      case Kind::Literal:
        out += p.text;
        break;
      case Kind::Number: {
        std::string n = std::to_string(numer < 0 ? 0 : numer);
        out +=
            p.width > 0 ? rt::PADL(n, std::max<int>(p.width, static_cast<int>(n.size())), '0') : n;
        break;
      }
      case Kind::Year4:
        out += rt::PADL(std::to_string(data.empty() ? 0 : data.year()), 4, '0');
        break;
      case Kind::Year2:
        out += two(data.empty() ? 0 : data.year());
        break;
      case Kind::Month:
        out += two(data.empty() ? 0 : data.month());
        break;
      case Kind::Day:
        out += two(data.empty() ? 0 : data.day());
        break;
      case Kind::Symbol:
        out += symbol_text(typ.symbol);
        break;
    }
    if (out.size() > static_cast<size_t>(kNrDowoduLen)) return std::nullopt;
  }
  return out;
}

int64_t SZABL_NUM(const Numeracja& typ, std::string_view tekst, rt::Date data) {
  std::string t = rt::ALLTRIM(tekst);
  auto parts = parse_trimmed(typ.szablon);
  Fields f;
  // A text typed off the template has no running number: a run of its digits (the year, a
  // suffix) taken for one would carry the type's series past it.
  if (!has_number(parts) || !match(parts, 0, t, 0, symbol_text(typ.symbol), &f)) return 0;
  // A number of another year (or month) belongs to that period's series, not to this one.
  if (!data.empty() &&
      ((f.year4 >= 0 && f.year4 != data.year()) || (f.year2 >= 0 && f.year2 != data.year() % 100) ||
       (f.month >= 0 && f.month != data.month())))
    return 0;
  return f.num;
}

void SZABL_GET(const Numeracja& typ, int row, int col, int64_t numer, rt::Date data, int shown) {
  g_pending.active = true;
  g_pending.numer = numer;
  g_pending.text = rt::PADR(szablon_tekst(typ, numer, data).value_or(""), kNrDowoduLen);
  ui::default_getlist().add(row, col, ui::ref(g_pending.text),
                            "@S" + std::to_string(std::clamp(shown, 1, kNrDowoduLen)), "NR_DOWODU");
}

std::string SZABL_READ(const Numeracja& typ, rt::Date data) {
  if (g_pending.active) return rt::ALLTRIM(g_pending.text);
  return szablon_tekst(typ, g_pending.numer, data).value_or("");
}

void _SZABL_NUM(int64_t numer) {
  g_pending.numer = numer;
}

void RESET_SZABL() {
  g_pending.active = false;
  g_pending.text.clear();
}

}  // namespace suite

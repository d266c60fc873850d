// platform/report/description.cpp: reading a report's description.
#include "platform/report/description.h"

#include <algorithm>
#include <cctype>

#include "platform/rt/date.h"
#include "platform/rt/expr.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"

namespace report {
namespace {

// An empty string is not all digits.
bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Trims spaces only; tabs are kept.
std::string trim_blanks(std::string_view s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return "";
  size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}

// n is 1-based into the public array T_glob; gives null when T_glob is missing or not an array, n
// is out of range, or the element is not an array.
const rt::Array* dictionary(int n) {
  const rt::Value* g = rt::find_var("T_glob");
  if (!g || !g->is_array() || n < 1 || static_cast<size_t>(n) > g->array()->size()) return nullptr;
  const rt::Value& d = (*g->array())[static_cast<size_t>(n - 1)];
  return d.is_array() ? d.array().get() : nullptr;
}

}  // namespace

// Reads level digit, letter (any case), size, an optional quoted picture, then an optional ";"
// with a pick text or "$": "1n152" gives level 1, width 15, decimals 2, and "1c6\"99-999\"" gives
// width 6 with picture 99-999.
std::optional<TypeSpec> try_parse_type_spec(std::string_view spec) {
  TypeSpec t;
  if (spec.size() < 2 || (spec[0] != '0' && spec[0] != '1')) return std::nullopt;
  t.level = spec[0] - '0';
  t.letter = static_cast<char>(std::tolower(static_cast<unsigned char>(spec[1])));
  if (std::string_view("cndlsp").find(t.letter) == std::string_view::npos) return std::nullopt;
  std::string_view rest = spec.substr(2);
  size_t end = rest.find_first_of("\";");
  std::string size = trim_blanks(rest.substr(0, end));
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  // An unclosed quote rejects the code.
  if (!rest.empty() && rest[0] == '"') {
    size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) return std::nullopt;
    t.picture = std::string(rest.substr(1, close - 1));
    rest = rest.substr(close + 1);
  }
  if (!rest.empty()) {
    // After the picture, only ";" may follow.
    if (rest[0] != ';') return std::nullopt;
    std::string pick = trim_blanks(rest.substr(1));
    if (pick == "$")
      t.currencies = true;
    else
      t.pick = pick;
  }
  if (!all_digits(size)) return std::nullopt;
  // At most six digits are converted so stoi cannot overflow: "1c1234567" gives width 123456.
  int n = std::stoi(size.substr(0, 6));
  switch (t.letter) {
    case 'c':
    case 'd':
    case 'l':
      t.width = n;
      break;
    case 'n':
      // Two digits of width and one of decimals ("n152" is 15 wide with 2 decimals).
      if (size.size() == 3) {
        t.width = std::stoi(size.substr(0, 2));
        t.decimals = size[2] - '0';
      } else {
        t.width = n;
      }
      break;
    default:  // s, p
      t.dictionary = n;
      break;
  }
  // s and p keep width 0 and take their width from the dictionary; "1c0" is rejected.
  if (t.letter != 's' && t.letter != 'p' && t.width <= 0) return std::nullopt;
  return t;
}

TypeSpec parse_type_spec(std::string_view spec) {
  std::optional<TypeSpec> t = try_parse_type_spec(spec);
  if (!t) throw DescriptionError("type code \"" + std::string(spec) + "\" is malformed");
  return *t;
}

// With three columns, "  1  0  2" gives {1,0,2}, and a slot "abc" gives 0.
std::vector<int> parse_layout(std::string_view layout, size_t columns) {
  std::vector<int> out(columns, 0);
  for (size_t k = 0; k < columns && 3 * k + 3 <= layout.size(); ++k) {
    std::string slot = trim_blanks(layout.substr(3 * k, 3));
    if (all_digits(slot)) out[k] = std::stoi(slot);
  }
  return out;
}

std::string layout_text(const std::vector<int>& positions) {
  std::string out;
  // The clamp keeps each slot at three characters: {1,-4,12} gives "  1  0 12".
  for (int p : positions) out += rt::PADL(std::to_string(std::clamp(p, 0, 999)), 3);
  return out;
}

std::vector<size_t> printed_columns(const std::vector<int>& positions) {
  std::vector<size_t> cols;
  for (size_t k = 0; k < positions.size(); ++k)
    if (positions[k] > 0) cols.push_back(k);
  // The sort is stable, so equal positions keep column order: {2,0,1,2} gives {2,0,3}.
  std::stable_sort(cols.begin(), cols.end(),
                   [&](size_t a, size_t b) { return positions[a] < positions[b]; });
  return cols;
}

std::optional<std::string> valid_extension(const rt::Value* ext) {
  if (!ext || !ext->is_text()) return std::nullopt;
  std::string e = rt::TRIM(ext->text());
  // ".abc" passes, while "abc", ".abcd" and ".ab-" do not.
  if (e.size() < 2 || e.size() > 4 || e[0] != '.') return std::nullopt;
  for (size_t i = 1; i < e.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(e[i]))) return std::nullopt;
  return e;
}

// Array elements that are not text are skipped, and a value of any other type gives no lines of
// its own.
std::vector<std::string> title_lines(const rt::Value& title) {
  std::vector<std::string> out;
  if (title.is_text()) {
    out.push_back(title.text());
  } else if (title.is_array()) {
    for (const rt::Value& l : *title.array())
      if (l.is_text()) out.push_back(l.text());
  }
  const rt::Value* extra = rt::find_var("mk_dod_tyt");
  if (extra && extra->is_text()) out.push_back(extra->text());
  return out;
}

// Matches on the code's first byte only, and the first matching entry wins.
std::string dictionary_label(int n, const rt::Value& code) {
  const rt::Array* d = dictionary(n);
  if (!d || !code.is_text() || code.text().empty()) return "";
  for (const rt::Value& e : *d)
    if (e.is_text() && !e.text().empty() && e.text()[0] == code.text()[0])
      return rt::_P(e.text().substr(1));
  return "";
}

// The longest entry's display length less its code byte, at least 1; a missing dictionary gives 1.
int dictionary_width(int n) {
  const rt::Array* d = dictionary(n);
  int w = 1;
  if (d)
    for (const rt::Value& e : *d)
      if (e.is_text() && !e.text().empty()) w = std::max(w, rt::display_len(e.text()) - 1);
  return w;
}

// A text that fails to compile, or that calls no procedure, counts as no list.
bool has_pick_list(const TypeSpec& t) {
  if (t.pick.empty()) return false;
  try {
    rt::Expr e = rt::Expr::compile(t.pick);
    return e.calls_procedure();
  } catch (const rt::ExprError&) {
    return false;
  }
}

std::optional<rt::Value> run_pick_list(const TypeSpec& t) {
  if (!has_pick_list(t)) return std::nullopt;
  // Compiled again; a nil result means the user chose nothing.
  rt::Value v = rt::Expr::compile(t.pick).eval();
  if (v.is_nil()) return std::nullopt;
  return v;
}

int column_width(const TypeSpec& t) {
  if (t.letter == 's' || t.letter == 'p') return dictionary_width(t.dictionary);
  if (t.letter != 'c' || t.picture.empty()) return t.width;
  // The picture's template after its functions ("@R 99-999"): one character of the pictured
  // text each.
  std::string_view shape = t.picture;
  // "@R 99-999" leaves "99-999", six wide; "@R" alone leaves no template, so the column's own
  // width stands.
  if (shape[0] == '@') {
    const size_t blank = shape.find(' ');
    shape = blank == std::string_view::npos ? std::string_view() : shape.substr(blank + 1);
  }
  return std::max(t.width, static_cast<int>(shape.size()));
}

void append_cell(std::string& out, const TypeSpec& t, const rt::Value& v) {
  const int w = column_width(t);
  // Every branch appends exactly width bytes, so cells of one line stay aligned; a width of 0 or
  // less appends nothing.
  const size_t width = w > 0 ? static_cast<size_t>(w) : 0;
  // The text cut or padded with blanks to the cell's width.
  const auto left = [&](std::string_view s) {
    const size_t n = std::min(s.size(), width);
    out.append(s.data(), n);
    out.append(width - n, ' ');
  };
  switch (t.letter) {
    case 'n':
      if (v.is_number()) {
        const std::string s = rt::STR(v.num(), w, t.decimals);
        if (s.size() < width) out.append(width - s.size(), ' ');
        out.append(s, 0, width);
        return;
      }
      break;
    case 'd':
      if (v.is_date() && !v.date().empty()) {
        std::string s = rt::DTOC(v.date());
        if (w < 10) s = s.substr(0, 6) + s.substr(8, 2);  // dd.mm.yy in eight characters
        return left(s);
      }
      break;
    case 'l':
      if (v.is_logical()) return left(v.logical() ? "T" : "N");
      break;
    case 's':
    case 'p':
      return left(dictionary_label(t.dictionary, v));
    default:
      if (v.is_text())
        return t.picture.empty() ? left(v.text()) : left(rt::TRANSFORM(v, "@R " + t.picture));
      if (v.is_number()) return left(rt::ALLTRIM(rt::STR(v.num())));
      if (v.is_date()) return v.date().empty() ? left("") : left(rt::DTOC(v.date()));
      break;
  }
  // A value of the wrong type, e.g. text in an n column, prints blanks.
  left("");
}

std::string format_cell(const TypeSpec& t, const rt::Value& v) {
  std::string s;
  append_cell(s, t, v);
  return s;
}

}  // namespace report

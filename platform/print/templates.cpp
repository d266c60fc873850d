// platform/print/templates.cpp: filling and printing form templates.
// Rule: values are written once into the output and never scanned again, so a value that
// looks like "#05" (or "#{") prints as it stands; control bytes of templates and values
// become blanks.
#include "platform/print/templates.h"

#include <algorithm>

#include "platform/db/dblib.h"
#include "platform/print/print.h"
#include "platform/rt/files.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/ui/messages.h"

namespace print {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

std::string blank_controls(std::string_view s) {
  std::string out(s);
  for (char& ch : out) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 32 || c == 127) ch = ' ';
  }
  return out;
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string_view l =
        text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    lines.emplace_back(l);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

std::string expand_tabs(std::string_view l) {
  std::string out;
  for (char c : l) {
    if (c == '\t')
      out.append(8, ' ');
    else
      out += c;
  }
  return out;
}

// Slot number of a field at position i ("#" and two digits), 0 when none.
int field_at(std::string_view l, size_t i) {
  if (i + 2 >= l.size() || l[i] != '#' || !is_digit(l[i + 1]) || !is_digit(l[i + 2])) return 0;
  return (l[i + 1] - '0') * 10 + (l[i + 2] - '0');
}

const rt::Value* slot(std::span<const rt::Value> values, int n) {
  if (n < 1 || static_cast<size_t>(n) > values.size()) return nullptr;
  return &values[static_cast<size_t>(n - 1)];
}

// A list element as printed: the lines of a table keep their blanks.
std::string element_text(const rt::Value& v) {
  return v.is_text() ? blank_controls(v.text()) : field_text(v);
}

// The text of the field at slot n; a list field takes its element `row`.
std::string slot_text(std::span<const rt::Value> values, int n, size_t row) {
  const rt::Value* v = slot(values, n);
  if (!v) return {};
  if (!v->is_array()) return field_text(*v);
  const rt::Array& a = *v->array();
  return row < a.size() ? element_text(a[row]) : std::string();
}

// Text with its fields replaced; `any` tells whether a field gave text.
std::string fill_fields(std::string_view l, std::span<const rt::Value> values, size_t row,
                        bool& any) {
  std::string out;
  for (size_t i = 0; i < l.size(); ++i) {
    int n = field_at(l, i);
    if (!n) {
      out += l[i];
      continue;
    }
    i += 2;
    std::string t = slot_text(values, n, row);
    any = any || !t.empty();
    out += t;
  }
  return out;
}

// The line with its fields and groups replaced. `grouped` tells whether it held a group.
std::string substitute(std::string_view l, std::span<const rt::Value> values, size_t row,
                       bool& grouped) {
  std::string out;
  bool any = false;
  for (size_t i = 0; i < l.size();) {
    const size_t open = l.find("#{", i);
    const size_t close = open == std::string_view::npos ? open : l.find('}', open + 2);
    if (close == std::string_view::npos) {
      out += fill_fields(l.substr(i), values, row, any);
      break;
    }
    out += fill_fields(l.substr(i, open - i), values, row, any);
    bool inner = false;
    std::string g = fill_fields(l.substr(open + 2, close - open - 2), values, row, inner);
    if (inner) out += g;
    grouped = true;
    i = close + 1;
  }
  return out;
}

// How often a template line prints: the length of its first list field, 1 without one.
size_t repeats(std::string_view l, std::span<const rt::Value> values) {
  for (size_t i = 0; i + 2 < l.size(); ++i) {
    int n = field_at(l, i);
    if (!n) continue;
    const rt::Value* v = slot(values, n);
    if (v && v->is_array()) return v->array()->size();
  }
  return 1;
}

}  // namespace

std::string field_text(const rt::Value& v) {
  switch (v.type()) {
    case rt::Type::Char:
    case rt::Type::Memo:
      return rt::ALLTRIM(blank_controls(v.text()));
    case rt::Type::Number: {
      std::string t =
          rt::ALLTRIM(rt::TRANSFORM(rt::Value(v.num().abs()), "999 999 999 999 999.99"));
      return v.num().sign() < 0 ? "-" + t : t;
    }
    case rt::Type::Date:
      return v.date().empty() ? std::string() : rt::DTOC(v.date());
    case rt::Type::Logical:
      return v.logical() ? "Tak" : "Nie";
    default:
      return "";
  }
}

std::vector<std::string> fill_template(std::string_view text, std::span<const rt::Value> values) {
  size_t cut = text.find("~~");
  if (cut != std::string_view::npos) text = text.substr(0, cut);
  std::vector<std::string> lines = split_lines(text);
  while (!lines.empty() && rt::TRIM(lines.back()).empty()) lines.pop_back();
  std::vector<std::string> out;
  for (const std::string& raw : lines) {
    std::string l = PRZEKODUJ(expand_tabs(raw));
    size_t n = repeats(l, values);
    for (size_t r = 0; r < n; ++r) {
      bool grouped = false;
      std::string filled = substitute(l, values, r, grouped);
      // A line that only held what its groups left out is not printed at all.
      if (grouped && rt::TRIM(filled).empty()) continue;
      out.push_back(std::move(filled));
    }
  }
  return out;
}

bool read_template(std::string_view path, std::string& text) {
  if (!rt::file_exists(path)) return false;
  std::string t;
  if (!rt::READFILE(path, t) || t.size() > kMaxTemplateBytes) return false;
  if (t.find('\0') != std::string::npos) return false;
  text = std::move(t);
  return true;
}

bool DRUKUJ_HASHE(std::string_view path, const rt::Value& values) {
  std::string text;
  if (!read_template(path, text)) {
    ui::KOM3({"Nie mox`na odczytac` wzorca: " + std::string(path)}, 0, 0, 3);
    return false;
  }
  std::span<const rt::Value> slots;
  if (values.is_array()) slots = *values.array();
  for (const std::string& l : fill_template(text, slots)) DEV_LINIA(l);
  return true;
}

std::string form_template_path(std::string_view name, bool enterprise_first) {
  if (enterprise_first) {
    std::string in_firm = db::PRZEDS_PATH() + std::string(name);
    if (rt::file_exists(in_firm)) return in_firm;
  }
  return std::string(name);
}

std::vector<std::string> write_default_templates(std::string_view dir) {
  std::vector<std::string> failed;
  for (const DefaultTemplate& t : default_templates()) {
    std::string path = rt::join_path(dir, t.name);
    if (rt::file_exists(path)) continue;
    std::string err;
    if (!rt::replace_file_whole(rt::native_path(path), t.text, &err)) failed.push_back(t.name);
  }
  return failed;
}

}  // namespace print

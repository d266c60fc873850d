// platform/report/definitions.cpp: saved report definitions and batch options.
#include "platform/report/definitions.h"

#include <algorithm>
#include <map>

#include "platform/db/dblib.h"
#include "platform/rt/date.h"
#include "platform/rt/files.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/ui/messages.h"

namespace report {
namespace {

// read_entries treats a file larger than this as unreadable, so on load it counts as damaged and
// named_files skips it.
constexpr size_t kMaxDefinitionBytes = 64 * 1024;

// Drops one leading dot and upper-cases the rest, so ".abc" and "abc" both give "ABC", the prefix
// of every file of that extension.
std::string ext_key(const std::string& ext) {
  return rt::UPPER(ext.substr(ext[0] == '.' ? 1 : 0));
}

// Control bytes would break the one-line-per-entry form.
std::string one_line(std::string_view s) {
  // Bytes from 128 up are kept, so code-page letters pass through, while a newline typed into a
  // name becomes a blank.
  std::string out(s);
  for (char& ch : out)
    if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = ' ';
  return out;
}

// Entries keep their order and their duplicates, since a definition has one "cond" line per
// condition; get answers the first match or "" and has tells an absent key from an empty one.
struct Entries {
  std::vector<std::pair<std::string, std::string>> items;
  std::string get(const std::string& key) const {
    for (const auto& [k, v] : items)
      if (k == key) return v;
    return {};
  }
  bool has(const std::string& key) const {
    return std::any_of(items.begin(), items.end(), [&](const auto& e) { return e.first == key; });
  }
};

// Splits on LF, drops a trailing CR, skips blank lines and cuts each line at its first '=', so a
// value may itself hold '='; a read failure or an oversize file gives nullopt.
std::optional<Entries> read_entries(const std::string& path) {
  std::string text;
  if (!rt::READFILE(path, text) || text.size() > kMaxDefinitionBytes) return std::nullopt;
  Entries e;
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    // A last line with no newline is still read.
    at = nl == std::string::npos ? text.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    size_t eq = line.find('=');
    // One non-blank line without '=' rejects the whole file.
    if (eq == std::string::npos) return std::nullopt;
    e.items.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return e;
}

// Each value goes through one_line, so no value can start a new entry. Keys are written as given,
// and lines end in CR LF.
bool write_entries(const std::string& path, const Entries& e) {
  std::string text;
  for (const auto& [k, v] : e.items) text += k + "=" + one_line(v) + "\r\n";
  if (!rt::MAKEDIR(definitions_dir())) {
    ui::KOM3({"Nie mox`na utworzyc` katalogu definicji:", definitions_dir()}, 0, 0, 3);
    return false;
  }
  std::string err;
  if (rt::replace_file_whole(rt::native_path(path), text, &err)) return true;
  ui::KOM3({"Nie udal`o sie` zapisac` definicji raportu:", err}, 0, 0, 3);
  return false;
}

// The files of named definitions of an extension: name -> path.
std::map<std::string, std::string> named_files(const std::string& ext) {
  std::map<std::string, std::string> out;
  for (const rt::DirEntry& f : rt::LONG_DIRECTORY(definitions_dir() + ext_key(ext) + "_*.DEF")) {
    if (f.attr == "D") continue;
    std::string path = definitions_dir() + f.name;
    std::optional<Entries> e = read_entries(path);
    if (e && e->has("name")) out[e->get("name")] = path;
  }
  return out;
}

// Accepts only one to six digits, so stoul cannot overflow, and only values below limit: "3" with
// limit 3, "" and "-1" all give nullopt.
std::optional<size_t> index_in(const std::string& t, size_t limit) {
  if (t.empty() || t.size() > 6 || t.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  size_t n = std::stoul(t);
  if (n >= limit) return std::nullopt;
  return n;
}

// One batch file per extension, e.g. "ABC.GEN", with no name of its own.
std::string batch_file(const std::string& ext) {
  return definitions_dir() + ext_key(ext) + ".GEN";
}

}  // namespace

std::string definitions_dir() {
  return rt::join_path(db::install_dir(), "DEFINICJE") + "/";
}

// Char and Memo both write "C:", so a memo is read back as a character value; any other type
// writes "U:" and its value is not kept.
std::string value_text(const rt::Value& v) {
  switch (v.type()) {
    case rt::Type::Char:
    case rt::Type::Memo:
      return "C:" + v.text();
    case rt::Type::Number:
      return "N:" + v.num().to_string();
    case rt::Type::Date:
      return "D:" + rt::DTOS(v.date());
    case rt::Type::Logical:
      return v.logical() ? "L:T" : "L:F";
    default:
      return "U:";
  }
}

// The first byte is the type letter and the second must be ':'; any other letter, or a body that
// does not fit its letter, gives nullopt.
std::optional<rt::Value> value_from_text(std::string_view t) {
  if (t.size() < 2 || t[1] != ':') return std::nullopt;
  std::string_view body = t.substr(2);
  switch (t[0]) {
    case 'C':
      return rt::Value(body);
    case 'N': {
      std::optional<rt::Decimal> d = rt::Decimal::parse(body);
      if (!d) return std::nullopt;
      return rt::Value(*d);
    }
    case 'D': {
      // A blank body is the empty date; any other body that STOD turns into an empty date is
      // refused.
      if (rt::TRIM(body).empty()) return rt::Value(rt::Date());
      rt::Date d = rt::STOD(body);
      if (d.empty()) return std::nullopt;
      return rt::Value(d);
    }
    case 'L':
      if (body == "T") return rt::Value(true);
      if (body == "F") return rt::Value(false);
      return std::nullopt;
    case 'U':
      return body.empty() ? std::optional<rt::Value>(rt::Value()) : std::nullopt;
    default:
      return std::nullopt;
  }
}

std::vector<std::string> list_definitions(const std::string& ext) {
  std::vector<std::string> names;
  for (const auto& [n, p] : named_files(ext)) names.push_back(n);
  return names;
}

// The name is blanked of control bytes and trimmed before storing, and this same text is what
// named_files later reads back and matches exactly.
bool save_definition(const std::string& ext, const std::string& name, const Composition& c) {
  std::string n = rt::ALLTRIM(one_line(name));
  if (n.empty()) {
    ui::KOM3("Podaj nazwe` definicji.", 0, 0, 3);
    return false;
  }
  Entries e;
  e.items.emplace_back("name", n);
  // The order is written 0-based. Totals are written as 1-based column numbers, e.g. totals
  // {false,true,false,true} give "2,4".
  e.items.emplace_back("order", std::to_string(c.order));
  e.items.emplace_back("layout", layout_text(c.positions));
  std::string totals;
  for (size_t k = 0; k < c.totals.size(); ++k)
    if (c.totals[k]) totals += (totals.empty() ? "" : ",") + std::to_string(k + 1);
  e.items.emplace_back("totals", totals);
  // A condition on column 0 becomes "1|<operator>|N:12.50"; the loader takes everything after the
  // second bar as the value, so a text value may hold '|'.
  for (const Condition& cond : c.conditions)
    e.items.emplace_back("cond", std::to_string(cond.column + 1) + "|" + op_name(cond.op) + "|" +
                                     value_text(cond.value));
  std::map<std::string, std::string> files = named_files(ext);
  std::string path;
  // A definition with the same name (exact, case-sensitive) reuses its file; otherwise the first
  // unused number from 001 to 999 is taken.
  if (auto it = files.find(n); it != files.end()) {
    path = it->second;
  } else {
    // file_exists also counts files named_files skipped, so an unreadable file is never
    // overwritten; with _001 and _002 present this picks _003, and a gap is reused.
    for (int i = 1; i < 1000 && path.empty(); ++i) {
      std::string p =
          definitions_dir() + ext_key(ext) + "_" + rt::PADL(std::to_string(i), 3, '0') + ".DEF";
      if (!rt::file_exists(p)) path = p;
    }
    if (path.empty()) {
      ui::KOM3("Zbyt wiele zapisanych definicji tego raportu.", 0, 0, 3);
      return false;
    }
  }
  return write_entries(path, e);
}

// Starts from every column unprinted and untotalled and checks each entry against the catalogue.
// An unknown name, an unknown key or a bad value gives the message and nullopt; a missing key
// leaves its default, and a repeated one overrides.
std::optional<Composition> load_definition(const std::string& ext, const std::string& name,
                                           const std::vector<TypeSpec>& types, size_t order_count) {
  std::map<std::string, std::string> files = named_files(ext);
  auto it = files.find(name);
  std::optional<Entries> e;
  if (it != files.end()) e = read_entries(it->second);
  auto damaged = [] {
    ui::KOM3(kDamagedDefinition, 0, 0, 3);
    return std::nullopt;
  };
  if (!e) return damaged();
  Composition c;
  c.positions.assign(types.size(), 0);
  c.totals.assign(types.size(), false);
  for (const auto& [k, v] : e->items) {
    if (k == "name") continue;
    if (k == "order") {
      // With no orders, index 0 is still accepted.
      std::optional<size_t> n = index_in(v, std::max<size_t>(order_count, 1));
      if (!n) return damaged();
      c.order = *n;
    } else if (k == "layout") {
      // Four columns need exactly twelve characters, and each slot must trim to digits. This is
      // stricter than parse_layout, which reads a non-number as 0.
      if (v.size() != 3 * types.size()) return damaged();
      for (size_t i = 0; i < v.size(); i += 3)
        if (rt::ALLTRIM(v.substr(i, 3)).find_first_not_of("0123456789") != std::string::npos ||
            rt::ALLTRIM(v.substr(i, 3)).empty())
          return damaged();
      c.positions = parse_layout(v, types.size());
    } else if (k == "totals") {
      // Each token must be a column from 1 to types.size() that is numeric, e.g. "2,4" sets
      // totals[1] and totals[3].
      for (int t = 1, n = rt::NUMTOKEN(v, ","); t <= n; ++t) {
        std::optional<size_t> col = index_in(rt::ALLTRIM(rt::TOKEN(v, ",", t)), types.size() + 1);
        if (!col || *col == 0 || !types[*col - 1].numeric()) return damaged();
        c.totals[*col - 1] = true;
      }
    } else if (k == "cond") {
      // b stays npos when there is no first bar, so one test covers both missing bars.
      size_t a = v.find('|'), b = a == std::string::npos ? a : v.find('|', a + 1);
      if (b == std::string::npos) return damaged();
      std::optional<size_t> col = index_in(v.substr(0, a), types.size() + 1);
      std::optional<Op> op = op_from_name(v.substr(a + 1, b - a - 1));
      std::optional<rt::Value> val = value_from_text(v.substr(b + 1));
      if (!col || *col == 0 || !op || !val) return damaged();
      c.conditions.push_back({*col - 1, *op, *val});
    } else {
      return damaged();
    }
  }
  return c;
}

// False when the name is not saved or FERASE reports an error.
bool delete_definition(const std::string& ext, const std::string& name) {
  std::map<std::string, std::string> files = named_files(ext);
  auto it = files.find(name);
  return it != files.end() && rt::FERASE(it->second) == 0;
}

// Only option variables that exist and hold neither an array nor a block are written; the others
// are skipped silently.
bool save_batch_options(const std::string& ext, const BatchDesc& d, size_t order) {
  Entries e;
  e.items.emplace_back("order", std::to_string(order));
  for (const std::string& n : d.option_vars)
    if (const rt::Value* v = rt::find_var(n))
      if (!v->is_array() && !v->is_block()) e.items.emplace_back("var", n + "|" + value_text(*v));
  return write_entries(batch_file(ext), e);
}

// A missing file or a damaged one gives nullopt. An order out of range gives nullopt, while the
// variables are still restored, and a later "order" line overrides an earlier one.
std::optional<size_t> restore_batch_options(const std::string& ext, const BatchDesc& d) {
  if (!rt::file_exists(batch_file(ext))) return std::nullopt;
  std::optional<Entries> e = read_entries(batch_file(ext));
  if (!e) return std::nullopt;
  std::optional<size_t> order;
  for (const auto& [k, v] : e->items) {
    if (k == "order") {
      order = index_in(v, std::max<size_t>(d.order_blocks.size(), 1));
    } else if (k == "var") {
      size_t bar = v.find('|');
      if (bar == std::string::npos) continue;
      std::string name = v.substr(0, bar);
      // Only names listed in option_vars, compared through var_key, may be set, and only when the
      // variable exists with a value of the same type.
      bool named =
          std::any_of(d.option_vars.begin(), d.option_vars.end(),
                      [&](const std::string& n) { return rt::var_key(n) == rt::var_key(name); });
      std::optional<rt::Value> val = value_from_text(v.substr(bar + 1));
      rt::Value* cur = rt::find_var(name);
      if (named && val && cur && cur->type() == val->type()) *cur = *val;
    }
  }
  return order;
}

}  // namespace report

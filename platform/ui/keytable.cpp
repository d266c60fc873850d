// platform/ui/keytable.cpp: dispatch and key help from a screen's key table.
#include "platform/ui/keytable.h"

#include <algorithm>

#include "platform/rt/expr.h"

namespace ui {

KeyTable::KeyTable() : registered_([](std::string_view n) { return rt::has_procedure(n); }) {}

KeyTable::KeyTable(Registered registered) : registered_(std::move(registered)) {}

KeyTable& KeyTable::add(KeyRow row) {
  row.ends_text = false;
  rows_.push_back(std::move(row));
  return *this;
}

KeyTable& KeyTable::end_text(KeyModes modes) {
  KeyRow r;
  r.modes = modes;
  r.ends_text = true;
  rows_.push_back(std::move(r));
  return *this;
}

bool KeyTable::live(const KeyRow& row, int mode) const {
  if (mode < 0 || mode > 31 || !(row.modes & (KeyModes{1} << mode))) return false;
  const auto there = [this](const std::string& n) { return registered_ && registered_(n); };
  if (!std::all_of(row.needs.begin(), row.needs.end(), there)) return false;
  return row.needs_any.empty() || std::any_of(row.needs_any.begin(), row.needs_any.end(), there);
}

const KeyRow* KeyTable::find(int key, int mode) const {
  for (const KeyRow& r : rows_) {
    if (r.ends_text || !r.handler) continue;
    const bool listed = std::find(r.keys.begin(), r.keys.end(), key) != r.keys.end();
    if (!listed && !(r.family && r.family(key))) continue;
    if (live(r, mode)) return &r;
  }
  return nullptr;
}

bool KeyTable::takes(int key, int mode) const {
  return find(key, mode) != nullptr;
}

bool KeyTable::dispatch(int key, int mode) const {
  const KeyRow* r = find(key, mode);
  if (!r) return false;
  r->handler(key);
  return true;
}

std::vector<std::string> KeyTable::help(int mode) const {
  std::vector<std::string> texts(1);
  for (const KeyRow& r : rows_) {
    if (!live(r, mode)) continue;
    if (r.ends_text)
      texts.emplace_back();
    else
      texts.back() += r.help;
  }
  if (texts.size() > 1 && texts.back().empty()) texts.pop_back();
  return texts;
}

std::string KeyTable::help_line(int mode) const {
  std::string out;
  for (const std::string& t : help(mode)) out += (out.empty() ? "" : ",") + t;
  return out;
}

}  // namespace ui

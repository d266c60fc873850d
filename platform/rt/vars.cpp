// platform/rt/vars.cpp: the store of memory variables by name.
//
// Publics live in one map. Privates live in a stack in declaration order (a frame owns the
// part above its mark) and, per name, in a stack of visible slots whose top is the
// innermost. Slots are heap objects so that a Value* handed out stays valid until that
// variable is released. The program runs in one thread; the store takes no lock.
#include "platform/rt/vars.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace rt {

namespace detail {
// Every change to the set of variables (declare, release, frame exit, clear) raises both counters,
// while a plain write raises only g_vars_changes, so a reader comparing them can tell the two
// apart.
uint64_t g_vars_generation = 1;
uint64_t g_vars_changes = 1;
}  // namespace detail

namespace {

// A released private is only marked not live. Its slot stays owned by private_stack until its
// frame ends, so a Value* taken earlier still points at live memory. Erasing a public destroys its
// slot.
struct Slot {
  std::string name;  // as declared, for memory files and listings
  Value value;
  uint64_t frame = 0;  // id of the declaring frame; 0 for a public
  bool live = true;
};

struct FrameMark {
  uint64_t id;
  size_t mark;
};

// publics and visible_privates are keyed by var_key. Each list in visible_privates points into
// slots owned by private_stack, innermost last. frames holds each open frame's id and its start in
// private_stack.
struct Store {
  std::unordered_map<std::string, std::unique_ptr<Slot>> publics;
  std::unordered_map<std::string, std::vector<Slot*>> visible_privates;
  std::vector<std::pair<std::string, std::unique_ptr<Slot>>> private_stack;
  std::vector<FrameMark> frames;
  uint64_t next_frame_id = 1;
};

Store& store() {
  // A function-local static, built on first use.
  static Store s;
  return s;
}

void bump_generation() {
  ++detail::g_vars_generation;
  ++detail::g_vars_changes;
}

char upper_ascii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

Slot* top_private(Store& s, const std::string& key) {
  auto it = s.visible_privates.find(key);
  if (it == s.visible_privates.end() || it->second.empty()) return nullptr;
  return it->second.back();
}

void pop_private(Store& s, const std::string& key, Slot* slot) {
  auto it = s.visible_privates.find(key);
  // Callers pass the top slot. A release build still searches from the back and erases the key
  // once its list is empty, so contains() in vars_matching lets the public show again.
  assert(it != s.visible_privates.end() && !it->second.empty() && it->second.back() == slot);
  if (it == s.visible_privates.end()) return;
  auto& st = it->second;
  auto pos = std::find(st.rbegin(), st.rend(), slot);
  if (pos != st.rend()) st.erase(std::next(pos).base());
  if (st.empty()) s.visible_privates.erase(it);
  slot->live = false;
  bump_generation();
}

}  // namespace

// Trims blanks, keeps the first 10 bytes and uppercases ASCII letters only: " total_amount "
// becomes "TOTAL_AMOU". Bytes of Polish letters are left as they are.
std::string var_key(std::string_view name) {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string k(name.substr(0, 10));
  for (char& c : k) c = upper_ascii(c);
  return k;
}

// The mark is where this frame's privates start; frame ids rise and are never reused.
PrivateFrame::PrivateFrame() {
  Store& s = store();
  mark_ = s.private_stack.size();
  s.frames.push_back({s.next_frame_id++, mark_});
}

PrivateFrame::~PrivateFrame() {
  Store& s = store();
  // Pops in reverse declaration order, so each live slot is the top of its name's list when
  // pop_private checks it. Slots already released are skipped, and popping the pair destroys the
  // slot.
  while (s.private_stack.size() > mark_) {
    auto& [key, slot] = s.private_stack.back();
    if (slot->live) pop_private(s, key, slot.get());
    s.private_stack.pop_back();
  }
  if (!s.frames.empty()) s.frames.pop_back();
  bump_generation();
}

void PrivateFrame::declare(std::string_view name, Value v) {
  Store& s = store();
  // Frames nest as calls do: only the innermost may declare.
  assert(!s.frames.empty() && s.frames.back().mark == mark_);
  uint64_t id = s.frames.empty() ? 0 : s.frames.back().id;
  std::string key = var_key(name);
  // Declaring a name again in the same frame overwrites its value instead of stacking a second
  // slot.
  if (Slot* top = top_private(s, key); top && top->frame == id) {
    top->value = std::move(v);
    var_written();
    return;
  }
  auto slot = std::make_unique<Slot>();
  // Keeps the name as written, cut to 10 bytes, for listings; lookups use the key.
  slot->name = std::string(name.substr(0, 10));
  slot->value = std::move(v);
  slot->frame = id;
  s.visible_privates[key].push_back(slot.get());
  s.private_stack.emplace_back(std::move(key), std::move(slot));
  bump_generation();
}

namespace {

Value* visible(std::string_view name) {
  Store& s = store();
  std::string key = var_key(name);
  // The innermost visible private hides a public with the same key.
  if (Slot* p = top_private(s, key)) return &p->value;
  auto it = s.publics.find(key);
  return it == s.publics.end() ? nullptr : &it->second->value;
}

}  // namespace

const Value* read_var(std::string_view name) {
  return visible(name);
}

Value* find_var(std::string_view name) {
  // Counted as a write before any change, because the returned pointer allows the caller to modify
  // the value.
  var_written();
  return visible(name);
}

void var_written() {
  ++detail::g_vars_changes;
}

bool var_exists(std::string_view name) {
  return read_var(name) != nullptr;
}

const Value& get_var(std::string_view name) {
  if (const Value* v = read_var(name)) return *v;
  throw std::out_of_range("variable " + std::string(name) + " does not exist");
}

void set_var(std::string_view name, Value v) {
  if (Value* p = find_var(name)) {
    *p = std::move(v);
    var_written();
    return;
  }
  // An unknown name becomes a new public.
  declare_public(name, std::move(v));
}

void declare_public(std::string_view name, Value v, bool keep) {
  Store& s = store();
  std::string key = var_key(name);
  auto it = s.publics.find(key);
  if (it != s.publics.end()) {
    // With keep set, an existing public keeps its value. A new public whose name has a visible
    // private stays hidden behind it.
    if (!keep) {
      it->second->value = std::move(v);
      var_written();
    }
    return;
  }
  auto slot = std::make_unique<Slot>();
  slot->name = std::string(name.substr(0, 10));
  slot->value = std::move(v);
  s.publics.emplace(std::move(key), std::move(slot));
  bump_generation();
}

void release_var(std::string_view name) {
  Store& s = store();
  std::string key = var_key(name);
  if (Slot* p = top_private(s, key)) {
    // Only the innermost private goes; the next outer private, or else the public, becomes
    // visible.
    pop_private(s, key, p);
    return;
  }
  if (s.publics.erase(key) != 0) bump_generation();
}

// name_matches is defined with the file functions (files.cpp): variable patterns and file
// masks follow one rule.

std::vector<std::string> vars_matching(std::string_view pattern) {
  Store& s = store();
  std::vector<std::pair<std::string, std::string>> found;  // key, name
  for (const auto& [key, st] : s.visible_privates)
    if (!st.empty() && name_matches(st.back()->name, pattern))
      found.emplace_back(key, st.back()->name);
  for (const auto& [key, slot] : s.publics)
    if (!s.visible_privates.contains(key) && name_matches(slot->name, pattern))
      found.emplace_back(key, slot->name);
  // Sorting by key orders the result by uppercase name, while the names are returned as declared.
  // A public is listed only when no private of that key is visible.
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  names.reserve(found.size());
  for (auto& f : found) names.push_back(std::move(f.second));
  return names;
}

void release_privates_like(std::string_view pattern) {
  Store& s = store();
  // Only slots of the innermost frame are examined. With no frame open nothing is released.
  if (s.frames.empty()) return;
  size_t mark = s.frames.back().mark;
  for (size_t i = mark; i < s.private_stack.size(); ++i) {
    auto& [key, slot] = s.private_stack[i];
    // Each key has at most one slot in a frame and this frame is innermost, so a live slot found
    // here is the top of its name's list.
    if (slot->live && name_matches(slot->name, pattern)) pop_private(s, key, slot.get());
  }
}

std::string var_text(std::string_view name) {
  const Value* v = read_var(name);
  return v && v->is_text() ? v->text() : std::string();
}

int var_int(std::string_view name, int fallback) {
  const Value* v = read_var(name);
  // The number is truncated by to_int64 before being narrowed to int.
  return v && v->is_number() ? static_cast<int>(v->num().to_int64()) : fallback;
}

Decimal var_number(std::string_view name, Decimal fallback) {
  const Value* v = read_var(name);
  return v && v->is_number() ? v->num() : fallback;
}

bool var_true(std::string_view name) {
  const Value* v = read_var(name);
  return v && v->is_logical() && v->logical();
}

void clear_all_vars() {
  Store& s = store();
  s.publics.clear();
  s.visible_privates.clear();
  // Private slots stay in private_stack marked dead, so frame destructors later pop them without
  // touching visible_privates, and earlier pointers stay valid until then.
  for (auto& [key, slot] : s.private_stack) slot->live = false;
  bump_generation();
}

}  // namespace rt

// platform/db/lookup_cache.h: what a long walk keeps of the small tables it looks up on every
// row (a counterparty's fields, the kind of a document type), for that walk only and only
// while the table stays unchanged.
// Not here: the lookups themselves (their callers know the keys and what they keep), the walks.
//
// Rules kept here:
// (1) Nothing is kept outside a walk: a lookup made while no WalkScope is open reads the table
//     each time, and what a walk kept is dropped when its outermost scope ends, so a walk
//     started after another workstation's change sees it.
// (2) A kept value is trusted only while the table's write count (Dbf::write_count, raised by
//     every row write and append of this machine's processes) is the one taken before the
//     value was read, and the area is the same opening with the same filter and deleted rule;
//     at the first lookup where any differs, all that was kept of the table is dropped. The
//     check costs no system call.
// (3) A value read while a write was under way is not kept.
// (4) Writes of workstations on other machines are not counted here: what was kept of a table
//     is trusted for a few seconds at most (trust_ms), so such a change shows within that
//     time in a long walk too, at the cost of reading each kept row once more per period.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/db/workarea.h"

namespace db {

// A long walk under way; scopes nest, and the outermost one owns what the lookups kept.
// `rows` is how many rows the walk expects to visit (0: not known), so that what it keeps can
// be read at once where reading it pays only over that many rows.
class WalkScope {
 public:
  explicit WalkScope(uint64_t rows = 0);
  ~WalkScope();
  WalkScope(const WalkScope&) = delete;
  WalkScope& operator=(const WalkScope&) = delete;
};

// The state of a table that values read from it depend on (rules 2 and 4).
class TableStamp {
 public:
  // How long what was kept is trusted, in milliseconds (5000); answers the previous value.
  static int64_t set_trust_ms(int64_t ms);
  // Moves the clock the stamps read forward by `ms` more, so that what was kept ages without
  // waiting (tests); answers the shift before.
  static int64_t shift_clock_ms(int64_t ms);
  // Taken now; keeps nothing (never holds) while a write is under way.
  static TableStamp of(WorkArea& a);
  bool holds(WorkArea& a) const;

 private:
  std::optional<uint64_t> writes_;
  int64_t taken_ms_ = 0;
  int number_ = 0;
  uint64_t serial_ = 0;
  bool deleted_rule_ = true;
  std::string filter_;
};

// The rows the outermost walk under way said it expects to visit (0: not said, or no walk).
uint64_t walk_rows();

namespace detail {
struct KeptBase {
  virtual ~KeptBase() = default;
};
// The walk's slot for the cache named `name`; null when no walk is under way.
std::unique_ptr<KeptBase>* walk_slot(std::string_view name);
}  // namespace detail

// The walk's object of type T (derived from detail::KeptBase) named `name`, made on first use
// and dropped with the walk: for what a walk keeps that is not a value by key (a copy of a
// table's order read once for many rows). Null when no walk is under way. The same rules hold:
// its owner trusts what it keeps only while a TableStamp taken before the reading holds.
template <typename T>
T* walk_kept(std::string_view name) {
  std::unique_ptr<detail::KeptBase>* slot = detail::walk_slot(name);
  if (slot == nullptr) return nullptr;
  if (!*slot) *slot = std::make_unique<T>();
  return dynamic_cast<T*>(slot->get());
}

// Values of type V by key, computed from one table's rows during one walk.
template <typename V>
class LookupCache final : public detail::KeptBase {
 public:
  // The walk's cache of this name (one name per kind of lookup, always with the same V);
  // null outside a walk.
  static LookupCache* of(std::string_view name) { return walk_kept<LookupCache>(name); }

  // The value kept for key, or fill()'s answer (fill reads `area`, and may move it), kept when
  // the table was quiet before it. A table met with more keys than `kMaxKept` starts afresh,
  // so a large table costs no more memory than that.
  template <typename Fill>
  V get(WorkArea& area, const std::string& key, Fill&& fill) {
    if (stamp_.holds(area)) {
      if (auto it = kept_.find(key); it != kept_.end()) return it->second;
    } else {
      kept_.clear();
      stamp_ = TableStamp::of(area);
    }
    V v = fill();
    if (kept_.size() >= kMaxKept) kept_.clear();
    kept_.emplace(key, v);
    return v;
  }

  static constexpr size_t kMaxKept = 20000;

 private:
  TableStamp stamp_;
  std::unordered_map<std::string, V> kept_;
};

// fill() through the walk's cache `name` when a walk is under way, else fill() itself.
template <typename V, typename Fill>
V kept_lookup(std::string_view name, WorkArea& area, const std::string& key, Fill&& fill) {
  LookupCache<V>* c = LookupCache<V>::of(name);
  if (c == nullptr) return fill();
  return c->get(area, key, std::forward<Fill>(fill));
}

}  // namespace db

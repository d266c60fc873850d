// settlement/walk_copies.h: what a long walk keeps of the tables that the state of an entry
// (Daj_stan) searches for every entry: PLATNOSC's link order (an entry's payment rows) and the
// keys of DELMOTA's rows that name a base document (whether an entry has corrections). Each is
// read in one pass, so that many entries are answered from memory instead of by an index search
// and row reads apiece.
// Not here: the state itself (stan.cpp), the walk and its rules (platform/db/lookup_cache.h).
//
// Rules kept here:
// (1) A copy is read only inside a walk (db::WalkScope) that said it will visit as many rows as
//     a quarter of the table's (kMinAsked at least), at its first entry: reading a whole table
//     pays only over that many entries. The entries of a walk that did not say so are sought.
// (2) A copy answers only while the table's stamp taken before the reading holds (no row write
//     on this machine since, the same opening, filter and deleted rule, a few seconds at most).
//     At the first entry where the stamp fails the copy is dropped and entries are sought again.
//     A copy that only grew old is read anew at once; one that a write ended, only after as many
//     entries as a quarter of the table's rows, so a table written often costs searches rather
//     than readings.
// (3) A copy is not read where it could answer otherwise than the search: a filter on the area,
//     a scope on the order, an order whose key is not the fields expected, an amount wider than
//     the copy holds. Rows are read in record order (by windows) and the copy is sorted by key,
//     equal keys in record order as the index keeps them.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/lookup_cache.h"
#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace settlement {

// The part common to both copies: when to read, when to trust, when to drop (rules 1 and 2).
class WalkCopy : public db::detail::KeptBase {
 public:
  static constexpr uint64_t kMinAsked = 64;
  // A larger table is never copied: a copy costs some 30 bytes a row (twice that while it is
  // sorted), and its entries are sought as without a walk.
  static constexpr uint64_t kMaxRows = 2'000'000;

  // Whether the copy answers for the entry now asked about; counts the entry when it does not,
  // and reads the copy from `a` when rules 1 and 2 say so. `a` is left where it stood.
  bool usable(db::WorkArea& a);
  // Whether the copy is read and trusted now (for tests and benchmarks).
  bool held() const { return held_; }

 protected:
  // Reads the copy (the area moved at will, put back by the caller); false when it cannot.
  virtual bool read(db::WorkArea& a) = 0;
  virtual void clear() = 0;

 private:
  db::TableStamp stamp_;
  std::optional<uint64_t> writes_at_read_;
  uint64_t serial_at_read_ = 0;
  bool held_ = false;
  uint64_t asked_ = 0;
  uint64_t needed_ = 0;  // entries to ask about before reading; 0 when not yet set
};

// PLATNOSC's link order: every row's key, date, amount and symbol, in the order's order.
class LinkedPayments final : public WalkCopy {
 public:
  // The walk's copy; null when no walk is under way.
  static LinkedPayments* of_walk();

  // Calls f(data_zapl, kwota, dokument) for every row whose link key begins with `key`, in the
  // order's order, as a search for `key` followed by steps while the key matches would meet them.
  template <typename F>
  void for_each(std::string_view key, F&& f) const {
    if (key.size() > key_length_) return;  // the loop after a search compares the whole key
    const size_t n = rows_.size();
    size_t lo = 0, hi = n;
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      if (std::memcmp(key_at(mid), key.data(), key.size()) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    for (size_t i = lo; i < n && std::memcmp(key_at(i), key.data(), key.size()) == 0; ++i) {
      const Row& r = rows_[i];
      f(r.data, rt::Decimal::from_units(r.units, scale_), symbols_[r.symbol]);
    }
  }

 private:
  struct Row {
    int64_t units;
    rt::Date data;
    uint16_t symbol;
  };

  const char* key_at(size_t i) const { return keys_.data() + i * key_length_; }
  bool read(db::WorkArea& plat) override;
  void clear() override;
  void sort_by_key();

  size_t key_length_ = 0;
  int scale_ = 0;
  std::string keys_;  // the rows' keys one after another, each key_length_ bytes
  std::vector<Row> rows_;
  std::vector<std::string> symbols_;
};

// DELMOTA's order 11 (counterparty, direction and the base document named): the keys of the
// rows that name a base, so that an entry no correction names is known without a search.
class RelatedKeys final : public WalkCopy {
 public:
  static RelatedKeys* of_walk();

  // False only when no row of order 11 that names a base has a key beginning with `key`, the
  // key of an entry; true sends the caller to the index. An entry whose symbol and number are
  // both blank (`blank_document`) matches the rows that name no base, which the copy leaves out.
  bool may_hold(std::string_view key, bool blank_document) const;

 private:
  bool read(db::WorkArea& delm) override;
  void clear() override;

  size_t key_length_ = 0;
  std::vector<std::string> keys_;  // sorted
};

}  // namespace settlement

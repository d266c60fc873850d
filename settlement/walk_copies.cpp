// settlement/walk_copies.cpp: the walk's copies of PLATNOSC's link order and of DELMOTA's keys
// of rows that name a base, each read in one pass.
// Reads PLATNOSC and DELMOTA in record order without a lock; writes nothing.
#include "settlement/walk_copies.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "data/tables.h"
#include "platform/db/keep_place.h"
#include "platform/rt/text.h"

namespace settlement {

namespace {

bool blank(std::string_view s) {
  return s.find_first_not_of(' ') == std::string_view::npos;
}

// The slots of the character fields whose concatenation is the key of `order` (no FOR
// condition), and the key's length; false for any other key, which a copy cannot rebuild.
bool key_of_fields(db::WorkArea& a, int order, const std::vector<const char*>& names,
                   std::vector<int>& slots, size_t& length) {
  std::string text = rt::UPPER(a.order_key_text(order));
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  std::string expected;
  for (const char* n : names) expected += (expected.empty() ? "" : "+") + rt::UPPER(n);
  if (text != expected || !a.order_for_text(order).empty()) return false;
  slots.clear();
  length = 0;
  for (const char* n : names) {
    const int f = a.field_index(n);
    if (f < 0 || a.fields()[static_cast<size_t>(f)].type != 'C') return false;
    length += static_cast<size_t>(a.fields()[static_cast<size_t>(f)].width);
    slots.push_back(a.find_field("", n));
  }
  return true;
}

// Appends the key of the current row to `out`; false when a field cannot be read in place.
bool append_key(db::WorkArea& a, const std::vector<int>& slots, std::string& out) {
  for (const int slot : slots) {
    std::string_view part;
    if (!a.text_view(slot, &part)) return false;
    out.append(part);
  }
  return true;
}

}  // namespace

bool WalkCopy::usable(db::WorkArea& a) {
  if (held_) {
    if (stamp_.holds(a)) return true;
    held_ = false;
    clear();
    // A copy that only grew old proved the walk long: it is read again at once. One that a
    // write ended waits as long as the first, lest every write cost a reading.
    const std::optional<uint64_t> writes = a.table().write_count();
    needed_ = writes && writes == writes_at_read_ && a.serial() == serial_at_read_
                  ? 1
                  : std::max<uint64_t>(kMinAsked, a.lastrec() / 4);
  }
  if (needed_ == 0) {
    const uint64_t quarter = std::max<uint64_t>(kMinAsked, a.lastrec() / 4);
    needed_ = a.lastrec() <= kMaxRows && db::walk_rows() >= quarter
                  ? 1
                  : std::numeric_limits<uint64_t>::max();
  }
  if (++asked_ < needed_) return false;
  asked_ = 0;
  needed_ = 0;
  if (!a.filter_text().empty()) return false;
  {
    db::KeepPlace place(a);
    // Taken before the first row is read, so that a write met during the reading fails it.
    stamp_ = db::TableStamp::of(a);
    writes_at_read_ = a.table().write_count();
    serial_at_read_ = a.serial();
    held_ = read(a) && stamp_.holds(a);
  }
  if (!held_) clear();
  return held_;
}

LinkedPayments* LinkedPayments::of_walk() {
  return db::walk_kept<LinkedPayments>("settlement.linked_payments");
}

void LinkedPayments::clear() {
  keys_.clear();
  keys_.shrink_to_fit();
  rows_.clear();
  rows_.shrink_to_fit();
  symbols_.clear();
}

bool LinkedPayments::read(db::WorkArea& plat) {
  clear();
  plat.set_order(data::kPlatnoscByLink);
  if (!plat.scope(0).is_nil() || !plat.scope(1).is_nil()) return false;
  std::vector<int> key_slots;
  if (!key_of_fields(plat, data::kPlatnoscByLink, {"przeds", "zaklad", "delm_odn"}, key_slots,
                     key_length_))
    return false;
  const int f_data = plat.field_index("data_zapl");
  const int f_kwota = plat.field_index("kwota");
  const int f_dokument = plat.field_index("dokument");
  if (f_data < 0 || f_kwota < 0 || f_dokument < 0) return false;
  if (plat.fields()[static_cast<size_t>(f_dokument)].type != 'C') return false;
  const int dokument_slot = plat.find_field("", "dokument");
  std::unordered_map<std::string, uint16_t> symbol_numbers;
  // Neighbouring rows mostly share their symbol: the last one is compared before the map.
  std::string last_symbol;
  uint16_t last_number = 0;
  rows_.reserve(plat.lastrec());
  keys_.reserve(static_cast<size_t>(plat.lastrec()) * key_length_);
  bool in_order = true;
  // In record order, which reads the table by windows; sorted by key afterwards, record order
  // kept among equal keys as the index keeps it.
  plat.set_order(0);
  for (plat.go_top(); !plat.eof(); plat.skip(1)) {
    if (!append_key(plat, key_slots, keys_)) return false;
    const size_t n = rows_.size();
    if (n > 0 && in_order && std::memcmp(key_at(n - 1), key_at(n), key_length_) > 0)
      in_order = false;
    const rt::Decimal kwota = plat.get(f_kwota).num();
    if (n == 0) scale_ = kwota.scale();
    if (kwota.scale() != scale_ || kwota.units() > std::numeric_limits<int64_t>::max() ||
        kwota.units() < std::numeric_limits<int64_t>::min())
      return false;
    std::string_view symbol;
    if (!plat.text_view(dokument_slot, &symbol)) return false;
    if (n == 0 || symbol != last_symbol) {
      last_symbol = symbol;
      auto it = symbol_numbers.find(last_symbol);
      if (it == symbol_numbers.end()) {
        if (symbols_.size() >= std::numeric_limits<uint16_t>::max()) return false;
        it = symbol_numbers.emplace(last_symbol, static_cast<uint16_t>(symbols_.size())).first;
        symbols_.push_back(last_symbol);
      }
      last_number = it->second;
    }
    const rt::Value data = plat.get(f_data);
    rows_.push_back(Row{static_cast<int64_t>(kwota.units()),
                        data.is_date() ? data.date() : rt::Date(), last_number});
  }
  if (!in_order) sort_by_key();
  return true;
}

void LinkedPayments::sort_by_key() {
  std::vector<uint32_t> order(rows_.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [this](uint32_t x, uint32_t y) {
    return std::memcmp(key_at(x), key_at(y), key_length_) < 0;
  });
  std::string keys;
  keys.reserve(keys_.size());
  std::vector<Row> rows;
  rows.reserve(rows_.size());
  for (const uint32_t i : order) {
    keys.append(key_at(i), key_length_);
    rows.push_back(rows_[i]);
  }
  keys_ = std::move(keys);
  rows_ = std::move(rows);
}

RelatedKeys* RelatedKeys::of_walk() {
  return db::walk_kept<RelatedKeys>("settlement.related_keys");
}

void RelatedKeys::clear() {
  keys_.clear();
  keys_.shrink_to_fit();
}

bool RelatedKeys::may_hold(std::string_view key, bool blank_document) const {
  if (blank_document) return true;
  if (key.size() != key_length_) return true;
  const auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
  return it != keys_.end() && *it == key;
}

bool RelatedKeys::read(db::WorkArea& delm) {
  clear();
  std::vector<int> slots;
  if (!key_of_fields(delm, data::kDelmotaByCounterpartyRelated,
                     {"przeds", "zaklad", "kontrahent", "oper_kier", "dokument_r", "nr_dow_r"},
                     slots, key_length_))
    return false;
  delm.set_order(0);
  std::string k;
  for (delm.go_top(); !delm.eof(); delm.skip(1)) {
    std::string_view base_symbol, base_number;
    if (!delm.text_view(slots[4], &base_symbol) || !delm.text_view(slots[5], &base_number))
      return false;
    if (blank(base_symbol) && blank(base_number)) continue;
    k.clear();
    if (!append_key(delm, slots, k)) return false;
    keys_.push_back(k);
  }
  std::sort(keys_.begin(), keys_.end());
  return true;
}

}  // namespace settlement

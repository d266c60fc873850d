// platform/db/workarea.cpp: the set of work areas, field access of an area, buffered changes
// and appends with every order kept current, locks, and per-process work tables.
// Locks, in this order wherever several are taken: the index write batch, then the table's
// append lock (inside Dbf::append); record locks are the caller's and are held before.
// A rebuild (order.cpp) takes the table lock and then only tries the index lock, letting
// the table go while an appender holds the index.
#include "platform/db/workarea.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <stdexcept>

#include "platform/db/unit.h"
#include "platform/db/workarea_impl.h"

namespace db {

namespace {

struct Registry {
  std::vector<std::unique_ptr<WorkArea>> areas;  // index = number - 1
  int selected = 0;
  uint64_t next_serial = 1;
};

Registry& registry() {
  static Registry r;
  return r;
}

bool same_ci(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string base_name(std::string_view path) {
  size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

bool g_deleted_rule = true;

}  // namespace

bool deleted_rule() {
  return g_deleted_rule;
}
bool set_deleted_rule(bool on) {
  bool prev = g_deleted_rule;
  g_deleted_rule = on;
  return prev;
}

std::string table_path(std::string_view path, std::string_view default_ext) {
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  size_t slash = p.find_last_of('/');
  size_t dot = p.find_last_of('.');
  if (!default_ext.empty() &&
      (dot == std::string::npos || (slash != std::string::npos && dot < slash)))
    p += default_ext;
  return p;
}

// ---- the set of areas ----

WorkArea::WorkArea(int number, uint64_t serial, std::string alias, Dbf dbf)
    : number_(number), serial_(serial), alias_(std::move(alias)), dbf_(std::move(dbf)) {
  rec_ = dbf_.blank_record();
  recno_ = dbf_.record_count() + 1;
}

WorkArea::~WorkArea() = default;

WorkArea& open_area(const std::string& path, std::string_view alias, OpenMode mode) {
  std::string p = table_path(path);
  std::string name = alias.empty() ? base_name(p) : std::string(alias);
  if (find_area(name)) throw std::invalid_argument("alias " + name + " is already in use");
  Registry& r = registry();
  size_t slot = 0;
  while (slot < r.areas.size() && r.areas[slot]) ++slot;
  // Units of dead processes are rolled back before this process reads the directory.
  settle_on_first_open(p);
  Dbf dbf = Dbf::open(p, mode, kAreaLockTimeoutMs);
  std::unique_ptr<WorkArea> a(
      new WorkArea(static_cast<int>(slot) + 1, r.next_serial++, name, std::move(dbf)));
  a->open_own_index();
  if (slot == r.areas.size()) r.areas.emplace_back();
  r.areas[slot] = std::move(a);
  r.selected = static_cast<int>(slot) + 1;
  WorkArea& area = *r.areas[slot];
  area.go_top();
  return area;
}

WorkArea* find_area(std::string_view alias) {
  for (auto& a : registry().areas)
    if (a && same_ci(a->alias(), alias)) return a.get();
  return nullptr;
}

WorkArea* area_at(int number) {
  Registry& r = registry();
  if (number < 1 || number > static_cast<int>(r.areas.size())) return nullptr;
  return r.areas[number - 1].get();
}

bool select_area(std::string_view alias) {
  WorkArea* a = find_area(alias);
  if (!a) return false;
  registry().selected = a->number();
  return true;
}

bool select_area(int number) {
  if (number < 0) return false;
  // Selecting a free number is allowed (the language's SELECT n); nothing is open there.
  registry().selected = number;
  return true;
}

WorkArea* selected_area() {
  return area_at(registry().selected);
}
int selected_number() {
  return registry().selected;
}

void close_area(WorkArea& a) {
  Registry& r = registry();
  int n = a.number();
  // The area goes away whatever happens; a row that cannot be written is reported to the
  // caller after the area is closed.
  std::exception_ptr failed;
  try {
    a.commit();
  } catch (...) {
    failed = std::current_exception();
  }
  for (auto& other : r.areas) {
    if (!other || other.get() == &a) continue;
    auto& rels = other->relations_;
    rels.erase(
        std::remove_if(rels.begin(), rels.end(), [&](const auto& rel) { return rel->child == n; }),
        rels.end());
  }
  a.dbf_.locks().release_everything();
  r.areas[n - 1].reset();
  if (failed) std::rethrow_exception(failed);
}

bool close_area(std::string_view alias) {
  WorkArea* a = find_area(alias);
  if (!a) return false;
  close_area(*a);
  return true;
}

void close_all_areas() {
  std::exception_ptr failed;
  for (auto& a : registry().areas) {
    if (!a) continue;
    try {
      close_area(*a);
    } catch (...) {
      if (!failed) failed = std::current_exception();
    }
  }
  registry().areas.clear();
  registry().selected = 0;
  if (failed) std::rethrow_exception(failed);
}

std::vector<WorkArea*> open_areas() {
  std::vector<WorkArea*> out;
  for (auto& a : registry().areas)
    if (a) out.push_back(a.get());
  return out;
}

void flush_all() {
  for (WorkArea* a : open_areas()) a->flush();
}

// ---- fields ----

rt::Value WorkArea::get(std::string_view field) const {
  int i = dbf_.field_index(field);
  if (i < 0) throw DbfError(dbf_.path() + ": no field " + std::string(field));
  return get(i);
}

rt::Value WorkArea::get(int field) const {
  return dbf_.get(rec_, field, recno_);
}

std::string WorkArea::text(std::string_view field) const {
  const rt::Value v = get(field);
  return v.is_text() ? v.text() : std::string();
}

rt::Decimal WorkArea::num(std::string_view field) const {
  const rt::Value v = get(field);
  return v.is_number() ? v.num() : rt::Decimal();
}

bool WorkArea::fits(std::string_view field, const rt::Decimal& d) const {
  const int i = field_index(field);
  if (i < 0) return true;
  const Field& f = fields()[static_cast<size_t>(i)];
  return static_cast<int>(d.round(f.decimals).to_string().size()) <= f.width;
}

rt::Date WorkArea::date(std::string_view field) const {
  const rt::Value v = get(field);
  return v.is_date() ? v.date() : rt::Date();
}

void WorkArea::check_writable() const {
  if (eof_) throw std::logic_error(alias_ + ": a field was replaced at the end of the table");
  const TableLocks& l = dbf_.locks();
  if (dbf_.mode() == OpenMode::Exclusive || l.table_locked() || l.record_locked(recno_)) return;
  throw std::logic_error(alias_ + ": row " + std::to_string(recno_) +
                         " was changed without its record lock");
}

void WorkArea::begin_change() {
  check_writable();
  if (!dirty_) old_keys_ = compute_keys();
}

void WorkArea::put(std::string_view field, const rt::Value& v) {
  int i = dbf_.field_index(field);
  if (i < 0) throw DbfError(dbf_.path() + ": no field " + std::string(field));
  put(i, v);
}

void WorkArea::put(int field, const rt::Value& v) {
  begin_change();
  dbf_.put(rec_, field, v, recno_);
  dirty_ = true;
}

rt::Array WorkArea::read_record() const {
  rt::Array out;
  for (int i = 0; i < dbf_.field_count(); ++i) out.push_back(get(i));
  return out;
}

void WorkArea::write_record(const rt::Array& values) {
  int n = std::min(static_cast<int>(values.size()), dbf_.field_count());
  for (int i = 0; i < n; ++i) put(i, values[static_cast<size_t>(i)]);
}

// ---- changes ----

void WorkArea::in_write_batch(const std::function<void()>& fn, size_t i) {
  std::vector<CdxFile*> files = index_files();
  if (i >= files.size()) {
    fn();
    return;
  }
  // A scope object per file, nested, so that each batch is written when its scope ends
  // and none is written when the change fails.
  CdxFile::WriteScope scope(*files[i]);
  in_write_batch(fn, i + 1);
}

void WorkArea::commit_now() {
  if (!dirty_) return;
  std::vector<std::optional<std::string>> now = compute_keys();
  bool keys_move = false;
  for (size_t i = 0; i < orders_.size(); ++i)
    if (i < old_keys_.size() && now[i] != old_keys_[i]) keys_move = true;
  if (!keys_move) {
    dbf_.write_record(recno_, rec_);
  } else {
    in_write_batch([&] {
      // The row and its keys are one change of the table's own index: a process that dies
      // between the row's write and the batch's leaves that index marked for rebuild.
      if (own_index_) own_index_->begin_change();
      for (size_t i = 0; i < orders_.size(); ++i) {
        Order& o = *orders_[i];
        if (i >= old_keys_.size() || now[i] == old_keys_[i]) continue;
        if (old_keys_[i]) o.file->remove(o.tag, *old_keys_[i], recno_);
        if (now[i]) o.file->insert(o.tag, *now[i], recno_);
      }
      dbf_.write_record(recno_, rec_);
    });
  }
  dirty_ = false;
  old_keys_.clear();
  cursor_.reset();
}

// The row goes to the table and its keys into every order in one index batch (rule 2).
// `appended` gets the row's number as soon as the row is in the table, so that a failure
// after it is never answered by appending the row again.
uint32_t WorkArea::append_row_now(const std::string& rec, uint32_t* appended) {
  // The new row's lock is waited for before the index lock, never while holding it: a
  // workstation opening the table for a rebuild holds the table lock (every row's lock, the
  // next one's too) while it tries the index lock, and one that held the index lock here
  // would outwait it only by luck, and have its row refused.
  Dbf::AppendSlot slot = dbf_.reserve_append(kAreaLockTimeoutMs);
  if (!slot) return 0;
  uint32_t n = 0;
  in_write_batch([&] {
    if (own_index_) own_index_->begin_change();
    try {
      n = dbf_.append_reserved(slot, rec, true);
    } catch (...) {
      // Refused before the row counted in the table (its journal entry, its bytes): the
      // index needs no rebuild for it.
      if (own_index_) own_index_->cancel_change();
      throw;
    }
    *appended = n;
    rec_ = rec;
    recno_ = n;
    eof_ = bof_ = false;
    for (auto& o : orders_) {
      std::optional<std::string> k = compute_key(*o);
      if (k) o->file->insert(o->tag, *k, n);
    }
  });
  cursor_.reset();
  return n;
}

bool WorkArea::append_blank() {
  commit();
  if (append_row(dbf_.blank_record()) == 0) return false;
  follow_relations();
  return true;
}

bool WorkArea::append_record(const rt::Array& values) {
  commit();
  std::string rec = dbf_.blank_record();
  int count = std::min(static_cast<int>(values.size()), dbf_.field_count());
  for (int i = 0; i < count; ++i) dbf_.put(rec, i, values[static_cast<size_t>(i)]);
  if (append_row(rec) == 0) return false;
  follow_relations();
  return true;
}

void WorkArea::delete_record() {
  begin_change();
  Dbf::set_deleted(rec_, true);
  dirty_ = true;
  commit();
}

void WorkArea::recall() {
  begin_change();
  Dbf::set_deleted(rec_, false);
  dirty_ = true;
  commit();
}

void WorkArea::restore_row(uint32_t recno, std::string_view bytes) {
  commit();
  load(recno);
  const std::vector<std::optional<std::string>> old = compute_keys();
  rec_.assign(bytes);
  const std::vector<std::optional<std::string>> now = compute_keys();
  in_write_batch([&] {
    if (own_index_) own_index_->begin_change();
    for (size_t i = 0; i < orders_.size(); ++i) {
      if (now[i] == old[i]) continue;
      Order& o = *orders_[i];
      if (old[i]) o.file->remove(o.tag, *old[i], recno);
      if (now[i]) o.file->insert(o.tag, *now[i], recno);
    }
    dbf_.restore_record(recno, rec_);
  });
  set_eof();
}

void WorkArea::remove_rows(std::vector<uint32_t> rows) {
  commit();
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows.empty()) return;
  in_write_batch([&] {
    if (own_index_) own_index_->begin_change();
    const bool tail = rows.back() - rows.front() + 1 == rows.size();
    const bool cut = tail && dbf_.cut_tail(rows.front(), rows.back(), [&] {
      for (uint32_t r : rows) {
        load(r);
        const std::vector<std::optional<std::string>> keys = compute_keys();
        for (size_t i = 0; i < orders_.size(); ++i)
          if (keys[i]) orders_[i]->file->remove(orders_[i]->tag, *keys[i], r);
      }
    });
    if (cut) return;
    // Rows another workstation appended after them, or may already have counted, stay where
    // they are: these are deleted the way the engine deletes, keys moved as the key says.
    for (uint32_t r : rows) {
      load(r);
      if (Dbf::deleted(rec_)) continue;
      const std::vector<std::optional<std::string>> old = compute_keys();
      Dbf::set_deleted(rec_, true);
      // The unit's memo texts go with its row, so that their blocks can be given back.
      dbf_.drop_memo_pointers(rec_);
      const std::vector<std::optional<std::string>> now = compute_keys();
      for (size_t i = 0; i < orders_.size(); ++i) {
        if (now[i] == old[i]) continue;
        if (old[i]) orders_[i]->file->remove(orders_[i]->tag, *old[i], r);
        if (now[i]) orders_[i]->file->insert(orders_[i]->tag, *now[i], r);
      }
      dbf_.restore_record(r, rec_);
    }
  });
  set_eof();
}

void WorkArea::flush() {
  commit();
  dbf_.flush();
}

// ---- locks ----

void WorkArea::reread_current() {
  if (eof_ || dirty_) return;
  dbf_.read_record(recno_, rec_);
  cursor_.reset();
}

bool WorkArea::lock_record(uint32_t recno, int timeout_ms) {
  if (recno == 0) {
    if (eof_) return false;
    recno = recno_;
  }
  if (recno > dbf_.record_count()) return false;
  if (!dbf_.locks().lock_record(recno, timeout_ms)) return false;
  // A dead program's change is taken back before the row is read under the lock.
  settle_dead(*this);
  // The row may have changed on another workstation before the lock was had.
  if (recno == recno_) reread_current();
  return true;
}

bool WorkArea::lock_table(int timeout_ms) {
  if (!dbf_.locks().lock_table(timeout_ms)) return false;
  settle_dead(*this);
  reread_current();
  return true;
}

bool WorkArea::lock_keys(int timeout_ms) {
  const bool had = dbf_.locks().keys_locked();
  if (!dbf_.locks().lock_keys(timeout_ms)) return false;
  try {
    settle_dead(*this);
    reread_current();
  } catch (...) {
    if (!had) dbf_.locks().unlock_keys();
    throw;
  }
  return true;
}

void WorkArea::unlock_keys() {
  dbf_.locks().unlock_keys();
}

void WorkArea::unlock() {
  commit();
  std::vector<uint32_t> kept;
  for (uint32_t r : dbf_.locks().locked_records())
    if (keep_lock_in_unit(*this, r)) kept.push_back(r);
  if (kept.empty()) {
    dbf_.locks().unlock_all();
    return;
  }
  for (uint32_t r : dbf_.locks().locked_records())
    if (std::find(kept.begin(), kept.end(), r) == kept.end()) dbf_.locks().unlock_record(r);
  dbf_.locks().unlock_table();
}

void WorkArea::unlock_record(uint32_t recno) {
  if (recno == recno_) commit();
  if (keep_lock_in_unit(*this, recno)) return;
  dbf_.locks().unlock_record(recno);
}

void WorkArea::unlock_table() {
  // The buffered row goes with the lock only when no record lock of its own keeps it ours.
  if (dirty_ && !dbf_.locks().holds_record_lock(recno_)) commit();
  dbf_.locks().unlock_table();
}

void WorkArea::discard_change() {
  if (!dirty_) return;
  dirty_ = false;
  old_keys_.clear();
  reread_current();
}

bool WorkArea::take_semaphore() {
  if (eof_) return false;
  if (!dbf_.locks().take_semaphore(recno_, 0)) return false;
  settle_dead(*this);
  return true;
}

void WorkArea::release_semaphore() {
  if (!eof_) dbf_.locks().release_semaphore(recno_);
}

void WorkArea::release_all_semaphores() {
  dbf_.locks().release_all_semaphores();
}

bool WorkArea::holds_semaphore(uint32_t recno) const {
  return dbf_.locks().JEST_SEMAF(recno);
}

// ---- field source ----

int WorkArea::find_field(std::string_view alias, std::string_view field) {
  WorkArea* target = this;
  if (!alias.empty() && !same_ci(alias, alias_)) {
    target = find_area(alias);
    if (!target && same_ci(alias, base_name(dbf_.path()))) target = this;
    if (!target) return -1;
  }
  int f = target->dbf_.field_index(field);
  if (f < 0) return -1;
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].area == target->number_ && slots_[i].serial == target->serial_ &&
        slots_[i].field == f)
      return static_cast<int>(i);
  slots_.push_back(Slot{target->number_, target->serial_, f});
  return static_cast<int>(slots_.size()) - 1;
}

namespace {
WorkArea* slot_area(WorkArea* self, int area, uint64_t serial, uint64_t self_serial) {
  if (area == self->number() && serial == self_serial) return self;
  WorkArea* a = area_at(area);
  return a;
}
}  // namespace

rt::Value WorkArea::field_value(int slot) {
  const Slot& s = slots_.at(static_cast<size_t>(slot));
  WorkArea* a = slot_area(this, s.area, s.serial, serial_);
  if (!a || a->serial_ != s.serial)
    throw rt::ExprError("a work area named in an expression of " + alias_ + " is closed");
  return a->dbf_.get(a->rec_, s.field, a->recno_);
}

bool WorkArea::append_text(int slot, std::string& out, rt::Value* other) {
  const Slot& s = slots_.at(static_cast<size_t>(slot));
  WorkArea* a = slot_area(this, s.area, s.serial, serial_);
  if (!a || a->serial_ != s.serial)
    throw rt::ExprError("a work area named in an expression of " + alias_ + " is closed");
  const Field& f = a->dbf_.fields()[static_cast<size_t>(s.field)];
  if (f.type == 'C') {
    out.append(a->rec_, static_cast<size_t>(f.offset), static_cast<size_t>(f.width));
    return true;
  }
  *other = a->dbf_.get(a->rec_, s.field, a->recno_);
  return false;
}

// The field's bytes in the area's own record buffer, which stays put until the record moves
// or changes: a filter compares keys in place instead of copying them for every row.
bool WorkArea::text_view(int slot, std::string_view* out) {
  const Slot& s = slots_.at(static_cast<size_t>(slot));
  WorkArea* a = slot_area(this, s.area, s.serial, serial_);
  if (!a || a->serial_ != s.serial)
    throw rt::ExprError("a work area named in an expression of " + alias_ + " is closed");
  const Field& f = a->dbf_.fields()[static_cast<size_t>(s.field)];
  if (f.type != 'C') return false;
  *out =
      std::string_view(a->rec_).substr(static_cast<size_t>(f.offset), static_cast<size_t>(f.width));
  return true;
}

std::pair<WorkArea*, std::string_view> WorkArea::slot_bytes(int slot, const Field** field) {
  const Slot& s = slots_.at(static_cast<size_t>(slot));
  WorkArea* a = slot_area(this, s.area, s.serial, serial_);
  if (!a || a->serial_ != s.serial)
    throw rt::ExprError("a work area named in an expression of " + alias_ + " is closed");
  const Field& f = a->dbf_.fields()[static_cast<size_t>(s.field)];
  *field = &f;
  return {a, std::string_view(a->rec_).substr(static_cast<size_t>(f.offset),
                                              static_cast<size_t>(f.width))};
}

// A filter's key asks for all its fields in one call, and compares them with its variables
// in the record itself.
bool WorkArea::text_views(std::span<const int> slots, std::string_view* out) {
  for (size_t i = 0; i < slots.size(); ++i) {
    const Field* f;
    out[i] = slot_bytes(slots[i], &f).second;
    if (f->type != 'C') return false;
  }
  return true;
}

int WorkArea::fields_match(std::span<const int> slots, const std::string_view* texts) {
  uint64_t diff = 0;
  for (size_t i = 0; i < slots.size(); ++i) {
    const Field* f;
    const std::string_view bytes = slot_bytes(slots[i], &f).second;
    if (f->type != 'C' || bytes.size() != texts[i].size()) return -1;
    diff |= rt::differing_bits(bytes.data(), texts[i].data(), bytes.size());
  }
  return diff == 0 ? 1 : 0;
}

namespace {
std::string_view trimmed(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\0'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}
}  // namespace

// Amounts and dates read straight from the record's bytes as the table reads them; anything
// the table would refuse is left to it (get() reports it with the record and the field).
bool WorkArea::number_field(int slot, rt::Decimal* out) {
  const Field* f;
  auto [a, bytes] = slot_bytes(slot, &f);
  if (f->type != 'N' && f->type != 'F') return false;
  const std::string_view t = trimmed(bytes);
  std::optional<rt::Decimal> d = t.empty() ? rt::Decimal(0) : rt::Decimal::parse(t);
  if (!d) {
    *out = a->dbf_.get(a->rec_, slots_[static_cast<size_t>(slot)].field, a->recno_).num();
    return true;
  }
  *out = d->rescale(f->decimals);
  return true;
}

bool WorkArea::date_field(int slot, rt::Date* out) {
  const Field* f;
  auto [a, bytes] = slot_bytes(slot, &f);
  if (f->type != 'D') return false;
  const std::string_view t = trimmed(bytes);
  if (t.empty() || t == "00000000") {
    *out = rt::Date();
    return true;
  }
  int digits[8];
  bool ok = t.size() == 8;
  for (size_t i = 0; ok && i < 8; ++i) {
    ok = t[i] >= '0' && t[i] <= '9';
    digits[i] = t[i] - '0';
  }
  if (ok) {
    *out = rt::Date::from_ymd(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3],
                              digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]);
    if (!out->empty()) return true;
  }
  *out = a->dbf_.get(a->rec_, slots_[static_cast<size_t>(slot)].field, a->recno_).date();
  return true;
}

bool WorkArea::deleted(std::string_view alias) {
  if (alias.empty() || same_ci(alias, alias_)) return Dbf::deleted(rec_);
  WorkArea* a = find_area(alias);
  if (!a) throw rt::ExprError("alias " + std::string(alias) + " is not open");
  return Dbf::deleted(a->rec_);
}

long WorkArea::recno(std::string_view alias) {
  if (alias.empty() || same_ci(alias, alias_)) return static_cast<long>(recno_);
  WorkArea* a = find_area(alias);
  if (!a) throw rt::ExprError("alias " + std::string(alias) + " is not open");
  return static_cast<long>(a->recno_);
}

// ---- relations ----

void WorkArea::set_relation(WorkArea& child, std::string_view key_text) {
  auto rel = std::make_unique<Relation>();
  rel->child = child.number_;
  rel->child_serial = child.serial_;
  rel->text = std::string(key_text);
  rel->key = rt::Expr::compile(key_text, this);
  relations_.push_back(std::move(rel));
  follow_relations();
}

void WorkArea::clear_relations() {
  relations_.clear();
}

void WorkArea::follow_relations() {
  for (auto& rel : relations_) {
    WorkArea* child = area_at(rel->child);
    if (!child || child->serial_ != rel->child_serial) continue;
    rt::Value v = rel->key.eval();
    if (child->order_ == 0) {
      child->go_to(v.is_number() ? static_cast<uint32_t>(v.num().to_int64()) : 0);
    } else {
      child->seek(v, false);
    }
  }
}

// ---- per-process work tables ----

TempTable::TempTable(const std::string& path, std::string_view alias,
                     const std::vector<FieldSpec>& fields)
    : path_(table_path(path)) {
  Dbf::create(path_, fields, CreateMode::New);
  try {
    area_ = &open_area(path_, alias, OpenMode::Exclusive);
  } catch (...) {
    erase_file(path_);
    erase_file(table_path(path_.substr(0, path_.size() - 4), ".dbt"));
    throw;
  }
}

TempTable::~TempTable() {
  std::string stem = path_.substr(0, path_.find_last_of('.'));
  try {
    if (area_ && find_area(area_->alias()) == area_) close_area(*area_);
  } catch (...) {
    // A work table's unwritten row goes with the table, which is erased now anyway.
  }
  erase_file(path_);
  erase_file(stem + ".dbt");
  erase_file(stem + ".cdx");
}

}  // namespace db

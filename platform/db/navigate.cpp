// platform/db/navigate.cpp: moving in a work area: goto, top, bottom, skip, seeks, counts
// within scope, the filter, and the relations followed after every move.
// Visible row: not deleted while the deleted rule is on, passes the filter, and (in an order)
// has a key within the order's scope. Reads only; the buffered row is written before a move.
#include <algorithm>
#include <stdexcept>

#include "platform/db/fileio.h"
#include "platform/db/workarea_impl.h"

namespace db {

namespace {

bool starts_with(const std::string& key, const std::string& prefix) {
  return key.size() >= prefix.size() && key.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

void WorkArea::load(uint32_t r) {
  dbf_.read_record(r, rec_);
  recno_ = r;
  eof_ = false;
}

// A step reads its row out of the table's window (dbf.h); the moves that begin a walk (top,
// bottom, seeks) and skip(0), which asks for the row as it is now, drop the window first.
void WorkArea::load_in_walk(uint32_t r, bool forward) {
  dbf_.read_record_in_walk(r, rec_, forward);
  recno_ = r;
  eof_ = false;
}

void WorkArea::set_eof() {
  rec_ = dbf_.blank_record();
  recno_ = dbf_.record_count() + 1;
  eof_ = true;
  cursor_.reset();
}

bool WorkArea::row_deleted_on_disk(uint32_t r) const {
  char flag = ' ';
  dbf_.read_raw(&flag, 1, dbf_.header_length() + uint64_t{r - 1} * dbf_.record_length());
  return flag == '*';
}

uint64_t WorkArea::live_rows_on_disk(std::vector<uint32_t>& recnos) const {
  // One read per window of rows instead of one per row: counting the keys of a large order
  // for a progress bar otherwise costs a system call for every key.
  constexpr uint64_t kWindow = 64 * 1024;
  std::sort(recnos.begin(), recnos.end());
  const uint64_t len = dbf_.record_length();
  const uint64_t base = dbf_.header_length();
  std::string buf;
  uint64_t live = 0;
  uint64_t win_at = 0, win_got = 0;
  for (uint32_t r : recnos) {
    const uint64_t at = base + uint64_t{r - 1} * len;
    if (at < win_at || at >= win_at + win_got) {
      buf.resize(std::max<uint64_t>(kWindow, len));
      win_at = at;
      win_got = dbf_.read_raw(buf.data(), buf.size(), at);
      if (win_got == 0) continue;  // past the end of the file: not a row to count
    }
    if (buf[at - win_at] != '*') ++live;
  }
  return live;
}

bool WorkArea::visible() {
  if (deleted_rule() && Dbf::deleted(rec_)) return false;
  if (!filter_) return true;
  // A filter may name a related area, which must stand on this row's related row.
  if (!relations_.empty()) follow_relations();
  return filter_->test();
}

// Within scope for a key met while walking; *past_end tells that no later key in the walk's
// direction can be within it either.
bool WorkArea::key_in_scope(const Order& o, const std::string& key, bool* past_end,
                            bool forward) const {
  *past_end = false;
  if (o.top && key.compare(0, o.top->size(), *o.top) < 0) {
    if (!forward) *past_end = true;
    return false;
  }
  if (o.bottom && key.compare(0, o.bottom->size(), *o.bottom) > 0) {
    if (forward) *past_end = true;
    return false;
  }
  return true;
}

// From c (inclusive) to the first visible row in the direction; the row is loaded and the
// cursor kept. False (nothing loaded that counts) when none is left.
WorkArea::Met WorkArea::meet(const Order& o, const Cursor& c, bool forward,
                             const std::string* prefix) {
  if (prefix && !starts_with(c.key(), *prefix)) return Met::End;
  bool past = false;
  if (!key_in_scope(o, c.key(), &past, forward)) return past ? Met::End : Met::Hidden;
  // Rows never leave a shared table, so the count last read holds for every smaller row;
  // a key for a row appended elsewhere since makes it read again.
  uint32_t count = dbf_.known_count();
  if (c.recno() > count) count = dbf_.record_count();
  if (c.recno() < 1 || c.recno() > count) return Met::Hidden;
  load_in_walk(c.recno(), forward);
  if (!visible()) return Met::Hidden;
  cursor_ = c;
  return Met::Visible;
}

bool WorkArea::walk(Cursor c, bool forward, const std::string* prefix) {
  // Each step takes no lock while the index's cached pages hold the file as it is.
  Order* o = controlling();
  while (c.valid()) {
    switch (meet(*o, c, forward, prefix)) {
      case Met::Visible:
        return true;
      case Met::End:
        return false;
      case Met::Hidden:
        break;
    }
    if (forward)
      o->file->next(c);
    else
      o->file->prev(c);
  }
  return false;
}

bool WorkArea::natural_walk(uint32_t from, bool forward) {
  // The header is read again only when the walk reaches the count last seen, so a scan
  // costs one read per window of rows and still meets rows appended elsewhere meanwhile.
  for (uint32_t r = from; r >= 1; forward ? ++r : --r) {
    if (r > known_count_ && r > (known_count_ = dbf_.record_count())) break;
    load_in_walk(r, forward);
    if (visible()) return true;
  }
  return false;
}

void WorkArea::top_row() {
  Order* o = controlling();
  bool ok;
  if (!o || !o->key) {
    ok = o ? false : natural_walk(1, true);
  } else {
    Cursor c = o->top ? o->file->seek(o->tag, *o->top).cursor : o->file->first(o->tag);
    ok = walk(c, true);
  }
  if (!ok) set_eof();
}

void WorkArea::go_top_now() {
  commit();
  dbf_.drop_window();
  found_ = false;
  top_row();
  bof_ = eof_;
  follow_relations();
}

void WorkArea::go_bottom_now() {
  commit();
  dbf_.drop_window();
  found_ = false;
  Order* o = controlling();
  bool ok;
  if (!o || !o->key) {
    ok = o ? false : natural_walk(dbf_.record_count(), false);
  } else {
    Cursor c;
    if (o->bottom) {
      c = o->file->seek_last(o->tag, *o->bottom);
      if (!c.valid()) {
        // No key begins with the bound: the last key below it.
        SeekResult s = o->file->seek(o->tag, *o->bottom);
        c = s.cursor;
        if (c.valid())
          o->file->prev(c);
        else
          c = o->file->last(o->tag);
      }
    } else {
      c = o->file->last(o->tag);
    }
    ok = walk(c, false);
  }
  if (!ok) set_eof();
  bof_ = eof_;
  follow_relations();
}

void WorkArea::go_to(uint32_t r) {
  commit();
  found_ = false;
  bof_ = false;
  cursor_.reset();
  // A row within the count last read needs no new look at the header; a lookup that moved
  // the area and puts it back finds the walk's row in the table's window.
  if (r >= 1 && (r <= dbf_.known_count() || r <= dbf_.record_count()))
    load_in_walk(r, true);
  else
    set_eof();
  follow_relations();
}

// Where the current row stands in the controlling order. *exact false: the row is not in
// the order (its key changed elsewhere, or its FOR excludes it) and the cursor is the first
// entry after where it would be.
Cursor WorkArea::current_cursor(bool* exact) {
  *exact = true;
  if (cursor_ && cursor_->valid() && cursor_->recno() == recno_) return *cursor_;
  Order* o = controlling();
  std::string key = encode_key(*o, o->key->eval(), false);
  Cursor c = o->file->find(o->tag, key, recno_);
  if (c.valid()) return c;
  *exact = false;
  return o->file->seek(o->tag, key).cursor;
}

void WorkArea::skip_now(long n) {
  commit();
  found_ = false;
  if (n == 0) {
    dbf_.drop_window();
    if (!eof_) {
      load(recno_);
      cursor_.reset();
    } else {
      set_eof();
    }
    follow_relations();
    return;
  }
  bof_ = false;
  Order* o = controlling();
  bool natural = !o || !o->key;
  if (eof_ && n < 0) {
    go_bottom();
    if (eof_) bof_ = true;
    for (long i = n + 1; i < 0 && !bof_; ++i) skip(-1);
    return;
  }
  bool forward = n > 0;
  long steps = forward ? n : -n;
  for (long i = 0; i < steps && !eof_; ++i) {
    bool ok;
    if (natural) {
      ok = o ? false : natural_walk(forward ? recno_ + 1 : recno_ - 1, forward);
    } else {
      bool exact = true;
      Cursor c = current_cursor(&exact);
      if (forward) {
        if (exact && c.valid()) o->file->next(c);
      } else if (c.valid()) {
        o->file->prev(c);
      } else {
        c = o->file->last(o->tag);
      }
      ok = walk(c, forward);
    }
    if (ok) continue;
    if (forward) {
      set_eof();
    } else {
      // Before the first row: stand on the first one with BOF set.
      top_row();
      bof_ = true;
      break;
    }
  }
  follow_relations();
}

bool WorkArea::seek_now(const rt::Value& value, bool soft) {
  commit();
  bof_ = false;
  found_ = false;
  Order* o = controlling();
  if (!o || !o->key) {
    set_eof();
    follow_relations();
    return false;
  }
  std::string key = encode_key(*o, value, true);
  std::string start = key;
  if (o->top && start.compare(0, o->top->size(), *o->top) < 0) start = *o->top;
  dbf_.drop_window();
  const bool ok = walk(o->file->seek(o->tag, start).cursor, true);
  if (ok) found_ = starts_with(cursor_->key(), key);
  if (!ok || (!found_ && !soft)) set_eof();
  follow_relations();
  return found_;
}

bool WorkArea::seek_last_now(const rt::Value& prefix) {
  commit();
  bof_ = false;
  found_ = false;
  Order* o = controlling();
  if (!o || !o->key) {
    set_eof();
    follow_relations();
    return false;
  }
  std::string key = encode_key(*o, prefix, true);
  dbf_.drop_window();
  Cursor c = o->file->seek_last(o->tag, key);
  found_ = walk(c, false, &key);
  if (!found_) set_eof();
  follow_relations();
  return found_;
}

// ---- counts ----

uint64_t WorkArea::key_count_now() {
  commit();
  Order* o = controlling();
  if (!o || !o->key) {
    uint32_t count = dbf_.record_count();
    if (!deleted_rule()) return count;
    std::vector<uint32_t> rows(count);
    for (uint32_t r = 1; r <= count; ++r) rows[r - 1] = r;
    return live_rows_on_disk(rows);
  }
  std::optional<std::string_view> lo, hi;
  if (o->top) lo = *o->top;
  if (o->bottom) hi = *o->bottom;
  if (!deleted_rule()) return o->file->count(o->tag, lo, hi);
  CdxFile::ReadScope rs(*o->file);
  Cursor c = o->top ? o->file->seek(o->tag, *o->top).cursor : o->file->first(o->tag);
  uint32_t count = dbf_.record_count();
  std::vector<uint32_t> rows;
  for (; c.valid(); o->file->next(c)) {
    bool past = false;
    if (!key_in_scope(*o, c.key(), &past, true)) {
      if (past) break;
      continue;
    }
    if (c.recno() >= 1 && c.recno() <= count) rows.push_back(c.recno());
  }
  return live_rows_on_disk(rows);
}

uint64_t WorkArea::rec_count_now() {
  commit();
  if (!filter_) return key_count();
  // The walk moves the row; the caller's row, cursor and flags come back afterwards.
  std::string saved_rec = rec_;
  uint32_t saved_recno = recno_;
  bool saved_eof = eof_, saved_bof = bof_, saved_found = found_;
  std::optional<Cursor> saved_cursor = cursor_;
  uint64_t n = 0;
  for (top_row(); !eof_;) {
    ++n;
    Order* o = controlling();
    bool ok;
    if (!o) {
      ok = natural_walk(recno_ + 1, true);
    } else {
      Cursor c = *cursor_;
      o->file->next(c);
      ok = walk(c, true);
    }
    if (!ok) break;
  }
  rec_ = saved_rec;
  recno_ = saved_recno;
  eof_ = saved_eof;
  bof_ = saved_bof;
  found_ = saved_found;
  cursor_ = saved_cursor;
  follow_relations();
  return n;
}

// ---- filter ----

void WorkArea::set_filter(std::string_view text) {
  commit();
  bool blank = text.find_first_not_of(' ') == std::string_view::npos;
  if (blank) {
    filter_.reset();
    filter_text_.clear();
    return;
  }
  // Compiled before anything changes, so a text that does not compile leaves the old filter.
  auto compiled = std::make_unique<rt::Expr>(rt::Expr::compile(text, this));
  filter_ = std::move(compiled);
  filter_text_ = std::string(text);
}

// ---- recovery from an index whose writer died ----

// Another workstation died in the middle of an index change while this one had the file
// open: its unit is rolled back first, then the index is rebuilt from the table here (under
// its exclusive lock) unless that rollback did it, and the operation runs again, instead of
// every later move failing until the table is reopened.
void WorkArea::recover_own_index() {
  if (!own_index_) return;
  const bool marked = own_index_->needs_rebuild();
  if (marked && settle_before_rebuild(*own_index_, dbf_.path()) && !own_index_->needs_rebuild()) {
    cursor_.reset();
    return;
  }
  std::vector<TagDef> defs;
  for (int i = 0; i < own_orders_; ++i) defs.push_back(orders_[static_cast<size_t>(i)]->def);
  const bool still_marked = marked && own_index_->needs_rebuild();
  const IndexRebuilt why = still_marked ? rebuilt_why(*own_index_) : IndexRebuilt::Damaged;
  rebuild_file(*own_index_, defs, automatic_rebuild_display(),
               still_marked && own_index_->rows_settled());
  cursor_.reset();
  tell_index_rebuilt(own_index_->path(), why);
}

template <typename F>
auto WorkArea::recovering(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const IndexDamaged&) {
    if (!own_index_) throw;
    recover_own_index();
    return f();
  }
}

void WorkArea::go_top() {
  recovering([&] { go_top_now(); });
}
void WorkArea::go_bottom() {
  recovering([&] { go_bottom_now(); });
}
void WorkArea::skip(long n) {
  recovering([&] { skip_now(n); });
}
bool WorkArea::seek(const rt::Value& v, bool soft) {
  return recovering([&] { return seek_now(v, soft); });
}
bool WorkArea::seek_last(const rt::Value& p) {
  return recovering([&] { return seek_last_now(p); });
}
bool WorkArea::order_has_key(int n, const rt::Value& key) {
  return recovering([&] {
    // Looked up inside: a rebuild of a damaged index makes the orders anew.
    if (n < 1 || n > order_count()) return false;
    const Order& o = *orders_[static_cast<size_t>(n - 1)];
    if (!o.key) return false;
    return o.file->seek(o.tag, encode_key(o, key, true)).found;
  });
}
uint64_t WorkArea::key_count() {
  return recovering([&] { return key_count_now(); });
}
uint64_t WorkArea::rec_count() {
  return recovering([&] { return rec_count_now(); });
}
void WorkArea::commit() {
  recovering([&] { commit_now(); });
}
uint32_t WorkArea::append_row(const std::string& rec) {
  uint32_t appended = 0;
  try {
    return append_row_now(rec, &appended);
  } catch (const IndexDamaged&) {
    if (!own_index_) throw;
    recover_own_index();
    if (appended == 0) return append_row_now(rec, &appended);
  }
  // The row is in the table already and the rebuilt index holds its keys; running the
  // append again would add the payment twice. The private orders lost their keys with the
  // failed batch and get them now.
  for (auto& o : orders_) {
    if (o->file == own_index_.get()) continue;
    std::optional<std::string> k = compute_key(*o);
    if (k) o->file->insert(o->tag, *k, appended);
  }
  return appended;
}

}  // namespace db

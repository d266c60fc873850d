// platform/db/order.cpp: the orders of a work area: the table's own compound index (opened
// with the table, rebuilt from the table when missing or damaged), keys computed from the
// tags' key and FOR texts, scopes, and per-process extra orders built at run time.
// Locks: a rebuild or a build at open holds the table lock (taken first) and the index
// file's exclusive lock (inside CdxFile) from the reading of the first row to the writing of
// the new file; an extra order's file belongs to this process alone. A build this process
// makes by itself is shown through the display the program set (set_rebuild_display); one the
// user stops drops what it read, so the file stands as it was. A wait for the index or the
// table held by another workstation, at an opening or a build, is shown through it too.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "platform/db/fileio.h"
#include "platform/db/unit.h"
#include "platform/db/workarea_impl.h"
#include "platform/rt/date.h"
#include "platform/rt/text.h"

namespace db {

namespace {

std::string stem_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

// The tags a file holds now, to rebuild it as it stands.
std::vector<TagDef> tags_of(CdxFile& f) {
  std::vector<TagDef> defs;
  for (int t = 0; t < f.tag_count(); ++t) defs.push_back(f.tag(t));
  return defs;
}

std::string base_upper(const std::string& path) {
  std::string s = stem_of(path);
  size_t slash = s.find_last_of('/');
  return rt::UPPER(slash == std::string::npos ? s : s.substr(slash + 1));
}

std::map<std::string, std::vector<TagSpec>>& definitions() {
  static std::map<std::string, std::vector<TagSpec>> d;
  return d;
}

RebuildDisplay& rebuild_display() {
  static RebuildDisplay d;
  return d;
}

std::function<void(const std::string&, IndexRebuilt)>& index_rebuilt() {
  static std::function<void(const std::string&, IndexRebuilt)> f;
  return f;
}

}  // namespace

TagSpec TagSpec::gap(int order_number) {
  TagSpec s;
  TagDef d = TagDef::placeholder(order_number);
  s.name = d.name;
  s.key_text = d.key_text;
  s.for_text = d.for_text;
  s.placeholder = true;
  return s;
}

void register_index_definition(std::string_view table_name, std::vector<TagSpec> tags) {
  definitions()[rt::UPPER(table_name)] = std::move(tags);
}

const std::vector<TagSpec>* index_definition(std::string_view table_name) {
  auto it = definitions().find(rt::UPPER(table_name));
  return it == definitions().end() ? nullptr : &it->second;
}

void set_rebuild_display(RebuildDisplay d) {
  rebuild_display() = std::move(d);
}
void set_rebuild_progress(Progress p) {
  rebuild_display() = RebuildDisplay{};
  rebuild_display().step = std::move(p);
}
const RebuildDisplay* automatic_rebuild_display() {
  return &rebuild_display();
}

void set_index_rebuilt(std::function<void(const std::string& index_path, IndexRebuilt why)> f) {
  index_rebuilt() = std::move(f);
}

void tell_index_rebuilt(const std::string& index_path, IndexRebuilt why) {
  if (index_rebuilt()) index_rebuilt()(index_path, why);
}

// ---- keys ----

std::unique_ptr<WorkArea::Order> WorkArea::make_order(CdxFile* file, int tag, const TagDef& def,
                                                      bool extra) {
  auto o = std::make_unique<Order>();
  o->file = file;
  o->tag = tag;
  o->def = def;
  o->extra = extra;
  if (def.is_placeholder()) return o;
  try {
    o->key = std::make_unique<rt::Expr>(rt::Expr::compile(def.key_text, this));
    if (!def.for_text.empty())
      o->cond = std::make_unique<rt::Expr>(rt::Expr::compile(def.for_text, this));
  } catch (const rt::ExprError& e) {
    throw DbfError((file ? file->path() : dbf_.path()) + ": tag " + def.name + ": " + e.what());
  }
  return o;
}

std::string WorkArea::encode_key(const Order& o, const rt::Value& v, bool prefix) const {
  switch (o.def.type) {
    case KeyType::Numeric:
      if (!v.is_number())
        throw rt::TypeError(o.def.name + ": a numeric key was sought with a non-number");
      return numeric_key(v.num());
    case KeyType::Date:
      if (!v.is_date()) throw rt::TypeError(o.def.name + ": a date key was sought with a non-date");
      return date_key(v.date());
    case KeyType::Character:
      break;
  }
  std::string text = v.is_date() ? rt::DTOS(v.date()) : v.text();
  if (prefix) {
    if (static_cast<int>(text.size()) > o.def.key_length)
      text.resize(static_cast<size_t>(o.def.key_length));
    return text;
  }
  return char_key(text, o.def.key_length);
}

std::optional<std::string> WorkArea::compute_key(Order& o) {
  if (!o.key) return std::nullopt;
  if (o.cond && !o.cond->test()) return std::nullopt;
  return encode_key(o, o.key->eval(), false);
}

std::vector<std::optional<std::string>> WorkArea::compute_keys() {
  std::vector<std::optional<std::string>> keys;
  keys.reserve(orders_.size());
  for (auto& o : orders_) keys.push_back(compute_key(*o));
  return keys;
}

TagDef WorkArea::infer_tag(const TagSpec& spec) {
  if (spec.placeholder) {
    TagDef d = TagDef::placeholder(1);
    d.name = rt::UPPER(spec.name);
    return d;
  }
  TagDef d;
  d.name = rt::UPPER(spec.name);
  d.key_text = spec.key_text;
  d.for_text = spec.for_text;
  d.unique = spec.unique;
  // The key's type and width are those of its value on a blank row.
  std::string saved = rec_;
  rec_ = dbf_.blank_record();
  rt::Value v;
  try {
    v = rt::Expr::compile(spec.key_text, this).eval();
  } catch (...) {
    rec_ = saved;
    throw;
  }
  rec_ = saved;
  if (v.is_number()) {
    d.type = KeyType::Numeric;
    d.key_length = 8;
  } else if (v.is_date()) {
    d.type = KeyType::Date;
    d.key_length = 8;
  } else if (v.is_text()) {
    d.type = KeyType::Character;
    d.key_length = static_cast<int>(v.text().size());
    if (d.key_length < 1 || d.key_length > 240)
      throw DbfError(dbf_.path() + ": tag " + d.name + ": the key is " +
                     std::to_string(d.key_length) + " characters long");
  } else {
    throw DbfError(dbf_.path() + ": tag " + d.name + ": the key is neither text, number nor date");
  }
  return d;
}

// ---- the table's own index ----

std::vector<CdxFile*> WorkArea::index_files() {
  std::vector<CdxFile*> out;
  if (own_index_) out.push_back(own_index_.get());
  for (auto& f : extra_files_) out.push_back(f.get());
  return out;
}

void WorkArea::attach_orders(CdxFile* file, bool extra) {
  int n = file->tag_count();
  for (int t = 0; t < n; ++t) orders_.push_back(make_order(file, t, file->tag(t), extra));
  if (!extra) own_orders_ = static_cast<int>(orders_.size());
}

namespace {

// How long a rebuild waits for rows that other workstations hold before reporting busy.
constexpr int kRebuildTableLockMs = 5 * kAreaLockTimeoutMs;
thread_local int g_rebuild_wait_ms = kRebuildTableLockMs;
// How long the index lock is tried while the table lock is held, and waited for otherwise.
constexpr int kIndexTryMs = 50;
constexpr int kIndexLockMs = 30000;
// Off while a RebuildWait lives: its caller has a way of its own when the table is held.
thread_local bool g_index_alone = true;

struct TableHold {
  TableLocks& locks;
  bool took;
  ~TableHold() {
    if (took) locks.unlock_table();
  }
};

// A build's wait for what other workstations hold (the table, or the index during their own
// build of it). With a display that shows waits, it is tried in short pieces, and from a moment
// into it on shown with a look for Esc between the pieces; without one it is as long as asked.
class HeldElsewhere {
 public:
  HeldElsewhere(const RebuildDisplay* shown, const std::string& index_path)
      : shown_(shown != nullptr && shown->waiting ? shown : nullptr),
        index_path_(index_path),
        since_(std::chrono::steady_clock::now()) {}
  ~HeldElsewhere() {
    if (!showing_ || !shown_->waited) return;
    try {
      shown_->waited();
    } catch (...) {
      // A display that cannot close is no reason to lose the build.
    }
  }
  HeldElsewhere(const HeldElsewhere&) = delete;
  HeldElsewhere& operator=(const HeldElsewhere&) = delete;

  // How long one try may wait of the `left_ms` the wait has left.
  int try_ms(long long left_ms) const {
    return static_cast<int>(shown_ ? std::min<long long>(left_ms, kTryMs) : left_ms);
  }
  // After a try that did not get what it waited for; RebuildStopped when the user gives up.
  void tried() {
    if (!shown_ || std::chrono::steady_clock::now() - since_ < kShownAfter) return;
    showing_ = true;
    if (!shown_->waiting(index_path_)) throw RebuildStopped(index_path_, true);
  }

 private:
  // A moment of waiting is not shown: another workstation's change lets its rows go at once.
  static constexpr auto kShownAfter = std::chrono::milliseconds(200);
  static constexpr int kTryMs = 100;
  const RebuildDisplay* shown_;
  std::string index_path_;
  std::chrono::steady_clock::time_point since_;
  bool showing_ = false;
};

long long ms_until(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t - std::chrono::steady_clock::now())
      .count();
}

// A build reads every row through the area's record buffer; the current row comes back.
struct RowKeep {
  std::string& rec;
  uint32_t& recno;
  std::string saved_rec;
  uint32_t saved_recno;
  RowKeep(std::string& r, uint32_t& n) : rec(r), recno(n), saved_rec(r), saved_recno(n) {}
  ~RowKeep() {
    rec = std::move(saved_rec);
    recno = saved_recno;
  }
};

}  // namespace

// The table lock keeps other workstations from writing or appending rows while the table
// is read for a new index, which would lose their keys; the index's exclusive lock keeps its
// readers and writers out. Neither is waited on while the other is held, since a writer
// holds its row's record lock while it waits for the index lock: the table lock is let go
// and taken again until both are had at once. (An appender takes its new row's lock before
// the index lock, so a build never holds what it waits for.) Rows held by another workstation for
// longer (a long dialog) make the build report the table busy: building without the lock
// could lose that row's change.
//
// Behind a refused write or a rolled-back unit (rows_settled) the rows are whole, and every
// write that moves a key (an append too) is made under the index's exclusive lock, which the
// build holds from its first read to its last write: when other workstations hold rows (a form
// standing on the refused change), the build goes under that lock alone after a short try for
// the table, instead of shutting every other workstation out of the table until they let go.
void WorkArea::with_table_held(const std::function<void(int index_timeout_ms)>& build,
                               const RebuildDisplay* shown, const std::string& index_path,
                               bool rows_settled) {
  TableLocks& locks = dbf_.locks();
  if (dbf_.mode() == OpenMode::Exclusive || locks.table_locked()) {
    build(kIndexLockMs);
    return;
  }
  if (dbf_.mode() == OpenMode::ReadOnly)
    throw DbfError(dbf_.path() +
                   ": the index must be rebuilt, which a read-only opening cannot do");
  auto busy = [&] {
    return DbfBusy(dbf_.path() +
                   ": the index must be rebuilt, but another workstation is changing the table");
  };
  HeldElsewhere wait(shown, index_path);
  const bool index_alone = rows_settled && g_index_alone;
  auto under_index_alone = [&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kIndexLockMs);
    for (;;) {
      try {
        build(wait.try_ms(std::max(1LL, ms_until(until))));
        return;
      } catch (const IndexBusy&) {
        if (ms_until(until) <= 0) throw busy();
      }
      wait.tried();
    }
  };
  const int wait_ms =
      index_alone ? std::min(g_rebuild_wait_ms, kAreaLockTimeoutMs) : g_rebuild_wait_ms;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (int attempt = 0;; ++attempt) {
    const long long left = ms_until(deadline);
    if (left <= 0) {
      if (!index_alone) throw busy();
      under_index_alone();
      return;
    }
    if (!locks.lock_table(wait.try_ms(left))) {
      wait.tried();
      continue;
    }
    {
      TableHold hold{locks, true};
      try {
        build(kIndexTryMs);
        return;
      } catch (const IndexBusy&) {
        if (std::chrono::steady_clock::now() >= deadline && !index_alone) throw busy();
      }
    }
    wait.tried();
    std::this_thread::sleep_for(std::chrono::milliseconds(2 + attempt % 8));
  }
}

RebuildWait::RebuildWait(int ms) : saved_(g_rebuild_wait_ms), saved_alone_(g_index_alone) {
  g_rebuild_wait_ms = ms;
  g_index_alone = false;
}
RebuildWait::~RebuildWait() {
  g_rebuild_wait_ms = saved_;
  g_index_alone = saved_alone_;
}

IndexRebuilt rebuilt_why(CdxFile& file) {
  if (file.refused_write()) return IndexRebuilt::AfterRefusedWrite;
  if (file.rolled_back()) return IndexRebuilt::AfterRollback;
  return IndexRebuilt::Damaged;
}

bool settle_before_rebuild(CdxFile& file, const std::string& table_path) {
  if (!file.needs_rebuild() || file.rows_settled()) return false;
  const size_t slash = table_path.find_last_of('/');
  settle_orphans(slash == std::string::npos ? std::string(".") : table_path.substr(0, slash));
  return true;
}

// Reads every row of the table into the keys of `defs`; the current row is the caller's to
// restore. The rows are counted at the first read, which a build makes under the index's
// exclusive lock: a count taken before it (while the build waited for the lock) would miss the
// rows other workstations appended meanwhile, and the new index would lose their keys.
WorkArea::TableRead WorkArea::table_reader(CdxFile* file, const std::vector<TagDef>& defs,
                                           const std::string& index_path,
                                           const RebuildDisplay* shown) {
  // The display begins with the count and ends with the last copy of the reader and of its
  // checkpoint, once the build has written its file or given up.
  struct State {
    std::vector<std::unique_ptr<Order>> orders;
    bool counted = false;
    uint32_t count = 0, r = 0;
    uint64_t step = 1;
    std::optional<RebuildDisplay> shown;
    std::string index_path;
    ~State() {
      if (!counted || !shown || !shown->end) return;
      try {
        shown->end();
      } catch (...) {
        // A display that cannot close is no reason to lose the build.
      }
    }
    // The display's look at the user after `done` rows; RebuildStopped when asked to stop.
    void look(uint64_t done) const {
      if (shown && shown->step && !shown->step(done, count)) throw RebuildStopped(index_path);
    }
  };
  auto st = std::make_shared<State>();
  for (size_t t = 0; t < defs.size(); ++t)
    st->orders.push_back(make_order(file, static_cast<int>(t), defs[t], false));
  st->index_path = index_path;
  if (shown != nullptr) st->shown = *shown;
  TableRead read;
  read.next = [this, st](RecordKeys& out) {
    if (!st->counted) {
      st->counted = true;
      st->count = dbf_.record_count();
      st->step = std::max<uint64_t>(1, st->count / 100);
      if (st->shown && st->shown->begin) st->shown->begin(st->index_path, st->count);
    }
    if (st->r >= st->count) return false;
    uint32_t r = ++st->r;
    dbf_.read_record(r, rec_);
    recno_ = r;
    out.recno = r;
    out.keys.clear();
    for (auto& o : st->orders) out.keys.push_back(compute_key(*o));
    if (r % st->step == 0 || r == st->count) st->look(r);
    return true;
  };
  // The box stands at the full count while the keys are sorted and written: Esc typed then is
  // meant for this build, not for the next one to look at the keyboard.
  read.checkpoint = [st] {
    if (st->counted) st->look(st->count);
  };
  return read;
}

void WorkArea::rebuild_file(CdxFile& file, const std::vector<TagDef>& defs,
                            const RebuildDisplay* shown, bool rows_settled) {
  RowKeep keep(rec_, recno_);
  with_table_held(
      [&](int index_timeout_ms) {
        file.set_lock_timeout_ms(index_timeout_ms);
        try {
          const TableRead read = table_reader(&file, defs, file.path(), shown);
          file.rebuild(defs, read.next, read.checkpoint);
        } catch (...) {
          file.set_lock_timeout_ms(kIndexLockMs);
          throw;
        }
        file.set_lock_timeout_ms(kIndexLockMs);
      },
      shown, file.path(), rows_settled);
}

std::string own_index_path(const std::string& table_path) {
  return find_file_nocase(stem_of(table_path) + ".cdx");
}

bool index_missing(const std::string& table_path) {
  if (index_definition(base_upper(table_path)) == nullptr) return false;
  return !io::file_nonempty(own_index_path(table_path));
}

void WorkArea::open_own_index() {
  std::string path = own_index_path(dbf_.path());
  const std::vector<TagSpec>* def = index_definition(base_upper(dbf_.path()));
  bool exists = io::file_exists(path);
  if (!exists && !def) return;  // a table without orders
  // An empty file is no index: a build given up (stopped, or its program killed) leaves one.
  const bool had_index = exists && io::file_nonempty(path);

  IndexRebuilt why = IndexRebuilt::Damaged;
  bool rows_settled = false;
  if (exists) {
    // Another workstation building or rebuilding the index holds it meanwhile: a wait shown
    // as a build's wait is, which Esc gives up.
    HeldElsewhere wait(automatic_rebuild_display(), path);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kIndexLockMs);
    for (;;) {
      try {
        const int try_ms = wait.try_ms(std::max(1LL, ms_until(until)));
        auto f = CdxFile::open(path, false, try_ms);
        // A dead writer's unit is taken back before its index is set right: a rebuild from the
        // rows it left would be told as damage, and be undone by the rollback that follows.
        if (settle_before_rebuild(*f, dbf_.path())) f = CdxFile::open(path, false, try_ms);
        if (!f->needs_rebuild()) {
          f->set_lock_timeout_ms(kIndexLockMs);
          own_index_ = std::move(f);
        } else {
          why = rebuilt_why(*f);
          rows_settled = f->rows_settled();
        }
        break;
      } catch (const IndexDamaged&) {
        break;  // built below, once the table is held
      } catch (const IndexBusy&) {
        if (ms_until(until) <= 0) throw;
      }
      wait.tried();
    }
  }
  if (!own_index_) {
    // The program's definition is needed when the file is missing or its tag directory
    // cannot be read; a file cut off in a change keeps its own tags.
    std::vector<TagDef> fallback;
    if (def) fallback = definition_tags(*def);
    RowKeep keep(rec_, recno_);
    // Built here, not found whole after another process built it while this one waited.
    bool built = false;
    try {
      with_table_held(
          [&](int index_timeout_ms) {
            CdxFile::Checkpoint checkpoint;
            own_index_ = CdxFile::open_or_build(
                path, fallback,
                [&](const std::vector<TagDef>& defs) {
                  built = true;
                  TableRead read = table_reader(nullptr, defs, path, automatic_rebuild_display());
                  checkpoint = std::move(read.checkpoint);
                  return std::move(read.next);
                },
                index_timeout_ms,
                [&] {
                  if (checkpoint) checkpoint();
                });
            own_index_->set_lock_timeout_ms(kIndexLockMs);
          },
          automatic_rebuild_display(), path, rows_settled);
    } catch (const IndexDamaged&) {
      throw DbfError(path + ": the index is damaged and no definition is known to rebuild it");
    }
    if (built && had_index) tell_index_rebuilt(path, why);
  } else if (def) {
    try {
      add_missing_tags(*def);
    } catch (const DbfBusy&) {
      // Held by another workstation meanwhile: the file stands as it was, its tags are used.
    } catch (const RebuildStopped&) {
      // Stopped by the user: the same, and a later opening adds the tags.
    }
  }
  attach_orders(own_index_.get(), false);
}

// A tag whose key names a field this table's layout lacks (a table of a former layout) cannot
// be kept: it and the tags after it are left out, so that the numbers of the others hold.
std::vector<TagDef> WorkArea::definition_tags(const std::vector<TagSpec>& def) {
  std::vector<TagDef> defs;
  for (const TagSpec& s : def) {
    try {
      defs.push_back(infer_tag(s));
    } catch (const std::exception&) {
      if (defs.empty()) throw;
      break;
    }
  }
  return defs;
}

// An index made before the program's definition gained tags (an existing installation's) gets
// them at the first opening that finds nobody else with the table open: a workstation that has
// it open already would append rows without the new tags' keys. The tags it holds are kept
// as they stand; one that differs from the definition leaves the file as it is.
void WorkArea::add_missing_tags(const std::vector<TagSpec>& def) {
  if (dbf_.mode() == OpenMode::ReadOnly) return;
  std::vector<TagDef> have = tags_of(*own_index_);
  if (have.size() >= def.size()) return;
  for (size_t i = 0; i < have.size(); ++i)
    if (rt::UPPER(def[i].name) != have[i].name) return;
  const std::vector<TagDef> wanted = definition_tags(def);
  if (wanted.size() <= have.size()) return;
  if (!dbf_.raise_open_lock()) return;
  bool raised = true;
  struct Lower {
    Dbf& t;
    bool& raised;
    ~Lower() {
      if (raised) t.lower_open_lock();
    }
  } lower{dbf_, raised};
  std::vector<TagDef> defs = have;
  defs.insert(defs.end(), wanted.begin() + static_cast<long>(have.size()), wanted.end());
  RowKeep keep(rec_, recno_);
  with_table_held(
      [&](int index_timeout_ms) {
        CdxFile& file = *own_index_;
        file.set_lock_timeout_ms(index_timeout_ms);
        const TableRead read = table_reader(&file, defs, file.path(), automatic_rebuild_display());
        try {
          // The index's lock is held from the first row read: others may open the table now,
          // and read its tags once the new ones are written.
          file.rebuild(
              defs,
              [&](RecordKeys& out) {
                if (raised) {
                  raised = false;
                  dbf_.lower_open_lock();
                }
                return read.next(out);
              },
              read.checkpoint);
        } catch (...) {
          file.set_lock_timeout_ms(kIndexLockMs);
          throw;
        }
        file.set_lock_timeout_ms(kIndexLockMs);
      },
      automatic_rebuild_display(), own_index_->path());
}

void WorkArea::create_index(const std::vector<TagSpec>& tags) {
  commit();
  std::string path = stem_of(dbf_.path()) + ".cdx";
  close_extra_orders();
  orders_.clear();
  own_orders_ = 0;
  order_ = 0;
  own_index_.reset();
  std::vector<TagDef> defs;
  for (const TagSpec& s : tags) defs.push_back(infer_tag(s));
  own_index_ = CdxFile::create(path, defs);
  if (dbf_.record_count() > 0) rebuild_file(*own_index_, defs, nullptr);
  attach_orders(own_index_.get(), false);
}

void WorkArea::pack() {
  commit();
  dbf_.pack();
  known_count_ = 0;
  for (CdxFile* f : index_files()) rebuild_file(*f, tags_of(*f), nullptr);
  cursor_.reset();
  go_top();
}

void WorkArea::zap() {
  commit();
  dbf_.zap();
  known_count_ = 0;
  for (CdxFile* f : index_files()) rebuild_file(*f, tags_of(*f), nullptr);
  cursor_.reset();
  go_top();
}

// ---- choosing orders ----

WorkArea::Order* WorkArea::controlling() const {
  return order_ > 0 ? orders_[static_cast<size_t>(order_ - 1)].get() : nullptr;
}

bool WorkArea::set_order(int n) {
  if (n < 0 || n > order_count()) return false;
  commit();
  order_ = n;
  cursor_.reset();
  return true;
}

bool WorkArea::set_order(std::string_view tag_name) {
  std::string want = rt::UPPER(tag_name);
  for (size_t i = 0; i < orders_.size(); ++i)
    if (rt::UPPER(orders_[i]->def.name) == want) return set_order(static_cast<int>(i) + 1);
  return false;
}

std::string WorkArea::order_name(int n) const {
  if (n < 1 || n > order_count()) return {};
  return orders_[static_cast<size_t>(n - 1)]->def.name;
}

std::string WorkArea::order_key_text(int n) const {
  if (n < 1 || n > order_count()) return {};
  const TagDef& d = orders_[static_cast<size_t>(n - 1)]->def;
  return d.is_placeholder() ? std::string() : d.key_text;
}

std::string WorkArea::order_for_text(int n) const {
  if (n < 1 || n > order_count()) return {};
  return orders_[static_cast<size_t>(n - 1)]->def.for_text;
}

rt::Value WorkArea::key_value() {
  Order* o = controlling();
  if (!o || !o->key) return rt::Value();
  return o->key->eval();
}

// ---- scopes ----

rt::Value WorkArea::set_scope(int which, const rt::Value& value) {
  Order* o = controlling();
  if (!o || !o->key) return rt::Value();
  rt::Value v = value.is_block() ? value.eval() : value;
  rt::Value prev = scope(which);
  if (v.is_nil()) return clear_scope(which);
  std::string k = encode_key(*o, v, true);
  if (which == 0) {
    o->top = k;
    o->top_value = v;
  } else {
    o->bottom = k;
    o->bottom_value = v;
  }
  return prev;
}

rt::Value WorkArea::clear_scope(int which) {
  Order* o = controlling();
  if (!o) return rt::Value();
  rt::Value prev = scope(which);
  if (which == 0) {
    o->top.reset();
    o->top_value = rt::Value();
  } else {
    o->bottom.reset();
    o->bottom_value = rt::Value();
  }
  return prev;
}

rt::Value WorkArea::scope(int which) const {
  Order* o = controlling();
  if (!o) return rt::Value();
  return which == 0 ? o->top_value : o->bottom_value;
}

// ---- extra per-process orders ----

namespace {

// A per-process file is made new: a leftover of a dead process of the same name is removed,
// and the create refuses anything that appears in its place meanwhile (a link included).
void create_private_file(const std::string& path) {
  io::remove_file(path);
  int fd = io::create_file(path, true);
  if (fd < 0) throw DbfError(path + ": cannot create the order file: " + io::last_error());
  io::close_file(fd);
}

}  // namespace

int WorkArea::create_extra_order(const std::string& cdx_path, const OrderBuild& b) {
  commit();
  std::string path = table_path(cdx_path, ".cdx");
  TagSpec spec{b.tag_name.empty() ? base_upper(path).substr(0, 10) : b.tag_name, b.key_text,
               b.for_text, b.unique, false};
  TagDef def = infer_tag(spec);
  auto cond = b.for_text.empty() ? nullptr
                                 : std::make_unique<rt::Expr>(rt::Expr::compile(b.for_text, this));
  auto whilst = b.while_text.empty()
                    ? nullptr
                    : std::make_unique<rt::Expr>(rt::Expr::compile(b.while_text, this));
  rt::Expr key = rt::Expr::compile(b.key_text, this);

  Order tmp;
  tmp.def = def;
  std::vector<std::pair<std::string, uint32_t>> entries;
  uint32_t saved = recno_;
  bool saved_eof = eof_;
  uint64_t total = b.progress_total ? b.progress_total : dbf_.record_count();
  uint64_t visited = 0;
  bool stopped = false;
  keys_included_ = 0;
  if (!whilst) go_top();
  for (; !eof_; skip(1)) {
    if (whilst && !whilst->test()) break;
    ++visited;
    if (!cond || cond->test()) {
      entries.emplace_back(encode_key(tmp, key.eval(), false), recno_);
      keys_included_ = entries.size();
    }
    if (b.progress && b.progress_step && visited % b.progress_step == 0 &&
        !b.progress(visited, total)) {
      stopped = true;
      break;
    }
  }
  if (!stopped && b.progress && !b.progress(visited, total)) stopped = true;
  if (saved_eof)
    set_eof();
  else
    go_to(saved);
  keys_included_ = 0;
  if (stopped) return 0;

  std::stable_sort(entries.begin(), entries.end());
  if (def.unique) {
    auto same_key = [](const auto& a, const auto& c) { return a.first == c.first; };
    entries.erase(std::unique(entries.begin(), entries.end(), same_key), entries.end());
  }
  create_private_file(path);
  std::unique_ptr<CdxFile> file;
  try {
    file = CdxFile::create(path, {def});
    file->build_tag(0, entries);
  } catch (...) {
    io::remove_file(path);
    throw;
  }
  orders_.push_back(make_order(file.get(), 0, def, true));
  extra_files_.push_back(std::move(file));
  return order_count();
}

void WorkArea::close_extra_orders() {
  commit();
  if (order_ > own_orders_) {
    order_ = 0;
    cursor_.reset();
  }
  orders_.resize(static_cast<size_t>(own_orders_));
  extra_files_.clear();
}

}  // namespace db

// platform/db/unit.cpp: units of change, their undo journal, and the rollback of the units of
// dead processes.
// Locks, in this order: the journal's own lock (held for the process's life), then what the
// table layer takes for a write (index batch, append lock, the row's bytes). The rollback
// takes no record lock: a row it puts back belongs to a dead process, or to one that waits
// in settle_orphans for exactly this rollback.
#include "platform/db/unit.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "platform/db/cdx.h"
#include "platform/db/fileio.h"
#include "platform/db/journal.h"
#include "platform/db/oslock.h"
#include "platform/db/unit_files.h"

namespace db {

namespace {

// How long a journal whose owner is dying (it let go of a row this process now holds) is
// waited for.
constexpr int kDyingOwnerWaitMs = 3000;
// How long a rollback waits for the index lock of a table whose index is marked for rebuild
// (a rebuild under way holds it while it reads the table).
constexpr int kUndoIndexLockMs = 30000;
// How long a rollback lets the rebuild of such an index wait for its table before putting the
// rows back beside it.
constexpr int kUndoRebuildWaitMs = 100;

std::string normal(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  std::string n = std::filesystem::path(p).lexically_normal().generic_string();
  while (n.size() > 1 && n.back() == '/') n.pop_back();
  return n.empty() ? std::string(".") : n;
}

std::string parent_of(const std::string& path) {
  const std::string n = normal(path);
  const size_t slash = n.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : n.substr(0, slash);
}

// The table's name as the journal of `dir` keeps it, and back.
std::string relative_name_now(const std::string& dir, const std::string& table) {
  const std::string t = normal(table);
  const std::string d = normal(dir);
  if (d != "." && t.size() > d.size() + 1 && t.compare(0, d.size(), d) == 0 && t[d.size()] == '/')
    return t.substr(d.size() + 1);
  if (d == "." && !t.empty() && t[0] != '/') return t;
  return std::filesystem::absolute(t).lexically_normal().generic_string();
}

std::string table_in(const std::string& dir, const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  return normal(dir + "/" + name);
}

bool ends_with_ci(const std::string& s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    char a = s[s.size() - tail.size() + i], b = tail[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
    if (a != b) return false;
  }
  return true;
}

std::string upper_base(const std::string& path) {
  std::string n = normal(path);
  n = n.substr(n.find_last_of('/') + 1);
  n = n.substr(0, n.find_last_of('.'));
  for (char& c : n)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return n;
}

// "1 wiersz", "3 wiersze", "5 wierszy".
std::string rows_text(int n) {
  const int tens = n % 100, ones = n % 10;
  const char* word = n == 1                                                 ? "wiersz"
                     : (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14)) ? "wiersze"
                                                                            : "wierszy";
  return std::to_string(n) + " " + word;
}

UnitLog& unit_log() {
  static UnitLog log;
  return log;
}

std::function<std::string()>& unit_owner() {
  static std::function<std::string()> owner;
  return owner;
}

UnitNotice& unit_notice() {
  static UnitNotice notice;
  return notice;
}

FileRecordNotice& file_record_notice() {
  static FileRecordNotice notice;
  return notice;
}

// ---- this process's journals ----

struct JournalFile {
  std::string dir;
  std::string path;
  int fd = -1;
  uint64_t pid = 0;
  uint64_t end = journal::kHeaderSize;
  uint32_t generation = 1;
  std::string owner;  // as last written beside the journal
};

// Whose change a journal's unit is stands in a file beside it, not among its entries: a
// program of an older version, settling the journal on another workstation, reads every entry
// it knows and would stop at one it does not, rolling back nothing.
std::string owner_path(const std::string& journal_path) {
  return journal_path + ".OPR";
}

// Written whole or not at all (a name cut short would name another operator); a failure
// leaves the change unnamed, which costs a notice only, never the rollback.
void write_owner(JournalFile& j, const std::string& owner) {
  if (owner == j.owner) return;
  const std::string path = owner_path(j.path), part = path + ".new";
  io::Fd fd(io::create_file(part, false));
  bool ok = fd.get() >= 0;
  try {
    if (ok) io::pwrite_full(fd.get(), owner.data(), owner.size(), 0, part);
  } catch (const io::IoError&) {
    ok = false;
  }
  fd = io::Fd();
  std::error_code ec;
  if (ok) std::filesystem::rename(part, path, ec);
  if (!ok || ec) {
    io::remove_file(part);
    io::remove_file(path);
    j.owner.clear();
    return;
  }
  j.owner = owner;
}

// Never destroyed: the clean-up below runs among the static destructors.
std::map<std::string, JournalFile>& journal_files() {
  static auto* files = new std::map<std::string, JournalFile>;
  return *files;
}

// Own journals are erased when the process ends normally; a killed one leaves its file for
// the next settle, which finds nothing in it to undo.
struct JournalCleanup {
  ~JournalCleanup() {
    for (auto& [dir, j] : journal_files()) {
      if (j.pid != io::process_id() || j.fd < 0) continue;
      io::remove_file(j.path);
      io::remove_file(owner_path(j.path));
      unit_files::forget(j.path);
      io::close_file(j.fd);
    }
  }
} g_cleanup;

// Makes this process's journal in `dir`: a new name, locked before anything is written, and
// checked to be still in place once locked (a settler may have claimed and erased a file it
// found unlocked in the moment between).
JournalFile& journal_for(const std::string& dir, uint32_t generation) {
  auto& files = journal_files();
  auto it = files.find(dir);
  if (it != files.end() && it->second.pid == io::process_id() && it->second.fd >= 0)
    return it->second;
  if (it != files.end()) files.erase(it);  // inherited from the parent of a fork
  const uint64_t pid = io::process_id();
  for (int n = 1; n < 10000; ++n) {
    const std::string path = dir + "/" + journal::kPrefix + std::to_string(pid) + "-" +
                             std::to_string(n) + journal::kSuffix;
    io::Fd fd(io::create_file(path, true));
    if (fd.get() < 0) {
      if (errno == EEXIST) continue;
      throw DbfError(rt::fault_of_errno(errno), path,
                     path + ": cannot create the undo journal: " + io::last_error());
    }
    if (!try_lock_range(fd.get(), 0, 1, LockMode::Exclusive) || !io::same_file(fd.get(), path))
      continue;
    const std::string h = journal::header(static_cast<uint32_t>(pid), generation);
    try {
      io::pwrite_full(fd.get(), h.data(), h.size(), 0, path);
    } catch (const io::IoError& e) {
      io::remove_file(path);
      throw DbfError(rt::fault_of_errno(e.code().value()), path,
                     path + ": cannot write the undo journal: " + e.code().message());
    }
    io::sync_file(fd.get());
    io::sync_dir(dir);
    io::remove_file(owner_path(path));  // left by an older journal of this name
    unit_files::forget(path);
    JournalFile j;
    j.dir = dir;
    j.path = path;
    j.fd = fd.release();
    j.pid = pid;
    j.generation = generation;
    return files[dir] = j;
  }
  throw DbfError(dir + ": no free name for an undo journal");
}

// ---- the unit under way ----

struct Process {
  Unit* current = nullptr;
  std::string dir;                                   // the outermost unit's directory
  std::set<std::pair<std::string, uint32_t>> known;  // rows whose undo is in the journal
  std::string pending;                               // declared entries not yet written
  bool unsynced_before = false;  // a before-image written (or pending) but not yet synced
  uint32_t generation = 1;       // of the unit under way in the journal
  bool journal_used = false;
  int writes = 0;
  bool settling = false;
  std::set<std::string> settled_dirs;
  uint64_t settled_by = 0;  // the process that settled them (a forked child is a new one)
  // Each directory as settle_dead last looked at it: its stamp when listed and the other
  // programs' journals then found, kept open so that a look at a lock is one call.
  struct Watched {
    io::DirStamp stamp;
    int64_t listed_ns = 0;
    bool listed = false;
    std::map<std::string, io::Fd> others;
  };
  std::map<std::string, Watched> watched;
  uint64_t watched_by = 0;
  uint64_t settled_generation = 0;
  std::string what;  // the outermost unit's description (Unit::describe)
  // What waits for the outermost unit's end, told whether it ended whole.
  std::vector<std::function<void(bool)>> after;
  struct KeptLock {
    int area;
    uint64_t serial;
    uint32_t recno;
  };
  std::vector<KeptLock> kept_locks;  // given back when the outermost unit ends
};

Process& proc() {
  static Process p;
  return p;
}

// The journal's name of a table, found once per table and unit (a payment writes a few
// tables many times).
const std::string& relative_name(const std::string& dir, const std::string& table) {
  static std::string cached_dir;
  static std::map<std::string, std::string> names;
  if (cached_dir != dir) {
    names.clear();
    cached_dir = dir;
  }
  auto it = names.find(table);
  if (it == names.end()) it = names.emplace(table, relative_name_now(dir, table)).first;
  return it->second;
}

int g_kill_after = -1;  // -1: not yet read from the environment
int g_kill_at = 0;      // kill_at_write's write, counted as g_kill_after's are

// Writes the pending entries. Before a row is rewritten every before-image is synced (one
// sync for all declared rows); an append needs none, since it is undone by its name alone,
// so a unit that appends first and rewrites later pays its sync once, at the first rewrite.
void write_pending(bool rewrite) {
  Process& p = proc();
  if (p.pending.empty()) return;
  JournalFile& j = journal_for(p.dir, p.generation);
  if (j.end == journal::kHeaderSize && unit_owner())
    write_owner(j, unit_owner()() + (p.what.empty() ? "" : "\n" + p.what));
  try {
    io::pwrite_full(j.fd, p.pending.data(), p.pending.size(), j.end, j.path);
  } catch (const io::IoError& e) {
    p.pending.clear();
    throw DbfError(rt::fault_of_errno(e.code().value()), j.path,
                   j.path + ": cannot write the undo journal: " + e.code().message());
  }
  j.end += p.pending.size();
  p.pending.clear();
  p.journal_used = true;
  if (rewrite && p.unsynced_before) {
    io::sync_file(j.fd);
    p.unsynced_before = false;
  }
}

// The unit's entries are made old by raising the journal's generation (no sync: a unit
// already complete or put back needs nothing from its entries).
void end_journal_unit() {
  Process& p = proc();
  auto it = journal_files().find(p.dir);
  if (it == journal_files().end()) return;
  JournalFile& j = it->second;
  const std::string g = journal::generation_bytes(j.generation + 1);
  try {
    io::pwrite_full(j.fd, g.data(), g.size(), journal::kOffGeneration, j.path);
  } catch (const io::IoError& e) {
    throw DbfError(rt::fault_of_errno(e.code().value()), j.path,
                   j.path + ": cannot close a unit in the undo journal: " + e.code().message());
  }
  ++j.generation;
  j.end = journal::kHeaderSize;
}

void count_write() {
  Process& p = proc();
  if (g_kill_after > 0 && p.writes >= g_kill_after) io::kill_self();
  ++p.writes;
}

// The journal names the write now; its row is not written yet.
void kill_in_write() {
  if (g_kill_at > 0 && proc().writes >= g_kill_at) io::kill_self();
}

// Suspends the unit under way (for the log's own append, which belongs to no unit).
class Suspend {
 public:
  Suspend();
  ~Suspend();

 private:
  Unit* unit_;
};

}  // namespace

// Memo blocks a unit wrote, by the table's path: first and end block of each text, in the
// order written.
using MemoBlocks = std::map<std::string, std::vector<std::pair<uint32_t, uint32_t>>>;

struct Unit::Level {
  RowChanges changes;  // by the table's path as opened
  MemoBlocks memos;
};

namespace {

Unit::Level& level_of(Unit* u) {
  return u->level();
}

// An inner unit's rows become the outer unit's: its before-images where the outer unit has
// none, its versions beside the outer unit's.
void hand_on(Unit::Level& from_level, Unit::Level& to_level) {
  for (auto& [table, blocks] : from_level.memos) {
    auto& into = to_level.memos[table];
    into.insert(into.end(), blocks.begin(), blocks.end());
  }
  from_level.memos.clear();
  RowChanges& from = from_level.changes;
  RowChanges& to = to_level.changes;
  for (auto& [key, c] : from) {
    auto it = to.find(key);
    if (it == to.end()) {
      to.emplace(key, std::move(c));
      continue;
    }
    it->second.appended = it->second.appended || c.appended;
    for (auto& v : c.versions) it->second.versions.push_back(std::move(v));
  }
  from.clear();
}

class Watch final : public WriteWatch {
 public:
  void before_write(Dbf& t, uint32_t recno, std::string_view rec) override {
    Process& p = proc();
    count_write();
    const std::pair<std::string, uint32_t> key{t.path(), recno};
    RowChanges& changes = level_of(p.current).changes;
    auto it = changes.find(key);
    if (it == changes.end()) {
      RowChange c;
      std::string now;
      t.read_record(recno, now);
      if (!p.known.count(key)) {
        journal::encode(p.pending, p.generation, journal::Kind::Before,
                        relative_name(p.dir, t.path()), recno, now);
        p.known.insert(key);
        p.unsynced_before = true;
      }
      c.before = std::move(now);
      it = changes.emplace(key, std::move(c)).first;
    }
    journal::encode(p.pending, p.generation, journal::Kind::Version, relative_name(p.dir, t.path()),
                    recno, rec);
    write_pending(true);
    it->second.versions.emplace_back(rec);
    kill_in_write();
  }

  void before_append(Dbf& t, uint32_t recno, std::string_view rec) override {
    Process& p = proc();
    count_write();
    const std::pair<std::string, uint32_t> key{t.path(), recno};
    journal::encode(p.pending, p.generation, journal::Kind::Appended,
                    relative_name(p.dir, t.path()), recno, rec);
    write_pending(false);
    p.known.insert(key);
    RowChange& c = level_of(p.current).changes[key];
    c.before.reset();
    c.appended = true;
    c.versions.emplace_back(rec);
    kill_in_write();
    // The append locks its new row; the unit owns that lock and gives it back when the
    // outermost unit ends, so a writer that forgets the row never leaves it locked.
    for (WorkArea* a : open_areas())
      if (&a->table() == &t) {
        p.kept_locks.push_back({a->number(), a->serial(), recno});
        break;
      }
  }

  void before_memo(Dbf& t, uint32_t first, uint32_t end) override {
    Process& p = proc();
    std::string end_bytes;
    for (int i = 0; i < 4; ++i) end_bytes += static_cast<char>((end >> (8 * i)) & 0xFF);
    journal::encode(p.pending, p.generation, journal::Kind::Memo, relative_name(p.dir, t.path()),
                    first, end_bytes);
    write_pending(false);
    level_of(p.current).memos[t.path()].emplace_back(first, end);
  }

  bool defer_flush(Dbf&) override { return proc().current != nullptr; }
} g_watch;

Suspend::Suspend() : unit_(proc().current) {
  proc().current = nullptr;
  set_write_watch(nullptr);
}

Suspend::~Suspend() {
  proc().current = unit_;
  if (unit_ != nullptr) set_write_watch(&g_watch);
}

// ---- the rollback ----

struct TableResult {
  std::string name;
  int rows = 0;       // put back or taken away
  int left = 0;       // changed by another workstation since: left as they are
  int overtaken = 0;  // appended by the unit and written since by another: taken away too
};

// The rows of open areas on the tables just rolled back are read again, and a buffered change
// made on them by a unit that failed is dropped.
void refresh_areas(const std::set<std::string>& tables, bool drop_changes) {
  for (WorkArea* a : open_areas()) {
    if (!tables.count(normal(a->path()))) continue;
    if (drop_changes) a->discard_change();
    if (!a->eof() && !a->changed() && a->recno() <= a->lastrec()) a->go_to(a->recno());
  }
}

using TableRows = std::vector<std::pair<uint32_t, const RowChange*>>;

// What a table's rows need, decided from the rows as they are now: each rewritten row that
// still holds one of the unit's versions gets its bytes from before, each appended row that
// still holds one is taken away, and a row changed since by another workstation is left.
// Deciding again after a part was done finds that part done.
// A row the unit appended goes whatever another program wrote into it since (a line whose
// header goes must not stay behind); that program learns it when its own unit completes.
// Only while the table still counts every row the unit appended (once a part was cut off, a
// row of that number may be another program's own), and only a row known to have reached the
// table (RowChange::landed): one whose append the unit announced last, when it died, may
// never have been made, and another program may have appended its own row at that number.
struct Plan {
  std::vector<std::pair<uint32_t, const std::string*>> put_back;
  std::vector<uint32_t> take_away;
  int left = 0;
  int overtaken = 0;
};

Plan plan_for(Dbf& t, uint32_t count, const TableRows& rows) {
  Plan plan;
  bool all_counted = true;
  for (const auto& [recno, c] : rows)
    if (c->appended && recno > count) all_counted = false;
  std::string now;
  for (const auto& [recno, c] : rows) {
    if (recno > count) continue;  // never counted, or already cut off
    t.read_record(recno, now);
    const bool ours = std::find(c->versions.begin(), c->versions.end(), now) != c->versions.end();
    if (c->appended) {
      if (ours) {
        plan.take_away.push_back(recno);
      } else if (c->landed && all_counted && !Dbf::deleted(now)) {
        plan.take_away.push_back(recno);
        ++plan.overtaken;
      }
      continue;
    }
    if (!c->before || now == *c->before) continue;
    if (ours)
      plan.put_back.emplace_back(recno, &*c->before);
    else
      ++plan.left;
  }
  return plan;
}

std::string undo_alias() {
  static int serial = 0;
  return "UNDO_" + std::to_string(++serial);
}

// Through a work area, so that the table's orders follow the rows.
void undo_in_area(const std::string& path, const TableRows& rows, TableResult& r) {
  WorkArea& a = open_area(path, undo_alias(), OpenMode::Shared);
  struct Close {
    WorkArea& a;
    ~Close() {
      try {
        close_area(a);
      } catch (...) {
        // Nothing is buffered in this area: every change went straight to the table.
      }
    }
  } close{a};
  const Plan plan = plan_for(a.table(), a.lastrec(), rows);
  for (const auto& [recno, before] : plan.put_back) {
    a.restore_row(recno, *before);
    ++r.rows;
  }
  a.remove_rows(plan.take_away);
  r.rows += static_cast<int>(plan.take_away.size());
  r.left += plan.left;
  r.overtaken += plan.overtaken;
}

// When the table's index carries the mark of a writer that died, it cannot be used until it
// is rebuilt, and the rebuild waits for the table, which other workstations may hold for
// long, waiting in turn for this rollback. The rows are then put back in the table alone,
// appended ones deleted, under the index lock; the rebuild reads them so. False when the
// index is not marked.
bool undo_beside_marked_index(const std::string& path, const TableRows& rows, TableResult& r) {
  return CdxFile::while_marked(own_index_path(path), kUndoIndexLockMs, [&] {
    Dbf t = Dbf::open(path, OpenMode::Shared);
    const Plan plan = plan_for(t, t.record_count(), rows);
    for (const auto& [recno, before] : plan.put_back) {
      t.restore_record(recno, *before);
      ++r.rows;
    }
    r.left += plan.left;
    r.overtaken += plan.overtaken;
    // The keys follow in the rebuild, so rows at the end that nobody else sees go as in an area.
    std::vector<uint32_t> away = plan.take_away;
    std::sort(away.begin(), away.end());
    if (!away.empty() && away.back() - away.front() + 1 == away.size() &&
        t.cut_tail(away.front(), away.back(), [] {})) {
      r.rows += static_cast<int>(away.size());
      return;
    }
    std::string row;
    for (uint32_t recno : plan.take_away) {
      t.read_record(recno, row);
      Dbf::set_deleted(row, true);
      t.drop_memo_pointers(row);
      t.restore_record(recno, row);
      ++r.rows;
    }
  });
}

// The "being changed" mark of a writer that died in a change of the table's index (not that of
// a refused write, whose rows are whole), as the file says now.
bool dead_writer_mark(const std::string& path) {
  try {
    auto f = CdxFile::open(own_index_path(path));
    return f->needs_rebuild() && !f->rows_settled();
  } catch (const std::exception&) {
    return false;  // no index, or one that cannot be read: the area's opening decides
  }
}

// After the rows went back beside the marked index: it is rebuilt from them now when the table
// can be had at once, told as the rollback's; otherwise its next user rebuilds it (the mark
// says whose it is). The rows are back either way.
void rebuild_after_rollback(const std::string& path) {
  try {
    RebuildWait brief(kUndoRebuildWaitMs);
    close_area(open_area(path, undo_alias(), OpenMode::Shared));
  } catch (const std::exception&) {
    // Left marked for its next user.
  }
}

// A process killed in its unit may have marked the index of a table its journal does not name
// yet (a batch's mark goes on before its row's entry). Every index of the directory still
// carrying a dead writer's mark is marked as the rollback's: found under its exclusive lock, the
// mark's writer is gone, and its next user rebuilds it from the table without telling damage.
void claim_dead_marks(const std::string& dir) {
  for (const std::string& name : io::list_names(dir, "")) {
    if (!ends_with_ci(name, ".cdx")) continue;
    try {
      CdxFile::while_marked(dir + "/" + name, kUndoRebuildWaitMs, [] {});
    } catch (const std::exception&) {
      // Held by a living writer: a mark there is its batch's own.
    }
  }
}

void give_back_memos(Dbf& t, const TableRows& rows,
                     const std::vector<std::pair<uint32_t, uint32_t>>& blocks);

// The memo blocks the unit wrote for a table are given back when no row it wrote points at
// them any more (its appended rows taken away, its other rows put back) and nobody wrote
// after them; otherwise they stay in the file unused, and readers never meet them.
void give_back_memos(const std::string& path, const TableRows& rows,
                     const std::vector<std::pair<uint32_t, uint32_t>>& blocks) {
  if (blocks.empty()) return;
  try {
    Dbf t = Dbf::open(path, OpenMode::Shared);
    give_back_memos(t, rows, blocks);
  } catch (const std::exception&) {
    // The rows are put back already; blocks that cannot be given back now only stay unused.
  }
}

void give_back_memos(Dbf& t, const TableRows& rows,
                     const std::vector<std::pair<uint32_t, uint32_t>>& blocks) {
  Dbt* memo = t.memo();
  if (memo == nullptr) return;
  const uint32_t count = t.record_count();
  std::string row;
  for (const auto& [recno, c] : rows) {
    if (recno > count) continue;
    t.read_record(recno, row);
    for (const Field& f : t.fields()) {
      if (f.type != 'M') continue;
      uint32_t block = 0;
      for (int i = 0; i < f.width; ++i) {
        const char ch = row[static_cast<size_t>(f.offset + i)];
        if (ch >= '0' && ch <= '9') block = block * 10 + static_cast<uint32_t>(ch - '0');
      }
      for (const auto& [first, end] : blocks)
        if (block >= first && block < end) return;
    }
  }
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
    if (!memo->give_back(it->first, it->second)) return;
}

std::vector<TableResult> undo(const RowChanges& changes, const MemoBlocks& memos) {
  std::map<std::string, TableRows> by_table;
  for (const auto& [key, c] : changes) by_table[key.first].emplace_back(key.second, &c);
  for (const auto& [path, blocks] : memos) by_table[path];
  std::vector<TableResult> out;
  SelectionGuard selection;
  for (const auto& [path, rows] : by_table) {
    TableResult r{upper_base(path)};
    auto blocks = memos.find(path);
    if (rows.empty()) {
      // Memo text written for a row the unit never came to write.
      if (blocks != memos.end()) give_back_memos(path, rows, blocks->second);
      continue;
    }
    try {
      RebuildWait brief(kUndoRebuildWaitMs);
      // A dead writer's marked index is not rebuilt from the rows the unit left (which would
      // be told as damage): the rows go back first, then the index is set right from them.
      if (dead_writer_mark(path) && undo_beside_marked_index(path, rows, r))
        rebuild_after_rollback(path);
      else
        undo_in_area(path, rows, r);
    } catch (const DbfBusy&) {
      // A marked index that cannot be rebuilt now (or the table open exclusively elsewhere,
      // which the next settle finds).
      if (!undo_beside_marked_index(path, rows, r)) throw;
    } catch (const IndexDamaged&) {
      // Marked by a writer that died since the area was opened.
      if (!undo_beside_marked_index(path, rows, r)) throw;
    }
    if (blocks != memos.end()) give_back_memos(path, rows, blocks->second);
    if (r.rows > 0 || r.left > 0) out.push_back(r);
  }
  return out;
}

void log_rollback(const std::string& dir, uint64_t pid, const std::vector<TableResult>& done,
                  const std::string& documents = {}, const std::string* refusal = nullptr) {
  // A change that said what it was is logged also when none of its rows reached a table.
  if ((done.empty() && documents.empty()) || !unit_log()) return;
  std::string text =
      refusal != nullptr
          ? "Odmowa zapisu (proces " + std::to_string(pid) + "): " + *refusal + "; wycofano:"
          : "Wycofano niedokon`czona` zmiane` (proces " + std::to_string(pid) + "):";
  if (done.empty()) text += " x`aden jej wiersz nie zostal` zapisany";
  std::string left, overtaken;
  for (size_t i = 0; i < done.size(); ++i) {
    if (done[i].rows > 0)
      text += (text.back() == ':' ? " " : ", ") + done[i].name + " " + rows_text(done[i].rows);
    if (done[i].left > 0)
      left += (left.empty() ? "" : ", ") + done[i].name + " " + rows_text(done[i].left);
    if (done[i].overtaken > 0)
      overtaken +=
          (overtaken.empty() ? "" : ", ") + done[i].name + " " + rows_text(done[i].overtaken);
  }
  if (!left.empty()) text += "; zmienione od tego czasu, pozostawione: " + left;
  if (!overtaken.empty()) text += "; dopisane i zmienione od tego czasu, wycofane: " + overtaken;
  if (!documents.empty()) text += "; dokumenty: " + documents;
  Suspend quiet;
  try {
    unit_log()(dir, text);
  } catch (...) {
    // The rollback is done; a log that cannot be written does not undo it.
  }
}

// The one whose change a dead process's unit was learns of its rollback through the suite;
// answers the documents of the change, for the log. A change that said what it is (one that
// follows another already whole) is told once it began, even when none of its rows reached a
// table: what it follows stands, and what it was to add is missing.
std::string tell_owner(const std::string& dir, uint64_t pid, const std::string& owner,
                       const std::string& what, bool begun, const RowChanges& changes,
                       const std::vector<TableResult>& done) {
  if ((done.empty() && (what.empty() || !begun)) || !unit_notice()) return {};
  RolledBack r{dir, pid, owner, what, {}};
  for (const auto& [key, c] : changes) {
    const std::string* bytes = !c.versions.empty() ? &c.versions.back()
                               : c.before          ? &*c.before
                                                   : nullptr;
    if (bytes != nullptr) r.rows.push_back({key.first, *bytes, c.before});
  }
  Suspend quiet;
  try {
    return unit_notice()(r);
  } catch (...) {
    // The rollback is done; a notice that cannot be kept does not undo it.
  }
  return {};
}

// The records a dead process's unit had added to files outside the tables, as its rollback
// left them, go to the suite.
void tell_file_records(const std::string& dir, uint64_t pid, const std::string& owner,
                       const std::vector<unit_files::Outcome>& records) {
  if (records.empty() || !file_record_notice()) return;
  std::vector<FileRecordUndone> told;
  for (const auto& r : records) told.push_back({r.file, r.label, r.taken_out});
  Suspend quiet;
  try {
    file_record_notice()(dir, pid, owner, told);
  } catch (...) {
    // The rollback is done; a notice that cannot be given does not undo it.
  }
}

// True when this process holds the record lock of a row the journal names: its owner let the
// row go, so it is dying rather than working.
bool holds_named_row(const std::string& dir, const std::vector<journal::Entry>& entries) {
  std::vector<WorkArea*> areas = open_areas();
  for (const journal::Entry& e : entries) {
    const std::string path = table_in(dir, e.table);
    for (WorkArea* a : areas)
      if (normal(a->path()) == path && a->table().locks().holds_record_lock(e.recno)) return true;
  }
  return false;
}

// Rolls back one journal when its owner is dead; true when it was.
bool settle_one(const std::string& dir, const std::string& path) {
  io::Fd fd(io::open_file(path, false));
  if (fd.get() < 0) return false;
  if (!try_lock_range(fd.get(), 0, 1, LockMode::Exclusive)) {
    if (!holds_named_row(dir, journal::decode(io::read_all(fd.get(), path)))) return false;
    if (!lock_range(fd.get(), 0, 1, LockMode::Exclusive, kDyingOwnerWaitMs)) return false;
  }
  // Claimed; its owner may have ended normally in the meantime and erased it.
  if (!io::same_file(fd.get(), path)) return false;
  const std::string bytes = io::read_all(fd.get(), path);
  RowChanges changes;
  MemoBlocks memos;
  std::set<std::string> tables;
  std::string owner;
  // Rows whose append was the last thing the unit announced so far: any later entry shows the
  // unit went on past it, so the row reached the table.
  std::vector<RowChange*> announced;
  for (journal::Entry& e : journal::decode(bytes)) {
    for (RowChange* c : announced) c->landed = true;
    announced.clear();
    if (e.kind == journal::Kind::Owner) {
      owner = std::move(e.bytes);
      continue;
    }
    const std::string table = table_in(dir, e.table);
    if (e.kind == journal::Kind::Memo) {
      uint32_t end = 0;
      for (size_t i = 0; i < 4 && i < e.bytes.size(); ++i)
        end |= uint32_t{static_cast<unsigned char>(e.bytes[i])} << (8 * i);
      memos[table].emplace_back(e.recno, end);
      continue;
    }
    tables.insert(table);
    RowChange& c = changes[{table, e.recno}];
    switch (e.kind) {
      case journal::Kind::Before:
        if (!c.before && !c.appended) c.before = std::move(e.bytes);
        break;
      case journal::Kind::Appended:
        c.before.reset();
        c.appended = true;
        c.versions.push_back(std::move(e.bytes));
        announced.push_back(&c);
        break;
      case journal::Kind::Version:
        c.versions.push_back(std::move(e.bytes));
        break;
      case journal::Kind::Memo:
      case journal::Kind::Owner:
        break;
    }
  }
  if (owner.empty()) {
    // Beside the journal; an entry in journals written before it stood there.
    io::Fd o(io::open_file(owner_path(path), true));
    if (o.get() >= 0) {
      try {
        owner = io::read_all(o.get(), owner_path(path));
      } catch (const std::exception&) {
        // Unnamed: the rollback is logged all the same.
      }
    }
  }
  const std::vector<TableResult> done = undo(changes, memos);
  claim_dead_marks(dir);
  const std::vector<unit_files::Outcome> records =
      unit_files::settle(path, journal::generation(bytes));
  io::remove_file(path);
  io::remove_file(owner_path(path));
  refresh_areas(tables, false);
  // The owner's name, then what the change was, when its writer said.
  std::string what;
  if (const size_t nl = owner.find('\n'); nl != std::string::npos) {
    what = owner.substr(nl + 1);
    owner.resize(nl);
  }
  // Its entries are of the unit under way (a finished unit's were made old): it began.
  const bool begun = !changes.empty() || !memos.empty();
  const std::string documents =
      tell_owner(dir, journal::owner(bytes), owner, what, begun, changes, done);
  log_rollback(dir, journal::owner(bytes), done, documents);
  tell_file_records(dir, journal::owner(bytes), owner, records);
  return true;
}

// The journals in `dir` (as the journals know it) but this process's own.
std::vector<std::string> other_journals(const std::string& dir) {
  auto own = journal_files().find(dir);
  const std::string own_path =
      own != journal_files().end() && own->second.pid == io::process_id() ? own->second.path : "";
  std::vector<std::string> out;
  for (const std::string& name : io::list_names(dir, journal::kPrefix))
    if (ends_with_ci(name, journal::kSuffix) && dir + "/" + name != own_path)
      out.push_back(dir + "/" + name);
  return out;
}

}  // namespace

void set_unit_log(UnitLog log) {
  unit_log() = std::move(log);
}

void set_unit_owner(std::function<std::string()> owner) {
  unit_owner() = std::move(owner);
}

void set_unit_notice(UnitNotice notice) {
  unit_notice() = std::move(notice);
}

void set_file_record_notice(FileRecordNotice notice) {
  file_record_notice() = std::move(notice);
}

void kill_after_write(int n) {
  g_kill_after = n;
  proc().writes = 0;
}

void kill_at_write(int n) {
  g_kill_at = n;
  proc().writes = 0;
}

int settle_orphans(const std::string& raw_dir) {
  Process& p = proc();
  if (p.settling) return 0;
  p.settling = true;
  struct Reset {
    ~Reset() { proc().settling = false; }
  } reset;
  const std::string dir = normal(raw_dir);
  int n = 0;
  for (const std::string& path : other_journals(dir)) {
    try {
      if (settle_one(dir, path)) {
        ++n;
        ++p.settled_generation;
      }
    } catch (const std::exception&) {
      // A table it names cannot be written now (open exclusively, a full disk): the journal
      // stays, unlocked, for the next settle; the rollback can be repeated from its start.
    }
  }
  return n;
}

namespace {

// A directory's name as the journals know it, kept for the names callers pass again and again.
const std::string& normal_dir(const std::string& raw, bool is_table) {
  static std::map<std::pair<std::string, bool>, std::string> names;
  auto it = names.find({raw, is_table});
  if (it != names.end()) return it->second;
  if (names.size() > 256) names.clear();
  return names[{raw, is_table}] = is_table ? parent_of(raw) : normal(raw);
}

// Lists the other programs' journals in `dir` again when its names may have changed since the
// last listing; true when a journal then known is gone.
bool relist(const std::string& dir, Process::Watched& w) {
  const io::DirStamp now = io::dir_stamp(dir);
  if (w.listed && now.ok && now == w.stamp && io::trusted_after(now, w.listed_ns)) return false;
  const int64_t at = io::wall_clock_ns();
  const std::vector<std::string> listed = other_journals(dir);
  const std::set<std::string> found(listed.begin(), listed.end());
  bool gone = false;
  // A name still listed may be another program's journal now (its number used again): the
  // file kept open is followed only while the name is still that file.
  for (auto it = w.others.begin(); it != w.others.end();) {
    if (found.count(it->first) && io::same_file(it->second.get(), it->first)) {
      ++it;
      continue;
    }
    gone = true;
    it = w.others.erase(it);
  }
  for (const std::string& path : found) {
    if (w.others.count(path)) continue;
    io::Fd fd(io::open_file(path, true));
    if (fd.get() >= 0) w.others.emplace(path, std::move(fd));
  }
  w.stamp = now;
  w.listed_ns = at;
  w.listed = now.ok;
  return gone;
}

}  // namespace

bool settle_dead(const std::string& raw_dir) {
  Process& p = proc();
  if (p.settling) return false;
  if (p.watched_by != io::process_id()) {
    p.watched.clear();  // a forked child's descriptors are its parent's
    p.watched_by = io::process_id();
  }
  const std::string dir = normal_dir(raw_dir, false);
  Process::Watched& w = p.watched[dir];
  const uint64_t generation = p.settled_generation;
  const bool gone = relist(dir, w);
  bool dead = false;
  for (const auto& [path, fd] : w.others)
    if (!range_locked_elsewhere(fd.get(), 0, 1, LockMode::Exclusive)) {
      dead = true;
      break;
    }
  if (dead) {
    Suspend quiet;
    settle_orphans(dir);
    w.listed = false;  // what it erased is listed again at the next look
  }
  if (gone && p.settled_generation == generation) ++p.settled_generation;
  return p.settled_generation != generation;
}

bool settle_dead(WorkArea& a) {
  if (a.table().mode() != OpenMode::Shared || proc().settling) return false;
  const std::string dir = normal_dir(a.path(), true);
  return settle_dead(dir);
}

bool settle_dead_open() {
  if (proc().settling) return false;
  std::set<std::string> dirs;
  for (WorkArea* a : open_areas())
    if (a->table().mode() == OpenMode::Shared) dirs.insert(normal_dir(a->path(), true));
  bool any = false;
  for (const std::string& dir : dirs) any = settle_dead(dir) || any;
  return any;
}

uint64_t settled_generation() {
  return proc().settled_generation;
}

void settle_on_first_open(const std::string& table_path) {
  Process& p = proc();
  if (p.settling) return;
  const std::string dir = parent_of(table_path);
  if (p.settled_by != io::process_id()) {
    p.settled_dirs.clear();
    p.settled_by = io::process_id();
  }
  if (!p.settled_dirs.insert(dir).second) return;
  settle_orphans(dir);
}

Unit* Unit::current() {
  return proc().current;
}

void Unit::describe(const std::string& what) {
  if (outer_ == nullptr && state_ == State::Open) proc().what = what;
}

Unit::Unit(const std::string& dir) : dir_(normal(dir)), level_(std::make_unique<Level>()) {
  Process& p = proc();
  if (g_kill_after < 0) {
    const char* env = std::getenv("DELMOTA_KILL_AFTER_WRITE");
    g_kill_after = env != nullptr ? std::atoi(env) : 0;
  }
  outer_ = p.current;
  // A unit inside another settles too: the rows it has just locked may have been let go by a
  // process that died since the outer unit began, its unit not yet rolled back.
  {
    Suspend quiet;
    p.settled_dirs.insert(dir_);
    db::settle_orphans(dir_);
  }
  // Another process may have rolled back a dead unit's rows since this one read them under
  // its locks (a rollback takes no record lock): the unit starts from the rows as they stand.
  for (WorkArea* a : open_areas())
    if (a->table().mode() == OpenMode::Shared && !a->eof() && !a->changed() &&
        a->recno() <= a->lastrec() && a->table().locks().record_locked(a->recno()))
      a->go_to(a->recno());
  if (outer_ == nullptr) {
    p.dir = dir_;
    p.known.clear();
    p.pending.clear();
    p.unsynced_before = false;
    p.journal_used = false;
    p.writes = 0;
    p.what.clear();
    auto own = journal_files().find(dir_);
    p.generation = own != journal_files().end() && own->second.pid == io::process_id()
                       ? own->second.generation
                       : 1;
    set_write_watch(&g_watch);
  }
  p.current = this;
}

Unit::~Unit() {
  if (state_ == State::Open) {
    try {
      put_back(nullptr);
    } catch (...) {
      // The journal stays for the next process (see roll_back); a destructor cannot throw.
    }
  }
  leave();
  if (outer_ == nullptr) run_after_unit(true);
}

void after_unit(std::function<void()> then) {
  after_unit_ended([then = std::move(then)](bool) { then(); });
}

void after_unit_ended(std::function<void(bool whole)> then) {
  Process& p = proc();
  if (p.current == nullptr) {
    then(true);
    return;
  }
  p.after.push_back(std::move(then));
}

void Unit::run_after_unit(bool in_destructor) {
  Process& p = proc();
  if (p.current != nullptr || p.after.empty()) return;
  std::vector<std::function<void(bool)>> after;
  after.swap(p.after);
  const bool whole = state_ == State::Completed;
  std::exception_ptr first;
  for (auto& f : after) {
    try {
      f(whole);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  // A destructor cannot throw: what went wrong there is the caller's own fault, already on
  // its way up, or a screen that cannot be shown.
  if (first && !in_destructor) std::rethrow_exception(first);
}

void Unit::leave() {
  Process& p = proc();
  if (p.current != this) return;
  p.current = outer_;
  if (outer_ == nullptr) {
    set_write_watch(nullptr);
    p.known.clear();
    p.pending.clear();
    std::vector<Process::KeptLock> kept;
    kept.swap(p.kept_locks);
    for (const Process::KeptLock& k : kept) {
      WorkArea* a = area_at(k.area);
      if (a == nullptr || a->serial() != k.serial) continue;  // closed: the lock went with it
      // Given back already (an appended row its writer let go after the unit took it over).
      if (!a->table().locks().holds_record_lock(k.recno)) continue;
      try {
        a->unlock_record(k.recno);
      } catch (...) {
        a->table().locks().unlock_record(k.recno);
      }
    }
  }
}

bool keep_lock_in_unit(WorkArea& a, uint32_t recno) {
  Process& p = proc();
  if (p.current == nullptr || a.table().mode() != OpenMode::Shared ||
      !p.known.count({a.path(), recno}))
    return false;
  p.kept_locks.push_back({a.number(), a.serial(), recno});
  return true;
}

void Unit::cover(WorkArea& a, const std::vector<uint32_t>& recnos) {
  if (state_ != State::Open || a.table().mode() != OpenMode::Shared) return;
  Process& p = proc();
  const uint32_t count = a.lastrec();
  std::string now;
  for (uint32_t r : recnos) {
    if (r == 0 || r > count) continue;
    const std::pair<std::string, uint32_t> key{a.path(), r};
    if (level_->changes.count(key)) continue;
    a.table().read_record(r, now);
    if (!p.known.count(key)) {
      journal::encode(p.pending, p.generation, journal::Kind::Before,
                      relative_name(p.dir, a.path()), r, now);
      p.known.insert(key);
      p.unsynced_before = true;
    }
    level_->changes[key].before = now;
  }
}

namespace {

// The table of a row the unit wrote that stands deleted (or cut off) now while the unit last
// wrote it standing: the rollback of a dead program's change took it away (a row that change
// appended, which this unit went on to write). Null when every row stands as the unit left it.
const std::string* taken_back(const Unit::Level& level) {
  std::vector<WorkArea*> areas = open_areas();
  std::string now;
  for (const auto& [key, c] : level.changes) {
    if (c.versions.empty() || Dbf::deleted(c.versions.back())) continue;
    for (WorkArea* a : areas) {
      if (a->table().path() != key.first) continue;
      if (key.second > a->table().record_count()) return &key.first;
      a->table().read_record(key.second, now);
      if (Dbf::deleted(now)) return &key.first;
      break;
    }
  }
  return nullptr;
}

}  // namespace

void Unit::complete() {
  if (state_ != State::Open) return;
  complete_now();
  if (outer_ == nullptr) run_after_unit(false);
}

void Unit::complete_now() {
  if (inner_failed_)
    throw DbfError(dir_ +
                   ": a change inside the unit could not be undone; the unit is rolled back");
  // A change still buffered in an area belongs to this unit: it is written inside it.
  for (WorkArea* a : open_areas())
    if (a->changed() && a->table().mode() == OpenMode::Shared) a->commit();
  // A dead program's change settled meanwhile may have taken away a row this unit wrote: the
  // unit does not complete on top of it, and its destructor puts back the rest.
  if (outer_ == nullptr) {
    settle_dead(dir_);
    if (const std::string* table = taken_back(*level_))
      throw DbfError(rt::Fault::TakenBack, *table,
                     *table + ": a row this change wrote went back with a dead process's change");
  }
  if (g_kill_after > 0 && proc().writes >= g_kill_after) io::kill_self();
  state_ = State::Completed;
  struct Leave {
    Unit& u;
    ~Leave() { u.leave(); }
  } leave_now{*this};
  if (outer_ != nullptr) {
    hand_on(*level_, *outer_->level_);
    return;
  }
  Process& p = proc();
  p.pending.clear();
  if (!p.journal_used) return;
  end_journal_unit();
  p.journal_used = false;
}

bool Unit::roll_back() {
  const bool put = put_back(nullptr);
  if (outer_ == nullptr) run_after_unit(false);
  return put;
}

bool Unit::refuse(const std::string& why) {
  const bool put = put_back(&why);
  if (outer_ == nullptr) run_after_unit(false);
  return put;
}

bool Unit::put_back(const std::string* refusal) {
  if (state_ != State::Open) return false;
  state_ = State::RolledBack;
  struct Leave {
    Unit& u;
    ~Leave() { u.leave(); }
  } leave_now{*this};
  Process& p = proc();
  // The half-made change of the failed operation, still buffered in an area, never reaches
  // the table.
  for (WorkArea* a : open_areas())
    if (a->table().mode() == OpenMode::Shared) a->discard_change();
  std::set<std::string> tables;
  for (const auto& [key, c] : level_->changes) tables.insert(normal(key.first));
  refresh_areas(tables, true);
  std::vector<TableResult> done;
  try {
    Suspend quiet;
    done = undo(level_->changes, level_->memos);
  } catch (...) {
    if (outer_ != nullptr) {
      // Rows this unit may have put back only in part: the outer unit's rollback tries again
      // (rows found put back are skipped), and the outer unit cannot complete.
      hand_on(*level_, *outer_->level_);
      outer_->inner_failed_ = true;
    } else if (p.journal_used) {
      // The journal is let go, not erased: the next settle (this process's or another's)
      // finds it unlocked and rolls the unit back then.
      auto it = journal_files().find(p.dir);
      if (it != journal_files().end()) {
        io::close_file(it->second.fd);
        journal_files().erase(it);
      }
      p.journal_used = false;
    }
    throw;
  }
  refresh_areas(tables, false);
  if (outer_ == nullptr && p.journal_used) {
    end_journal_unit();
    p.journal_used = false;
  }
  log_rollback(dir_, io::process_id(), done, {}, refusal);
  return !done.empty();
}

void Unit::settle_orphans() {
  Suspend quiet;
  db::settle_orphans(dir_);
}

void Unit::announce_file_record(const std::string& file, uint64_t offset, std::string_view bytes,
                                const std::string& label) {
  Process& p = proc();
  if (state_ != State::Open) return;
  JournalFile& j = journal_for(p.dir, p.generation);
  if (j.end == journal::kHeaderSize && unit_owner()) write_owner(j, unit_owner()());
  unit_files::announce(j.path, p.generation, file, offset, bytes, label);
  // The unit ends by raising the journal's generation, which leaves the record for nothing.
  p.journal_used = true;
}

void Unit::file_record_written() {
  Process& p = proc();
  auto it = journal_files().find(p.dir);
  if (it != journal_files().end()) unit_files::mark_written(it->second.path);
}

}  // namespace db

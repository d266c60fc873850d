// platform/db/workarea.h: work areas: one open table under an alias with its current record,
// its orders (the table's compound index and per-process extra orders), scopes, filter text,
// relations, buffered changes that keep every order current, and the process-wide set of
// areas with the selected one.
// Not here: the bytes of tables, memos and index files (dbf.h, dbt.h, cdx.h), the lock offsets
// (locks.h), the library-named functions the program calls (dblib.h).
//
// Rules kept here:
// (1) Changes to a row are buffered in its area and written whole, with every order's keys
//     moved under one index write batch, when the area leaves the row (a move, an unlock,
//     FLUSH, closing). A change needs the row's record lock, the table lock or an exclusive
//     open: other workstations see it once the row is unlocked.
// (2) An appended row is written at once with the keys of its blank values in every order,
//     so the index agrees with the table even if the process dies before the row is filled.
// (3) With the deleted rule on (the default), deleted rows are invisible to seeks, skips and
//     counts; a row outside the controlling order's scope or failing the filter likewise.
// (4) Expression texts (keys, FOR, WHILE, filters, relations) are compiled once against the
//     area as their field source; a text that does not compile is the caller's error.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/cdx.h"
#include "platform/db/dbf.h"
#include "platform/db/tempfile.h"
#include "platform/rt/expr.h"
#include "platform/rt/value.h"

namespace db {

// One order of a compound index as the program defines it (the key type and length come
// from evaluating the key on a blank row).
struct TagSpec {
  std::string name;
  std::string key_text;
  std::string for_text;
  bool unique = false;
  bool placeholder = false;  // keeps the numbering across a gap; never holds a key
  static TagSpec gap(int order_number);
};

// The orders a table's own index must have, by the table's file name (case-insensitive,
// without directory and extension). A missing index, or one whose tags cannot be read, is
// built again from this definition; without one it cannot be.
void register_index_definition(std::string_view table_name, std::vector<TagSpec> tags);
const std::vector<TagSpec>* index_definition(std::string_view table_name);
// The table's own index file (its name with ".cdx", found case-insensitively).
std::string own_index_path(const std::string& table_path);
// Whether opening the table would build its own index from every row: the table has a
// definition and no index file, or an empty one (what a build given up leaves). One look at
// the file: an index damaged or left marked is found by the opening itself.
bool index_missing(const std::string& table_path);

// Progress of a long job (index rebuild, extra-order build): done so far of total. A
// callback that answers false asks to stop (an extra order is then left out).
using Progress = std::function<bool(uint64_t done, uint64_t total)>;
// What the user sees of an index this process builds from its table by itself (missing or
// damaged at an opening or in the middle of work, or given the tags it lacks): `begin` before
// the first row is read, with the index file and the table's rows; `step` as the rows are read
// (every hundredth part, and the last row) and again, at the full count, between the sorts
// that follow and before the file is written, where false asks to stop; `end` once the build
// has ended, however it ended. While an opening or a build waits for the index or its table
// held by another workstation (its own build of the index, or its rows), `waiting` is called
// between short tries from a moment into the wait on, with the index file, where false gives
// the wait up; `waited` once such a wait has ended. A build stopped or a wait given up leaves
// the index as it was and throws RebuildStopped to what needed it, except tags to add, which a
// later opening adds instead.
struct RebuildDisplay {
  std::function<void(const std::string& index_path, uint64_t rows)> begin;
  Progress step;
  std::function<void()> end;
  std::function<bool(const std::string& index_path)> waiting;
  std::function<void()> waited;
};
void set_rebuild_display(RebuildDisplay d);
// The display with `step` alone.
void set_rebuild_progress(Progress p);
// The user stopped the build of the index (its display's step answered false), or gave up a
// wait for another workstation holding the index or its table (`waiting` answered false).
class RebuildStopped : public DbfError {
 public:
  explicit RebuildStopped(const std::string& index_path, bool while_waiting = false)
      : DbfError(
            while_waiting ? rt::Fault::GivenUp : rt::Fault::Stopped, index_path,
            index_path + (while_waiting ? ": the wait for another workstation holding the index or "
                                          "its table was given up by the user"
                                        : ": the build of the index was stopped by the user")) {}
};
// Why an index was rebuilt: damaged (unreadable, or left by a writer that died in a change
// with no unit of its own to roll back), left behind by a write the system refused (a full
// disk) in a program that went on, or after the rollback of a dead writer's unit put its rows
// back (the rollback tells itself: its log row and its notice).
enum class IndexRebuilt { Damaged, AfterRefusedWrite, AfterRollback };
// Called once after this process rebuilt a table's index for one of those reasons, with the
// index file's path; a missing index built anew is neither. Called outside the table's locks.
void set_index_rebuilt(std::function<void(const std::string& index_path, IndexRebuilt why)> f);

// SET DELETED: on by default; answers the previous setting.
bool deleted_rule();
bool set_deleted_rule(bool on);
// Deleted rows seen while it lives (when `on`), the rule put back after: a reader that looks
// for what deleted rows still name.
class DeletedRowsSeen {
 public:
  explicit DeletedRowsSeen(bool on = true) : on_(on), was_(on ? set_deleted_rule(false) : true) {}
  ~DeletedRowsSeen() {
    if (on_) set_deleted_rule(was_);
  }
  DeletedRowsSeen(const DeletedRowsSeen&) = delete;
  DeletedRowsSeen& operator=(const DeletedRowsSeen&) = delete;

 private:
  bool on_, was_;
};

// How long record and table locks are tried before the caller is told no (milliseconds).
inline constexpr int kAreaLockTimeoutMs = 1000;

// While one lives, a rebuild of an index on this thread waits at most `ms` for its table
// (held by other workstations' rows) before reporting it busy, instead of the usual 5 s, and
// never builds under the index lock alone: for a caller that has another way to go on (a
// rollback puts its rows back beside the marked index).
class RebuildWait {
 public:
  explicit RebuildWait(int ms);
  ~RebuildWait();
  RebuildWait(const RebuildWait&) = delete;
  RebuildWait& operator=(const RebuildWait&) = delete;

 private:
  int saved_;
  bool saved_alone_;
};

// An extra per-process order built at run time.
struct OrderBuild {
  std::string tag_name;  // empty: the file's base name
  std::string key_text;
  std::string for_text;    // rows that enter the order
  std::string while_text;  // empty: the whole table from the top; else from the current row
                           // in the controlling order, for as long as it holds
  bool unique = false;
  Progress progress;  // called every progress_step rows visited, and at the end
  uint64_t progress_step = 0;
  uint64_t progress_total = 0;  // what progress reports as total (0: the record count)
};

class WorkArea final : public rt::FieldSource {
 public:
  ~WorkArea() override;
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  int number() const { return number_; }
  // Which opening of the number this is (numbers are reused after a close).
  uint64_t serial() const { return serial_; }
  const std::string& alias() const { return alias_; }
  Dbf& table() { return dbf_; }
  const std::string& path() const { return dbf_.path(); }
  bool exclusive() const { return dbf_.mode() == OpenMode::Exclusive; }

  // Fields by name (case-insensitive) or 0-based position.
  int field_index(std::string_view name) const { return dbf_.field_index(name); }
  const std::vector<Field>& fields() const { return dbf_.fields(); }
  rt::Value get(std::string_view field) const;
  rt::Value get(int field) const;
  // A field as text, number or date: the empty value when the row holds another type there
  // (a table of an older layout), so a reader need not test the type. An unknown name
  // throws as get() does.
  std::string text(std::string_view field) const;
  rt::Decimal num(std::string_view field) const;
  rt::Date date(std::string_view field) const;
  // Whether an amount, rounded to the field's decimals, fits the numeric field's width (true
  // for a field the table lacks), so a writer can refuse before anything is written.
  bool fits(std::string_view field, const rt::Decimal& d) const;
  // Replaces a field of the current row (rule 1). Throws std::logic_error without the lock
  // or at the end of the table, DbfError when the value does not fit.
  void put(std::string_view field, const rt::Value& v);
  void put(int field, const rt::Value& v);
  // The whole row by field position, and written back (a shorter list leaves the rest).
  rt::Array read_record() const;
  void write_record(const rt::Array& values);

  // Position.
  uint32_t recno() const { return recno_; }
  uint32_t lastrec() const { return dbf_.record_count(); }
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  bool found() const { return found_; }
  bool deleted() const { return Dbf::deleted(rec_); }
  void go_to(uint32_t recno);
  void go_top();
  void go_bottom();
  // skip(0) reads the row again and follows the relations.
  void skip(long n = 1);

  // Seeks in the controlling order: a text matches as a prefix of the key, a number or a
  // date as the whole key. Not found: EOF, or with soft the first visible key above.
  bool seek(const rt::Value& key, bool soft = false);
  // The last visible row whose key begins with the prefix; not found: EOF.
  bool seek_last(const rt::Value& prefix);

  // Orders: 0 natural, 1..own_order_count() the table's index, then the extra ones.
  int order() const { return order_; }
  int order_count() const { return static_cast<int>(orders_.size()); }
  int own_order_count() const { return own_orders_; }
  // False (nothing changed) for a number beyond the orders or an unknown name.
  bool set_order(int n);
  bool set_order(std::string_view tag_name);
  std::string order_name(int n) const;
  std::string order_key_text(int n) const;
  std::string order_for_text(int n) const;
  // The controlling order's key for the current row; NIL in natural order.
  rt::Value key_value();
  // Whether order n holds a key that begins with `key` (as seek takes it), asked of the index
  // alone: nothing moves, and keys of deleted, filtered or out-of-scope rows count too, so a
  // false answer spares a seek that would find nothing. False for a number beyond the orders.
  bool order_has_key(int n, const rt::Value& key);

  // Scopes of the controlling order (0 top, 1 bottom); they stay with the order when another
  // becomes controlling. A text admits the keys that begin with it (top: >=, bottom: <=).
  // Answers the previous bound (NIL when none). Blocks are evaluated when set.
  rt::Value set_scope(int which, const rt::Value& v);
  rt::Value clear_scope(int which);
  rt::Value scope(int which) const;
  // Keys of the controlling order within its scope, deleted rows excluded by the rule.
  uint64_t key_count();
  // Visible rows (scope, filter, deleted rule) in the controlling order.
  uint64_t rec_count();

  // The filter as text, read back exactly as set; empty text clears it.
  void set_filter(std::string_view text);
  void clear_filter() { set_filter({}); }
  const std::string& filter_text() const { return filter_text_; }

  // A relation into `child` on a key text evaluated here; followed on every move.
  void set_relation(WorkArea& child, std::string_view key_text);
  void clear_relations();

  // Changes.
  // Appends a blank row, locked and current (rule 2); the other record locks stay. False
  // when the append lock could not be had.
  bool append_blank();
  // A filled row in one step: fields by position; every order gets its final key at once.
  bool append_record(const rt::Array& values);
  void delete_record();
  void recall();
  // Writes the buffered row (rule 1); does nothing when the row is unchanged.
  void commit();
  void flush();
  // The undo journal's changes (unit.cpp), made without record locks: row `recno` put back to
  // `bytes`, and rows a unit appended taken away (cut off the table when they are its last
  // rows and nobody else has it open, else marked deleted); every order's keys follow. The
  // area is left at the end of the table.
  void restore_row(uint32_t recno, std::string_view bytes);
  void remove_rows(std::vector<uint32_t> rows);
  // Work tables opened exclusive only: drop the deleted rows / all rows; orders rebuilt.
  void pack();
  void zap();

  // Locks (the buffered row is written before a lock is given up).
  bool lock_record(uint32_t recno = 0, int timeout_ms = kAreaLockTimeoutMs);
  bool lock_table(int timeout_ms = kAreaLockTimeoutMs);
  void unlock();
  void unlock_record(uint32_t recno);
  // Gives back the table lock alone; the record locks of the handle stay.
  void unlock_table();
  // The table's key lock (locks.h): what a dead program left is taken back once it is had, so
  // a key its unit appended does not stand in the way.
  bool lock_keys(int timeout_ms = kAreaLockTimeoutMs);
  void unlock_keys();
  // True while the current row holds a change not yet written.
  bool changed() const { return dirty_; }
  // Drops the unwritten change of the current row and reads it again: the half-made change
  // of an operation that failed must never reach the table.
  void discard_change();
  // Row semaphores of the current row / all taken here / held by this process.
  bool take_semaphore();
  void release_semaphore();
  void release_all_semaphores();
  bool holds_semaphore(uint32_t recno) const;

  // Extra per-process orders. The index file is created exclusively (a file of that name is
  // refused); the new order comes after the open ones and is not made controlling. Answers
  // its number, or 0 when the progress callback stopped the build (file erased).
  int create_extra_order(const std::string& cdx_path, const OrderBuild& build);
  // Keys added so far to the order being built (0 when none is being built).
  uint64_t keys_included() const { return keys_included_; }
  // Closes the extra orders (their files stay for the caller to erase); the controlling
  // order falls back to natural when it was one of them.
  void close_extra_orders();
  // Creates the table's own index from scratch with these orders and opens it (work tables
  // with their tags). Existing rows are indexed.
  void create_index(const std::vector<TagSpec>& tags);

  // rt::FieldSource
  int find_field(std::string_view alias, std::string_view field) override;
  rt::Value field_value(int slot) override;
  bool append_text(int slot, std::string& out, rt::Value* other) override;
  bool text_view(int slot, std::string_view* out) override;
  bool text_views(std::span<const int> slots, std::string_view* out) override;
  int fields_match(std::span<const int> slots, const std::string_view* texts) override;
  bool number_field(int slot, rt::Decimal* out) override;
  bool date_field(int slot, rt::Date* out) override;
  bool deleted(std::string_view alias) override;
  long recno(std::string_view alias) override;

  struct Order;
  struct Relation;

 private:
  friend WorkArea& open_area(const std::string&, std::string_view, OpenMode);
  friend void close_area(WorkArea&);
  WorkArea(int number, uint64_t serial, std::string alias, Dbf dbf);

  // Orders and keys (order.cpp).
  void open_own_index();
  void attach_orders(CdxFile* file, bool extra);
  std::unique_ptr<Order> make_order(CdxFile* file, int tag, const TagDef& def, bool extra);
  // `shown`: the build shown to the user (nullptr: a build the caller asked for and shows).
  void rebuild_file(CdxFile& file, const std::vector<TagDef>& defs, const RebuildDisplay* shown,
                    bool rows_settled = false);
  // Runs build holding the table lock and (inside build, with the timeout given) the
  // index's exclusive lock; DbfBusy when both cannot be had. With rows_settled (the mark of a
  // refused write or a rolled-back unit, CdxFile::rows_settled) the index's lock alone will
  // do when other workstations hold rows.
  // A wait for another workstation is shown through `shown` (nullptr: not shown, never given
  // up), naming `index_path`.
  void with_table_held(const std::function<void(int index_timeout_ms)>& build,
                       const RebuildDisplay* shown, const std::string& index_path,
                       bool rows_settled = false);
  // A build's reading of the table: its rows, and the look between the sorts after them.
  struct TableRead {
    CdxFile::RecordReader next;
    CdxFile::Checkpoint checkpoint;
  };
  TableRead table_reader(CdxFile* file, const std::vector<TagDef>& defs,
                         const std::string& index_path, const RebuildDisplay* shown);
  TagDef infer_tag(const TagSpec& spec);
  std::vector<TagDef> definition_tags(const std::vector<TagSpec>& def);
  void add_missing_tags(const std::vector<TagSpec>& def);
  std::optional<std::string> compute_key(Order& o);
  std::vector<std::optional<std::string>> compute_keys();
  std::string encode_key(const Order& o, const rt::Value& v, bool prefix) const;
  std::vector<CdxFile*> index_files();
  Order* controlling() const;
  // Runs fn with every index file of the area under its write batch.
  void in_write_batch(const std::function<void()>& fn, size_t i = 0);

  // Position (navigate.cpp); the public moves run these through recovering().
  void go_top_now();
  void go_bottom_now();
  void skip_now(long n);
  bool seek_now(const rt::Value& key, bool soft);
  bool seek_last_now(const rt::Value& prefix);
  uint64_t key_count_now();
  uint64_t rec_count_now();
  void commit_now();
  uint32_t append_row_now(const std::string& rec, uint32_t* appended);
  void recover_own_index();
  template <typename F>
  auto recovering(F&& f) -> decltype(f());
  void load(uint32_t recno);
  void load_in_walk(uint32_t recno, bool forward);
  void set_eof();
  bool visible();
  bool key_in_scope(const Order& o, const std::string& key, bool* past_end, bool forward) const;
  bool walk(Cursor c, bool forward, const std::string* prefix = nullptr);
  // What a walk meets at one entry: a visible row (loaded, the cursor kept), an entry to
  // pass over, or the end of what the walk may visit.
  enum class Met { Visible, Hidden, End };
  Met meet(const Order& o, const Cursor& c, bool forward, const std::string* prefix);
  bool natural_walk(uint32_t from, bool forward);
  Cursor current_cursor(bool* exact);
  void top_row();
  void follow_relations();
  bool row_deleted_on_disk(uint32_t recno) const;
  // How many of the rows (sorted here) are not marked deleted on disk.
  uint64_t live_rows_on_disk(std::vector<uint32_t>& recnos) const;

  // Changes (workarea.cpp).
  void check_writable() const;
  void begin_change();
  uint32_t append_row(const std::string& rec);
  void reread_current();

  struct Slot {
    int area = 0;         // area number
    uint64_t serial = 0;  // which opening of that number
    int field = -1;
  };
  // The area that a slot names (ExprError when it was closed since) and the field's bytes
  // in its record.
  std::pair<WorkArea*, std::string_view> slot_bytes(int slot, const Field** field);

  int number_;
  uint64_t serial_;
  std::string alias_;
  Dbf dbf_;

  uint32_t recno_ = 0;
  uint32_t known_count_ = 0;  // the record count last read from the header
  bool eof_ = true, bof_ = false, found_ = false;
  std::string rec_;
  bool dirty_ = false;
  std::vector<std::optional<std::string>> old_keys_;  // keys before the first change
  std::optional<Cursor> cursor_;                      // on the current row, controlling order

  std::unique_ptr<CdxFile> own_index_;
  std::vector<std::unique_ptr<CdxFile>> extra_files_;
  std::vector<std::unique_ptr<Order>> orders_;
  int own_orders_ = 0;
  int order_ = 0;

  std::string filter_text_;
  std::unique_ptr<rt::Expr> filter_;
  std::vector<std::unique_ptr<Relation>> relations_;
  std::vector<Slot> slots_;
  uint64_t keys_included_ = 0;
};

// The process-wide set of work areas. Areas are numbered from 1 (a new one takes the lowest
// free number); aliases compare case-insensitively. "\" in a path is a separator.
// Opens `path` (".dbf" added when the name has no extension) in a new area and selects it;
// the alias defaults to the file's base name. The table's own index opens with it and is
// rebuilt when missing (with a registered definition) or damaged. Throws DbfError / DbfBusy,
// or std::invalid_argument when the alias is in use.
WorkArea& open_area(const std::string& path, std::string_view alias = {},
                    OpenMode mode = OpenMode::Shared);
WorkArea* find_area(std::string_view alias);
WorkArea* area_at(int number);
bool select_area(std::string_view alias);
bool select_area(int number);
WorkArea* selected_area();
int selected_number();
// Closes (the buffered row written, locks and semaphores released, relations into it dropped).
void close_area(WorkArea& a);
bool close_area(std::string_view alias);
void close_all_areas();
std::vector<WorkArea*> open_areas();
// Writes every area's buffered row and pushes files to the disk.
void flush_all();

// Remembers the selected area and selects it again when it ends.
class SelectionGuard {
 public:
  SelectionGuard() : number_(selected_number()) {}
  ~SelectionGuard() { select_area(number_); }
  SelectionGuard(const SelectionGuard&) = delete;
  SelectionGuard& operator=(const SelectionGuard&) = delete;

 private:
  int number_;
};

// The path with "\" turned into "/" and ".dbf" added when the last name has no extension.
std::string table_path(std::string_view path, std::string_view default_ext = ".dbf");

// A per-process work table: created exclusively (never over an existing file or a link),
// opened exclusive in a new area, and closed and erased with its memo and index files when
// the object ends.
class TempTable {
 public:
  TempTable(const std::string& path, std::string_view alias, const std::vector<FieldSpec>& fields);
  ~TempTable();
  TempTable(const TempTable&) = delete;
  TempTable& operator=(const TempTable&) = delete;
  WorkArea& area() { return *area_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  WorkArea* area_ = nullptr;
};

}  // namespace db

// platform/db/dbf.h: one table file (.dbf) and its memo file: header, fields, records,
// values of fields, locked appends.
// Not here: work areas, orders and the current record (workarea.h), index files (cdx.h),
// the lock offsets (locks.h), the byte layout and its invariants (dbf_format.h).
//
// Rows are read straight from the file every time (no cache across processes), and the
// record count is re-read from the header whenever it is asked for, since another
// workstation may have appended. A reader never sees half of a row that another process of
// this program is rewriting, even without a lock (how: dbf_format.h, invariant 6). A damaged file
// gives DbfError naming the file (and row and field), never a crash and never a write.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/db/dbt.h"
#include "platform/db/fileio.h"
#include "platform/db/locks.h"
#include "platform/db/oslock.h"
#include "platform/rt/date.h"
#include "platform/rt/failure.h"
#include "platform/rt/value.h"

namespace db {

// A broken environment: a damaged or foreign file, a value that does not fit its field, a
// full disk. The message names the file, and the row and field where they are known.
class DbfError : public rt::FileFault {
 public:
  // A damaged file, named at the head of the text.
  explicit DbfError(const std::string& technical)
      : rt::FileFault(rt::Fault::Damaged, rt::file_named_in(technical), technical) {}
  DbfError(rt::Fault kind, std::string file, const std::string& technical)
      : rt::FileFault(kind, std::move(file), technical) {}
};

// The table cannot be opened in the asked mode because another handle holds it (exclusive
// against shared, or shared against exclusive): a result the caller shows to the user.
class DbfBusy : public DbfError {
 public:
  explicit DbfBusy(const std::string& technical)
      : DbfError(rt::Fault::Locked, rt::file_named_in(technical), technical) {}
};

// A field as the caller declares it for a new table. Types: C (width 1..254), N (1..20,
// decimals < width - 1 when any), F (as N), D (8), L (1), M (10). Names up to 10 characters.
struct FieldSpec {
  std::string name;
  char type = 'C';
  int width = 0;
  int decimals = 0;
};

// A field as the table holds it; `offset` is its first byte within the record (after the
// deleted flag, so the first field's offset is 1). Names are upper case as stored.
struct Field {
  std::string name;
  char type = 'C';
  int width = 0;
  int decimals = 0;
  int offset = 0;
};

enum class OpenMode {
  Shared,     // others may open it shared too
  Exclusive,  // nobody else may have it open
  ReadOnly    // shared, never written (readers, checks)
};

enum class CreateMode {
  Replace,  // an existing table of that name (and its memo file) is replaced
  New       // refuse an existing file and never follow a link (per-process work tables)
};

class Dbf;

// What the undo journal of the unit under way (unit.h) is told before a table opened Shared
// is written: a row rewritten, a row appended (its number known, under the append lock), a
// memo text's new blocks, a flush asked for. A throw from it stops the write before any byte
// is written.
class WriteWatch {
 public:
  virtual ~WriteWatch() = default;
  virtual void before_write(Dbf& t, uint32_t recno, std::string_view rec) = 0;
  virtual void before_append(Dbf& t, uint32_t recno, std::string_view rec) = 0;
  // True when the flush may wait for the unit's end: the journal guards the unit meanwhile.
  virtual bool defer_flush(Dbf& t) = 0;
  // Memo blocks first..end-1 about to be written for a row of the table (under the memo
  // file's lock), so that a rollback can give them back.
  virtual void before_memo(Dbf& t, uint32_t first, uint32_t end) = 0;
};
// Installed by the unit under way; null when none.
void set_write_watch(WriteWatch* w);
WriteWatch* write_watch();
// For tests: told of each row of a table opened Shared that is written or appended while no
// unit is under way (the table's path and the row), so that a test finds the part of a change
// of several tables that its unit would not take back. Empty turns it off.
using LooseWriteWatch = std::function<void(const std::string& path, uint32_t recno)>;
void set_loose_write_watch(LooseWriteWatch w);

class Dbf {
 public:
  // Writes an empty table (and an empty .dbt when a field is M). Throws DbfError for a bad
  // field list or a file that cannot be made.
  static void create(const std::string& path, const std::vector<FieldSpec>& fields,
                     CreateMode mode = CreateMode::Replace);
  // Opens the table; the path is found case-insensitively. Opened for writing, a row left
  // uncounted by a process killed in the middle of an append is cut off at once. A Shared open
  // fails while another handle has it Exclusive and vice versa: the open lock is tried for
  // lock_timeout_ms. Throws DbfBusy when another handle holds it in a conflicting mode, DbfError
  // when the table is missing or damaged.
  static Dbf open(const std::string& path, OpenMode mode = OpenMode::Shared,
                  int lock_timeout_ms = 0);

  Dbf() = default;
  ~Dbf();
  Dbf(Dbf&& o) noexcept;
  Dbf& operator=(Dbf&& o) noexcept;
  Dbf(const Dbf&) = delete;
  Dbf& operator=(const Dbf&) = delete;

  bool is_open() const { return fd_ >= 0; }
  void close();
  const std::string& path() const { return path_; }
  OpenMode mode() const { return mode_; }
  // True once this handle reads through the file's view rather than by system calls.
  bool viewed() const { return view_.engaged(); }
  // Bytes of the file as they are now, with no regard to writes under way: for one-byte
  // marks and counts that a torn row cannot mislead. Fewer bytes only at the end of the file.
  size_t read_raw(void* buf, size_t n, uint64_t at) const {
    return view_.read(fd_, buf, n, at) ? n : io::pread_full(fd_, buf, n, at, path_);
  }
  int fd() const { return fd_; }

  const std::vector<Field>& fields() const { return fields_; }
  int field_count() const { return static_cast<int>(fields_.size()); }
  // Index of the field (case-insensitive), -1 when there is none.
  int field_index(std::string_view name) const;
  // The table's structure as a field list for create() ("the structure of X plus ...").
  std::vector<FieldSpec> structure() const;
  uint32_t record_length() const { return record_length_; }
  uint32_t header_length() const { return header_length_; }
  bool has_memo() const { return memo_ != nullptr; }
  Dbt* memo() { return memo_.get(); }

  // The header's record count, read from the file now.
  uint32_t record_count() const;
  // The count as last read or written by this handle: no row above it has been looked for.
  uint32_t known_count() const { return cached_count_; }
  // The header's date of last update (empty when the bytes are no date).
  rt::Date last_update() const;
  // The row writes and appends begun on this file by the processes of this machine, taken
  // when none is under way: what a reader keeps of rows read after it stays true while the
  // count stays the same. Nullopt while a write is under way or when the machine keeps no
  // count. Costs no system call. Writes made on another machine are not counted.
  std::optional<uint64_t> write_count() const;

  // A record of blanks, not deleted.
  std::string blank_record() const;
  // Reads row recno (1-based) into buf. Throws DbfError beyond the count or a short file.
  void read_record(uint32_t recno, std::string& buf) const;

  // Reads up to n consecutive rows from `first` with one read (scans, index builds); answers
  // the rows read (fewer at the end of the table), each record_length() bytes in buf.
  uint32_t read_records(uint32_t first, uint32_t n, std::string& buf) const;

  // Reads row recno for a walk: out of a window of neighbouring rows read with it by one
  // read, while no row write of this machine's processes began on the file since the window
  // was read and the window is a few milliseconds old at most; else a new window from recno
  // in the walk's direction, or the row alone when the walk jumped (an order whose rows lie
  // scattered). A window is whole as one row is (invariant 6); a row changed after its window
  // was read is seen at the next window.
  void read_record_in_walk(uint32_t recno, std::string& buf, bool forward) const;
  // Forgets the window: the next read sees the file as it is now (a walk begins).
  void drop_window() const { window_rows_ = walk_last_ = 0; }

  static bool deleted(std::string_view rec) { return !rec.empty() && rec[0] == '*'; }
  static void set_deleted(std::string& rec, bool on) { rec[0] = on ? '*' : ' '; }

  // The stored bytes of a field within a record.
  std::string_view raw(std::string_view rec, int field) const;
  // The field's value: C the stored bytes, N an exact Decimal with the field's decimals
  // (blank = 0), D the date (blank = empty date), L true for T/t/Y/y, M the memo text.
  // `recno` only names the row in an error.
  rt::Value get(std::string_view rec, int field, uint32_t recno = 0) const;
  // Stores a value into the record: C padded with blanks (or cut) to the width, N rounded
  // half away from zero to the field's decimals and right-aligned (a number too wide is
  // refused with DbfError, never stored as asterisks), D as YYYYMMDD, L as T/F, M written to
  // the memo file now and its block put in the record. NIL stores the field's blank.
  void put(std::string& rec, int field, const rt::Value& v, uint32_t recno = 0);

  // Writes row recno whole with one write. On a shared table the caller must hold its
  // record lock or the table lock (DbfError otherwise).
  void write_record(uint32_t recno, std::string_view rec);
  // Appends a row under the append lock: takes the new row's record lock, writes the row
  // and the end-of-file mark, then raises the header count. Answers the new record number,
  // or 0 when the append lock or the new row's lock could not be had within timeout_ms
  // (nothing written then). With keep_locked the new row stays locked by this handle.
  uint32_t append(std::string_view rec, bool keep_locked = true,
                  int timeout_ms = kDefaultLockTimeoutMs);
  // The same in two steps, for a caller that must take a lock of its own between them (the
  // area's index lock): reserve_append waits for the append lock and the next row's record
  // lock, and the reservation holds both until append_reserved writes the row into it or the
  // reservation ends unused (the row's lock then goes back). Empty when either lock could
  // not be had within timeout_ms.
  class AppendSlot {
   public:
    AppendSlot() = default;
    ~AppendSlot();
    AppendSlot(AppendSlot&& o) noexcept;
    AppendSlot& operator=(AppendSlot&& o) noexcept;
    AppendSlot(const AppendSlot&) = delete;
    AppendSlot& operator=(const AppendSlot&) = delete;
    explicit operator bool() const { return recno_ != 0; }

   private:
    friend class Dbf;
    void release();
    Dbf* table_ = nullptr;
    RangeLock append_lock_;
    uint32_t recno_ = 0;
    bool was_locked_ = false;
  };
  AppendSlot reserve_append(int timeout_ms = kDefaultLockTimeoutMs);
  uint32_t append_reserved(AppendSlot& slot, std::string_view rec, bool keep_locked = true);

  // The undo journal's writes (unit.cpp): a row's bytes put back without its record lock
  // (its writer is dead, or is this process undoing its own unit), under the guard that
  // keeps readers from seeing half of it; and the rows first..last taken off the end of the
  // table when they are its last and no other handle has the table open: drop_keys runs
  // first, then count, end mark and size are cut, all under the append lock. False (nothing
  // done) when they are not.
  void restore_record(uint32_t recno, std::string_view rec);
  // Blanks the memo fields' block numbers in `rec` (a row a rolled-back unit appended, deleted
  // rather than cut off, lets go of its memo texts).
  void drop_memo_pointers(std::string& rec) const;
  bool cut_tail(uint32_t first, uint32_t last, const std::function<void()>& drop_keys);
  // The open lock of a shared handle raised to exclusive (no wait): true when no other handle
  // has the table open, and then none can open it until lower_open_lock(). A handle opened
  // exclusively answers true and lowers nothing.
  bool raise_open_lock();
  void lower_open_lock();

  // Work tables opened Exclusive only (DbfError otherwise): zap empties the table and its
  // memo file; pack drops the deleted rows and keeps the order of the rest.
  void zap();
  void pack();
  // Pushes written rows to the disk.
  void flush();

  TableLocks& locks() { return locks_; }
  const TableLocks& locks() const { return locks_; }

 private:
  void load_header();
  void mend_end_mark();
  // Writes today's date into the header, with the record count when with_count.
  void stamp_header(uint32_t count, bool with_count);
  void check_writable(uint32_t recno) const;
  void write_row_bytes(uint32_t recno, std::string_view rec);
  // Reads n bytes of rows at `at` whole with respect to the writes of other handles.
  size_t read_rows(char* buf, size_t n, uint64_t at) const;
  [[noreturn]] void fail(const std::string& what, uint32_t recno = 0, int field = -1) const;
  // A write the system refused: the kind is the system's (a full disk, no right, a file grown
  // past its limit), not damage, so that nobody restores a backup over a whole table.
  // A failure of the memo file, with the row and field it was for; its kind stays.
  [[noreturn]] void fail_memo(const DbfError& e, uint32_t recno, int field) const;
  [[noreturn]] void fail_write(const std::string& what, const io::IoError& e,
                               uint32_t recno = 0) const;

  int fd_ = -1;
  std::string path_;
  OpenMode mode_ = OpenMode::Shared;
  std::vector<Field> fields_;
  uint32_t header_length_ = 0;
  uint32_t record_length_ = 0;
  uint8_t version_ = 0;
  mutable uint32_t cached_count_ = 0;  // the count last read; rows never vanish while shared
  unsigned char stamped_[3] = {};      // the header date this handle last wrote
  std::unique_ptr<Dbt> memo_;
  TableLocks locks_;
  WriteCount* writes_ = nullptr;  // this file's count of row writes under way
  io::FileView view_;             // rows read without a system call while writes_ keeps count
  std::string append_buf_;        // the new row and the end mark; kept so appends allocate nothing
  // The window of a walk: rows from window_first_, read at window_at_ms_ while the shared
  // count stood at window_begun_; and the row a walk read last, to tell steps from jumps.
  mutable std::string window_;
  mutable uint32_t window_first_ = 0, window_rows_ = 0, walk_last_ = 0;
  mutable uint64_t window_begun_ = 0;
  mutable int64_t window_at_ms_ = 0;
};

// The existing file that `path` names when its components are compared case-insensitively
// ("\\" counts as a separator); `path` with "/" separators when there is none.
std::string find_file_nocase(const std::string& path);

}  // namespace db

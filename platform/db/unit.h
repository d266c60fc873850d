// platform/db/unit.h: a change that writes several shared tables as one unit: either all of
// it stays, or none of it, also when the process is killed half way. An undo journal in the
// data directory holds what the unit must put back; a unit whose process died is rolled back
// by the next process that opens the directory, starts a unit or settles under its locks.
// Not here: the journal's bytes (journal.h), the table writes themselves (dbf.h, workarea.h).
//
// Rules kept here:
// (1) Write-ahead: a row's bytes before the unit's first change of it are in the journal,
//     and on the disk, before the row is written; every before-image not yet synced is
//     synced at once, before the next rewrite (rows declared with cover() share one sync).
// (2) A row the unit appends is named in the journal, with its bytes, under the append lock
//     before the row is written; so is every later version the unit writes of any row. The
//     rollback takes away only rows that still hold one of the unit's versions, and puts
//     back only rows that still hold the before-image or one of the unit's versions: a row
//     another workstation changed since is left alone and the log says so. A dead unit's
//     appended row is the exception: it goes whatever was written into it since, once the
//     journal shows the append was made (RowChange::landed).
// (3) The journal holds an exclusive lock for its owner's life: a journal whose lock can be
//     had belongs to a dead process. The one who claims that lock rolls it back and erases it.
// (4) A unit constructed while another is under way joins it: it may complete (its changes
//     become the outer unit's) or roll back alone what it wrote (the outer unit goes on).
//     An inner rollback that fails hands what it wrote to the outer unit, whose rollback
//     tries again, and the outer unit can then no longer complete.
// (5) The record locks of the rows a unit changed are held until the outermost unit ends,
//     also when the code inside gives them back earlier (keep_lock_in_unit).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/workarea.h"

namespace db {

// The operations log of a rollback: the directory of the journal and a Polish text in the
// stored form. The suite installs it at its start; without it a rollback is not logged.
using UnitLog = std::function<void(const std::string& dir, const std::string& text)>;
void set_unit_log(UnitLog log);

// Whose change a unit is (the suite installs the operator's name): written beside the journal
// with the unit's first entries, so that the rollback of a dead process's unit can tell the
// one whose change was lost, whoever rolls it back.
void set_unit_owner(std::function<std::string()> owner);

// A dead process's unit rolled back: its owner as the journal names it (empty when none), and
// each row put back or taken away, by table path, in the bytes the unit last wrote (or had
// read, for a row it only declared) and, for a row put back, the bytes it stands on again: the
// suite names the documents of the change from them (a number the change gave a document and
// the one that stands) and answers their names, which the log's text of the rollback then
// carries.
struct RolledBackRow {
  std::string table;
  std::string bytes;
  std::optional<std::string> before;
};
struct RolledBack {
  std::string dir;
  uint64_t pid = 0;
  std::string owner;
  // What the change was, as its writer told (Unit::describe), empty when it did not: said to
  // its owner in place of the plain "not saved".
  std::string what;
  std::vector<RolledBackRow> rows;
};
using UnitNotice = std::function<std::string(const RolledBack&)>;
void set_unit_notice(UnitNotice notice);

// The writes of one unit to one row: its bytes before the unit's first change (none for a
// row the unit appended), and each version the unit wrote.
struct RowChange {
  std::optional<std::string> before;
  bool appended = false;
  std::vector<std::string> versions;
  // A dead unit's appended row that reached the table: its journal goes on past the append
  // (an append announced last may never have been made, its number since another's row).
  bool landed = false;
};
// By table path (as the table was opened, or the journal's directory joined with its
// relative name) and record number.
using RowChanges = std::map<std::pair<std::string, uint32_t>, RowChange>;

class Unit {
 public:
  // Starts a unit for the tables of `dir` (a nested one joins the unit under way). Every
  // unit, a nested one too, first rolls back the units of dead processes in the directory
  // and reads again the current rows its process holds locked.
  explicit Unit(const std::string& dir);
  // Without complete(): what this unit wrote is put back (see roll_back), and a failure to
  // do so leaves the journal for the next process to roll back.
  ~Unit();
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  // The unit under way in this process (the innermost), null when none.
  static Unit* current();

  // What the change is, in the user's words (stored form, lines apart by "\n"), for its owner
  // should the process die before it is whole: a change that follows another already whole
  // (an exchange difference after its payment) says what stands and what is to be entered
  // again. Given by the outermost unit before its first write.
  void describe(const std::string& what);

  // Declares rows the unit is about to change, after their locks are held: their
  // before-images go to the journal together, under one sync before the first write.
  void cover(WorkArea& a, const std::vector<uint32_t>& recnos);
  void cover(WorkArea& a, uint32_t recno) { cover(a, std::vector<uint32_t>{recno}); }

  // The unit is whole: the journal is dropped (an inner unit hands its changes on). Throws
  // DbfError, completing nothing, when an inner unit's rollback failed: its rows may be put
  // back in part, so only this unit's rollback can leave the tables whole.
  void complete();
  // Puts back what this unit wrote now; answers whether anything was put back. Throws
  // DbfError when the tables cannot be written (the journal then stays for the next
  // process). The unit is over either way.
  bool roll_back();
  // A refusal: puts back what this unit wrote now, as roll_back does, so that no other
  // workstation reads the refused rows while the refusal is told; the log names it a refusal
  // with its reason (`why`, the first line the user is shown), not an unfinished change.
  bool refuse(const std::string& why);
  bool completed() const { return state_ != State::Open; }

  // Rolls back the units of dead processes in the unit's directory now: for a writer that
  // has just taken its locks and is about to read the rows it decides on.
  void settle_orphans();

  // A record the unit adds to a file outside the tables (an order in a bank's transfer file),
  // announced before its first byte is written at `offset` (the file's length before it):
  // should the process die before the unit is whole, its rollback takes the record back out
  // of the file, or, where the file no longer holds it as written at its place or a writer
  // holds the file (rt::FHOLD, as rt::FCREATE_NOLINK does), names the file and
  // `label` (stored form) to the user (set_file_record_notice). The unit's own rollback
  // leaves the file to its caller. Throws DbfError, the record not to be written, when it
  // cannot be announced.
  void announce_file_record(const std::string& file, uint64_t offset, std::string_view bytes,
                            const std::string& label);
  // The record announced last is whole in its file.
  void file_record_written();

  // The rows this unit changed so far (unit.cpp's bookkeeping).
  struct Level;
  Level& level() { return *level_; }

 private:
  enum class State { Open, Completed, RolledBack };
  void complete_now();
  // Stops being the unit under way (its outer one, or none, is again).
  void leave();
  // Runs what after_unit kept, once no unit is under way any more.
  void run_after_unit(bool in_destructor);
  bool put_back(const std::string* refusal);
  std::string dir_;
  Unit* outer_ = nullptr;
  std::unique_ptr<Level> level_;
  State state_ = State::Open;
  bool inner_failed_ = false;  // an inner unit's rollback failed and handed its rows here
};

// Runs `then` once the outermost unit under way has ended, whole or rolled back, and has given
// back the locks it kept; at once when no unit is under way. For what a person is to read or
// answer about the change (a refusal, a posting to be entered by hand): a wait for a key
// inside the unit would keep every row it wrote held for the other workstations meanwhile.
void after_unit(std::function<void()> then);
// The same for what is true only of a change that stands (a posting of it refused and to be
// entered by hand): `then` is told whether the outermost unit ended whole (true outside one).
void after_unit_ended(std::function<void(bool whole)> then);

// True when the record lock of a row that the unit under way has changed (or declared, or
// appended) is being given back: the lock is then kept, and given back when the outermost
// unit ends. A row let go earlier could be changed by another workstation before the unit is
// whole, and a rollback after that could put back neither that row nor what depends on it (a
// desk's balance moved by a document the rollback takes away). workarea.cpp asks it.
bool keep_lock_in_unit(WorkArea& a, uint32_t recno);

// A dead process's unit rolled back together with the records it had added to files outside
// the tables: each file, the record's label, and whether it was taken back out. Installed by
// the suite, which tells the user at once of a record it could not take out.
struct FileRecordUndone {
  std::string file;
  std::string label;
  bool taken_out = false;
};
using FileRecordNotice =
    std::function<void(const std::string& dir, uint64_t pid, const std::string& owner,
                       const std::vector<FileRecordUndone>& records)>;
void set_file_record_notice(FileRecordNotice notice);

// Rolls back the units of dead processes whose journals lie in `dir`; answers how many.
// A journal whose owner still holds its lock is waited for (briefly) only when this process
// holds the record lock of a row it names: its owner is then dying, not working.
int settle_orphans(const std::string& dir);

// The look taken wherever a record lock, the table lock or a row semaphore is had (workarea.cpp,
// lockguard.cpp) and before a screen acts on a key (the suite's key hook): one look at the
// directory (its journals are known from the last listing while its names stand as they were)
// and one at the lock of each other program's journal there. Only when a journal has no living
// owner is the directory settled (settle_orphans), so a row read under a lock just had, or
// drawn after a key, is never a dead program's. True when this process rolled a dead unit back
// or a journal known at the last look is gone (another program may have rolled it back): what
// a screen shows of the directory is to be read again.
bool settle_dead(const std::string& dir);
// The same for the directory of a shared table open in `a`; nothing for a table open
// exclusively, which no other program writes.
bool settle_dead(WorkArea& a);
// settle_dead for the directory of every shared table this process has open (the look taken
// before a screen acts on a key). True when any of them answered true.
bool settle_dead_open();
// Raised whenever settle_dead answers true or this process rolls back a dead unit: a screen
// that keeps what it read (a browse's rows, a total) reads it again when the number moved
// since it read.
uint64_t settled_generation();

// The first open of a table in a directory by this process settles that directory first
// (workarea.cpp calls it before the table is read).
void settle_on_first_open(const std::string& table_path);

// Fault injection for tests: after the n-th data write (row rewrite or append) made while a
// unit is under way, the process kills itself with SIGKILL; 0 turns it off. The environment
// variable DELMOTA_KILL_AFTER_WRITE sets it at the first unit.
void kill_after_write(int n);
// The same at the n-th write itself: the process kills itself once the journal names the
// write, before its row reaches the table (as a kill in the system's write call would).
void kill_at_write(int n);

}  // namespace db

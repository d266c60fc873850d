// Units of change: a unit killed after any of its writes is rolled back whole by the next
// process that opens the directory, with the orders agreeing and the rollback logged; a unit
// that fails without dying rolls itself back; a torn journal tail is ignored; rows another
// process appended after the unit's own are kept.
#include "platform/db/unit.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "area_fixture.h"
#include "platform/db/cdx_format.h"
#include "platform/db/fileio.h"
#include "platform/db/journal.h"
#include "platform/db/lockguard.h"
#include "platform/db/locks.h"
#include "platform/db/oslock.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "tests/support/kill_test.h"
#include "tests/support/sleep_watch.h"

namespace db::testing {
namespace {

using rt::Value;

using testing_support::file_bytes;
using testing_support::spawn;
using testing_support::wait_status;

class UnitTest : public AreaTest {
 protected:
  void SetUp() override {
    AreaTest::SetUp();
    {
      WorkArea& d = open_delmota();
      fill(d, 6);
      WorkArea& k = open_kontrahe();
      add_kontrah(k, "     1", "FIRST");
    }
    close_all_areas();
    log_ = file("rollback.log");
    set_unit_log([path = log_](const std::string&, const std::string& text) {
      std::ofstream(path, std::ios::app) << text << "\n";
    });
  }
  void TearDown() override {
    set_unit_log(nullptr);
    AreaTest::TearDown();
  }

  // Table files as bytes (the memo file may keep blocks a rolled-back unit wrote).
  std::string tables() {
    return file_bytes(file("DELMOTA.DBF")) + file_bytes(file("KONTRAHE.DBF"));
  }

  // One payment-like change across two tables: two entries lowered and renumbered (keys
  // move, a memo is written), a counterparty renamed, a new entry and a new counterparty.
  // Answers the number of data writes it made.
  void change(Unit& u, int throw_after = 0) {
    WorkArea& d = *find_area("DELMOTA");
    WorkArea& k = *find_area("KONTRAHE");
    RecordLockSet locks;
    if (!locks.take(d, {2, 5})) throw std::runtime_error("locks");
    u.cover(d, {2, 5});
    int writes = 0;
    auto step = [&] {
      if (++writes == throw_after) throw std::runtime_error("disk full");
    };
    for (uint32_t r : {2u, 5u}) {
      d.go_to(r);
      d.put("DO_ZAPLATY", Value(0));
      d.put("NR_DOWODU", "PAID" + std::to_string(r));
      d.put("OPIS", "zapl`acono");
      d.commit();
      step();
    }
    k.go_to(1);
    RecordLock kl(k, 1);
    k.put("SKROT", "RENAMED");
    k.commit();
    step();
    Entry e;
    e.nr = "NEW";
    e.delm_odn = "NEW001";
    add(d, e);  // an append and a rewrite of the new row
    step();
    add_kontrah(k, "     9", "NEW");
    step();
  }

  void open_both() {
    open_delmota();
    open_kontrahe();
  }

  void expect_consistent() {
    WorkArea& d = open_delmota();
    expect_orders_agree(d, file("DELMOTA.cdx"));
    WorkArea& k = open_kontrahe();
    expect_orders_agree(k, file("KONTRAHE.cdx"));
    close_all_areas();
  }

  std::string log_;
};

TEST_F(UnitTest, KilledAfterAnyWriteIsRolledBackByTheNextProcess) {
  const std::string before = tables();
  // The change makes seven data writes (two rewrites, a rename, two appends each rewritten
  // once); killed after the seventh it has not completed yet; case 8 runs to the end.
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE("killed after write " + std::to_string(n));
    std::remove(log_.c_str());
    pid_t writer = spawn([&] {
      kill_after_write(n == 8 ? 0 : n);
      open_both();
      Unit u(dir_);
      change(u);
      u.complete();
      return true;
    });
    ASSERT_EQ(wait_status(writer), n == 8 ? 0 : 100 + SIGKILL);
    pid_t reader = spawn([&] {
      open_delmota();  // the first open in the directory settles it
      return true;
    });
    ASSERT_EQ(wait_status(reader), 0);
    if (n == 8) {
      EXPECT_TRUE(tables() != before);
      EXPECT_EQ(file_bytes(log_), "");
      break;
    }
    EXPECT_TRUE(tables() == before);
    EXPECT_NE(file_bytes(log_).find("Wycofano niedokon`czona` zmiane` (proces " +
                                    std::to_string(writer) + "): DELMOTA "),
              std::string::npos)
        << file_bytes(log_);
    expect_consistent();
    EXPECT_TRUE(io::list_names(dir_, "~UNIT").empty());
  }
}

// Whose change a unit is stays out of the journal's entries: a program of an older version
// settling the journal reads entries of the kinds it knows and would stop at another, rolling
// back nothing. The settler still learns the owner, and leaves no file of the journal behind.
TEST_F(UnitTest, AJournalHoldsOnlyEntriesAnOlderProgramReadsAndStillNamesItsOwner) {
  const std::string owner_file = file("owner.txt");
  pid_t writer = spawn([&] {
    set_unit_owner([] { return std::string("ANNA"); });
    kill_after_write(3);
    open_both();
    Unit u(dir_);
    change(u);
    u.complete();
    return true;
  });
  ASSERT_EQ(wait_status(writer), 100 + SIGKILL);
  int journals = 0;
  for (const std::string& name : io::list_names(dir_, journal::kPrefix)) {
    if (name.size() < 4 || name.substr(name.size() - 4) != journal::kSuffix) continue;
    ++journals;
    const std::vector<journal::Entry> entries = journal::decode(file_bytes(dir_ + "/" + name));
    EXPECT_FALSE(entries.empty());
    for (const journal::Entry& e : entries)
      EXPECT_LE(static_cast<int>(e.kind), static_cast<int>(journal::Kind::Memo)) << e.table;
  }
  EXPECT_EQ(journals, 1);
  pid_t settler = spawn([&] {
    set_unit_notice([&](const RolledBack& r) {
      std::ofstream(owner_file) << r.owner;
      return std::string();
    });
    open_delmota();
    return true;
  });
  ASSERT_EQ(wait_status(settler), 0);
  EXPECT_EQ(file_bytes(owner_file), "ANNA");
  EXPECT_TRUE(io::list_names(dir_, "~UNIT").empty());
}

// The memo texts a rolled-back unit wrote give their blocks back: killed after any write, the
// memo file is as before, whether the unit's new row is cut off or (the table open on another
// workstation) deleted; a memo another workstation wrote after the unit's keeps them all.
TEST_F(UnitTest, MemoBlocksOfARolledBackUnitAreGivenBack) {
  std::string memo_path;
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    if (rt::UPPER(e.path().filename().string()) == "DELMOTA.DBT") memo_path = e.path().string();
  ASSERT_FALSE(memo_path.empty());
  const std::string before = file_bytes(memo_path);
  // An entry's text rewritten, and a new entry with its text (a note and its calculation);
  // killed after the first write or the second, the unit has written a memo each time.
  auto killed_after = [&](int n) {
    pid_t writer = spawn([&] {
      kill_after_write(n);
      WorkArea& d = open_delmota();
      Unit u(dir_);
      RecordLock two(d, 2);
      if (!two) return false;
      d.go_to(2);
      d.put("OPIS", "zapl`acono");
      d.commit();
      Entry e;
      e.nr = "NOTA";
      e.delm_odn = "NOTA01";
      add(d, e);
      RecordLock added(d, d.recno());
      d.put("OPIS", "obliczenie noty");
      d.commit();
      u.complete();
      return true;
    });
    ASSERT_EQ(wait_status(writer), 100 + SIGKILL);
  };
  auto settle = [&] {
    pid_t reader = spawn([&] {
      open_delmota();
      return true;
    });
    ASSERT_EQ(wait_status(reader), 0);
  };
  for (bool open_elsewhere : {false, true}) {
    for (int n = 1; n <= 2; ++n) {
      SCOPED_TRACE(
          (open_elsewhere ? "open elsewhere, killed after write " : "killed after write ") +
          std::to_string(n));
      killed_after(n);
      if (open_elsewhere) open_area(file("delmota"), "DELM_B");
      settle();
      close_all_areas();
      EXPECT_TRUE(file_bytes(memo_path) == before);
    }
  }
  // Both entries got their text; then another workstation wrote one after them.
  killed_after(2);
  {
    WorkArea& other = open_area(file("delmota"), "DELM_B");
    RecordLock lock(other, 1);
    ASSERT_TRUE(lock);
    other.go_to(1);
    other.put("OPIS", "inny tekst");
  }
  close_all_areas();
  const uint64_t grown = file_bytes(memo_path).size();
  settle();
  EXPECT_EQ(file_bytes(memo_path).size(), grown);
  WorkArea& d = open_delmota();
  d.go_to(1);
  EXPECT_EQ(d.text("OPIS"), "inny tekst");
  d.go_to(2);
  EXPECT_EQ(d.text("OPIS"), "");
}

TEST_F(UnitTest, AFailedUnitRollsItselfBackAndTheCallerReadsTheOldRows) {
  const std::string before = tables();
  open_both();
  WorkArea& d = *find_area("DELMOTA");
  d.go_to(2);
  {
    Unit u(dir_);
    EXPECT_THROW(change(u, 3), std::runtime_error);
  }
  // The area stands on the last row the unit changed, read again as it is now.
  EXPECT_EQ(d.recno(), 5u);
  EXPECT_EQ(d.num("DO_ZAPLATY").to_string(), "5.00");
  EXPECT_EQ(d.text("OPIS"), "");
  close_all_areas();
  EXPECT_TRUE(tables() == before);
  EXPECT_NE(file_bytes(log_).find("DELMOTA 2 wiersze, KONTRAHE 1 wiersz"), std::string::npos)
      << file_bytes(log_);
  expect_consistent();
}

TEST_F(UnitTest, AnInnerUnitRollsBackAloneAndTheOuterOneCompletes) {
  open_both();
  WorkArea& d = *find_area("DELMOTA");
  {
    Unit outer(dir_);
    RecordLockSet locks;
    ASSERT_TRUE(locks.take(d, {1, 3}));
    d.go_to(1);
    d.put("DO_ZAPLATY", Value(100));
    d.commit();
    {
      Unit inner(dir_);
      d.go_to(1);
      d.put("DO_ZAPLATY", Value(200));
      d.commit();
      d.go_to(3);
      d.put("NR_DOWODU", "INNER");
      d.commit();
      Entry e;
      e.nr = "INNER";
      add(d, e);
    }
    outer.complete();
  }
  d.go_to(1);
  EXPECT_EQ(d.num("DO_ZAPLATY"), rt::Decimal(100));
  d.go_to(3);
  EXPECT_EQ(rt::TRIM(d.text("NR_DOWODU")), "N003");
  // This process has the table open, so the inner unit's new row is deleted, not cut off.
  ASSERT_EQ(d.lastrec(), 7u);
  d.go_to(7);
  EXPECT_TRUE(d.deleted());
  close_all_areas();
  expect_consistent();
}

// A writer that appends inside a unit and never lets the new row go (as a batch forgets it)
// holds it no longer once the unit ends, completed or failed, nested or not: the
// process holds what it held before, and another process locks the row at once.
TEST_F(UnitTest, TheRowsAUnitAppendedAreLetGoWhenItEnds) {
  struct Case {
    const char* what;
    bool complete;
    bool nested;
  };
  for (const Case& c : {Case{"completed", true, false}, Case{"failed", false, false},
                        Case{"completed inside another", true, true}}) {
    SCOPED_TRACE(c.what);
    open_both();
    WorkArea& d = *find_area("DELMOTA");
    const HeldLocks before = held_locks();
    uint32_t row = 0;
    {
      Unit outer(dir_);
      {
        std::optional<Unit> inner;
        if (c.nested) inner.emplace(dir_);
        ASSERT_TRUE(d.append_blank());
        row = d.recno();
        d.put("NR_DOWODU", "KEPT");
        d.commit();
        if (inner) inner->complete();
      }
      if (c.complete) outer.complete();
    }
    EXPECT_EQ(held_locks(), before);
    const std::string path = d.path();
    // An opening of its own: the areas the child shares with this process are left alone,
    // since closing them would let this process's locks go too.
    EXPECT_TRUE(testing_support::in_another_process(
        [&] { return open_area(path, "OTHER").lock_record(row, 0); }));
    close_all_areas();
  }
}

// A rollback while the table's index carries the mark of a writer that died and another
// workstation holds a row (so the index cannot be rebuilt now): the rows are put back at once
// beside the marked index, and the next opening rebuilds the index from them.
TEST_F(UnitTest, RolledBackBesideAMarkedIndexThatCannotBeRebuiltNow) {
  open_both();
  WorkArea& other = open_area(file("DELMOTA.DBF"), "OTHER", OpenMode::Shared);
  ASSERT_TRUE(other.lock_record(1));
  {
    Unit u(dir_);
    change(u);
    const int fd = ::open(file("DELMOTA.cdx").c_str(), O_WRONLY);
    const unsigned char one[4] = {1, 0, 0, 0};
    ASSERT_EQ(::pwrite(fd, one, 4, cdx::kHdrChanging), 4);
    ::close(fd);
    EXPECT_TRUE(u.roll_back());
  }
  EXPECT_NE(file_bytes(log_).find("DELMOTA 3 wiersze, KONTRAHE 2 wiersze"), std::string::npos)
      << file_bytes(log_);
  other.go_to(2);
  EXPECT_EQ(rt::TRIM(other.text("NR_DOWODU")), "N002");
  EXPECT_EQ(other.num("DO_ZAPLATY").to_string(), "2.00");
  other.go_to(7);  // the unit's new entry
  EXPECT_TRUE(other.deleted());
  WorkArea& k = *find_area("KONTRAHE");
  k.go_to(1);
  EXPECT_EQ(rt::TRIM(k.text("SKROT")), "FIRST");
  close_all_areas();
  expect_consistent();
}

// An inner unit whose rollback fails (its table cannot be opened then) leaves its rows to the
// outer unit: the outer unit cannot complete, and its rollback puts them back.
TEST_F(UnitTest, AnInnerUnitsFailedRollbackIsRetriedByTheOuterOne) {
  for (bool try_complete : {true, false}) {
    SCOPED_TRACE(try_complete ? "complete" : "roll back");
    open_both();
    WorkArea& d = *find_area("DELMOTA");
    WorkArea& k = *find_area("KONTRAHE");
    {
      Unit outer(dir_);
      RecordLock row(d, 1);
      ASSERT_TRUE(row);
      d.go_to(1);
      d.put("DO_ZAPLATY", Value(100));
      d.commit();
      {
        Unit inner(dir_);
        RecordLock kl(k, 1);
        k.go_to(1);
        k.put("SKROT", "INNER");
        k.commit();
        add_kontrah(k, "     9", "INNER");
        ASSERT_EQ(std::rename(file("KONTRAHE.DBF").c_str(), file("KONTRAHE.OFF").c_str()), 0);
      }
      ASSERT_EQ(std::rename(file("KONTRAHE.OFF").c_str(), file("KONTRAHE.DBF").c_str()), 0);
      if (try_complete) {
        EXPECT_THROW(outer.complete(), DbfError);
      }
    }
    d.go_to(1);
    EXPECT_EQ(d.num("DO_ZAPLATY").to_string(), "1.00");
    k.go_to(1);
    EXPECT_EQ(rt::TRIM(k.text("SKROT")), "FIRST");
    if (k.lastrec() >= 2) {
      k.go_to(2);
      EXPECT_TRUE(k.deleted());
    }
    close_all_areas();
    expect_consistent();
  }
}

TEST_F(UnitTest, ATornJournalTailIsIgnored) {
  const std::string before = tables();
  // Killed after the first entry's write: its journal holds the first row's undo whole.
  pid_t writer = spawn([&] {
    kill_after_write(1);
    open_both();
    Unit u(dir_);
    change(u);
    return true;
  });
  ASSERT_EQ(wait_status(writer), 100 + SIGKILL);
  std::vector<std::string> names = io::list_names(dir_, "~UNIT");
  ASSERT_EQ(names.size(), 1u);
  const std::string jpath = file(names[0]);
  // A last entry cut off in the middle, as a process dying in its write leaves it: it names
  // row 4 with other bytes, which must not be put there.
  std::string torn;
  journal::encode(torn, journal::generation(file_bytes(jpath)), journal::Kind::Before,
                  "DELMOTA.DBF", 4, std::string(300, 'X'));
  std::ofstream(jpath, std::ios::app | std::ios::binary) << torn.substr(0, torn.size() - 7);
  pid_t reader = spawn([&] {
    open_delmota();
    return true;
  });
  ASSERT_EQ(wait_status(reader), 0);
  EXPECT_TRUE(tables() == before);
  expect_consistent();
}

// A unit killed after its journal announced a new row 7 and before the row reached the table
// (the announcement is whole, the append never happened); a program whose unit began before the
// death then appends its own row 7: the rollback of the dead unit, met at that unit's end,
// leaves the row, which was never the dead unit's, and the unit completes.
TEST_F(UnitTest, ARowAnotherProgramAppendedWhereTheDeadUnitsAppendNeverLandedIsKept) {
  pid_t writer = spawn([&] {
    kill_after_write(2);  // row 2 rewritten; killed before the second write's entry
    open_both();
    Unit u(dir_);
    change(u);
    return true;
  });
  ASSERT_EQ(wait_status(writer), 100 + SIGKILL);
  std::vector<std::string> names = io::list_names(dir_, "~UNIT");
  ASSERT_EQ(names.size(), 1u);
  const std::string jpath = file(names[0]);
  // The announcement of the append it was making when it died, whole.
  std::string announced;
  journal::encode(announced, journal::generation(file_bytes(jpath)), journal::Kind::Appended,
                  "DELMOTA.DBF", 7, std::string(300, 'X'));
  std::ofstream(jpath, std::ios::app | std::ios::binary) << announced;
  // Its lock held a while longer, as a process's lock outlives it for a moment while it dies.
  const int dying = ::open(jpath.c_str(), O_RDWR);
  ASSERT_TRUE(dying >= 0 && try_lock_range(dying, 0, 1, LockMode::Exclusive));
  bool completed = false;
  try {
    WorkArea& d = open_delmota();
    Unit u(dir_);
    Entry e;
    e.nr = "OTHER";
    add(d, e);
    ASSERT_EQ(d.recno(), 7u);
    ::close(dying);  // gone: the unit's end meets the dead journal and settles it
    u.complete();
    completed = true;
  } catch (const DbfError& e) {
    ADD_FAILURE() << e.what();
  }
  EXPECT_TRUE(completed);
  close_all_areas();
  WorkArea& d = open_delmota();
  d.go_to(7);
  EXPECT_FALSE(d.deleted());
  EXPECT_EQ(rt::TRIM(d.text("NR_DOWODU")), "OTHER");
  close_all_areas();
  expect_consistent();
}

TEST_F(UnitTest, RowsAnotherProcessAppendedAfterTheUnitsOwnAreKept) {
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  pid_t writer = spawn([&] {
    open_both();
    Unit u(dir_);
    WorkArea& d = *find_area("DELMOTA");
    for (const char* nr : {"UNIT1", "UNIT2"}) {
      Entry e;
      e.nr = nr;
      add(d, e);
    }
    char c = 'r';
    if (::write(ready[1], &c, 1) != 1) return false;
    ::read(go[0], &c, 1);  // killed while waiting here
    return false;
  });
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  {
    WorkArea& d = open_delmota();
    Entry e;
    e.nr = "OTHER";
    add(d, e);
    EXPECT_EQ(d.recno(), 9u);
  }
  close_all_areas();
  ::kill(writer, SIGKILL);
  ASSERT_EQ(wait_status(writer), 100 + SIGKILL);
  ASSERT_EQ(settle_orphans(dir_), 1);
  WorkArea& d = open_delmota();
  EXPECT_EQ(d.lastrec(), 9u);
  for (uint32_t r : {7u, 8u}) {
    d.go_to(r);
    EXPECT_TRUE(d.deleted()) << r;
  }
  d.set_order(1);
  EXPECT_TRUE(d.seek(Value("01 02sFv OTHER")));
  EXPECT_EQ(d.recno(), 9u);
  EXPECT_FALSE(d.seek(Value("01 02sFv UNIT1")));
  close_all_areas();
  expect_consistent();
  EXPECT_NE(file_bytes(log_).find("DELMOTA 2 wiersze"), std::string::npos) << file_bytes(log_);
}

// A record a unit added to a file outside the tables (announced, written, marked whole) is
// taken back out when the unit's process dies before the unit is whole: cut off the end, or
// out of the middle when something was added after it; a file that no longer holds it at its
// place (written anew, maybe with the same bytes elsewhere), or one a live writer holds now,
// is left as it is and named; a record announced and written only in part is cut back quietly.
TEST_F(UnitTest, ADeadUnitsFileRecordIsTakenBackOutOfItsFile) {
  struct Case {
    const char* name;
    bool whole;          // the record written whole and marked so
    const char* after;   // what another program did to the file after the kill
    const char* result;  // the file after the rollback
    int told;            // -1 nothing said, 1 taken out, 0 named as not held
    bool held = false;   // another program holds the file open to write it
  } cases[] = {
      {"at the end", true, "", "HEAD\r\nA\r\n", 1},
      {"something added after it", true, "C\r\n", "HEAD\r\nA\r\nC\r\n", 1},
      {"file written anew", true, "=X\r\n", "X\r\n", 0},
      {"written anew with the same order elsewhere", true, "=X\r\nB 100.00\r\n",
       "X\r\nB 100.00\r\n", 0},
      {"held by a live writer", true, "", "HEAD\r\nA\r\nB 100.00\r\n", 0, true},
      {"written in part", false, "", "HEAD\r\nA\r\n", -1},
  };
  const std::string path = file("PRZELEW.TXT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << "HEAD\r\nA\r\n"; }
    const pid_t writer = spawn([&] {
      WorkArea& d = open_delmota();
      Unit u(dir_);
      const std::string record = "B 100.00\r\n";
      u.announce_file_record(path, std::filesystem::file_size(path), record, "B for 100.00");
      std::ofstream(path, std::ios::binary | std::ios::app)
          << (c.whole ? record : record.substr(0, 3));
      if (c.whole) u.file_record_written();
      d.go_to(2);
      if (!d.lock_record()) return false;
      d.put("NR_DOWODU", "HALF");
      d.commit();
      ::kill(::getpid(), SIGKILL);
      return false;
    });
    ASSERT_EQ(wait_status(writer), 100 + SIGKILL);
    if (c.after[0] == '=')
      std::ofstream(path, std::ios::binary | std::ios::trunc) << (c.after + 1);
    else
      std::ofstream(path, std::ios::binary | std::ios::app) << c.after;
    io::Fd holder(c.held ? io::open_file(path, false) : -1);
    if (c.held) {
      ASSERT_TRUE(rt::FHOLD(holder.get()));
    }
    std::vector<FileRecordUndone> told;
    set_file_record_notice([&](const std::string&, uint64_t pid, const std::string&,
                               const std::vector<FileRecordUndone>& r) {
      EXPECT_EQ(pid, static_cast<uint64_t>(writer));
      told = r;
    });
    EXPECT_EQ(settle_orphans(dir_), 1);
    set_file_record_notice(nullptr);
    EXPECT_EQ(file_bytes(path), c.result);
    if (c.told < 0) {
      EXPECT_TRUE(told.empty());
    } else {
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(told[0].file, path);
      EXPECT_EQ(told[0].label, "B for 100.00");
      EXPECT_EQ(told[0].taken_out, c.told == 1);
    }
    WorkArea& d = open_delmota();
    d.go_to(2);
    EXPECT_EQ(rt::TRIM(d.text("NR_DOWODU")), "N002");
    close_all_areas();
  }
}

// A live unit's journal is left alone; once this process holds the record lock of a row the
// unit wrote (its owner closed the table, and a lock goes with its file), its owner is dying,
// and the journal is waited for and rolled back.
TEST_F(UnitTest, AJournalWhoseRowThisProcessHoldsIsWaitedForThenRolledBack) {
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  pid_t owner = spawn([&] {
    WorkArea& d = open_delmota();
    Unit u(dir_);
    d.go_to(2);
    if (!d.lock_record()) return false;
    d.put("NR_DOWODU", "HALF");
    close_all_areas();
    char c = 'r';
    if (::write(ready[1], &c, 1) != 1) return false;
    ::read(go[0], &c, 1);  // killed while waiting here
    return false;
  });
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(settle_orphans(dir_), 0);  // its owner lives and holds nothing of ours
  WorkArea& d = open_delmota();
  ASSERT_TRUE(d.lock_record(2));
  // The owner dies while the settle waits for its journal, however slowly either runs.
  const pid_t self = ::getpid();
  bool killed = false;
  std::thread killer([&] {
    testing_support::wait_until_sleeping(self);
    killed = ::kill(owner, SIGKILL) == 0;
  });
  EXPECT_EQ(settle_orphans(dir_), 1);
  killer.join();
  EXPECT_TRUE(killed);
  EXPECT_EQ(wait_status(owner), 100 + SIGKILL);
  d.go_to(2);
  EXPECT_EQ(rt::TRIM(d.text("NR_DOWODU")), "N002");
  d.unlock();
  close_all_areas();
  expect_consistent();
}

// A row the unit wrote stays locked to others when the code inside gives its lock back (a
// nested writer's guard, an unlock of the whole table), until the outermost unit ends: a row
// changed by another in between could not be put back if the unit then died.
TEST_F(UnitTest, RowsTheUnitWroteStayLockedUntilItEnds) {
  for (bool whole_table : {false, true}) {
    SCOPED_TRACE(whole_table ? "unlock" : "unlock_record");
    int ready[2], go[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t owner = spawn([&] {
      WorkArea& d = open_delmota();
      char c = 'r';
      {
        Unit outer(dir_);
        {
          Unit inner(dir_);
          RecordLock row(d, 2);
          if (!row) return false;
          d.go_to(2);
          d.put("NR_DOWODU", "HELD");
          if (whole_table) d.unlock();
          inner.complete();
        }
        if (::write(ready[1], &c, 1) != 1) return false;
        if (::read(go[0], &c, 1) != 1) return false;
        outer.complete();
      }
      if (::write(done[1], &c, 1) != 1) return false;
      return ::read(go[0], &c, 1) == 1;
    });
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    WorkArea& d = open_delmota();
    EXPECT_FALSE(d.lock_record(2, 100));
    EXPECT_TRUE(d.lock_record(3, 100));
    c = 'g';
    ASSERT_EQ(::write(go[1], &c, 1), 1);
    ASSERT_EQ(::read(done[0], &c, 1), 1);
    EXPECT_TRUE(d.lock_record(2, 100));
    ASSERT_EQ(::write(go[1], &c, 1), 1);
    EXPECT_EQ(wait_status(owner), 0);
    close_all_areas();
    for (int fd : {ready[0], ready[1], go[0], go[1], done[0], done[1]}) ::close(fd);
  }
}

// A process that had the table open before another died in the middle of a unit meets none of
// the dead unit's rows once it holds a lock, a semaphore or the table: the lock settles the
// directory, so what the writer reads under it is the rows as they were.
TEST_F(UnitTest, ALockTakenAfterAProgramDiedFindsItsChangeTakenBack) {
  using Take = std::function<bool(WorkArea&)>;
  const std::vector<std::pair<const char*, Take>> takes = {
      {"lock_record", [](WorkArea& d) { return d.lock_record(2); }},
      {"lock_table", [](WorkArea& d) { return d.lock_table(); }},
      {"take_semaphore", [](WorkArea& d) { return d.take_semaphore(); }},
      {"SemaphoreGuard",
       [](WorkArea& d) {
         SemaphoreGuard g(d, 2);
         return static_cast<bool>(g);
       }},
      {"RecordLock",
       [](WorkArea& d) {
         RecordLock l(d, 2);
         return static_cast<bool>(l);
       }},
  };
  for (const auto& [name, take] : takes) {
    SCOPED_TRACE(name);
    WorkArea& d = open_delmota();  // open before the death: its first-open settle is done
    const uint64_t generation = settled_generation();
    pid_t writer = spawn([&]() -> bool {
      close_all_areas();  // its own handles, not the parent's
      open_both();
      Unit u(dir_);
      WorkArea& w = *find_area("DELMOTA");
      RecordLock row(w, 2);
      w.go_to(2);
      w.put("NR_DOWODU", "DEAD");
      w.commit();
      Entry e;
      e.nr = "DEADNEW";
      add(w, e);
      io::kill_self();
    });
    ASSERT_EQ(wait_status(writer), 100 + SIGKILL);
    d.go_to(2);
    ASSERT_EQ(rt::TRIM(d.text("NR_DOWODU")), "DEAD");  // what a screen open meanwhile reads
    ASSERT_TRUE(take(d));
    d.go_to(2);
    EXPECT_EQ(rt::TRIM(d.text("NR_DOWODU")), "N002");
    d.go_to(7);
    EXPECT_TRUE(d.deleted());
    EXPECT_GT(settled_generation(), generation);
    EXPECT_TRUE(io::list_names(dir_, "~UNIT").empty());
    d.unlock();
    d.release_all_semaphores();
    close_all_areas();
    TearDown();  // a fresh directory for the next case
    SetUp();
  }
}

// A row a dead unit appended goes with its unit even when a living program wrote into it since
// (a line must not outlive its header), and that program's own unit then does not complete: it
// is told, and what else it wrote is put back.
TEST_F(UnitTest, ARowTheDeadUnitAppendedGoesWithALiveUnitsChangeInIt) {
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  pid_t dead = spawn([&] {
    open_both();
    Unit u(dir_);
    WorkArea& d = *find_area("DELMOTA");
    Entry e;
    e.nr = "HEADLESS";
    const uint32_t r = add(d, e);
    d.table().locks().unlock_record(r);  // let go, as a workstation whose lock was lost
    char c = 'r';
    if (::write(ready[1], &c, 1) != 1) return false;
    ::read(go[0], &c, 1);  // killed while waiting here
    return false;
  });
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  WorkArea& d = open_delmota();
  bool told = false;
  try {
    Unit u(dir_);
    {
      RecordLock line(d, 7);
      ASSERT_TRUE(line);
      d.go_to(7);
      d.put("NR_DOWODU", "LIVE");
      d.commit();
    }
    RecordLock other(d, 3);
    d.go_to(3);
    d.put("NR_DOWODU", "ALSO");
    d.commit();
    ::kill(dead, SIGKILL);
    ASSERT_EQ(wait_status(dead), 100 + SIGKILL);
    u.complete();
  } catch (const DbfError& e) {
    told = e.kind() == rt::Fault::TakenBack;
  }
  EXPECT_TRUE(told);
  d.go_to(7);
  EXPECT_TRUE(d.deleted());
  d.go_to(3);
  EXPECT_EQ(rt::TRIM(d.text("NR_DOWODU")), "N003");
  close_all_areas();
  expect_consistent();
  EXPECT_NE(file_bytes(log_).find("dopisane i zmienione od tego czasu, wycofane: DELMOTA 1 wiersz"),
            std::string::npos)
      << file_bytes(log_);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}

// A program that ended and another that took its journal's name (a process number used again)
// while this one did not look: the look follows the new file, one lock look as for any living
// program, rather than finding the old, unlocked file's lock free and settling at every look.
TEST_F(UnitTest, TheLookFollowsAJournalWhoseNameWasTakenAgain) {
  const std::string name = dir_ + "/~UNIT999999-1.JNL";
  auto living = [&] {
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT, 0644);
    EXPECT_TRUE(fd >= 0 && try_lock_range(fd, 0, 1, LockMode::Exclusive));
    return fd;
  };
  const int first = living();
  settle_dead(dir_);  // lists the directory and keeps the journal open
  ::close(first);
  ::unlink(name.c_str());
  const int second = living();
  for (int i = 0; i < 3; ++i) settle_dead(dir_);
  const uint64_t locks = io::call_counts().locks.load();
  settle_dead(dir_);
  EXPECT_EQ(io::call_counts().locks.load() - locks, 1u);
  EXPECT_TRUE(io::file_exists(name));
  ::close(second);
}

}  // namespace
}  // namespace db::testing

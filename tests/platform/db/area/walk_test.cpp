// Walks that read rows by windows and index pages without a lock: what another process, another
// area of this process or a rolled-back unit wrote is seen as a row read one by one would see
// it; every row is whole and of some moment of the walk; a key another writer added or moved
// is found by the next seek, however recently the pages were cached.
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <new>

#include "area_fixture.h"
#include "platform/db/unit.h"
#include "platform/rt/text.h"
#include "tests/support/child.h"

namespace db::testing {
namespace {

using rt::Value;

using testing_support::sleep_ms;
using testing_support::spawn;
using testing_support::wait_status;

// The generation a rewriter stamped on a row, in three fields written with one write; -1
// when they disagree (a row seen half old, half new).
int stamp(WorkArea& a) {
  const std::string note = rt::TRIM(a.text("UWAGI"));
  const int g = note.empty() ? 0 : std::stoi(note);
  const bool whole = a.num("WARTOSC") == rt::Decimal(g) && a.num("DO_ZAPLATY") == rt::Decimal(g);
  return whole ? g : -1;
}

TEST_F(AreaTest, AWalkShowsEachRowWholeAndOfItsTimeWhileAnotherProcessRewritesThem) {
  constexpr int kRows = 1200;  // many windows of rows
  {
    WorkArea& a = open_delmota();
    fill(a, kRows);
    close_area(a);
  }
  // Sweeps done and the sweep being written, and the word to stop, shared with the writer.
  struct Shared {
    std::atomic<int> done{0}, writing{0}, stop{0};
  };
  void* mem =
      ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  auto* sh = new (mem) Shared;
  pid_t writer = spawn([&] {
    WorkArea& a = open_delmota();
    for (int g = 1; !sh->stop.load(); ++g) {
      sh->writing.store(g);
      for (uint32_t r = 1; r <= kRows && !sh->stop.load(); ++r) {
        a.go_to(r);
        if (!a.lock_record()) return false;
        a.put("UWAGI", Value(std::to_string(g)));
        a.put("WARTOSC", Value(g));
        a.put("DO_ZAPLATY", Value(g));
        a.unlock();
      }
      sh->done.store(g);
    }
    return true;
  });
  while (sh->done.load() < 1) sleep_ms(1);
  WorkArea& a = open_delmota();
  // Natural order reads the file in order; order 4 (due date) too, the rows being filled in
  // date order; both backwards as well. First by windows of rows, then through the view of
  // the file that a handle which has read enough turns to.
  for (bool viewed : {false, true}) {
    if (viewed) {
      for (uint32_t i = 0; i < kRows; ++i) a.go_to(i * 331 % kRows + 1);  // rows far apart
      if (!a.table().viewed()) {
        ADD_FAILURE() << "the table is still read by system calls";
        break;
      }
    }
    for (int order : {0, 4}) {
      for (bool forward : {true, false}) {
        a.set_order(order);
        const int oldest = sh->done.load();  // every row held this sweep or a later one already
        int rows = 0;
        bool ok = true;
        forward ? a.go_top() : a.go_bottom();
        for (; !(forward ? a.eof() : a.bof()) && ok; a.skip(forward ? 1 : -1)) {
          ++rows;
          const int g = stamp(a);
          ok = g >= oldest && g <= sh->writing.load();
          EXPECT_TRUE(ok) << "row " << a.recno() << " stamped " << g << ", walk began at "
                          << oldest;
        }
        EXPECT_EQ(rows, kRows) << "order " << order << (forward ? " forward" : " backward");
      }
    }
  }
  sh->stop.store(1);
  EXPECT_EQ(wait_status(writer), 0);
  ::munmap(mem, sizeof(Shared));
}

TEST_F(AreaTest, WhatAnotherProcessWroteAfterAWalkCachedItsPagesIsSeenAtOnce) {
  WorkArea& a = open_delmota();
  fill(a, 300);
  int ready[2], go[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(done), 0);
  // The writer is ready before the walk, so that its change lands within a few milliseconds
  // of the walk's last look at the files.
  pid_t child = spawn([&] {
    WorkArea& b = open_area(file("delmota"), "OTHER");  // the parent's areas came with the fork
    char c = 'r';
    if (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) return false;
    b.go_to(151);
    if (!b.lock_record()) return false;
    b.put("DELM_ODN", "MOVED");
    b.put("UWAGI", "CHANGED");
    b.unlock();
    Entry e;
    e.delm_odn = "ADDED";
    add(b, e);
    return ::write(done[1], &c, 1) == 1;
  });
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  a.set_order(9);
  for (a.go_top(); !a.eof(); a.skip()) {
  }  // every page of the order cached
  a.set_order(0);
  a.go_to(149);
  a.skip();  // rows 150 onwards in the window
  ASSERT_EQ(::write(go[1], &c, 1), 1);
  ASSERT_EQ(::read(done[0], &c, 1), 1);
  a.skip();  // the next row of the walk under way
  ASSERT_EQ(a.recno(), 151u);
  EXPECT_EQ(rt::TRIM(a.text("UWAGI")), "CHANGED");
  a.set_order(9);
  EXPECT_TRUE(a.seek(Value("MOVED")));
  EXPECT_EQ(a.recno(), 151u);
  EXPECT_FALSE(a.seek(Value("D00151")));
  EXPECT_TRUE(a.seek(Value("ADDED")));
  EXPECT_EQ(a.recno(), 301u);
  int rows = 0;
  for (a.go_top(); !a.eof(); a.skip()) ++rows;
  EXPECT_EQ(rows, 301);
  EXPECT_EQ(wait_status(child), 0);
}

// The same, written through another area of this very process on the same table: the two
// areas share nothing but the files and the machine's counts.
TEST_F(AreaTest, WhatAnotherAreaOfThisProcessWroteIsSeenByTheNextStepAndSeek) {
  WorkArea& a = open_delmota();
  fill(a, 300);
  WorkArea& b = open_area(file("delmota"), "OTHER");
  a.set_order(9);
  a.go_top();
  a.skip();  // rows 2 onwards in the window, the order's first pages cached
  ASSERT_EQ(a.recno(), 2u);
  b.go_to(3);
  ASSERT_TRUE(b.lock_record());
  b.put("DELM_ODN", "MOVED");
  b.put("UWAGI", "CHANGED");
  b.unlock();
  a.skip();  // row 3's key left its place after row 2
  EXPECT_EQ(a.recno(), 4u);
  a.set_order(0);
  a.go_to(2);
  a.skip();
  ASSERT_EQ(a.recno(), 3u);
  EXPECT_EQ(rt::TRIM(a.text("UWAGI")), "CHANGED");
  a.set_order(9);
  EXPECT_TRUE(a.seek(Value("MOVED")));
  EXPECT_EQ(a.recno(), 3u);
  EXPECT_FALSE(a.seek(Value("D00003")));
}

// A unit that fails takes back the row it appended (marked deleted, since this area has the
// table open too): a walk whose window read that row sees it gone.
TEST_F(AreaTest, ARowAUnitTookBackIsNotReadFromAWindowOfTheWalkInsideIt) {
  WorkArea& a = open_delmota();
  fill(a, 3);
  {
    Unit u(dir_);
    Entry e;
    e.nr = "GONE";
    add(a, e);
    a.go_top();
    a.skip(3);  // rows 2..4 read in one window
    ASSERT_EQ(rt::TRIM(a.text("NR_DOWODU")), "GONE");
  }
  a.go_to(3);
  a.skip();
  EXPECT_TRUE(a.eof()) << "row " << a.recno() << " " << a.text("NR_DOWODU");
}

}  // namespace
}  // namespace db::testing

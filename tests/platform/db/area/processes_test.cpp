// Real processes on one table: each sees the other's rows through the shared index, counts
// stay exact under record locks, and a process killed mid-append leaves whole rows and
// orders that agree with the table (or are rebuilt at the next open).
#include <signal.h>
#include <unistd.h>

#include "area_fixture.h"
#include "tests/support/child.h"

namespace db::testing {
namespace {

using rt::Value;

using testing_support::sleep_ms;
using testing_support::spawn;
using testing_support::wait_status;

TEST_F(AreaTest, TwoProcessesSeeEachOthersRowsThroughTheIndex) {
  int ready[2], go[2], name[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(name), 0);
  std::string parent_name = NAZWA_PROCESU();
  pid_t child = spawn([&] {
    WorkArea& a = open_delmota();
    a.set_order(9);
    a.go_top();  // pages read and cached before the other process writes
    std::string mine = NAZWA_PROCESU();
    if (::write(name[1], mine.data(), mine.size()) < 0) return false;
    char c = 'r';
    if (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) return false;
    if (!a.seek(Value("PARENT"))) return false;
    Entry e;
    e.delm_odn = "CHILD";
    add(a, e);
    return true;
  });
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  char buf[16] = {};
  ASSERT_EQ(::read(name[0], buf, sizeof buf), 9);
  EXPECT_NE(std::string(buf, 9), parent_name);
  WorkArea& a = open_delmota();
  a.set_order(9);
  a.go_top();
  Entry e;
  e.delm_odn = "PARENT";
  add(a, e);
  ASSERT_EQ(::write(go[1], &c, 1), 1);
  EXPECT_EQ(wait_status(child), 0);
  EXPECT_TRUE(a.seek(Value("CHILD")));
  EXPECT_EQ(a.lastrec(), 2u);
  expect_orders_agree(a, file("DELMOTA.cdx"));
}

TEST_F(AreaTest, SemaphoreAndLockVanishWithTheirProcess) {
  {
    WorkArea& a = open_delmota();
    fill(a, 2);
    close_area(a);
  }
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = spawn([&] {
    WorkArea& a = open_delmota();
    a.go_to(1);
    if (!a.take_semaphore() || !a.lock_record(2)) return false;
    char c = 'r';
    if (::write(ready[1], &c, 1) != 1) return false;
    ::pause();
    return true;
  });
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  WorkArea& a = open_delmota();
  a.go_to(1);
  EXPECT_FALSE(a.take_semaphore());
  EXPECT_TRUE(a.lock_record(1, 50));  // a semaphore is no record lock
  EXPECT_FALSE(a.lock_record(2, 50));
  ::kill(child, SIGKILL);
  wait_status(child);
  EXPECT_TRUE(a.take_semaphore());
  EXPECT_TRUE(a.lock_record(2, 50));
}

TEST_F(AreaTest, EightProcessesAppendAndUpdateWithoutLoss) {
  {
    WorkArea& a = open_delmota();
    fill(a, 1);
    close_area(a);
  }
  constexpr int kProcs = 8, kRounds = 25;
  std::vector<pid_t> kids;
  for (int p = 0; p < kProcs; ++p) {
    kids.push_back(spawn([&, p] {
      WorkArea& a = open_delmota();
      for (int i = 0; i < kRounds; ++i) {
        Entry e;
        e.nr = "P" + std::to_string(p) + "-" + std::to_string(i);
        e.delm_odn = "P" + std::to_string(p * 100 + i);
        add(a, e);
        a.go_to(1);
        int tries = 0;
        while (!a.lock_record()) {
          if (++tries > 100) return false;
        }
        a.put("DO_ZAPLATY", Value(a.get("DO_ZAPLATY").num() + rt::Decimal(1)));
        a.unlock();
      }
      return true;
    }));
  }
  for (pid_t k : kids) EXPECT_EQ(wait_status(k), 0);
  WorkArea& a = open_delmota();
  EXPECT_EQ(a.lastrec(), 1u + kProcs * kRounds);
  a.go_to(1);
  EXPECT_EQ(a.get("DO_ZAPLATY").num(), rt::Decimal(1 + kProcs * kRounds));
  expect_orders_agree(a, file("DELMOTA.cdx"));
}

TEST_F(AreaTest, KilledWriterLeavesWholeRowsAndAgreeingOrders) {
  for (int delay : {15, 40, 90}) {
    SCOPED_TRACE(delay);
    pid_t child = spawn([&] {
      WorkArea& a = open_delmota();
      for (int i = 0;; ++i) {
        Entry e;
        e.nr = "K" + std::to_string(i);
        e.delm_odn = "K" + std::to_string(i % 100000);
        e.do_zaplaty = i;
        add(a, e);
        if (i % 3 == 0 && a.lastrec() > 1) {
          a.go_to(a.lastrec() / 2);
          if (a.lock_record()) {
            a.put("KONTRAHENT", "   " + std::to_string(i % 1000));
            a.unlock();
          }
        }
      }
      return true;
    });
    sleep_ms(delay);
    ::kill(child, SIGKILL);
    wait_status(child);
    WorkArea& a = open_delmota();
    // Every row is either still blank (killed between append and fill) or whole.
    for (uint32_t r = 1; r <= a.lastrec(); ++r) {
      a.go_to(r);
      std::string nr = rt::Value(a.get("NR_DOWODU")).text();
      if (nr[0] == ' ') continue;
      ASSERT_EQ(nr[0], 'K') << r;
      EXPECT_EQ(a.get("WALUTA").text(), "PLN") << r;
      EXPECT_EQ(a.get("DO_ZAPLATY").num(), rt::Decimal(std::stoi(nr.substr(1)))) << r;
    }
    expect_orders_agree(a, file("DELMOTA.cdx"));
    close_area(a);
  }
}

}  // namespace
}  // namespace db::testing

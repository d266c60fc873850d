// Real processes on one table: concurrent appends and locked updates, locks and
// semaphores of a killed process, a process killed in the middle of appends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <utility>

#include "platform/db/dbf.h"
#include "platform/db/oslock.h"
#include "table_fixture.h"

namespace db {
namespace {

using testing::TempDir;

rt::Decimal num(const Dbf& t, const std::string& rec, const char* field) {
  return t.get(rec, t.field_index(field)).num();
}

// Runs fn in a child process; the child's exit status is 0 when fn answered true.
pid_t spawn(const std::function<bool()>& fn) {
  pid_t pid = ::fork();
  if (pid == 0) {
    bool ok = false;
    try {
      ok = fn();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child %d: %s\n", static_cast<int>(::getpid()), e.what());
    }
    ::_exit(ok ? 0 : 1);
  }
  return pid;
}

int wait_exit(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Processes : public TempDir {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    path_ = file("delmota.dbf");
    Dbf::create(path_, {{"KTO", 'N', 3, 0},
                        {"NR", 'N', 8, 0},
                        {"LICZNIK", 'N', 10, 0},
                        {"TEKST", 'C', 40, 0},
                        {"KWOTA", 'N', 15, 2}});
  }
  std::string path_;
};

TEST_F(Processes, EightAppendersAndUpdatersLoseNothing) {
  constexpr int kProcs = 8;
  constexpr int kRows = 150;
  {
    Dbf t = Dbf::open(path_);
    std::string rec = t.blank_record();
    t.put(rec, t.field_index("LICZNIK"), rt::Value(0));
    ASSERT_EQ(t.append(rec, false), 1u);
  }
  std::vector<pid_t> kids;
  for (int p = 1; p <= kProcs; ++p) {
    kids.push_back(spawn([this, p] {
      Dbf t = Dbf::open(path_);
      std::string rec;
      for (int i = 1; i <= kRows; ++i) {
        rec = t.blank_record();
        t.put(rec, 0, rt::Value(p));
        t.put(rec, 1, rt::Value(i));
        if (t.append(rec, false, 10000) == 0) return false;
        // The shared counter in row 1: read, raise, write back, all under its lock.
        if (!t.locks().lock_record(1, 10000)) return false;
        t.read_record(1, rec);
        rt::Decimal n = t.get(rec, 2).num();
        t.put(rec, 2, rt::Value(n + 1));
        t.write_record(1, rec);
        t.locks().unlock_record(1);
      }
      return true;
    }));
  }
  for (pid_t k : kids) EXPECT_EQ(wait_exit(k), 0);

  Dbf t = Dbf::open(path_);
  ASSERT_EQ(t.record_count(), 1u + kProcs * kRows);
  std::string rec;
  t.read_record(1, rec);
  EXPECT_EQ(num(t, rec, "LICZNIK"), rt::Decimal(kProcs * kRows)) << "an update was lost";
  std::set<std::pair<int64_t, int64_t>> seen;
  for (uint32_t r = 2; r <= t.record_count(); ++r) {
    t.read_record(r, rec);
    seen.insert({num(t, rec, "KTO").to_int64(), num(t, rec, "NR").to_int64()});
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kProcs * kRows)) << "an append was lost or doubled";
}

TEST_F(Processes, LocksAndSemaphoresOfAKilledProcessAreReleased) {
  {
    Dbf t = Dbf::open(path_);
    for (int i = 0; i < 3; ++i) t.append(t.blank_record(), false);
  }
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t kid = spawn([&] {
    Dbf t = Dbf::open(path_);
    bool ok = t.locks().take_semaphore(2) && t.locks().lock_record(3, 0);
    char c = ok ? 'y' : 'n';
    if (::write(ready[1], &c, 1) != 1) return false;
    ::pause();
    return true;
  });
  ::close(ready[1]);  // a child that dies early then ends the read below
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  Dbf t = Dbf::open(path_);
  EXPECT_FALSE(t.locks().take_semaphore(2, 50));
  EXPECT_FALSE(t.locks().JEST_SEMAF(2));
  EXPECT_TRUE(t.locks().lock_record(2, 0)) << "the other's semaphore blocked a record lock";
  EXPECT_FALSE(t.locks().lock_record(3, 50));
  EXPECT_FALSE(t.locks().lock_table(50));

  ::kill(kid, SIGKILL);
  wait_exit(kid);
  ::close(ready[0]);
  EXPECT_TRUE(t.locks().take_semaphore(2));
  EXPECT_TRUE(t.locks().JEST_SEMAF(2));
  EXPECT_TRUE(t.locks().lock_record(3, 0));
  EXPECT_TRUE(t.locks().lock_table(0));
}

TEST_F(Processes, ReadersWithoutALockNeverSeeHalfARewrittenRow) {
  // 251-byte rows after a 65-byte header: row 17 crosses the first 4096-byte page, the
  // others lie within one. Writers rewrite rows under their record locks, each row always
  // one letter throughout; readers move over the same rows without a lock, as a browse does.
  std::string torn = file("torn.dbf");
  Dbf::create(torn, {{"TEKST", 'C', 250, 0}});
  {
    Dbf t = Dbf::open(torn);
    for (int r = 0; r < 24; ++r) t.append(std::string(251, 'A'), false);
  }
  const auto stop = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
  auto before_stop = [&] { return std::chrono::steady_clock::now() < stop; };
  std::vector<pid_t> writers, readers;
  for (int w = 0; w < 3; ++w) {
    writers.push_back(spawn([&, w] {
      Dbf t = Dbf::open(torn);
      for (uint64_t i = 0; before_stop(); ++i) {
        uint32_t r = (i % 3 == 0) ? 17 : static_cast<uint32_t>(1 + (i * 7 + w) % 24);
        // Another writer may be held up with the row locked on a busy machine: the wait is
        // generous, as a lock that is never let go is no subject here.
        if (!t.locks().lock_record(r, 30000)) return false;
        t.write_record(r, std::string(251, static_cast<char>('A' + (i + w) % 20)));
        t.locks().unlock_record(r);
      }
      return true;
    }));
  }
  for (int rd = 0; rd < 3; ++rd) {
    readers.push_back(spawn([&, rd] {
      Dbf t = Dbf::open(torn);
      std::string rec;
      for (uint64_t i = 0; before_stop(); ++i) {
        uint32_t r = (i % 2 == 0) ? 17 : static_cast<uint32_t>(1 + (i + rd) % 24);
        t.read_record(r, rec);
        if (rec.find_first_not_of(rec[0]) != std::string::npos) {
          std::fprintf(stderr, "row %u read torn: %.251s\n", r, rec.c_str());
          return false;
        }
      }
      return true;
    }));
  }
  for (pid_t k : writers) EXPECT_EQ(wait_exit(k), 0) << "a writer failed";
  for (pid_t k : readers) EXPECT_EQ(wait_exit(k), 0) << "a reader saw half a row";
}

TEST_F(Processes, CountLeftUnevenByAWriterThatDiedIsPutRight) {
  std::string path = file("count.dbf");
  Dbf::create(path, {{"TEKST", 'C', 10, 0}});
  Dbf t = Dbf::open(path);
  t.append(std::string(11, 'A'), false);
  WriteCount* c = shared_write_count(t.fd());
  if (c == nullptr) GTEST_SKIP() << "no shared memory on this machine";
  // A writer killed between its two marks: its process is gone, and so is its lock.
  pid_t dead = spawn([&] {
    c->begun.fetch_add(1);
    ::_exit(0);
    return true;
  });
  ASSERT_EQ(wait_exit(dead), 0);
  std::string rec;
  t.read_record(1, rec);  // read whole all the same, and the count mended on the way
  EXPECT_EQ(rec, std::string(11, 'A'));
  EXPECT_EQ(c->ended.load(), c->begun.load());
}

TEST_F(Processes, KilledInTheMiddleOfAppendsLeavesWholeRows) {
  // Every field of row n is derived from n, so a torn row shows.
  auto fill = [](Dbf& t, std::string& rec, int n) {
    rec = t.blank_record();
    t.put(rec, 1, rt::Value(n));
    t.put(rec, 3, rt::Value(std::string(40, static_cast<char>('A' + n % 26))));
    t.put(rec, 4, rt::Value(rt::Decimal(n) * rt::Decimal::from_units(101, 2)));
  };
  std::vector<pid_t> kids;
  for (int p = 0; p < 3; ++p) {
    kids.push_back(spawn([&] {
      Dbf t = Dbf::open(path_);
      std::string rec;
      for (int n = 1;; ++n) {
        fill(t, rec, n);
        t.append(rec, false, 10000);
      }
      return true;
    }));
  }
  for (int tries = 0; tries < 15000; ++tries) {
    if (Dbf::open(path_).record_count() >= 600) break;
    ::usleep(2000);
  }
  for (pid_t k : kids) ::kill(k, SIGKILL);
  for (pid_t k : kids) wait_exit(k);

  Dbf t = Dbf::open(path_);
  uint32_t count = t.record_count();
  ASSERT_GE(count, 600u);
  std::string rec, want;
  for (uint32_t r = 1; r <= count; ++r) {
    t.read_record(r, rec);
    int n = static_cast<int>(num(t, rec, "NR").to_int64());
    fill(t, want, n);
    ASSERT_EQ(rec, want) << "row " << r << " is not whole";
  }
  EXPECT_EQ(t.append(t.blank_record(), false), count + 1);
}

}  // namespace
}  // namespace db

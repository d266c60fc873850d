// Several openers of one index: changes seen through the change counter, processes inserting
// at once, a held lock reported after the timeout, a writer killed in the middle of a change.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cdx_test_util.h"

namespace {

using namespace cdxtest;

std::string key_of(uint32_t n) {
  return db::char_key("K" + std::to_string(n * 2654435761u % 1000003), 12);
}

// Runs fn in a child process; the child's exit status says whether fn returned normally.
pid_t spawn(const std::function<void()>& fn) {
  pid_t pid = fork();
  if (pid == 0) {
    int rc = 0;
    try {
      fn();
    } catch (...) {
      rc = 3;
    }
    _exit(rc);
  }
  return pid;
}

int wait_exit(pid_t pid) {
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

TEST(CdxShare, AnotherOpenerSeesChangesAndItsCursorsFollow) {
  TempDir dir;
  auto a = db::CdxFile::create(dir.file("s.cdx"), {char_tag("K", 12)});
  auto b = db::CdxFile::open(dir.file("s.cdx"));
  for (uint32_t r = 1; r <= 500; ++r) a->insert(0, key_of(r), r);
  db::Cursor c = b->first(0);  // b caches pages now
  ASSERT_TRUE(c.valid());
  a->insert(0, db::char_key("A", 12), 9999);  // before everything: b's first is now stale
  EXPECT_EQ(b->first(0).recno(), 9999u);
  a->remove(0, c.key(), c.recno());
  Model m;
  for (uint32_t r = 1; r <= 500; ++r) m.insert({key_of(r), r});
  m.insert({db::char_key("A", 12), 9999});
  m.erase({c.key(), c.recno()});
  b->next(c);  // its own entry went: the next one still follows
  EXPECT_EQ(c.key(), std::next(m.begin())->first);
  EXPECT_EQ(scan(*b, 0), as_vector(m));
}

TEST(CdxShare, ProcessesInsertingAtOnceAgreeWithTheModel) {
  TempDir dir;
  std::string path = dir.file("p.cdx");
  db::CdxFile::create(path, {char_tag("K", 12), num_tag("N")});
  const int kProcs = 4, kEach = 3000;
  std::vector<pid_t> kids;
  for (int p = 0; p < kProcs; ++p) {
    kids.push_back(spawn([&, p] {
      auto f = db::CdxFile::open(path);
      for (int i = 0; i < kEach; ++i) {
        uint32_t r = static_cast<uint32_t>(p * kEach + i + 1);
        if (i % 10 == 0) {  // some changes in batches, the rest one by one
          db::CdxFile::WriteScope batch(*f);
          f->insert(0, key_of(r), r);
          f->insert(1, db::numeric_key(rt::Decimal::from_units(r % 977, 2)), r);
        } else {
          f->insert(0, key_of(r), r);
          f->insert(1, db::numeric_key(rt::Decimal::from_units(r % 977, 2)), r);
        }
        if (i % 500 == 0) {  // and reads in between, through fresh counters
          auto all = scan(*f, 0);
          if (!std::is_sorted(all.begin(), all.end())) _exit(4);
        }
      }
    }));
  }
  for (pid_t k : kids) EXPECT_EQ(wait_exit(k), 0);
  Model keys, amounts;
  for (uint32_t r = 1; r <= kProcs * kEach; ++r) {
    keys.insert({key_of(r), r});
    amounts.insert({db::numeric_key(rt::Decimal::from_units(r % 977, 2)), r});
  }
  auto f = db::CdxFile::open(path);
  EXPECT_FALSE(f->needs_rebuild());
  EXPECT_EQ(scan(*f, 0), as_vector(keys));
  EXPECT_EQ(scan(*f, 1), as_vector(amounts));
}

TEST(CdxShare, HeldLockIsReportedAfterTheTimeout) {
  TempDir dir;
  auto a = db::CdxFile::create(dir.file("l.cdx"), {char_tag("K", 4)});
  auto b = db::CdxFile::open(dir.file("l.cdx"));
  b->set_lock_timeout_ms(50);
  db::CdxFile::WriteScope hold(*a);
  // A reader whose cache holds the file needs no lock until the writer begins to write.
  a->begin_change();
  EXPECT_THROW(b->seek(0, "A"), db::IndexBusy);
  EXPECT_THROW(b->insert(0, "ABCD", 1), db::IndexBusy);
}

TEST(CdxShare, ChangeInsideAReadScopeIsAProgrammingError) {
  TempDir dir;
  auto a = db::CdxFile::create(dir.file("r.cdx"), {char_tag("K", 4)});
  db::CdxFile::ReadScope read(*a);
  EXPECT_THROW(a->insert(0, "ABCD", 1), std::logic_error);
  EXPECT_FALSE(a->first(0).valid());
}

TEST(CdxShare, WriterKilledInTheMiddleOfAChangeLeavesTheIndexToRebuild) {
  TempDir dir;
  std::string path = dir.file("k.cdx");
  {
    auto f = db::CdxFile::create(path, {char_tag("K", 12)});
    for (uint32_t r = 1; r <= 2000; ++r) f->insert(0, key_of(r), r);
  }
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  pid_t kid = spawn([&] {
    auto f = db::CdxFile::open(path);
    // The file may not grow: the first page written past its end kills the writer
    // (SIGXFSZ) after the mark and some pages are on disk.
    struct rlimit no_core {
      0, 0
    };
    setrlimit(RLIMIT_CORE, &no_core);
    struct rlimit lim {
      static_cast<rlim_t>(st.st_size), static_cast<rlim_t>(st.st_size)
    };
    setrlimit(RLIMIT_FSIZE, &lim);
    db::CdxFile::WriteScope batch(*f);
    for (uint32_t r = 2001; r <= 20000; ++r) f->insert(0, key_of(r), r);
  });
  EXPECT_EQ(wait_exit(kid), 128 + SIGXFSZ);

  auto f = db::CdxFile::open(path);
  EXPECT_TRUE(f->needs_rebuild());
  EXPECT_THROW(f->seek(0, "K"), db::IndexDamaged);
  EXPECT_THROW(f->insert(0, key_of(1), 1), db::IndexDamaged);
  uint32_t r = 0;
  f->rebuild({char_tag("K", 12)}, [&](db::RecordKeys& rk) {
    if (++r > 2000) return false;
    rk.recno = r;
    rk.keys[0] = key_of(r);
    return true;
  });
  EXPECT_FALSE(f->needs_rebuild());
  EXPECT_EQ(f->count(0, std::nullopt, std::nullopt), 2000u);
  EXPECT_FALSE(db::CdxFile::open(path)->needs_rebuild());
}

}  // namespace

// Appends, replaces and deletes keep every tag in agreement with the table; changes need
// their lock; a missing or damaged index is rebuilt at open; work tables pack, zap and vanish.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "area_fixture.h"
#include "platform/db/cdx_format.h"

namespace db::testing {
namespace {

using rt::Value;

TEST_F(AreaTest, AppendReplaceDeleteKeepEveryTagInAgreement) {
  WorkArea& a = open_delmota();
  fill(a, 20);
  // Replace key fields of several orders at once, on rows in the middle.
  for (uint32_t r : {3u, 7u, 20u}) {
    a.go_to(r);
    ASSERT_TRUE(a.lock_record());
    a.put("KONTRAHENT", "     7");
    a.put("DATA_PLAT", rt::Date::from_ymd(2025, 12, 31));
    a.put("DELM_ODN", "Z" + std::to_string(r));
    a.unlock();
  }
  a.go_to(5);
  ASSERT_TRUE(a.lock_record());
  a.delete_record();
  a.recall();
  a.delete_record();
  a.unlock();
  // Whole-record write by position.
  a.go_to(9);
  ASSERT_TRUE(a.lock_record());
  rt::Array row = a.read_record();
  row[5] = Value("REWRITTEN");
  a.write_record(row);
  a.unlock();
  EXPECT_EQ(a.get("NR_DOWODU").text().substr(0, 9), "REWRITTEN");
  expect_orders_agree(a, file("DELMOTA.cdx"));
  // Finished changes leave no "being changed" mark behind, or every open would rebuild.
  EXPECT_FALSE(CdxFile::open(file("DELMOTA.cdx"), true)->needs_rebuild());
  // The changed rows are found by their new keys, the old ones are gone.
  ASSERT_TRUE(a.set_order(9));
  EXPECT_TRUE(a.seek(Value("Z7")));
  EXPECT_FALSE(a.seek(Value("D00007")));
  ASSERT_TRUE(a.set_order(4));
  a.go_top();
  EXPECT_EQ(a.get("DATA_PLAT").date(), rt::Date::from_ymd(2025, 12, 31));
}

TEST_F(AreaTest, ChangesNeedTheRowLockAndAppendKeepsOtherLocks) {
  WorkArea& a = open_delmota();
  fill(a, 3);
  a.go_to(2);
  EXPECT_THROW(a.put("UWAGI", "x"), std::logic_error);
  ASSERT_TRUE(a.lock_record(1));
  ASSERT_TRUE(a.lock_record(2));
  EXPECT_TRUE(a.lock_record(2));  // again: still held
  ASSERT_TRUE(a.append_blank());
  EXPECT_EQ(a.recno(), 4u);
  EXPECT_TRUE(a.table().locks().record_locked(1));
  EXPECT_TRUE(a.table().locks().record_locked(2));
  EXPECT_TRUE(a.table().locks().record_locked(4));
  a.unlock();
  EXPECT_FALSE(a.table().locks().record_locked(4));
  a.go_to(a.lastrec() + 1);
  EXPECT_THROW(a.put("UWAGI", "x"), std::logic_error);
  // A value that does not fit is refused and the row stays as it was.
  a.go_to(1);
  ASSERT_TRUE(a.lock_record());
  EXPECT_THROW(a.put("DO_ZAPLATY", Value(rt::Decimal::parse("12345678901234567").value())),
               DbfError);
  a.unlock();
  a.skip(0);
  EXPECT_EQ(a.get("DO_ZAPLATY").num(), rt::Decimal(1));
  // The table lock stands in for every row's lock.
  ASSERT_TRUE(a.lock_table());
  a.go_to(3);
  a.put("UWAGI", "under table lock");
  a.unlock();
  a.skip(0);
  EXPECT_EQ(a.get("UWAGI").text().substr(0, 16), "under table lock");
}

TEST_F(AreaTest, SecondAreaOfTheSameTableSeesCommittedChanges) {
  WorkArea& a = open_delmota();
  fill(a, 2);
  WorkArea& b = open_area(file("delmota"), "DELM2");
  ASSERT_TRUE(b.set_order(9));
  a.go_to(1);
  ASSERT_TRUE(a.lock_record());
  // The other handle cannot lock the row meanwhile.
  b.go_to(1);
  EXPECT_FALSE(b.lock_record(0, 50));
  a.put("DELM_ODN", "NEW001");
  EXPECT_FALSE(b.seek(Value("NEW001")));  // not yet written
  a.unlock();
  EXPECT_TRUE(b.seek(Value("NEW001")));
  EXPECT_EQ(b.recno(), 1u);
}

TEST_F(AreaTest, MissingOrDamagedIndexIsRebuiltAtOpen) {
  {
    WorkArea& a = open_delmota();
    fill(a, 30);
    close_area(a);
  }
  uint64_t seen = 0;
  set_rebuild_progress([&](uint64_t done, uint64_t total) {
    EXPECT_EQ(total, 30u);
    seen = done;
    return true;
  });
  struct Case {
    const char* what;
    std::function<void(const std::string&)> spoil;
  };
  std::vector<Case> cases = {
      {"missing", [](const std::string& p) { ::unlink(p.c_str()); }},
      {"header garbage",
       [](const std::string& p) {
         int fd = ::open(p.c_str(), O_WRONLY);
         std::string junk(512, '\x5a');
         ASSERT_EQ(::pwrite(fd, junk.data(), junk.size(), 0), 512);
         ::close(fd);
       }},
      {"truncated", [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), 700), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil(file("DELMOTA.cdx"));
    seen = 0;
    WorkArea& a = open_delmota();
    EXPECT_EQ(seen, 30u);
    EXPECT_EQ(a.own_order_count(), 11);
    expect_orders_agree(a, file("DELMOTA.cdx"));
    ASSERT_TRUE(a.set_order(9));
    EXPECT_TRUE(a.seek(Value("D00017")));
    close_area(a);
  }
  set_rebuild_progress(nullptr);
}

// A build the user stops (its display's step answers false) leaves the index as it was: a
// missing one missing, so that the next opening builds it as such and tells no damage; a
// damaged one untouched; tags to add not added, the table opening on those it has. The display
// ends however the build ends.
TEST_F(AreaTest, ABuildStoppedLeavesTheIndexAsItWas) {
  {
    WorkArea& a = open_delmota();
    fill(a, 30);
    close_area(a);
  }
  const std::string cdx = file("DELMOTA.cdx");
  auto bytes = [&] {
    std::ifstream in(cdx, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  int begun = 0, ended = 0;
  bool stop = true;
  std::string shown;
  set_rebuild_display({.begin =
                           [&](const std::string& path, uint64_t rows) {
                             ++begun;
                             shown = path;
                             EXPECT_EQ(rows, 30u);
                           },
                       .step = [&](uint64_t, uint64_t) { return !stop; },
                       .end = [&] { ++ended; },
                       .waiting = nullptr,
                       .waited = nullptr});
  int told = 0;
  set_index_rebuilt([&](const std::string&, IndexRebuilt) { ++told; });

  ::unlink(cdx.c_str());
  EXPECT_THROW(open_delmota(), RebuildStopped);
  EXPECT_EQ(find_area("DELMOTA"), nullptr);
  EXPECT_TRUE(index_missing(file("DELMOTA.DBF")));
  EXPECT_EQ(shown, cdx);
  EXPECT_EQ(begun, 1);
  EXPECT_EQ(ended, 1);
  stop = false;
  close_area(open_delmota());
  EXPECT_EQ(told, 0);  // a missing index is no damage, after a stopped build too
  EXPECT_EQ(ended, 2);

  {
    int fd = ::open(cdx.c_str(), O_WRONLY);
    std::string junk(512, '\x5a');
    ASSERT_EQ(::pwrite(fd, junk.data(), junk.size(), 0), 512);
    ::close(fd);
  }
  const std::string damaged = bytes();
  stop = true;
  EXPECT_THROW(open_delmota(), RebuildStopped);
  EXPECT_EQ(bytes(), damaged);
  EXPECT_EQ(told, 0);

  std::vector<TagSpec> former = delmota_tags();
  former.resize(9);
  register_index_definition("DELMOTA", former);
  stop = false;
  close_area(open_delmota());
  EXPECT_EQ(told, 1);  // the damaged one, once built
  register_index_definition("DELMOTA", delmota_tags());
  const std::string nine = bytes();
  stop = true;
  {
    WorkArea& a = open_delmota();
    EXPECT_EQ(a.own_order_count(), 9);
    close_area(a);
  }
  EXPECT_EQ(bytes(), nine);
  EXPECT_EQ(begun, ended);
  stop = false;
  WorkArea& a = open_delmota();
  EXPECT_EQ(a.own_order_count(), 11);
  expect_orders_agree(a, cdx);
  set_rebuild_display({});
  set_index_rebuilt(nullptr);
}

TEST_F(AreaTest, IndexLeftMarkedWhileOpenIsRebuiltOnTheNextMove) {
  WorkArea& a = open_delmota();
  fill(a, 10);
  ASSERT_TRUE(a.set_order(9));
  a.go_top();
  // Another workstation died between its mark and its pages.
  int fd = ::open(file("DELMOTA.cdx").c_str(), O_WRONLY);
  const unsigned char one[4] = {1, 0, 0, 0};
  ASSERT_EQ(::pwrite(fd, one, 4, cdx::kHdrChanging), 4);
  ::close(fd);
  ASSERT_TRUE(CdxFile::open(file("DELMOTA.cdx"), true)->needs_rebuild());
  EXPECT_TRUE(a.seek(Value("D00007")));
  EXPECT_FALSE(CdxFile::open(file("DELMOTA.cdx"), true)->needs_rebuild());
  a.go_to(3);
  ASSERT_TRUE(a.lock_record());
  a.put("DELM_ODN", "X3");
  a.unlock();
  expect_orders_agree(a, file("DELMOTA.cdx"));
}

// A row the disk refuses before it counts in the table changed nothing the index covers: the
// index stays as it was, not marked for a rebuild that every program would then make and tell.
TEST_F(AreaTest, ARowTheDiskRefusesLeavesTheIndexUnmarked) {
  WorkArea& a = open_delmota();
  fill(a, 3);
  const auto limit = static_cast<rlim_t>(std::filesystem::file_size(file("DELMOTA.DBF")));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit room{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &room);
    try {
      a.append_blank();
    } catch (const rt::FileFault& e) {
      ::_exit(e.kind() == rt::Fault::DiskFull ? 0 : 2);
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(CdxFile::open(file("DELMOTA.cdx"), true)->needs_rebuild());
  EXPECT_EQ(a.table().record_count(), 3u);
}

TEST_F(AreaTest, WorkTablePackZapAndErase) {
  std::string path = file("WORK1.DBF");
  {
    TempTable t(path, "TYMCZAS",
                {{"KONTRAHENT", 'C', 6, 0}, {"KWOTA", 'N', 15, 2}, {"OPIS", 'M', 10, 0}});
    WorkArea& w = t.area();
    w.create_index({{"jeden", "str(recno(),7)", "!deleted()", false, false}});
    for (int i = 1; i <= 5; ++i) {
      ASSERT_TRUE(w.append_blank());
      w.put("KWOTA", Value(i));
      w.put("OPIS", Value(rt::Memo{"line\r\n\xb3 box"}));
    }
    w.unlock();
    for (uint32_t r : {2u, 4u}) {
      w.go_to(r);
      w.delete_record();
    }
    expect_orders_agree(w, file("WORK1.cdx"));
    w.pack();
    EXPECT_EQ(w.lastrec(), 3u);
    ASSERT_TRUE(w.set_order(1));
    w.go_bottom();
    EXPECT_EQ(w.get("KWOTA").num(), rt::Decimal(5));
    EXPECT_EQ(w.get("OPIS").text(), "line\r\n\xb3 box");
    expect_orders_agree(w, file("WORK1.cdx"));
    w.zap();
    EXPECT_EQ(w.lastrec(), 0u);
    w.go_top();
    EXPECT_TRUE(w.eof());
    EXPECT_EQ(w.key_count(), 0u);
    // A table of that name exists now: a second one is refused, never overwritten.
    EXPECT_THROW(TempTable(path, "OTHER", {{"A", 'C', 1, 0}}), DbfError);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(file("WORK1.cdx")));
  EXPECT_FALSE(std::filesystem::exists(file("WORK1.dbt")));
  EXPECT_EQ(find_area("TYMCZAS"), nullptr);
  // Never through a link.
  std::filesystem::create_symlink(file("DELMOTA.DBF"), path);
  EXPECT_THROW(TempTable(path, "TYMCZAS", {{"A", 'C', 1, 0}}), DbfError);
  // Pack and zap are for exclusive work tables only.
  WorkArea& d = open_delmota();
  EXPECT_THROW(d.zap(), DbfError);
  EXPECT_THROW(d.pack(), DbfError);
}

TEST_F(AreaTest, FieldSourceResolvesAliasesAndClosedAreas) {
  WorkArea& k = open_kontrahe();
  add_kontrah(k, "     1", "ALFA");
  WorkArea& a = open_delmota();
  fill(a, 1);
  a.go_top();
  k.go_top();
  rt::Expr e = rt::Expr::compile("delmota->dokument + kontrahe->skrot + str(recno(),2)", &a);
  EXPECT_EQ(e.eval().text(), "Fv ALFA       1");
  rt::Expr d = rt::Expr::compile("deleted()", &a);
  EXPECT_FALSE(d.test());
  close_area(k);
  EXPECT_THROW(e.eval(), rt::ExprError);
}

}  // namespace
}  // namespace db::testing

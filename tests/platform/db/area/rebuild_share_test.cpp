// Rebuilding a shared table's index while other workstations use the table: a row held
// elsewhere makes the rebuild report busy (never rebuild without the table), and processes
// that open a table whose index is missing at the same moment end with one index that
// agrees with the table.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "area_fixture.h"

namespace db::testing {
namespace {

// The header's "being changed" mark: 1 a writer died in a change, 3 its unit was rolled back.
void set_change_mark(const std::string& cdx, unsigned char mark = 1) {
  int fd = ::open(cdx.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  unsigned char one[4] = {mark, 0, 0, 0};
  EXPECT_EQ(::pwrite(fd, one, 4, 16), 4);
  ::close(fd);
}

TEST_F(AreaTest, RebuildWithARowHeldElsewhereReportsBusyInsteadOfLosingIt) {
  WorkArea& a = open_delmota();
  fill(a, 3);
  a.set_order(1);
  WorkArea& b = open_area(file("delmota"), "DELM_B");  // another workstation
  ASSERT_TRUE(b.lock_record(2));
  set_change_mark(file("DELMOTA.cdx"));  // a writer died in the middle of a change
  EXPECT_THROW(a.go_top(), DbfBusy);
  b.unlock();
  a.go_top();
  EXPECT_EQ(a.recno(), 1u);
  expect_orders_agree(a, file("DELMOTA.cdx"));
}

// Two workstations meet an index marked after a rolled-back unit while a third holds a row,
// so each rebuilds it under the index's lock alone. The first to get the lock rebuilds it and
// appends a row; the second, which waited for the lock meanwhile, must build from the table as
// it is under the lock, or the new row would stand in no tag.
TEST_F(AreaTest, ARebuildThatWaitedForTheIndexKeepsTheRowsAppendedMeanwhile) {
  WorkArea& a = open_delmota();
  fill(a, 3);
  a.set_order(1);
  WorkArea& b = open_area(file("delmota"), "DELM_B");
  b.set_order(1);
  WorkArea& holder = open_area(file("delmota"), "DELM_C");
  ASSERT_TRUE(holder.lock_record(2));
  set_change_mark(file("DELMOTA.cdx"), 3);  // a dead writer's unit rolled back since
  uint32_t appended = 0;
  CdxFile::before_rebuild_lock_for_tests([&] {
    b.go_top();  // b rebuilds first
    Entry e;
    e.nr = "N004";
    e.delm_odn = "D00004";
    add(b, e);
    appended = b.recno();
  });
  a.go_top();
  CdxFile::before_rebuild_lock_for_tests({});
  holder.unlock();
  ASSERT_EQ(appended, 4u);
  ASSERT_EQ(a.lastrec(), 4u);
  expect_orders_agree(a, file("DELMOTA.cdx"));
  a.set_order(9);
  EXPECT_TRUE(a.seek(rt::Value("D00004")));
}

TEST_F(AreaTest, ProcessesOpeningATableWithoutItsIndexAtOnceShareOneIndex) {
  {
    WorkArea& a = open_delmota();
    fill(a, 40);
    close_area(a);
  }
  std::filesystem::remove(file("DELMOTA.cdx"));
  constexpr int kProcs = 6;
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> kids;
  for (int p = 0; p < kProcs; ++p) {
    pid_t pid = ::fork();
    if (pid == 0) {
      int rc = 1;
      try {
        char c;
        if (::read(go[0], &c, 1) == 1) {
          WorkArea& a = open_delmota();
          Entry e;
          e.nr = "P" + std::to_string(p);
          e.delm_odn = "P" + std::to_string(p);
          add(a, e);
          a.set_order(9);
          rc = a.seek(rt::Value(e.delm_odn)) ? 0 : 2;
        }
      } catch (...) {
        rc = 3;
      }
      ::_exit(rc);
    }
    kids.push_back(pid);
  }
  char go_bytes[kProcs] = {};
  ASSERT_EQ(::write(go[1], go_bytes, kProcs), kProcs);  // all open at the same moment
  for (pid_t k : kids) {
    int st = 0;
    ::waitpid(k, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  }
  WorkArea& a = open_delmota();
  EXPECT_EQ(a.lastrec(), 40u + kProcs);
  expect_orders_agree(a, file("DELMOTA.cdx"));
}

// An index made before the definition gained its last tags (an existing installation's) gets
// them, with every row's key, at the first opening that finds nobody else with the table open;
// one opened while another workstation has the table open keeps the tags it has, as that
// workstation appends without the new keys.
TEST_F(AreaTest, TagsTheDefinitionGainedAreAddedWhenNobodyElseHasTheTable) {
  std::vector<TagSpec> former = delmota_tags();
  former.resize(9);
  register_index_definition("DELMOTA", former);
  {
    WorkArea& a = open_delmota();
    fill(a, 5);
    close_area(a);
  }
  {
    WorkArea& other = open_area(file("delmota"), "DELM_B");
    register_index_definition("DELMOTA", delmota_tags());
    WorkArea& a = open_delmota();
    EXPECT_EQ(a.own_order_count(), 9);
    close_area(a);
    close_area(other);
  }
  WorkArea& a = open_delmota();
  ASSERT_EQ(a.own_order_count(), 11);
  EXPECT_EQ(a.order_name(11), "DELM11");
  expect_orders_agree(a, file("DELMOTA.cdx"));
  fill(a, 2);
  expect_orders_agree(a, file("DELMOTA.cdx"));
}

// A tag whose key names a field the table lacks (a table of a former layout) is left out,
// whether the index is built anew or gains tags; the tags before it are kept.
TEST_F(AreaTest, ATagOnAFieldTheTableLacksIsLeftOut) {
  std::vector<TagSpec> tags = kontrahe_tags();
  tags.push_back({"KONTR3", "przeds + nip", "", false, false});
  register_index_definition("KONTRAHE", tags);
  {
    WorkArea& k = open_kontrahe();
    EXPECT_EQ(k.own_order_count(), 2);
    add_kontrah(k, "     1", "A");
    close_area(k);
  }
  std::filesystem::remove(file("KONTRAHE.cdx"));
  WorkArea& k = open_kontrahe();
  EXPECT_EQ(k.own_order_count(), 2);
  expect_orders_agree(k, file("KONTRAHE.cdx"));
}

}  // namespace
}  // namespace db::testing

// Rebuilding a shared table's index while other workstations use the table: a row held
// elsewhere makes the rebuild report busy (never rebuild without the table), and processes
// that open a table whose index is missing at the same moment end with one index that
// agrees with the table.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "area_fixture.h"
#include "platform/db/cdx_format.h"
#include "platform/db/oslock.h"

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

// The user before a rebuild's display while a wait for another workstation's hold on the index
// lasts: `looks` looks at it, then Esc (give_up), or else the other lets go (`other` released).
class WaitWatch {
 public:
  WaitWatch(int looks, bool give_up, RangeLock& other) {
    set_rebuild_display({.begin = nullptr,
                         .step = nullptr,
                         .end = nullptr,
                         .waiting =
                             [this, looks, give_up, &other](const std::string& path) {
                               named = path;
                               if (++looked < looks) return true;
                               if (give_up) return false;
                               other.release();
                               return true;
                             },
                         .waited = [this] { ++ended; }});
  }
  ~WaitWatch() { set_rebuild_display({}); }
  WaitWatch(const WaitWatch&) = delete;
  WaitWatch& operator=(const WaitWatch&) = delete;

  int looked = 0, ended = 0;
  std::string named;  // the index the wait named
};

// What `act` throws is a wait given up.
template <typename F>
void expect_given_up(F act) {
  try {
    act();
    ADD_FAILURE() << "the wait was not given up";
  } catch (const RebuildStopped& e) {
    EXPECT_EQ(e.kind(), rt::Fault::GivenUp);
  }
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

// The same rebuild under the index's lock alone while another workstation holds that lock
// (its own build of the index): the wait is shown through the display between short tries,
// which may give it up, leaving the index marked for the next user, or see the other let go,
// the rebuild then going on. Either way the display's wait ends once.
TEST_F(AreaTest, AWaitForAnIndexAnotherWorkstationHoldsIsShownAndMayBeGivenUp) {
  WorkArea& a = open_delmota();
  fill(a, 3);
  a.set_order(1);
  WorkArea& holder = open_area(file("delmota"), "DELM_C");
  ASSERT_TRUE(holder.lock_record(2));
  const std::string cdx_path = file("DELMOTA.cdx");
  for (const bool give_up : {true, false}) {
    SCOPED_TRACE(give_up ? "given up" : "let go");
    set_change_mark(cdx_path, 3);  // a dead writer's unit rolled back since
    const int fd = ::open(cdx_path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // The other takes the index as this one's build is about to: the build goes on past the
    // short wait for the table into the wait for the index (30 s, unshown, before).
    RangeLock other;
    CdxFile::before_rebuild_lock_for_tests(
        [&] { other = RangeLock(fd, cdx::kLockOffset, cdx::kLockLength, LockMode::Exclusive, 0); });
    constexpr int kLooks = 12;
    WaitWatch user(kLooks, give_up, other);
    if (give_up) {
      expect_given_up([&] { a.go_top(); });
      other.release();
      EXPECT_TRUE(CdxFile::open(cdx_path)->needs_rebuild());
    } else {
      a.go_top();
      EXPECT_EQ(a.recno(), 1u);
      expect_orders_agree(a, cdx_path);
    }
    CdxFile::before_rebuild_lock_for_tests({});
    EXPECT_EQ(user.looked, kLooks);
    EXPECT_EQ(user.named, cdx_path);
    EXPECT_EQ(user.ended, 1);
    other.release();
    ::close(fd);
  }
  holder.unlock();
}

// An opening that meets the index held by another workstation (its rebuild of it under way)
// shows that wait the same way: given up, the table does not open; let go, it opens on the
// index as the other left it.
TEST_F(AreaTest, AnOpeningWaitingForAnIndexHeldElsewhereShowsItAndMayGiveItUp) {
  {
    WorkArea& a = open_delmota();
    fill(a, 3);
    close_area(a);
  }
  const std::string cdx_path = file("DELMOTA.cdx");
  const int fd = ::open(cdx_path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  for (const bool give_up : {true, false}) {
    SCOPED_TRACE(give_up ? "given up" : "let go");
    RangeLock other(fd, cdx::kLockOffset, cdx::kLockLength, LockMode::Exclusive, 0);
    ASSERT_TRUE(other.held());
    constexpr int kLooks = 3;
    WaitWatch user(kLooks, give_up, other);
    if (give_up) {
      expect_given_up([&] { open_delmota(); });
      EXPECT_EQ(find_area("DELMOTA"), nullptr);
    } else {
      WorkArea& a = open_delmota();
      EXPECT_EQ(a.own_order_count(), 11);
      expect_orders_agree(a, cdx_path);
      close_area(a);
    }
    EXPECT_EQ(user.looked, kLooks);
    EXPECT_EQ(user.named, cdx_path);
    EXPECT_EQ(user.ended, 1);
  }
  ::close(fd);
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

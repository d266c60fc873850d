// An index that this process rebuilds because it was damaged is written to the operations log
// and told to the user once, whether the damage is met when the table opens or in the middle
// of work on it; one left by a change that died is its rollback's, and one left by a refused
// write of a program that goes on is rebuilt without shutting the others out.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/text.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/start/settings.h"
#include "platform/term/keys.h"
#include "suite_fixture.h"
#include "tests/support/enterprise_fixture.h"
#include "tests/support/kill_test.h"
#include "tests/support/workstation.h"

namespace {

class IndexNoticeTest : public SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    screen_ = testing_support::open_recording_screen(scope_);
    suite::WELTA("test", false);  // the suite start hands the notice to the table engine
    for (const char* nr : {"1", "2", "3"})
      add("KASA_OBR", {{"przeds", "01 "}, {"zaklad", "01"}, {"typ", "k"}, {"nr_dowodu", nr}});
  }
  void TearDown() override {
    db::set_index_rebuilt(nullptr);
    db::close_all_areas();
    scope_.reset();
    SuiteTest::TearDown();
  }
  // Sets the "being changed" mark of the file, as a writer that died in a change leaves it when
  // no unit of its own is there to roll back: nothing but a rebuild can set the index right.
  void mark_changing(const std::string& name) {
    std::string path;
    for (const auto& e : std::filesystem::directory_iterator(data_->firm_dir()))
      if (rt::UPPER(e.path().filename().string()) == name) path = e.path().string();
    ASSERT_FALSE(path.empty()) << name;
    int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    unsigned char one[4] = {1, 0, 0, 0};
    EXPECT_EQ(::pwrite(fd, one, 4, 16), 4);
    ::close(fd);
  }
  // Entries of the operations log naming the index.
  int logged(const std::string& what) {
    db::WorkArea& log = open("DZIENNIK");
    int n = 0;
    for (uint32_t r = 1; r <= log.lastrec(); ++r) {
      log.go_to(r);
      if (log.get("kod").num() == rt::Decimal(suite::kKodAwarii) &&
          log.get("tekst").text().find(what) != std::string::npos)
        ++n;
    }
    return n;
  }
  int told() {
    return screen_->pictures_with(
        rt::cp852_to_utf8(rt::_P("Indeks 01/KASA_OBR.cdx zostal` odbudowany.")));
  }
  int told_refused() {
    return screen_->pictures_with(rt::cp852_to_utf8(
        rt::_P("Indeks 01/KASA_OBR.cdx zostal` odbudowany z tabeli po zapisie,")));
  }
  std::string table_file(const std::string& name) {
    for (const auto& e : std::filesystem::directory_iterator(data_->firm_dir()))
      if (rt::UPPER(e.path().filename().string()) == name) return e.path().string();
    return {};
  }

  std::unique_ptr<term::VirtualScreenScope> scope_;
  testing_support::RecordingBackend* screen_ = nullptr;
};

TEST_F(IndexNoticeTest, ARebuiltDamagedIndexIsLoggedAndToldOnce) {
  struct Case {
    const char* what;
    std::function<void()> meet_damage;
  };
  const Case cases[] = {
      {"at the opening",
       [&] {
         db::close_area("KASA_OBR");
         mark_changing("KASA_OBR.CDX");
         open("KASA_OBR");
       }},
      {"in the middle of work",
       [&] {
         db::WorkArea& k = open("KASA_OBR");
         mark_changing("KASA_OBR.CDX");
         k.set_order(1);
         k.go_top();
       }},
      {"inside a change that opens the table",
       [&] {
         db::close_area("KASA_OBR");
         mark_changing("KASA_OBR.CDX");
         db::Unit unit(db::PRZEDS_PATH());
         open("KASA_OBR");
         EXPECT_EQ(screen_->keys_left(), 1u);  // not while the change holds its rows
         unit.complete();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen_->pictures.clear();
    // The log is read in its own screen: its entry says it in Polish, as the message does.
    const int before = logged("KASA_OBR.cdx: indeks byl` uszkodzony i zostal` odbudowany");
    screen_->push_keys({term::K_ENTER});
    c.meet_damage();
    EXPECT_EQ(screen_->keys_left(), 0u);  // the message waited for its key
    EXPECT_EQ(told(), 1);
    EXPECT_EQ(logged("KASA_OBR.cdx: indeks byl` uszkodzony i zostal` odbudowany"), before + 1);
    // The rebuilt index serves the rows, and opening it again tells nothing more.
    db::WorkArea& k = open("KASA_OBR");
    k.set_order(1);
    k.go_top();
    EXPECT_FALSE(k.eof());
    db::close_area("KASA_OBR");
    open("KASA_OBR");
    EXPECT_EQ(screen_->exhausted(), 0);
  }
  // A missing index is built, not mended: nothing to tell.
  db::close_area("KASA_OBR");
  for (const auto& e : std::filesystem::directory_iterator(data_->firm_dir()))
    if (rt::UPPER(e.path().filename().string()) == "KASA_OBR.CDX")
      std::filesystem::remove(e.path());
  screen_->pictures.clear();
  open("KASA_OBR");
  EXPECT_EQ(told(), 0);
}

// A write the system refused (a full disk) leaves the index of the table it was writing to be
// rebuilt: the next opening rebuilds it and says it was after a refused write, not that the
// index was damaged (a user told "damaged" would restore a backup over good data).
TEST_F(IndexNoticeTest, AnIndexRebuiltAfterARefusedWriteIsToldAsSuch) {
  open("KASA_OBR");
  db::close_all_areas();
  std::string dbf;
  for (const auto& e : std::filesystem::directory_iterator(data_->firm_dir()))
    if (rt::UPPER(e.path().filename().string()) == "KASA_OBR.DBF") dbf = e.path().string();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A size limit a little past the table as it is, as a disk that fills up.
    signal(SIGXFSZ, SIG_IGN);
    const rlim_t room = std::filesystem::file_size(dbf) + 3000;
    rlimit limit{room, room};
    setrlimit(RLIMIT_FSIZE, &limit);
    int code = 100;  // nothing refused
    try {
      db::WorkArea& k = open("KASA_OBR");
      for (int i = 0; i < 1000; ++i)
        add("KASA_OBR", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"typ", "k"},
                         {"nr_dowodu", std::to_string(10 + i)}});
      (void)k;
    } catch (const std::exception&) {
      code = 0;
    }
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the write was not refused";
  screen_->pictures.clear();
  screen_->push_keys({term::K_ENTER});
  db::WorkArea& k = open("KASA_OBR");
  k.set_order(1);
  k.go_top();
  EXPECT_FALSE(k.eof());
  EXPECT_EQ(told(), 0);
  EXPECT_EQ(screen_->pictures_with(rt::cp852_to_utf8(
                rt::_P("Indeks 01/KASA_OBR.cdx zostal` odbudowany z tabeli po zapisie,"))),
            1);
}

// A program killed in a change of a row's key leaves the index marked as it died: the next
// workstation to meet it, at the opening or in the middle of its work, takes the change back
// first and sets the index right from the rows as they were, telling the rollback (its log row)
// and no damage.
TEST_F(IndexNoticeTest, AnIndexLeftByAChangeThatDiedIsSetRightByItsRollbackNotToldAsDamage) {
  struct Case {
    const char* what;
    bool open_while_it_dies;
  };
  for (const Case& c : {Case{"at the opening", false}, Case{"in the middle of work", true}}) {
    SCOPED_TRACE(c.what);
    db::close_all_areas();
    open("KASA_OBR");  // this program has settled the directory once already
    if (!c.open_while_it_dies) db::close_all_areas();
    const std::string rows_before =
        testing_support::live_row_bytes(data_->firm_dir(), {"KASA_OBR"});
    const testing_support::ChildEnd writer = testing_support::run_child([&] {
      db::close_all_areas();
      db::WorkArea& k = open("KASA_OBR");
      db::RecordLockSet locks;
      if (!locks.add(k, {2, 3})) return false;
      db::Unit unit(data_->firm_dir());
      unit.cover(k, {2, 3});
      // Killed as it begins the second row's change: the first row's keys are written, the
      // second row's batch has marked the index.
      db::kill_after_write(1);
      for (const char* nr : {"98", "99"}) {
        k.go_to(nr[1] == '8' ? 2 : 3);
        k.put("nr_dowodu", rt::Value(std::string(nr)));
        k.commit();
      }
      unit.complete();
      return true;
    });
    ASSERT_EQ(writer.status, 100 + SIGKILL);
    screen_->pictures.clear();
    db::WorkArea& k = open("KASA_OBR");
    k.set_order(1);
    k.go_top();
    EXPECT_FALSE(k.eof());
    EXPECT_EQ(told(), 0);
    EXPECT_EQ(logged("indeks byl` uszkodzony"), 0);
    EXPECT_EQ(testing_support::rollback_rows(open("DZIENNIK"), writer.pid), 1);
    EXPECT_TRUE(testing_support::live_row_bytes(data_->firm_dir(), {"KASA_OBR"}) == rows_before);
    testing_support::expect_orders_agree(k, "KASA_OBR");
    EXPECT_EQ(screen_->exhausted(), 0);
  }
}

// A program under a full disk refused a page of the index while its form holds a row keeps the
// form; meanwhile another workstation opening the table is not shut out: it rebuilds the index
// under the index's lock, says it was after a refused write, and both work on with the keys
// right.
TEST_F(IndexNoticeTest, ARefusedWriteOfAFormStillOpenDoesNotShutTheOthersOut) {
  open("KASA_OBR");
  const std::string dbf = table_file("KASA_OBR.DBF");
  std::unique_ptr<db::RecordLock> form;
  testing_support::Workstation writer({
      [&] {
        signal(SIGXFSZ, SIG_IGN);
        // A size limit a little past the table as it is, as a disk that fills up.
        const rlim_t room = std::filesystem::file_size(dbf) + 3000;
        rlimit limit{room, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        db::WorkArea& k = open("KASA_OBR");
        k.go_to(1);
        form = std::make_unique<db::RecordLock>(k, 1);
        if (!form->held()) return false;
        try {
          for (int i = 0; i < 1000; ++i)
            add("KASA_OBR", {{"przeds", "01 "},
                             {"zaklad", "01"},
                             {"typ", "k"},
                             {"nr_dowodu", std::to_string(10 + i)}});
        } catch (const std::exception&) {
          return true;  // refused; the form stays, its row held
        }
        return false;
      },
      [&] {
        // The disk has room again: the form's own change goes through.
        rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        db::WorkArea& k = *db::find_area("KASA_OBR");
        k.go_to(1);
        k.put("nr_dowodu", rt::Value("77"));
        k.commit();
        return true;
      },
  });
  db::close_all_areas();
  ASSERT_TRUE(writer.step()) << "the write was not refused";
  screen_->pictures.clear();
  // The notice is answered when it stands: a key typed ahead would go to the wait for the
  // form's row, which drops what is typed over it.
  screen_->while_shown("odbudowany z tabeli po zapisie",
                       [&] { screen_->push_keys({term::K_ENTER}); });
  db::WorkArea& k = open("KASA_OBR");
  k.set_order(1);
  k.go_top();
  EXPECT_FALSE(k.eof());
  EXPECT_EQ(told(), 0);
  EXPECT_EQ(told_refused(), 1);
  EXPECT_EQ(screen_->keys_left(), 0u);
  testing_support::expect_orders_agree(k, "KASA_OBR");
  ASSERT_TRUE(writer.step());
  testing_support::expect_orders_agree(k, "KASA_OBR");
}

}  // namespace

// Deleting a register with its documents: each document's effect goes once, a stopped
// removal keeps the register with the rest, a held document is asked about each time, and
// the walk finds the documents whatever order the caller left active.
#include "cashbank/removal.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cash_fixture.h"
#include "data/tables.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/term/keys.h"
#include "platform/ui/statline.h"

namespace cashtest {
namespace {

class RemovalTest : public CashTest {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    standard_types();
    other_ = desk("b", "0001", "PLN", "50.00");
    bank_ = desk("b", "0002", "PLN", "1000.00", "100.00");
    receipt_ = doc("b", "0002", "KP ", "R/1", "100.00", "23.00", true, day(1));
    payout_ = doc("b", "0002", "KW ", "P/1", "40.00", "0", false, day(2));
    neither_ = doc("b", "0002", "IN ", "I/1", "10.00", "0", false, day(3));
    foreign_ = doc("b", "0001", "KP ", "O/1", "5.00");
    open_set();
    stand_on(bank_);
  }
  bool deleted(uint32_t recno) {
    db::WorkArea& obr = area("KASA_OBR");
    obr.go_to(recno);
    return obr.deleted();
  }
  uint32_t other_ = 0, bank_ = 0, receipt_ = 0, payout_ = 0, neither_ = 0, foreign_ = 0;
};

TEST_F(RemovalTest, WholeRegisterGoesWithItsDocumentsAndIsLogged) {
  Script s;
  s.answers = {true};
  ui::STATLINE("Lista");
  // The question comes first; the key help of the removal only while it runs.
  cash::Interaction io = s.io();
  std::vector<std::string> lines;
  std::string at_question;
  io.ask = [&, ask = io.ask](bool def, const std::string& q, const std::vector<std::string>& d) {
    at_question = ui::statline_text();
    return ask(def, q, d);
  };
  io.progress = [&](long long done, long long total) {
    s.progress.emplace_back(done, total);
    lines.push_back(ui::statline_text());
  };
  ASSERT_TRUE(cash::delete_register(io));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(at_question, "Lista");
  EXPECT_EQ(lines.front(), "Esc-Przerwanie");
  EXPECT_EQ(ui::statline_text(), "Lista");
  ASSERT_EQ(s.asked.size(), 1u);
  EXPECT_EQ(s.asked[0].first, "Czy usuna`c` bank ?");
  EXPECT_TRUE(deleted(receipt_) && deleted(payout_) && deleted(neither_));
  EXPECT_FALSE(deleted(foreign_));
  area("KASA").go_to(bank_);
  EXPECT_TRUE(area("KASA").deleted());
  EXPECT_TRUE(s.messages.empty());  // p_query 1
  db::WorkArea& log = area("DZIENNIK");
  log.go_bottom();
  EXPECT_EQ(log.get("kod").num(), dec("7500"));
  EXPECT_EQ(s.progress.back(), std::make_pair(3LL, 3LL));
}

// The disk refuses the removal's first document (a file-size limit, in a child): the disk's
// refusal is told, the removal answers false without an exception, and the register, its
// documents and its balance stay.
TEST_F(RemovalTest, ARemovalTheDiskRefusesIsToldAndKeepsTheRegister) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    RecordingBackend* ekran = record_pictures();
    ekran->push_keys({term::K_ENTER});  // the message
    Script s;
    s.answers = {true};
    rlimit limit{100, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    int code = 0;
    try {
      if (cash::delete_register(s.io())) code |= 1;
    } catch (const std::exception&) {
      code |= 2;  // the failure left the list of registers
    }
    if (!ekran->ever_shown("Brak miejsca na dysku dla pliku")) code |= 4;
    if (ekran->keys_left() != 0) code |= 8;
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  db::close_all_areas();
  db::settle_orphans(db::PRZEDS_PATH());
  open_set();
  for (uint32_t d : {receipt_, payout_, neither_}) EXPECT_FALSE(deleted(d)) << d;
  area("KASA").go_to(bank_);
  EXPECT_FALSE(area("KASA").deleted());
  EXPECT_EQ(num("KASA", "stan"), dec("1000.00"));
}

TEST_F(RemovalTest, AnsweringNoOrAHeldRegisterDeletesNothing) {
  Script s;
  s.answers = {false};
  EXPECT_FALSE(cash::delete_register(s.io()));
  {
    Holder other(path("KASA"), bank_, Holder::Semaphore);
    Script t;
    EXPECT_FALSE(cash::delete_register(t.io()));
    EXPECT_TRUE(t.asked.empty());
    EXPECT_EQ(t.messages,
              std::vector<std::string>{
                  "Aktualna pozycja jest zablokowana przez innego ux`ytkownika w sieci !"});
  }
  EXPECT_FALSE(deleted(receipt_));
  area("KASA").go_to(bank_);
  EXPECT_FALSE(area("KASA").deleted());
}

// Esc after the second document (order 1 walks IN, KP, KW): yes stops with the register and the
// rest kept and the balances without the receipt; a second deletion with Esc answered no finishes
// the job, taking each remaining effect once.
TEST_F(RemovalTest, StoppedAndResumed) {
  db::WorkArea& kasa = area("KASA");
  {
    db::SemaphoreGuard sem(kasa);
    db::RecordLock lock(kasa);
    Script s;
    s.escapes = {false, true};
    s.answers = {true};
    EXPECT_FALSE(cash::Usun_poz(s.io()));
    EXPECT_EQ(s.asked.at(0).first, "Czy przerwac` usuwanie ?");
  }
  EXPECT_TRUE(deleted(receipt_) && deleted(neither_));
  EXPECT_FALSE(deleted(payout_));
  kasa.go_to(bank_);
  EXPECT_FALSE(kasa.deleted());
  EXPECT_EQ(num("KASA", "stan"), dec("900.00"));
  EXPECT_EQ(num("KASA", "vat_stan"), dec("77.00"));
  EXPECT_EQ(kasa.get("data_ksg").date(), day(20));

  Script s;
  s.answers = {true, false};
  s.escapes = {true};
  ASSERT_TRUE(cash::delete_register(s.io()));
  EXPECT_TRUE(deleted(payout_));
  kasa.go_to(bank_);
  EXPECT_EQ(num("KASA", "stan"), dec("940.00"));
  EXPECT_EQ(num("KASA", "vat_stan"), dec("77.00"));
}

TEST_F(RemovalTest, HeldDocumentIsAskedAboutEachTime) {
  Holder other(path("KASA_OBR"), payout_, Holder::Semaphore);
  db::WorkArea& kasa = area("KASA");
  db::SemaphoreGuard sem(kasa);
  db::RecordLock lock(kasa);
  Script s;
  s.answers = {false, false, true};
  EXPECT_FALSE(cash::Usun_poz(s.io()));
  EXPECT_EQ(s.asked.size(), 3u);
  EXPECT_TRUE(deleted(receipt_));
  EXPECT_FALSE(deleted(payout_));
  kasa.go_to(bank_);
  EXPECT_EQ(num("KASA", "stan"), dec("900.00"));
}

// The order without the desk prefix used to end the walk at once and report success, leaving
// the documents of a deleted register behind.
TEST_F(RemovalTest, WalkIgnoresTheCallersOrderAndPutsItBack) {
  area("KASA_OBR").set_order(data::kKasaObrByPaidEntry);
  db::WorkArea& kasa = area("KASA");
  db::SemaphoreGuard sem(kasa);
  db::RecordLock lock(kasa);
  Script s;
  EXPECT_TRUE(cash::Usun_poz(s.io()));
  EXPECT_TRUE(deleted(receipt_) && deleted(payout_) && deleted(neither_));
  EXPECT_EQ(area("KASA_OBR").order(), data::kKasaObrByPaidEntry);
  EXPECT_EQ(db::selected_area()->alias(), "KASA");
}

}  // namespace
}  // namespace cashtest

// Faults the stress run found, each at the moment it needs: a workstation stopped inside a
// unit at a chosen step (a neighbour's procedure that waits), another workstation acting
// meanwhile, then the first killed and the directory opened afresh.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "cashbank/cashbank.h"
#include "checker.h"
#include "payments/platnosc.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/suite/cash/kasa_dok.h"
#include "tests/payments/payments_fixture.h"
#include "tests/support/child.h"
#include "tests/support/workstation.h"

namespace {

const char* const kTabele[] = {"DELMOTA",  "PLATNOSC", "DOKUMENT", "KASA",   "KASA_OBR",
                               "PRZELWEZ", "WALUTY",   "KONTRAHE", "KSIEGA", "BAD_OPIS"};

class KilledUnitTest : public PaymentsTest {
 protected:
  // A payment of `wpis` in a child that stops in its ledger posting, after its rows and its
  // cash document were written and before the entry is lowered; answers the child's process
  // once it stands there.
  pid_t payment_stopped_in_posting(uint32_t wpis, const rt::Decimal& kwota) {
    rt::set_var("dm_kasa", 1);
    rt::set_var("p_fk", true);
    rt::set_var("dm_fk", 1);
    db::close_all_areas();
    int stoi[2];
    EXPECT_EQ(::pipe(stoi), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      testing_support::install_default_answers();
      rt::register_procedure("DO_EFKI", [&](std::span<rt::Value>) {
        char c = 'w';
        (void)!::write(stoi[1], &c, 1);
        for (;;) ::pause();
        return rt::Value();
      });
      for (const char* t : kTabele) data_->open(t);
      na_wpisie(wpis);
      p_.wplata = kwota;
      payments::zapis_zapl(p_, false, 0, nullptr, false, std::nullopt);
      ::_exit(1);
    }
    char c = 0;
    EXPECT_EQ(::read(stoi[0], &c, 1), 1);
    ::close(stoi[0]);
    ::close(stoi[1]);
    return pid;
  }

  // Kills `pid` (0: nobody) and opens the directory in a fresh process.
  void kill_and_reopen(pid_t pid) {
    if (pid > 0) testing_support::kill_child(pid);
    db::close_all_areas();
    testing_support::run_child([&] {
      for (const char* t : kTabele) data_->open(t);
      return true;
    });
  }

  integrity::Report settlements() {
    integrity::RunRecord run;
    run.opening = {{kasa_, d("1000")}, {bank_, d("0")}};
    integrity::Report r;
    integrity::check_settlements(data_->firm_dir(), run, r);
    return r;
  }
};

// The desk's balance moved by the payment's cash document was given back to other
// workstations before the payment was whole: another document saved in between, the
// rollback of the killed payment could no longer put the balance back, and the desk kept
// the amount of a document that no longer exists.
TEST_F(KilledUnitTest, DeskGivenBackBeforeThePaymentEndsKeepsItsBalanceAcrossTheKill) {
  const uint32_t a = wpis("FV ", "A", "60");
  const pid_t payer = payment_stopped_in_posting(a, d("60"));

  suite::NowyDokKasowy dok = integrity::cash_document(kasa_, "KP ", dzien(11), d("25"));
  dok.czekaj_ms = 300;
  for (const char* t : kTabele) data_->open(t);
  const suite::ZapisanyDok z = suite::zapisz_nowy_dok(dok);

  kill_and_reopen(payer);
  const integrity::Report r = settlements();
  EXPECT_TRUE(r.violations.empty()) << r.text();
  EXPECT_EQ(do_zaplaty(a), d("60"));
  // The desk stays the payment's until it is whole.
  EXPECT_EQ(z.wynik, suite::WynikDok::brak_blokady);
}

// A payment killed after its cash document was saved, its unit not yet rolled back: a
// workstation deleting that document rolled the payment back under its locks and then took
// the document's amount off the desk a second time.
TEST_F(KilledUnitTest, DocumentOfAKilledPaymentIsNotTakenOffTheDeskTwice) {
  const uint32_t a = wpis("FV ", "A", "60");
  const pid_t payer = payment_stopped_in_posting(a, d("60"));
  for (const char* t : kTabele) data_->open(t);
  testing_support::kill_child(payer);

  area("KASA").go_to(kasa_);
  area("KASA_OBR").go_to(area("KASA_OBR").lastrec());
  ASSERT_FALSE(area("KASA_OBR").deleted());
  EXPECT_FALSE(cash::Dok_Usun());

  kill_and_reopen(0);
  const integrity::Report r = settlements();
  EXPECT_TRUE(r.violations.empty()) << r.text();
  EXPECT_EQ(do_zaplaty(a), d("60"));
}

// A desk locked while another workstation was still rolling back a payment killed with it
// (the journal claimed there, so the lock's look leaves it to that workstation): the lock
// reads the desk with the killed payment in it, and the deletion, which starts its unit
// after that rollback ended, once moved the balance it had read under its lock.
TEST_F(KilledUnitTest, RowReadBeforeAnotherWorkstationsRollbackIsReadAgainByTheUnit) {
  const uint32_t a = wpis("FV ", "A", "60");
  const suite::NowyDokKasowy dok = integrity::cash_document(kasa_, "KP ", dzien(11), d("25"));
  const suite::ZapisanyDok c = suite::zapisz_nowy_dok(dok);
  ASSERT_EQ(c.wynik, suite::WynikDok::zapisany);

  const pid_t payer = payment_stopped_in_posting(a, d("60"));
  testing_support::kill_child(payer);
  // The other workstation claims the dead journal, as a rollback does first, and then rolls
  // it back at its first open.
  int claim = -1;
  testing_support::Workstation other(
      {[&] {
         // The journal whose owner is gone: the only one whose
         // lock can be had (this process keeps its own).
         for (const auto& e : std::filesystem::directory_iterator(data_->firm_dir())) {
           const std::string name = e.path().filename().string();
           if (name.rfind("~UNIT", 0) != 0 || e.path().extension() != ".JNL") continue;
           const int fd = ::open(e.path().c_str(), O_RDWR);
           struct flock l {};
           l.l_type = F_WRLCK;
           l.l_whence = SEEK_SET;
           l.l_len = 1;
           if (fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &l) == 0) {
             claim = fd;
             return true;
           }
           if (fd >= 0) ::close(fd);
         }
         return false;
       },
       [&] {
         ::close(claim);
         for (const char* t : kTabele) data_->open(t);
         return true;
       }});
  ASSERT_TRUE(other.step());
  for (const char* t : kTabele) data_->open(t);
  {
    db::RecordLock desk(area("KASA"), kasa_);
    ASSERT_TRUE(desk.held());
    ASSERT_EQ(area("KASA").num("stan"), d("1085"));
    ASSERT_TRUE(other.step());
    area("KASA_OBR").go_to(c.recno);
    EXPECT_TRUE(cash::Dok_Usun());
  }
  kill_and_reopen(0);
  const integrity::Report r = settlements();
  EXPECT_TRUE(r.violations.empty()) << r.text();
  EXPECT_EQ(do_zaplaty(a), d("60"));
}

// A deletion killed after it moved the desk, before it deleted its document, and a payment
// that had started its unit before that kill saving its cash document after it: the cash
// document's inner unit took the desk without rolling the dead deletion back, moved the
// balance the deletion had left, and the later rollback could no longer put the desk back.
TEST_F(KilledUnitTest, InnerUnitRollsBackWhatDiedSinceTheOuterUnitBegan) {
  const suite::NowyDokKasowy dok = integrity::cash_document(kasa_, "KP ", dzien(11), d("25"));
  const suite::ZapisanyDok c = suite::zapisz_nowy_dok(dok);
  ASSERT_EQ(c.wynik, suite::WynikDok::zapisany);
  db::close_all_areas();

  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t deleter = ::fork();
  if (deleter == 0) {
    testing_support::install_default_answers();
    for (const char* t : kTabele) data_->open(t);
    char w = 0;
    if (::read(go[0], &w, 1) != 1) ::_exit(1);
    area("KASA").go_to(kasa_);
    area("KASA_OBR").go_to(c.recno);
    db::kill_after_write(1);  // after the desk, before the document
    cash::Dok_Usun();
    ::_exit(0);
  }
  for (const char* t : kTabele) data_->open(t);
  {
    db::Unit payment(db::PRZEDS_PATH());
    char w = 'g';
    ASSERT_EQ(::write(go[1], &w, 1), 1);
    int st = 0;
    ::waitpid(deleter, &st, 0);
    ASSERT_TRUE(WIFSIGNALED(st));
    ASSERT_EQ(
        suite::zapisz_nowy_dok(integrity::cash_document(kasa_, "KP ", dzien(12), d("10"))).wynik,
        suite::WynikDok::zapisany);
    payment.complete();
  }
  ::close(go[0]);
  ::close(go[1]);
  kill_and_reopen(0);
  const integrity::Report r = settlements();
  EXPECT_TRUE(r.violations.empty()) << r.text();
}

}  // namespace

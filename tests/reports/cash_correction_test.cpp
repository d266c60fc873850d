// The correction of a desk's stored state: figures, the write and its log entry, and every
// way nothing is written.
#include "reports/cash_correction.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/db/dblib.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/cash/kasa_dok.h"
#include "tests/cashbank/cash_fixture.h"

namespace {

using cashtest::day;
using cashtest::dec;

// Drives correct_cash_state through scripted CorrectionIo callbacks and records every question,
// message and held notice it gives, so each test can check both the dialog and the stored desk
// row.
class CashCorrectionTest : public cashtest::CashTest {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    // Document types are created before the set is opened, so the opened areas see them.
    standard_types();
    open_set();
  }
  // Each call replaces the queued answers, while escapes_ is kept across calls. An empty queue
  // means no Esc for a walk poll and "no" for a question, so a question that was not scripted
  // declines the write.
  reports::CorrectionIo io(std::deque<bool> answers) {
    answers_ = std::move(answers);
    reports::CorrectionIo r;
    r.walk.esc_pressed = [this] {
      if (escapes_.empty()) return false;
      bool e = escapes_.front();
      escapes_.pop_front();
      return e;
    };
    r.ask = [this](const std::string& q, const std::vector<std::string>& lines) {
      asked_.emplace_back(q, lines);
      // Runs before the answer is taken, so a test can save a document after the first walk and
      // before the write.
      if (on_ask_) on_ask_();
      if (answers_.empty()) return false;
      bool a = answers_.front();
      answers_.pop_front();
      return a;
    };
    r.message = [this](const std::string& t) { messages_.push_back(t); };
    r.held = [this](const std::vector<std::string>& lines) { held_.push_back(lines); };
    return r;
  }
  // Counts the log rows by walking the whole area, so a test can show that nothing was appended.
  int log_rows() {
    db::WorkArea& log = area("DZIENNIK");
    int n = 0;
    for (log.go_top(); !log.eof(); log.skip()) ++n;
    return n;
  }
  // Formats the newest log entry as its code in 4 columns followed by its trimmed text, e.g. "7502
  // z           10.00  na          -20.50".
  std::string last_log() {
    db::WorkArea& log = area("DZIENNIK");
    log.go_bottom();
    return rt::STR(log.get("kod").num(), 4) + " " + rt::TRIM(log.get("tekst").text());
  }

  std::deque<bool> answers_, escapes_;
  std::vector<std::pair<std::string, std::vector<std::string>>> asked_;
  std::vector<std::string> messages_;
  std::vector<std::vector<std::string>> held_;
  std::function<void()> on_ask_;
};

// Worked: an opening of 10.00 with KP 20.00 and KW 50.50 gives -30.50 from documents and -20.50 in
// all. The IN document counts in neither direction, and the KP on desk 0001 belongs to another
// desk, so neither changes the sum.
TEST_F(CashCorrectionTest, WritesOpeningPlusReceiptsLessPayouts) {
  const uint32_t bank = desk("b", "0002", "PLN", "10.00");
  doc("b", "0002", "KP ", "1", "20.00");
  doc("b", "0002", "KW ", "2", "50.50");
  doc("b", "0002", "IN ", "3", "7.00");   // neither direction
  doc("k", "0001", "KP ", "4", "99.00");  // another desk's
  stand_on(bank);
  // With p_query at 3 the closing message is given; the next test shows that at 2 it is not.
  rt::set_var("p_query", rt::Value(3));
  ASSERT_EQ(reports::correct_cash_state(area("KASA"), area("KASA_OBR"), io({true})),
            reports::Correction::Written);

  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].first, "Czy skorygowac` stan banku ?");
  const std::vector<std::string> lines = {
      "Stan banku z dokumento`w wynosi:                -30.50",
      "Bilans otwarcia banku wynosi:                   10.00",
      "Razem stan banku wynosi:                       -20.50",
      "",
      "Stan banku aktualny wynosi:                     10.00",
      "",
  };
  EXPECT_EQ(asked_[0].second, lines);
  stand_on(bank);
  EXPECT_EQ(num("KASA", "stan"), dec("-20.50"));
  EXPECT_EQ(area("KASA").get("data_ksg").date(), day(20));  // the computer's date
  // Code 7502 logs the stored state before the write (10.00) and the state written (-20.50).
  EXPECT_EQ(last_log(), "7502 z           10.00  na          -20.50");
  EXPECT_EQ(messages_, std::vector<std::string>{"Stan banku zostal` uaktualniony !"});
}

TEST_F(CashCorrectionTest, NoMessageAtQueryTwo) {
  const uint32_t kasa = desk("k", "0001", "PLN", "5.00");
  stand_on(kasa);
  rt::set_var("p_query", rt::Value(2));
  EXPECT_EQ(reports::correct_cash_state(area("KASA"), area("KASA_OBR"), io({true})),
            reports::Correction::Written);
  EXPECT_EQ(asked_.at(0).first, "Czy skorygowac` stan kasy ?");
  // A desk without documents still asks and writes: 0.00 from documents plus the opening 5.00
  // equals the stored 5.00.
  EXPECT_EQ(asked_[0].second.at(0), "Stan kasy z dokumento`w wynosi:                  0.00");
  EXPECT_TRUE(messages_.empty());
  stand_on(kasa);
  EXPECT_EQ(num("KASA", "stan"), dec("5.00"));
}

TEST_F(CashCorrectionTest, NothingWrittenWhenStoppedDeclinedOrHeld) {
  const uint32_t kasa = desk("k", "0001", "PLN", "5.00");
  doc("k", "0001", "KP ", "1", "20.00");
  const int log_before = log_rows();
  // Checks the three traces a write would leave: the state, its date still on day 19, and the
  // number of log rows.
  auto unchanged = [&](const char* what) {
    stand_on(kasa);
    EXPECT_EQ(num("KASA", "stan"), dec("5.00")) << what;
    EXPECT_EQ(area("KASA").get("data_ksg").date(), day(19)) << what;
    EXPECT_EQ(log_rows(), log_before) << what;
  };

  stand_on(kasa);
  // The first poll of the walk returns Esc, so the run stops as Interrupted before any question is
  // asked.
  escapes_ = {true};
  EXPECT_EQ(reports::correct_cash_state(area("KASA"), area("KASA_OBR"), io({true})),
            reports::Correction::Interrupted);
  EXPECT_TRUE(asked_.empty());  // no question after an Esc
  unchanged("Esc");

  // escapes_ is empty now, so the walk finishes and the scripted "no" declines the write.
  EXPECT_EQ(reports::correct_cash_state(area("KASA"), area("KASA_OBR"), io({false})),
            reports::Correction::Declined);
  unchanged("No");

  EXPECT_TRUE(held_.empty());

  // Held elsewhere: the user is told which desk, and that its state stayed.
  for (auto kind : {cashtest::Holder::Semaphore, cashtest::Holder::Lock}) {
    // Holds the desk's row of KASA.DBF from outside, once by semaphore and once by record lock.
    // Either way the run ends Busy and the user gets the two-line notice naming desk 0001.
    cashtest::Holder other(path("KASA.DBF"), kasa, kind);
    stand_on(kasa);
    held_.clear();
    EXPECT_EQ(reports::correct_cash_state(area("KASA"), area("KASA_OBR"), io({true})),
              reports::Correction::Busy);
    unchanged(kind == cashtest::Holder::Semaphore ? "semaphore" : "lock");
    EXPECT_EQ(held_, (std::vector<std::vector<std::string>>{
                         {"Aktualna pozycja jest zablokowana przez innego ux`ytkownika w sieci !",
                          "Stan kasy 0001 pozostal` bez zmian."}}));
  }
  held_.clear();

  // Esc in the walk under the lock writes nothing either.
  stand_on(kasa);
  // The first poll lets the walk before the question pass and "yes" is given. The next poll, taken
  // while the desk is under the lock, returns Esc, and the row is still left as it was.
  escapes_ = {false, true};
  EXPECT_EQ(reports::correct_cash_state(area("KASA"), area("KASA_OBR"), io({true})),
            reports::Correction::Interrupted);
  unchanged("Esc under the lock");
  EXPECT_TRUE(held_.empty());
}

// Worked: an opening of 0 with KP 20.00 is shown as 20.00, a KW of 5.00 is saved while the
// question waits, and the written state is 20.00 − 5.00 = 15.00, so the sum is taken again after
// the answer.
TEST_F(CashCorrectionTest, DocumentSavedWhileTheQuestionWaitsIsInTheWrittenState) {
  const uint32_t kasa = desk("k", "0001", "PLN", "0");
  doc("k", "0001", "KP ", "1", "20.00");
  // Another workstation saves a payout between the walk and the answer.
  on_ask_ = [this] { doc("k", "0001", "KW ", "2", "5.00"); };
  stand_on(kasa);
  ASSERT_EQ(reports::correct_cash_state(area("KASA"), area("KASA_OBR"), io({true})),
            reports::Correction::Written);
  EXPECT_EQ(asked_.at(0).second.at(2), "Razem stan kasy wynosi:                        20.00");
  stand_on(kasa);
  EXPECT_EQ(num("KASA", "stan"), dec("15.00"));
  EXPECT_EQ(last_log(), "7502 z            0.00  na           15.00");
}

// Another workstation saves a receipt of 5.00 the way the document form saves it (the desk's
// row locked, its stan moved) and ends; true when the document was saved.
bool saved_by_another_workstation(uint32_t kasa) {
  // The forked child has its own copies of the open areas, so it closes them and opens the set
  // itself, as a separate workstation would.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child leaves through _exit, which skips the atexit handlers and stdio flushing it
    // inherited from the test process.
    int rc = 1;
    try {
      db::close_all_areas();
      // Exit status is 0 only when the save reports zapisany, 1 when the set does not open or the
      // save does not succeed, and 3 on any exception.
      if (db::_OPEN_SET("DOKUMENT | KONTRAHE | DZIENNIK | KASA | KASA_OBR", "SSSSS")) {
        suite::NowyDokKasowy d;
        d.kasa_rec = kasa;
        d.dokument = "KP ";
        d.numer = 2;
        d.nr_dowodu = "2";
        d.data_ksg = day(6);
        d.kwota = dec("5.00");
        d.pln = d.kwota;
        d.tresc = "Wplata";
        if (suite::zapisz_nowy_dok(d).wynik == suite::WynikDok::zapisany) rc = 0;
      }
    } catch (...) {
      rc = 3;
    }
    ::_exit(rc);
  }
  // The parent blocks until the child ends; only a normal exit with status 0 counts as saved.
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Worked: the question shows 20.00, and the child's receipt moves the stored state from 0 to 5.00.
// The write gives 25.00, and the log records 5.00 as the state it replaced.
TEST_F(CashCorrectionTest, DocumentSavedByAnotherProcessBeforeYesIsInTheWrittenState) {
  const uint32_t kasa = desk("k", "0001", "PLN", "0");
  doc("k", "0001", "KP ", "1", "20.00");
  bool saved = false;
  // Runs the other process synchronously inside the question callback, so its save is finished
  // before the answer is returned.
  on_ask_ = [&] { saved = saved_by_another_workstation(kasa); };
  stand_on(kasa);
  ASSERT_EQ(reports::correct_cash_state(area("KASA"), area("KASA_OBR"), io({true})),
            reports::Correction::Written);
  ASSERT_TRUE(saved);
  // The question showed the first walk; the write holds the other workstation's receipt,
  // and the log names the state that workstation left.
  EXPECT_EQ(asked_.at(0).second.at(2), "Razem stan kasy wynosi:                        20.00");
  stand_on(kasa);
  EXPECT_EQ(num("KASA", "stan"), dec("25.00"));
  EXPECT_EQ(last_log(), "7502 z            5.00  na           25.00");
}

// Another workstation killed saving KP/25/2026 of 1 000.00 after the document and the desk's
// 26 141.98 were written: the correction rolls it back before it counts, so the question shows
// 25 141.98 from the documents and stored alike, and a yes writes 25 141.98.
TEST_F(CashCorrectionTest, ADocumentWhoseSaveDiedIsNotCounted) {
  uint32_t kp24 = 0;
  // desk_of_two_receipts returns the desk's record number and fills kp24; the killed save of
  // KP/25/2026 is made after it.
  const uint32_t kasa = desk_of_two_receipts(kp24);
  die_saving_receipt(kasa, "KP/25/2026", 25, "1000.00");
  stand_on(kasa);
  ASSERT_EQ(reports::correct_cash_state(area("KASA"), area("KASA_OBR"), io({true})),
            reports::Correction::Written);
  // 5 141.98 from documents plus the 20 000.00 opening gives 25 141.98, which after the rollback
  // is also the stored state.
  const std::vector<std::string> lines = {
      "Stan kasy z dokumento`w wynosi:              5 141.98",
      "Bilans otwarcia kasy wynosi:               20 000.00",
      "Razem stan kasy wynosi:                    25 141.98",
      "",
      "Stan kasy aktualny wynosi:                 25 141.98",
      "",
  };
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].second, lines);
  stand_on(kasa);
  EXPECT_EQ(num("KASA", "stan"), dec("25141.98"));
}

}  // namespace

// Sending a document: the options by right and p_fk, the posting's 20 arguments and private
// amounts, the side swap for an external document of the other side, the order of flags and
// log entries, the question before sending again, and the document held under its lock
// while the payment dialog runs.
#include "cashbank/sending.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cash_fixture.h"
#include "data/tables.h"
#include "platform/db/fileio.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/codepage.h"
#include "platform/rt/expr.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/postings/postings.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/uprawn.h"
#include "tests/support/kill_test.h"
#include "tests/support/workstation.h"

namespace cashtest {
namespace {

// True when another process can lock the row now.
bool lockable_elsewhere(const std::string& path, uint32_t recno) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int rc = 1;
    try {
      db::WorkArea& a = db::open_area(path, "PROBE");
      rc = a.lock_record(recno, 50) ? 0 : 1;
    } catch (...) {
      rc = 3;
    }
    ::_exit(rc);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

struct Seen {
  std::vector<rt::Value> args;
  std::map<std::string, rt::Value> vars;
  std::string status1, status2;
  bool lockable = true;
  int log_rows = 0;
};

class SendTest : public CashTest {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    standard_types();
    doc_type("FZ ", "z", "1", "Faktura zakupu");
    rt::declare_public("p_fk", true);
    rt::declare_public("dm_fk", 1);
    rt::declare_public("dm_dodfk", false);
    desk_ = desk("k", "0001", "PLN", "1000.00");
    eur_ = desk("k", "0003", "EUR", "100.00");
    // The rate of Thursday, the last working day before the receipt of Friday.
    add("WALUTY", {{"waluta", "EUR"}, {"data_akt", day(5)}, {"kurs_sred", dec("4.0")}});
    receipt_ = add("KASA_OBR", {{"przeds", "01 "},
                                {"zaklad", "01"},
                                {"typ", "k"},
                                {"numer_ks", "0001"},
                                {"dokument", "KP "},
                                {"nr_dowodu", "KP/1"},
                                {"data_ksg", day(6)},
                                {"kontrahent", "     1"},
                                {"kwota", dec("150.00")},
                                {"kwota_vat", dec("23.00")},
                                {"split_pay", true},
                                {"dok_zewn", "FV "},
                                {"nr_zewn", "F/1"},
                                {"data_zewn", day(2)},
                                {"status1", "N"},
                                {"status2", "N"}});
    open_set();
    stand_on(desk_, receipt_);
    db::select_area("KASA_OBR");
    hook("DO_EFKI", efki_, true);
    hook("zapl_delm", zapl_, true);
  }
  void TearDown() override {
    rt::unregister_procedure("DO_EFKI");
    rt::unregister_procedure("zapl_delm");
    CashTest::TearDown();
  }
  void hook(const char* name, std::vector<Seen>& into, bool answer) {
    answers_[name] = answer;
    rt::register_procedure(name, [this, name, &into](std::span<rt::Value> a) {
      Seen s;
      s.args.assign(a.begin(), a.end());
      for (const char* v :
           {"_wart_wpl", "_wart_wyp", "_vat_wpl", "_vat_wyp", "_kier_", "_oper_kier", "_wplata",
            "_kw_podatku", "_wal_", "_forma_zapl", "_uwagi", "_nr_kont", "_dokument", "_d_zapl"})
        if (rt::var_exists(v)) s.vars[v] = rt::get_var(v);
      db::WorkArea& obr = area("KASA_OBR");
      s.status1 = obr.get("status1").text();
      s.status2 = obr.get("status2").text();
      s.lockable = lockable_elsewhere(path("KASA_OBR"), obr.recno());
      db::WorkArea& log = area("DZIENNIK");
      s.log_rows = static_cast<int>(log.lastrec());
      into.push_back(s);
      if (std::string(name) == "DO_EFKI") rt::set_var("delm_konto", "201-1");
      // The payment marks the document it is booked from as sent, in its own unit.
      if (std::string(name) == "zapl_delm" && answers_[name])
        suite::oznacz_przeslany_delm(obr.recno());
      return rt::Value(answers_[name]);
    });
  }
  void rights(std::initializer_list<const char*> codes) {
    for (const char* c : codes) suite::NADAJ_UPRAWNIENIE("JAN", c);
  }
  bool send(int choice) {
    script_ = Script();
    cash::Interaction io = script_.io();
    io.choose = [this, choice](const std::string&, const std::vector<std::string>& b) {
      offered_ = b;
      return choice;
    };
    return cash::Przeslij(io);
  }
  std::string field(const char* f) {
    db::WorkArea& obr = area("KASA_OBR");
    obr.go_to(receipt_);
    return obr.get(f).text();
  }

  uint32_t desk_ = 0, eur_ = 0, receipt_ = 0;
  std::vector<Seen> efki_, zapl_;
  std::map<std::string, bool> answers_;
  std::vector<std::string> offered_;
  Script script_;
};

TEST_F(SendTest, OptionsByRightAndLedgerSetting) {
  EXPECT_EQ(cash::send_options(true, true),
            (std::vector<std::string>{"Fk+Delmotaunki", "Fk", "Delmotaunki", "Rezygnacja"}));
  EXPECT_EQ(cash::send_options(true, false), (std::vector<std::string>{"Fk", "Rezygnacja"}));
  EXPECT_EQ(cash::send_options(false, true),
            (std::vector<std::string>{"Delmotaunki", "Rezygnacja"}));
  rights({"042"});
  rt::set_var("p_fk", false);
  offered_.clear();
  EXPECT_FALSE(send(1));  // 042 alone with p_fk off: nothing to offer
  EXPECT_TRUE(offered_.empty());
  rights({"043"});
  EXPECT_FALSE(send(2));  // "Rezygnacja"
  EXPECT_EQ(offered_, (std::vector<std::string>{"Delmotaunki", "Rezygnacja"}));
  rt::set_var("p_fk", true);
  EXPECT_FALSE(send(0));  // Esc
  EXPECT_EQ(offered_.size(), 4u);
  EXPECT_TRUE(efki_.empty() && zapl_.empty());
}

// The disk fills while the document is posted (the posting sets a file-size limit, in a child):
// the document's flag is refused, its unit takes it back, the disk's refusal is told and the
// sending ends without an exception, and the document stays unsent.
TEST_F(SendTest, AFlagTheDiskRefusesIsToldAndLeavesTheDocumentUnsent) {
  rights({"042"});
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    RecordingBackend* ekran = record_pictures();
    ekran->push_keys({term::K_ENTER});  // the message
    rt::register_procedure("DO_EFKI", [](std::span<rt::Value>) {
      rlimit limit{100, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &limit);
      return rt::Value(true);
    });
    int code = 0;
    try {
      send(1);
    } catch (const std::exception&) {
      code |= 1;  // the failure left the list of documents
    }
    if (!ekran->ever_shown("Brak miejsca na dysku dla pliku")) code |= 2;
    if (ekran->keys_left() != 0) code |= 4;
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  db::close_all_areas();
  db::settle_orphans(db::PRZEDS_PATH());
  open_set();
  EXPECT_EQ(field("status1"), "N");
}

TEST_F(SendTest, BothPartsOfAHomeCurrencyReceipt) {
  rights({"042", "043"});
  ASSERT_TRUE(send(1));
  ASSERT_EQ(efki_.size(), 1u);
  const Seen& e = efki_[0];
  ASSERT_EQ(e.args.size(), 20u);
  EXPECT_EQ(e.args[0].text(), "");
  EXPECT_EQ(e.args[1].text(), "r");
  EXPECT_EQ(e.args[2].text(), "     1");
  EXPECT_EQ(rt::TRIM(e.args[3].text()), "KP/1");
  EXPECT_EQ(e.args[4].text(), "KP ");
  EXPECT_EQ(e.args[5].date(), day(6));
  EXPECT_EQ(e.args[6].text(), "FV ");
  EXPECT_EQ(e.args[8].date(), day(2));
  EXPECT_EQ(e.args[10].num(), dec("1"));  // dm_fk
  for (int i = 12; i < 18; ++i) EXPECT_TRUE(e.args[static_cast<size_t>(i)].is_nil());
  EXPECT_EQ(e.args[18].text(), "PLN");
  EXPECT_TRUE(e.args[19].num().is_zero());
  EXPECT_EQ(e.vars.at("_wart_wpl").num(), dec("150.00"));
  EXPECT_EQ(e.vars.at("_vat_wpl").num(), dec("23.00"));
  EXPECT_TRUE(e.vars.at("_wart_wyp").num().is_zero());
  EXPECT_FALSE(e.lockable);

  ASSERT_EQ(zapl_.size(), 1u);
  const Seen& z = zapl_[0];
  EXPECT_TRUE(z.args[0].logical());
  EXPECT_TRUE(z.args[1].logical());  // split payment
  EXPECT_EQ(z.vars.at("_kier_").text(), "Nal");
  EXPECT_EQ(z.vars.at("_oper_kier").text(), "s");
  EXPECT_EQ(z.vars.at("_wplata").num(), dec("150.00"));
  EXPECT_EQ(z.vars.at("_kw_podatku").num(), dec("23.00"));
  EXPECT_EQ(z.vars.at("_forma_zapl").text(), "z kasy");
  EXPECT_EQ(z.vars.at("_wal_").text(), "PLN");
  EXPECT_EQ(z.vars.at("_d_zapl").date(), day(6));
  // The document's symbol, number as stored and date, fitted to the payment's remarks.
  const int width = data::find_table("PLATNOSC")->field("uwagi")->len;
  EXPECT_EQ(z.vars.at("_uwagi").text(),
            rt::PADR(rt::LEFT("KP  KP/1" + std::string(46, ' ') + " 06.03.2026", width), width));
  // The ledger flag and its entry come first; the payment is booked with the document still
  // locked.
  EXPECT_EQ(z.status1, "T");
  EXPECT_EQ(z.status2, "N");
  EXPECT_EQ(z.log_rows, e.log_rows + 1);
  EXPECT_FALSE(z.lockable);
  EXPECT_EQ(rt::TRIM(field("konto")), "201-1");
  EXPECT_EQ(area("DZIENNIK").lastrec(), static_cast<uint32_t>(e.log_rows + 2));
  EXPECT_TRUE(lockable_elsewhere(path("KASA_OBR"), receipt_));
  EXPECT_FALSE(rt::var_exists("_wplata"));  // the privates went with the call
}

TEST_F(SendTest, ForeignDeskPostsPlnAndBooksTheCurrency) {
  rights({"042", "043"});
  {
    db::WorkArea& obr = area("KASA_OBR");
    db::RecordLock l(obr);
    obr.put("numer_ks", "0003");
    obr.put("split_pay", false);
  }
  stand_on(eur_, receipt_);
  ASSERT_TRUE(send(1));
  const Seen& e = efki_.at(0);
  EXPECT_EQ(e.args[18].text(), "EUR");
  EXPECT_EQ(e.args[19].num(), dec("150.00"));
  EXPECT_EQ(e.vars.at("_wart_wpl").num(), dec("600.00"));
  EXPECT_TRUE(e.vars.at("_vat_wpl").num().is_zero());  // no split payment
  EXPECT_EQ(zapl_.at(0).vars.at("_wplata").num(), dec("150.00"));
  EXPECT_EQ(zapl_.at(0).vars.at("_wal_").text(), "EUR");
}

// A receipt paying a payable is booked on the payable's side with a negative amount; its
// posting is still a receipt's.
TEST_F(SendTest, OtherSideOfTheExternalDocumentSwapsTheBooking) {
  rights({"042", "043"});
  {
    db::WorkArea& obr = area("KASA_OBR");
    db::RecordLock l(obr);
    obr.put("dok_zewn", "FZ ");
  }
  ASSERT_TRUE(send(1));
  EXPECT_EQ(efki_.at(0).vars.at("_wart_wpl").num(), dec("150.00"));
  const Seen& z = zapl_.at(0);
  EXPECT_EQ(z.vars.at("_kier_").text(), "Zob");
  EXPECT_EQ(z.vars.at("_oper_kier").text(), "z");
  EXPECT_EQ(z.vars.at("_wplata").num(), dec("-150.00"));
  EXPECT_EQ(z.vars.at("_kw_podatku").num(), dec("-23.00"));
  // An external symbol without a number keeps the document's own side.
  {
    db::WorkArea& obr = area("KASA_OBR");
    obr.go_to(receipt_);
    db::RecordLock l(obr);
    obr.put("nr_zewn", "");
    obr.put("status1", "");
    obr.put("status2", "");
  }
  ASSERT_TRUE(send(3));
  EXPECT_EQ(zapl_.at(1).vars.at("_oper_kier").text(), "s");
  EXPECT_EQ(zapl_.at(1).vars.at("_wplata").num(), dec("150.00"));
  EXPECT_TRUE(script_.asked.empty());  // blank flags are not "sent"
}

TEST_F(SendTest, SendingAgainAsksAndFailuresLeaveTheFlags) {
  rights({"042", "043"});
  answers_["DO_EFKI"] = false;
  answers_["zapl_delm"] = false;
  ASSERT_TRUE(send(1));
  EXPECT_EQ(field("status1"), "N");
  EXPECT_EQ(field("status2"), "N");
  EXPECT_EQ(area("DZIENNIK").lastrec(), 0u);
  answers_["DO_EFKI"] = true;
  answers_["zapl_delm"] = true;
  ASSERT_TRUE(send(1));
  ASSERT_TRUE(send(1));  // both "T" now: each part asks, the script answers no
  EXPECT_EQ(script_.asked.size(), 2u);
  EXPECT_EQ(script_.asked[0].first, "Czy przesl`ac` ponownie ?");
  EXPECT_EQ(script_.asked[1].second.at(0),
            "Wybrany dokument zostal` jux` przesl`any do delmotaunko`w !");
  EXPECT_EQ(efki_.size(), 2u);
  EXPECT_EQ(zapl_.size(), 2u);
}

TEST_F(SendTest, EmptyCounterpartyOrHeldRowSendsNothingToTheRegister) {
  rights({"043"});
  {
    db::WorkArea& obr = area("KASA_OBR");
    db::RecordLock l(obr);
    obr.put("kontrahent", "     0");
  }
  ASSERT_TRUE(send(1));
  EXPECT_TRUE(zapl_.empty());
  EXPECT_EQ(script_.messages,
            std::vector<std::string>{
                "Brak mox`liwos`ci przesl`ania do delmotaunko`w - 'pusty' kontrahent !"});
  // A document another workstation is sending: nothing sent, and the user is told why.
  Holder other(path("KASA_OBR"), receipt_, Holder::Lock);
  EXPECT_TRUE(send(1));
  EXPECT_TRUE(zapl_.empty());
  EXPECT_EQ(script_.messages, std::vector<std::string>{
                                  "Dokument jest zablokowany przez innego ux`ytkownika w sieci !"});
}

// The document was deleted on another workstation after this one's list showed it: it is
// neither posted nor booked, and the user is told.
TEST_F(SendTest, DocumentDeletedElsewhereIsNotSent) {
  rights({"042", "043"});
  testing_support::Workstation inny({[&] {
    db::WorkArea& obr = data_->open("KASA_OBR");
    obr.go_to(receipt_);
    db::RecordLock l(obr);
    obr.delete_record();
    return l.held();
  }});
  ASSERT_TRUE(inny.step());
  EXPECT_TRUE(send(1));
  EXPECT_TRUE(efki_.empty());
  EXPECT_TRUE(zapl_.empty());
  EXPECT_EQ(script_.messages,
            std::vector<std::string>{"Dokument zostal` jux` usunie`ty na innym stanowisku."});
}

// The ledger's journal as the program writes it, and what it holds; the posting names its
// account.
class LedgerSendTest : public SendTest {
 protected:
  void SetUp() override {
    SendTest::SetUp();
    rights({"042"});
    rt::register_procedure("DO_EFKI", [](std::span<rt::Value> a) {
      rt::set_var("delm_konto", "201-1");
      return rt::Value(suite::DO_EFKI(a));
    });
  }
  // Sends the document to the ledger alone ("Fk"), as a fresh process would.
  bool send_to_ledger() {
    open_set();
    stand_on(desk_, receipt_);
    db::select_area("KASA_OBR");
    return send(1) && field("status1") == "T";
  }
  std::vector<std::string> journal() {
    db::WorkArea& fk = data_->open("FK_DZIEN");
    std::vector<std::string> rows;
    for (fk.go_top(); !fk.eof(); fk.skip(1))
      rows.push_back(rt::TRIM(fk.get("dokument").text()) + " " +
                     rt::TRIM(fk.get("nr_dowodu").text()) + " " +
                     fk.get("wart_wpl").num().to_string());
    return rows;
  }
};

// Killed the moment the journal took the posting, before the flag that tells it was made:
// the next sending finds the document neither posted nor flagged, and posts it once, not a
// second time with no question asked.
TEST_F(LedgerSendTest, KilledBetweenThePostingAndItsFlagLeavesNeither) {
  rt::register_procedure("DO_EFKI", [](std::span<rt::Value> a) {
    if (suite::DO_EFKI(a)) db::io::kill_self();
    return rt::Value(false);
  });
  const testing_support::ChildEnd killed =
      testing_support::run_child([&] { return send_to_ledger(); });
  ASSERT_EQ(killed.status, 100 + SIGKILL);
  rt::register_procedure("DO_EFKI",
                         [](std::span<rt::Value> a) { return rt::Value(suite::DO_EFKI(a)); });
  ASSERT_TRUE(send_to_ledger());
  EXPECT_TRUE(script_.asked.empty());
  EXPECT_EQ(journal(), std::vector<std::string>{"KP KP/1 150.00"});
}

// KP/1 stands, saved before; its sending to the ledger is killed at a write of it: the
// journal's row (before it reaches the table) or the flag (the row written). The next start says
// that the document stands and is to be sent again, never that the change was not saved:
// entered again, the receipt would be taken twice.
TEST_F(LedgerSendTest, AKilledSendingIsToldAtTheNextStartBesideTheDocumentThatStands) {
  for (const int zapis : {1, 2}) {
    SCOPED_TRACE(zapis);
    const testing_support::ChildEnd killed = testing_support::run_child([&] {
      db::kill_at_write(zapis);
      return send_to_ledger();
    });
    ASSERT_EQ(killed.status, 100 + SIGKILL);
    EXPECT_TRUE(testing_support::told_as_follow_up(
        testing_support::told_at_start(),
        {"Dokument KP KP/1 zostal` zapisany,",
         "lecz nie zostal` przesl`any do FK:", "nalex`y go przesl`ac` ponownie."}));
    open_set();
    EXPECT_EQ(field("status1"), "N");
    EXPECT_TRUE(journal().empty());
  }
}

// Killed after any write of the sending, the tables are as before; run through, the journal
// holds the one posting and the document its flag and the posting's account, none of it
// written outside the posting's unit.
TEST_F(LedgerSendTest, KilledAfterAnyWriteLeavesNeitherPostingNorFlag) {
  const int completed_at = testing_support::kill_after_each_write(
      *data_, {"FK_DZIEN", "KASA_OBR"},
      [&] {
        testing_support::LooseWrites loose;
        const bool sent = send_to_ledger();
        for (const std::string& t : loose.tables())
          std::fprintf(stderr, "child: %s written outside the unit\n", t.c_str());
        return sent && loose.tables().empty();
      },
      [&] {
        open_set();
        return true;
      });
  EXPECT_GT(completed_at, 1);  // the posting and the flag, at the least
  open_set();
  EXPECT_EQ(field("status1"), "T");
  EXPECT_EQ(rt::TRIM(field("konto")), "201-1");
  EXPECT_EQ(journal(), std::vector<std::string>{"KP KP/1 150.00"});
}

}  // namespace
}  // namespace cashtest

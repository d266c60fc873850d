// The interest of one document: the days of a remark, the interest-date check, which payments
// count, the interest document that ODSETKI writes and that ustaldni and PODL_ODSETKI read
// back, and the dialog of the register's F7.
#include "settlement/odsetki.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/db/unit.h"
#include "platform/suite/interest/czastki.h"
#include "platform/suite/interest/odsetki_dok.h"
#include "platform/suite/postings/postings.h"
#include "platform/term/keys.h"
#include "platform/ui/picture_edit.h"
#include "settlement/settlement.h"
#include "settlement_fixture.h"
#include "tests/support/kill_test.h"
#include "tests/support/workstation.h"

namespace {

using namespace settest;
using namespace settlement;

TEST(Ustaldni, DaysOfTheRemark) {
  struct Case {
    const char* remark;
    int days;
  };
  for (const Case& c :
       {Case{"Dok. odsetek dla 45 dni", 45}, Case{"Dok. odsetek dla   7 dni, zapl.", 7},
        Case{"Faktura", 0}, Case{" dni Dok. odsetek dla 5", 0}, Case{"Dok. odsetek dla 5", 0}})
    EXPECT_EQ(ustaldni(c.remark), c.days) << c.remark;
}

class OdsetkiTest : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    register_procedures();
    add("ODSETKI",
        {{"tabela", "USTAWOWE"}, {"data_od", day(9, 10, 2025)}, {"stopa", dec("10.00")}});
    add("ODSETKI",
        {{"tabela", "HANDLOWE"}, {"data_od", day(9, 10, 2025)}, {"stopa", dec("14.50")}});
    db::WorkArea& d = open("DOKUMENT");
    d.set_order(1);
    ASSERT_TRUE(d.seek(rt::Value(std::string("01 01Oo "))));
    ASSERT_TRUE(d.lock_record(d.recno()));
    d.put("nr_dow_os", rt::Value(6));
    d.unlock();
    open_set();
    // Due Sunday 1 March 2026 (interest from Tuesday 3 March), 400.00 paid on 10 March.
    e_ = entry("Fv ", "F/1", "1000.00", day(14, 2), "1");
    db::WorkArea& x = at(e_);
    ASSERT_TRUE(x.lock_record(e_));
    x.put("data_plat", rt::Value(day(1)));
    x.put("do_zaplaty", rt::Value(dec("600.00")));
    x.unlock();
    payment("Fv ", "F/1", "400.00", day(10), "1");
  }
  // The interest document written last.
  db::WorkArea& interest_doc() {
    db::WorkArea& d = open("DELMOTA");
    d.set_order(1);
    EXPECT_TRUE(d.seek(rt::Value(klucz_delm1("s", "Oo ", "7"))));
    return d;
  }
  uint32_t e_ = 0;
};

TEST_F(OdsetkiTest, DateCheckAndWhichPaymentsCount) {
  keys({term::K_ESC, term::K_ESC});  // the two messages
  EXPECT_FALSE(czy_nal(day(1), day(1)));
  EXPECT_TRUE(shown("Data naliczania odsetek powina byc` po`z`niejsza nix` data 01.03.2026 !"));
  EXPECT_TRUE(czy_nal(day(2), day(1)));
  const std::vector<suite::ZdarzenieZapl> l{{day(10), dec("400.00"), "", "", {}}};
  EXPECT_TRUE(lista_do_odsetek(dec("600.00"), dec("1000.00"), l, 1, true).empty());
  EXPECT_TRUE(shown("podczas naliczania nie be`da` uwzgle`dniane zapl`aty za dokument."));
  EXPECT_EQ(lista_do_odsetek(dec("1200.00"), dec("1000.00"), l, 1, true).size(), 1u);
  EXPECT_TRUE(lista_do_odsetek(dec("1000.00"), dec("1000.00"), l, 2, true).empty());
  keys({'N'});
  EXPECT_TRUE(lista_do_odsetek(dec("1000.00"), dec("1000.00"), l, 3, true).empty());
  keys({'T'});
  EXPECT_EQ(lista_do_odsetek(dec("1000.00"), dec("1000.00"), l, 3, true).size(), 1u);
}

// An amount of 0 is refused aloud; the amount typed after the message is the one charged.
TEST_F(OdsetkiTest, AZeroAmountIsRefusedAloud) {
  rt::PrivateFrame f;
  f.declare("_oper_kier", "s");
  at(e_);
  keys({ui::kKeyCtrlY, '0', term::K_ENTER, term::K_ESC});
  text("1000");
  keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ESC, term::K_ENTER});
  ASSERT_TRUE(tworz_odsetki());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Kwota, od kto`rej naliczac` odsetki, nie mox`e byc` ro`wna zero !"));
  EXPECT_EQ(interest_doc().get("wartosc").num(), dec("3.83"));
}

TEST_F(OdsetkiTest, TheDialogWritesAnInterestDocumentThatReadsBack) {
  rt::PrivateFrame f;
  f.declare("_oper_kier", "s");
  at(e_);
  // Amount and date as offered, the first table, past the summary, Yes to saving.
  keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ESC, term::K_ENTER});
  ASSERT_TRUE(tworz_odsetki());
  db::WorkArea& d = interest_doc();
  ASSERT_FALSE(d.eof());
  // 8 days on 1000.00 and 10 days on 600.00 at 10 %.
  EXPECT_EQ(d.get("wartosc").num(), dec("3.83"));
  EXPECT_EQ(d.get("do_zaplaty").num(), dec("3.83"));
  EXPECT_EQ(rt::TRIM(d.get("uwagi").text()), "Dok. odsetek dla 18 dni");
  EXPECT_EQ(ustaldni(d.get("uwagi").text()), 18);
  EXPECT_EQ(d.get("dokument_r").text(), "Fv ");
  EXPECT_EQ(rt::TRIM(d.get("nr_dow_r").text()), "F/1");
  EXPECT_EQ(d.get("data_dok").date(), day(20));
  EXPECT_EQ(d.get("data_plat").date(), day(3, 4));
  auto parts = suite::czytaj_czastki(d.get("opis").text());
  ASSERT_TRUE(parts);
  ASSERT_EQ(parts->at(0).czastki.size(), 2u);
  EXPECT_EQ(parts->at(0).czastki[0].kwota, dec("400.00"));
  EXPECT_EQ(parts->at(0).czastki[1].data, day(21));
  const auto lines = suite::opis_dok_odsetek();
  EXPECT_EQ(lines.size(), 6u);
  open("DOKUMENT").set_order(1);
  db::WorkArea& t = open("DOKUMENT");
  ASSERT_TRUE(t.seek(rt::Value(std::string("01 01Oo "))));
  EXPECT_EQ(t.get("nr_dow_os").num(), rt::Decimal(7));
  // A damaged memo shows the header alone.
  db::WorkArea& again = interest_doc();
  ASSERT_TRUE(again.lock_record(again.recno()));
  again.put("opis", rt::Value(std::string("^^^xx|")));
  again.unlock();
  interest_doc();
  EXPECT_EQ(suite::opis_dok_odsetek().size(), 3u);
}

// Another program pays 200.00 of F/1 and is killed, unfinished, while the user reads the
// document computed with that payment: the payment is taken back, so nothing is stored and the
// user is told to compute it again; computed again, the document is that of the rows as they
// stand.
TEST_F(OdsetkiTest, ADocumentComputedFromAPaymentTakenBackSinceIsNotStored) {
  int pid_pipe[2];
  ASSERT_EQ(::pipe(pid_pipe), 0);
  testing_support::Workstation platnik({[&] {
    // Left open: the program is killed in the middle of it.
    new db::Unit(db::PRZEDS_PATH());
    payment("Fv ", "F/1", "200.00", day(5), "1");
    const pid_t self = ::getpid();
    return ::write(pid_pipe[1], &self, sizeof self) == sizeof self;
  }});
  ASSERT_TRUE(platnik.step());
  pid_t pid = 0;
  ASSERT_EQ(::read(pid_pipe[0], &pid, sizeof pid), static_cast<ssize_t>(sizeof pid));
  ::close(pid_pipe[0]);
  ::close(pid_pipe[1]);
  const uint32_t wplata = open("PLATNOSC").lastrec();
  rt::PrivateFrame f;
  f.declare("_oper_kier", "s");
  at(e_);
  screen_->while_shown(rt::cp852_to_utf8(rt::_P("Czy zapisac` dokument odsetkowy ?")),
                       [&] { EXPECT_EQ(testing_support::kill_child(pid), 100 + SIGKILL); });
  // Amount and date as offered, the first table, past the summary, Yes to saving, the refusal.
  keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ESC, term::K_ENTER, term::K_ENTER});
  EXPECT_FALSE(tworz_odsetki());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Dane dokumentu zmienil`y sie` od wyliczenia odsetek -"));
  EXPECT_TRUE(shown("dokument odsetkowy nie zostal` zapisany. Wylicz go ponownie."));
  {
    db::WorkArea& d = open("DELMOTA");
    d.set_order(1);
    EXPECT_FALSE(d.seek(rt::Value(klucz_delm1("s", "Oo ", "7"))));
  }
  db::WorkArea& t = open("DOKUMENT");
  t.set_order(1);
  ASSERT_TRUE(t.seek(rt::Value(std::string("01 01Oo "))));
  EXPECT_EQ(t.get("nr_dow_os").num(), rt::Decimal(6));
  db::WorkArea& p = open("PLATNOSC");
  p.go_to(wplata);
  EXPECT_TRUE(p.deleted());  // the dead program's payment is taken back

  // Computed again: 8 days on 1000.00 and 10 days on 600.00 at 10 %, as without it.
  at(e_);
  keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ESC, term::K_ENTER});
  ASSERT_TRUE(tworz_odsetki());
  db::WorkArea& d = interest_doc();
  ASSERT_FALSE(d.eof());
  EXPECT_EQ(d.get("wartosc").num(), dec("3.83"));
}

// The disk refuses the interest document once saving is answered (a file-size limit set then,
// in a child): the disk's refusal is told, the dialog ends without an exception, and the
// register and the type's number are as before.
TEST_F(OdsetkiTest, ADocumentTheDiskRefusesIsToldAndNothingIsStored) {
  rt::PrivateFrame f;
  f.declare("_oper_kier", "s");
  at(e_);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    screen_->while_shown(rt::cp852_to_utf8(rt::_P("Czy zapisac` dokument odsetkowy ?")), [this] {
      rlimit limit{100, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &limit);
      keys({term::K_ENTER});
    });
    screen_->while_shown(rt::cp852_to_utf8(rt::_P("Nie zapisano dokumentu odsetkowego")),
                         [this] { keys({term::K_ENTER}); });
    // Amount and date as offered, the first table, past the summary; then the hooks.
    keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ESC});
    int code = 0;
    try {
      if (tworz_odsetki()) code |= 1;
    } catch (const std::exception&) {
      code |= 2;  // the failure left the dialog
    }
    if (!screen_->ever_shown("Brak miejsca na dysku dla pliku")) code |= 4;
    if (screen_->keys_left() != 0) code |= 8;
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  db::close_all_areas();
  db::settle_orphans(data_->firm_dir());
  db::WorkArea& d = open("DELMOTA");
  d.set_order(1);
  EXPECT_FALSE(d.seek(rt::Value(klucz_delm1("s", "Oo ", "7"))));
  db::WorkArea& t = open("DOKUMENT");
  t.set_order(1);
  ASSERT_TRUE(t.seek(rt::Value(std::string("01 01Oo "))));
  EXPECT_EQ(t.get("nr_dow_os").num(), rt::Decimal(6));
}

// The interest document, its memo, the type's number and, with the ledger on, its posting are
// one unit: killed after any of its writes, the next process finds the register, the types and
// the journal as before, so no document stands without its posting.
TEST_F(OdsetkiTest, KilledAfterAnyWriteLeavesNoPartOfTheInterestDocument) {
  struct Przypadek {
    bool fk;
    std::vector<std::string> tabele;
    int zapisy;  // the entry appended whole, the type's number, the memo of the parts; the row
                 // of the journal
  };
  for (const Przypadek& c : {Przypadek{false, {"DELMOTA", "DOKUMENT"}, 3},
                             Przypadek{true, {"DELMOTA", "DOKUMENT", "FK_DZIEN"}, 4}}) {
    SCOPED_TRACE(c.fk ? "FK" : "bez FK");
    TearDown();
    SetUp();
    rt::set_var("p_fk", c.fk);
    rt::set_var("dm_fk", 1);
    rt::set_var("dm_dodfk", false);
    const int completed_at = testing_support::kill_after_each_write(*data_, c.tabele, [&] {
      open_set();
      rt::PrivateFrame f;
      f.declare("_oper_kier", "s");
      at(e_);
      keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ESC, term::K_ENTER});
      return tworz_odsetki();
    });
    EXPECT_EQ(completed_at, c.zapisy + 1);
    EXPECT_EQ(interest_doc().get("wartosc").num(), dec("3.83"));
    EXPECT_TRUE(suite::czytaj_czastki(interest_doc().get("opis").text()));
    EXPECT_EQ(suite::ZAKSIEGOWANE_FK("     1", "Oo ", "7").pln, dec(c.fk ? "3.83" : "0.00"));
  }
}

// With the ledger asked about (dm_fk 2), the register's F7 stands at the ledger question while
// another workstation saves an interest document of another entry: the question comes before
// the type's numbering row is held, so the other document is saved (the next number) and this
// one takes the number after it.
TEST_F(OdsetkiTest, AnotherInterestDocumentIsSavedWhileTheLedgerQuestionStands) {
  entry("Fv ", "F/2", "500.00", day(14, 2), "2");
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 2);
  rt::set_var("dm_dodfk", false);
  testing_support::Workstation inny({[] {
    testing_support::install_default_answers();
    if (!db::_OPEN_SET("DOKUMENT | DELMOTA | WALUTY | PLATNOSC | ODSETKI | KSIEGA | KONTRAHE",
                       "SSSSSSS"))
      return false;
    suite::WynikOdsetek w;
    w.odsetki = dec("1.25");
    w.ile_dni = 9;
    return suite::zapisz_dok_odsetek("s", "Fv ", "F/2", "     1", day(20), w, {},
                                     suite::PlanFkOdsetek{});
  }});
  bool zapisal = false;
  screen_->while_shown(rt::cp852_to_utf8(rt::_P("Czy przesl`ac` dokument odsetkowy do FK ?")),
                       [&] { zapisal = inny.step(); });
  rt::PrivateFrame f;
  f.declare("_oper_kier", "s");
  at(e_);
  // Amount and date as offered, the first table, past the summary, Yes to saving, Yes to FK.
  keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ESC, term::K_ENTER, term::K_ENTER});
  ASSERT_TRUE(tworz_odsetki());
  EXPECT_TRUE(zapisal);
  db::WorkArea& d = open("DELMOTA");
  d.set_order(1);
  ASSERT_TRUE(d.seek(rt::Value(klucz_delm1("s", "Oo ", "7"))));
  EXPECT_EQ(rt::TRIM(d.get("nr_dow_r").text()), "F/2");
  EXPECT_EQ(d.get("wartosc").num(), dec("1.25"));
  ASSERT_TRUE(d.seek(rt::Value(klucz_delm1("s", "Oo ", "8"))));
  EXPECT_EQ(rt::TRIM(d.get("nr_dow_r").text()), "F/1");
  EXPECT_EQ(d.get("wartosc").num(), dec("3.83"));
  EXPECT_EQ(suite::ZAKSIEGOWANE_FK("     1", "Oo ", "8").pln, dec("3.83"));
  db::WorkArea& t = open("DOKUMENT");
  t.set_order(1);
  ASSERT_TRUE(t.seek(rt::Value(std::string("01 01Oo "))));
  EXPECT_EQ(t.get("nr_dow_os").num(), rt::Decimal(8));
}

// The dialog's interest documents of one entry add up to one computation too: the second
// for the same day finds its days charged and names the first; a later one charges only the
// days after it (21-31.03 on the 600.00 left at 10 %: 1.81).
TEST_F(OdsetkiTest, ASecondDocumentChargesOnlyTheDaysAfterTheFirst) {
  rt::PrivateFrame f;
  f.declare("_oper_kier", "s");
  at(e_);
  keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ESC, term::K_ENTER});
  ASSERT_TRUE(tworz_odsetki());
  EXPECT_EQ(interest_doc().get("wartosc").num(), dec("3.83"));
  at(e_);
  keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ESC});
  EXPECT_FALSE(tworz_odsetki());
  EXPECT_TRUE(shown("Oo 7 za okres 03.03.2026 - 20.03.2026"));
  rt::set_clock([] { return day(31); });
  at(e_);
  keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ESC, term::K_ENTER});
  ASSERT_TRUE(tworz_odsetki());
  db::WorkArea& d = open("DELMOTA");
  d.set_order(1);
  ASSERT_TRUE(d.seek(rt::Value(klucz_delm1("s", "Oo ", "8"))));
  EXPECT_EQ(d.get("wartosc").num(), dec("1.81"));
  EXPECT_EQ(rt::TRIM(d.get("uwagi").text()), "Dok. odsetek dla 11 dni");
}

// A dialog's document on the day of a payment, computed without payments on all that was
// owed (1 000.00 for 3-10.03 at 10 %: 2.19), charged those days whole: a later document
// counting payments charges only 600.00 for 11-31.03 (3.45), never 3-10.03 again.
TEST_F(OdsetkiTest, ADialogsDocumentOnAPaymentDayIsNotTakenForThePayments) {
  rt::PrivateFrame f;
  f.declare("_oper_kier", "s");
  rt::set_var("dm_ods_dat", 2);
  rt::set_clock([] { return day(10); });
  at(e_);
  keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ESC, term::K_ENTER});
  ASSERT_TRUE(tworz_odsetki());
  EXPECT_EQ(interest_doc().get("wartosc").num(), dec("2.19"));
  rt::set_var("dm_ods_dat", 1);
  rt::set_clock([] { return day(31); });
  at(e_);
  keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ESC, term::K_ENTER});
  ASSERT_TRUE(tworz_odsetki());
  db::WorkArea& d = open("DELMOTA");
  d.set_order(1);
  ASSERT_TRUE(d.seek(rt::Value(klucz_delm1("s", "Oo ", "8"))));
  EXPECT_EQ(d.get("wartosc").num(), dec("3.45"));
}

TEST_F(OdsetkiTest, ANumberTakenByHandIsPassedOver) {
  const uint32_t own = entry("Oo ", "7", "1.00", day(1), "7");
  rt::PrivateFrame f;
  f.declare("_oper_kier", "s");
  at(e_);
  keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ESC, term::K_ENTER});
  ASSERT_TRUE(tworz_odsetki());
  EXPECT_EQ(at(own).get("wartosc").num(), dec("1.00"));
  db::WorkArea& d = open("DELMOTA");
  d.set_order(1);
  ASSERT_TRUE(d.seek(rt::Value(klucz_delm1("s", "Oo ", "8"))));
  EXPECT_EQ(d.get("wartosc").num(), dec("3.83"));
}

TEST_F(OdsetkiTest, TheNumberFollowsTheTypesTemplate) {
  db::WorkArea& t = open("DOKUMENT");
  t.set_order(1);
  ASSERT_TRUE(t.seek(rt::Value(std::string("01 01Oo "))));
  ASSERT_TRUE(t.lock_record(t.recno()));
  t.put("szablon", rt::Value(std::string("{S}/{N}/{RRRR}")));
  t.unlock();
  rt::PrivateFrame f;
  f.declare("_oper_kier", "s");
  at(e_);
  keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ESC, term::K_ENTER});
  ASSERT_TRUE(tworz_odsetki());
  db::WorkArea& d = open("DELMOTA");
  d.set_order(1);
  ASSERT_TRUE(d.seek(rt::Value(klucz_delm1("s", "Oo ", "Oo/7/2026"))));
  EXPECT_EQ(d.get("wartosc").num(), dec("3.83"));
  ASSERT_TRUE(t.seek(rt::Value(std::string("01 01Oo "))));
  EXPECT_EQ(t.get("nr_dow_os").num(), rt::Decimal(7));
}

TEST_F(OdsetkiTest, WithoutPaymentsTheWholeAmountRunsAndZeroWritesNothing) {
  rt::set_var("dm_ods_dat", 2);
  rt::PrivateFrame f;
  f.declare("_oper_kier", "s");
  at(e_);
  keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ESC, term::K_ENTER});
  ASSERT_TRUE(tworz_odsetki());
  EXPECT_EQ(interest_doc().get("wartosc").num(), dec("4.93"));
  // Esc in the dialog: nothing.
  at(e_);
  keys({term::K_ESC});
  EXPECT_FALSE(tworz_odsetki());
  // An amount that earns nothing by the interest date writes nothing.
  f.declare("_kwota", dec("0.01"));
  f.declare("_d_zapl", day(3));
  f.declare("_kier_", "Nal");
  f.declare("_nr_kont", "     1");
  f.declare("_nr_dowodu", rt::PADR("F/1", 50));
  f.declare("_dokument", "Fv ");
  keys({term::K_ENTER, term::K_ESC});
  EXPECT_FALSE(suite::ODSETKI(day(1), {}));
  EXPECT_TRUE(shown("Wartos`c` naliczonych odsetek wynosi 0 !"));
}

}  // namespace

namespace {

using namespace settest;
using namespace settlement;

class OknoOdsetekTest : public OdsetkiTest {
 protected:
  // The register's F7 on the entry: amount and date as offered, the first table, the parts
  // window closed, Yes to saving.
  bool dialog(uint32_t wpis) {
    rt::PrivateFrame f;
    f.declare("_oper_kier", "s");
    at(wpis);
    keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ESC, term::K_ENTER});
    const bool ok = tworz_odsetki();
    EXPECT_EQ(screen_->keys_left(), 0u);
    return ok;
  }
  // The interest documents' journal rows, as "symbol number PLN-value currency".
  std::vector<std::string> dziennik() {
    std::vector<std::string> out;
    db::WorkArea& fk = open("FK_DZIEN");
    for (uint32_t r = 1; r <= fk.lastrec(); ++r) {
      fk.go_to(r);
      if (fk.eof() || fk.get("dokument").text() != "Oo ") continue;
      out.push_back(fk.get("dokument").text() + rt::TRIM(fk.get("nr_dowodu").text()) + " " +
                    fk.get("wart_pln").num().to_string() + " " + fk.get("waluta").text() + " " +
                    fk.get("rodzaj").text());
    }
    return out;
  }
};

// Due Sunday 1 March, so on Monday 2 March; 400.00 paid that Monday is paid on time: 600.00
// was not, and the window says so (600.00 for 3-20.03 at 10 %: 2.96), not the 1 000.00 the
// entry owed on the 1st.
TEST_F(OknoOdsetekTest, TheBaseIsWhatWasUnpaidOnTheDayTheDueDateMovedTo) {
  const uint32_t e = entry("Fv ", "F/2", "1000.00", day(14, 2), "2");
  db::WorkArea& x = at(e);
  ASSERT_TRUE(x.lock_record(e));
  x.put("data_plat", rt::Value(day(1)));
  x.put("do_zaplaty", rt::Value(dec("600.00")));
  x.unlock();
  payment("Fv ", "F/2", "400.00", day(2), "2");
  ASSERT_TRUE(dialog(e));
  EXPECT_TRUE(shown("Kwota: 600.00 PLN   Okres: 03.03.2026 - 20.03.2026"));
  EXPECT_TRUE(shown("Dni: 18   Odsetki: 2.96 PLN"));
  EXPECT_FALSE(shown("Kwota: 1 000.00"));
  EXPECT_EQ(interest_doc().get("wartosc").num(), dec("2.96"));
}

// The period and the rows end where the days do. Paid off on 15.03: 1 000.00 for 3-10.03
// (2.19) and 600.00 for 11-15.03 (0.82), the period to 15.03, not to the interest date 20.03.
// Unpaid: the last row is 600.00 for 11-20.03 (1.64), dated the 20th, not the 21st.
TEST_F(OknoOdsetekTest, ThePeriodAndTheRowsEndOnTheLastDayCharged) {
  ASSERT_TRUE(dialog(e_));
  EXPECT_TRUE(shown("Kwota: 1 000.00 PLN   Okres: 03.03.2026 - 20.03.2026"));
  EXPECT_TRUE(shown("20.03.2026           0.00    10         1.64"));
  EXPECT_FALSE(shown("21.03.2026"));

  const uint32_t e = entry("Fv ", "F/3", "1000.00", day(14, 2), "3");
  db::WorkArea& x = at(e);
  ASSERT_TRUE(x.lock_record(e));
  x.put("data_plat", rt::Value(day(1)));
  x.put("do_zaplaty", rt::Value(dec("0.00")));
  x.unlock();
  payment("Fv ", "F/3", "400.00", day(10), "3");
  payment("Fv ", "F/3", "600.00", day(15), "3");
  ASSERT_TRUE(dialog(e));
  EXPECT_TRUE(shown("Kwota: 1 000.00 PLN   Okres: 03.03.2026 - 15.03.2026"));
  EXPECT_TRUE(shown("Dni: 13   Odsetki: 3.01 PLN"));
  EXPECT_FALSE(shown("Okres: 03.03.2026 - 20.03.2026   "));
}

// An interest document is a receivable of its own and reaches the journal as a note does:
// its PLN value, "r" for a document of the register. A euro invoice's interest (1 000.00 EUR
// for 3-20.03 at 10 %: 4.93 EUR) is shown in euro, said to be stored in PLN, and stored and
// posted at 4.0: 19.72.
TEST_F(OknoOdsetekTest, AnInterestDocumentIsPostedAndItsCurrencyShown) {
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 1);
  rt::set_var("dm_dodfk", false);
  rt::set_var("dm_na_delm", false);
  rt::set_var("dm_waldzis", false);
  open("FK_DZIEN");
  // The rate of Thursday, the last working day before the interest's last day.
  add("WALUTY", {{"waluta", "EUR"}, {"data_akt", day(19)}, {"kurs_sred", dec("4.0")}});
  ASSERT_TRUE(dialog(e_));
  EXPECT_EQ(dziennik(), (std::vector<std::string>{"Oo 7 3.83 PLN r"}));

  const uint32_t e = entry("Fv ", "F/4", "1000.00", day(14, 2), "4");
  db::WorkArea& x = at(e);
  ASSERT_TRUE(x.lock_record(e));
  x.put("data_plat", rt::Value(day(1)));
  x.put("waluta", rt::Value(std::string("EUR")));
  x.unlock();
  ASSERT_TRUE(dialog(e));
  EXPECT_TRUE(shown("Dni: 18   Odsetki: 4.93 EUR"));
  EXPECT_TRUE(shown("Dokument odsetkowy zostanie zapisany w PLN po przeliczeniu z EUR"));
  db::WorkArea& d = open("DELMOTA");
  d.set_order(1);
  ASSERT_TRUE(d.seek(rt::Value(klucz_delm1("s", "Oo ", "8"))));
  EXPECT_EQ(d.get("wartosc").num(), dec("19.72"));
  EXPECT_EQ(dziennik(), (std::vector<std::string>{"Oo 7 3.83 PLN r", "Oo 8 19.72 PLN r"}));
}

// An interest document of a currency type keeps the euro invoice's currency: with the ledger
// asked about (dm_fk 2) and the day's rate to choose (dm_waldzis), the question and the choice
// come before the document's change, and the day before the interest date chosen posts it at
// its rate: 4.93 EUR x 4.2000 = 20.71 (the 20th's 4.3000 would give 21.20).
TEST_F(OknoOdsetekTest, ACurrencyInterestDocumentTakesItsRateBeforeItsChange) {
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 2);
  rt::set_var("dm_dodfk", false);
  rt::set_var("dm_na_delm", false);
  rt::declare_public("dm_waldzis", true);
  rt::declare_public("dm_kurs", 1);
  open("FK_DZIEN");
  db::WorkArea& t = open("DOKUMENT");
  t.set_order(1);
  ASSERT_TRUE(t.seek(rt::Value(std::string("01 01Oo "))));
  ASSERT_TRUE(t.lock_record(t.recno()));
  t.put("dewizy", rt::Value(std::string("1")));
  t.unlock();
  for (const auto& [dzien, sredni] : {std::pair{19, "4.2000"}, std::pair{20, "4.3000"}})
    add("WALUTY", {{"waluta", "EUR"},
                   {"data_wal", day(dzien)},
                   {"data_akt", day(dzien)},
                   {"id_kurs", "E" + std::to_string(dzien)},
                   {"kurs_sred", dec(sredni)},
                   {"rodzaj", "T"}});
  const uint32_t e = entry("Fv ", "F/4", "1000.00", day(14, 2), "4");
  db::WorkArea& x = at(e);
  ASSERT_TRUE(x.lock_record(e));
  x.put("data_plat", rt::Value(day(1)));
  x.put("waluta", rt::Value(std::string("EUR")));
  x.unlock();
  std::vector<std::string> w_zmianie;
  for (const char* t : {"Czy przesl`ac` dokument odsetkowy do FK ?", "Kurs waluty EUR z dnia:"})
    screen_->while_shown(rt::cp852_to_utf8(rt::_P(t)), [&w_zmianie, t] {
      if (db::Unit::current() != nullptr) w_zmianie.push_back(t);
    });
  rt::PrivateFrame f;
  f.declare("_oper_kier", "s");
  at(e);
  // Amount and date as offered, the first table, past the summary, Yes to saving, Yes to FK,
  // the day before.
  keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ESC, term::K_ENTER, term::K_ENTER,
        term::K_RIGHT, term::K_ENTER});
  ASSERT_TRUE(tworz_odsetki());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Kurs waluty EUR z dnia:"));
  EXPECT_TRUE(w_zmianie.empty()) << w_zmianie.front();
  db::WorkArea& d = interest_doc();
  EXPECT_EQ(d.get("waluta").text(), "EUR");
  EXPECT_EQ(d.get("wartosc").num(), dec("4.93"));
  const suite::ZaksiegowaneFk z = suite::ZAKSIEGOWANE_FK("     1", "Oo ", "7");
  EXPECT_EQ(z.pln, dec("20.71"));
  EXPECT_EQ(z.wal, dec("4.93"));
}

}  // namespace

// Issuing a note on the virtual screen: the list of marked documents, Del, the dialog, the
// rate table, storing, printing, and what the register's marked state becomes.
#include "notes/tworz.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "notes/memo.h"
#include "notes/raport.h"
#include "notes/zapis.h"
#include "notes_fixture.h"
#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/print/device.h"
#include "platform/rt/codepage.h"
#include "platform/rt/expr.h"
#include "platform/rt/text.h"
#include "platform/suite/postings/postings.h"
#include "platform/suite/registry/procedures.h"
#include "platform/term/keys.h"
#include "settlement/settlement.h"
#include "tests/support/child.h"
#include "tests/support/holder.h"
#include "tests/support/kill_test.h"
#include "tests/support/workstation.h"

namespace {

using namespace notetest;
using term::K_ENTER;

class TworzTest : public NotesTest {
 protected:
  void SetUp() override {
    NotesTest::SetUp();
    settlement::register_procedures();
    rt::set_clock([] { return day(15, 3, 2022); });
    rt::declare_public("p_licz_wie", rt::Value(60));
    rt::declare_public("p_graf", rt::Value(true));
    rt::declare_public("dm_notods", rt::Value(3));
    rt::declare_public("dm_czastki", rt::Value(true));
    db::WorkArea& t = open("DOKUMENT");
    t.set_order(1);
    ASSERT_TRUE(t.seek(rt::Value(std::string("01 01No "))));
    ASSERT_TRUE(t.lock_record(t.recno()));
    t.put("szablon", rt::Value("NO/{N3}"));
    t.unlock();
    std::ofstream(db::PRZEDS_PATH() + "NOTA_ODS.TXT", std::ios::binary)
        << "NOTA #20#21 dla #41\r\n~~\r\nOdsetki razem: #65\r\n";
    suite::proc::ADD_PRZEL.provide([this](std::string, std::string, std::string, rt::Date,
                                          rt::Decimal kwota, std::string, std::string tytul,
                                          std::string, bool) {
      rejestr_.push_back(tytul);
      kwota_ = kwota;
      return true;
    });
    payment("Fv ", "F/2", "4000.00", day(20, 2, 2022), "2");
    db::select_area(open("DELMOTA").number());
    at(f1_);
  }
  void TearDown() override {
    rt::unregister_procedure("ADD_PRZEL");
    NotesTest::TearDown();
  }
  rt::Array noty_ = {element("Fv ", "F/1"), element("Fv ", "F/2"), element("Fv ", "F/3"),
                     element("Fv ", "F/9")};
  rt::Array wart_ = {dec("10000"), dec("10000"), dec("0.10"), dec("5")};
  rt::Array zapl_ = {rt::Array{}, rt::Array{}, rt::Array{}, rt::Array{}};
  std::string wal_ = "PLN";
  bool tryb_ = true;
  std::vector<std::string> rejestr_;
  rt::Decimal kwota_;
  print::CaptureScope capture_;
};

TEST_F(TworzTest, EmptyListShowsHowToMark) {
  rt::Array none, n2, n3;
  keys({K_ENTER});
  EXPECT_FALSE(notes::Tworz_noty("     1", "s", none, n2, n3, wal_, tryb_));
  EXPECT_FALSE(tryb_);
  EXPECT_TRUE(shown("Zaznaczanie wykonujemy klawiszem \"+\"."));
}

TEST_F(TworzTest, PlusGoesBackToMarkingAndEscKeepsTheList) {
  keys({'+'});
  EXPECT_FALSE(notes::Tworz_noty("     1", "s", noty_, wart_, zapl_, wal_, tryb_));
  EXPECT_TRUE(tryb_);
  EXPECT_EQ(noty_.size(), 4u);
  keys({term::K_DOWN, term::K_UP, term::K_UP, term::K_ESC});  // Up from the first: the last
  EXPECT_FALSE(notes::Tworz_noty("     1", "s", noty_, wart_, zapl_, wal_, tryb_));
  EXPECT_FALSE(tryb_);
  EXPECT_EQ(noty_.size(), 4u);
  EXPECT_TRUE(shown("Wystawianie noty odsetkowej"));
  EXPECT_TRUE(shown("+ -Dodaj,Enter-Wystawienie noty,Del/F8-Kasuj,Esc/Ctrl_W-Powro`t"));
}

TEST_F(TworzTest, EveryLeaveKeyLeavesTheListKeepingIt) {
  for (int key : {term::K_ESC, term::K_CTRL_W, term::K_CTRL_ENTER}) {
    tryb_ = true;
    keys({key});
    EXPECT_FALSE(notes::Tworz_noty("     1", "s", noty_, wart_, zapl_, wal_, tryb_)) << key;
    EXPECT_FALSE(tryb_) << key;
    EXPECT_EQ(noty_.size(), 4u) << key;
  }
}

TEST_F(TworzTest, DeletingTheLastElementClearsTheMarkedState) {
  rt::Array noty = {element("Fv ", "F/1")}, wart = {dec("1")}, zapl = {rt::Array{}};
  keys({term::K_DEL, 'T', K_ENTER});
  EXPECT_FALSE(notes::Tworz_noty("     1", "s", noty, wart, zapl, wal_, tryb_));
  EXPECT_TRUE(noty.empty() && wart.empty() && zapl.empty());
  EXPECT_EQ(wal_, "   ");
  EXPECT_FALSE(tryb_);
  EXPECT_TRUE(shown("Brak zaznaczonych dokumento`w !"));
}

// A note the disk refuses (a file-size limit just above the settlement table): the user reads
// why, the dialog stands again, and neither the note nor a mark on its documents is written.
TEST_F(TworzTest, ANoteTheDiskRefusesIsToldAndNothingIsStored) {
  std::string delmota;
  for (const auto& e : std::filesystem::directory_iterator(db::PRZEDS_PATH()))
    if (rt::UPPER(e.path().filename().string()) == "DELMOTA.DBF") delmota = e.path().string();
  ASSERT_FALSE(delmota.empty());
  const uint32_t przed = open("DELMOTA").lastrec();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlim_t room = std::filesystem::file_size(delmota) + 10;
    rlimit limit{room, room};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string niezapisana =
        rt::cp852_to_utf8(rt::_P("Nota odsetkowa nie zostal`a zapisana."));
    // As the note above is issued up to its storing; once the refusal stands, a key for it
    // and Esc out of the dialog and the list.
    keys({term::K_CTRL_PGDN, term::K_DEL, 'T', K_ENTER,  //
          K_ENTER, K_ENTER, K_ENTER, K_ENTER,            //
          K_ENTER, K_ENTER,                              //
          K_ENTER});
    screen_->while_shown(niezapisana, [this] {
      screen_->push_keys({K_ENTER, term::K_ESC, term::K_ESC});
    });
    int code = 0;
    try {
      notes::Tworz_noty("     1", "s", noty_, wart_, zapl_, wal_, tryb_);
    } catch (const std::exception&) {
      code |= 1;  // the failure left the dialog
    }
    if (!screen_->ever_shown(niezapisana)) code |= 2;
    if (!screen_->ever_shown("Brak miejsca na dysku dla pliku 01/")) code |= 4;
    if (screen_->keys_left() != 0) code |= 8;
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  db::WorkArea& d = open("DELMOTA");
  int zywe = 0;
  for (uint32_t r = 1; r <= d.lastrec(); ++r) {
    d.go_to(r);
    if (!d.deleted()) ++zywe;
  }
  EXPECT_EQ(zywe, static_cast<int>(przed));
  EXPECT_EQ(rt::TRIM(at(f1_).get("dok_noty").text()), "");
}

// Another program pays 5 000.00 of F/1 and dies, unfinished, while the user reads a message of
// the computation that counted that payment: the note is stored only as it stands once the
// payment is taken back, so the user is told to compute it again and nothing is written; the
// note computed again then charges F/1 in full.
TEST_F(TworzTest, ANoteComputedFromAPaymentTakenBackSinceIsNotStored) {
  int pid_pipe[2];
  ASSERT_EQ(::pipe(pid_pipe), 0);
  testing_support::Workstation platnik({[&] {
    // Left open: the program is killed in the middle of it.
    new db::Unit(db::PRZEDS_PATH());
    payment("Fv ", "F/1", "5000.00", day(10, 2, 2022), "1");
    const pid_t self = ::getpid();
    return ::write(pid_pipe[1], &self, sizeof self) == sizeof self;
  }});
  ASSERT_TRUE(platnik.step());
  pid_t pid = 0;
  ASSERT_EQ(::read(pid_pipe[0], &pid, sizeof pid), static_cast<ssize_t>(sizeof pid));
  ::close(pid_pipe[0]);
  ::close(pid_pipe[1]);
  const uint32_t przed = open("DELMOTA").lastrec();
  const uint32_t wplaty = open("PLATNOSC").lastrec();
  // The 0 message of F/3 comes after F/1 and F/2 are computed.
  screen_->while_shown(rt::cp852_to_utf8(rt::_P("odsetki w wysokos`ci : 0 zl` !")),
                       [&] { EXPECT_EQ(testing_support::kill_child(pid), 100 + SIGKILL); });
  // The refusal is read once the note's change is taken back.
  bool po_zmianie = false;
  screen_->while_shown(rt::cp852_to_utf8(rt::_P("Dane dokumento`w zmienil`y sie`")),
                       [&] { po_zmianie = db::Unit::current() == nullptr; });
  keys({term::K_CTRL_PGDN, term::K_DEL, 'T', K_ENTER,  //
        K_ENTER, K_ENTER, K_ENTER, K_ENTER,            //
        K_ENTER, K_ENTER,                              //
        K_ENTER,                                       // the 0 message of F/3
        K_ENTER,                                       // the refusal
        term::K_ESC, term::K_ESC});                    // the dialog stands; out of it and the list
  EXPECT_FALSE(notes::Tworz_noty("     1", "s", noty_, wart_, zapl_, wal_, tryb_));
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Dane dokumento`w zmienil`y sie` od wyliczenia noty -"));
  EXPECT_TRUE(po_zmianie);
  EXPECT_TRUE(shown("nota nie zostal`a zapisana. Wylicz ja` ponownie."));
  EXPECT_EQ(noty_.size(), 3u);  // the list stays for the note computed again
  db::WorkArea& d = open("DELMOTA");
  for (uint32_t r = przed + 1; r <= d.lastrec(); ++r) {
    d.go_to(r);
    EXPECT_TRUE(d.deleted()) << r;
  }
  EXPECT_EQ(rt::TRIM(at(f1_).get("dok_noty").text() + at(f2_).get("dok_noty").text()), "");
  db::WorkArea& p = open("PLATNOSC");
  p.go_to(wplaty);
  EXPECT_TRUE(p.deleted());  // the dead program's payment is taken back
  EXPECT_TRUE(rejestr_.empty());

  // Computed again: the note of the rows as they stand, F/1 unpaid.
  keys({K_ENTER,                             //
        K_ENTER, K_ENTER, K_ENTER, K_ENTER,  //
        K_ENTER, K_ENTER,                    //
        K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
  EXPECT_TRUE(notes::Tworz_noty("     1", "s", noty_, wart_, zapl_, wal_, tryb_));
  EXPECT_EQ(rt::TRIM(open("DELMOTA").get("nr_dowodu").text()), "NO/006");
  EXPECT_EQ(open("DELMOTA").get("wartosc").num(), dec("173.71"));
}

TEST_F(TworzTest, IssuesStoresPrintsAndStandsOnTheNewNote) {
  // Del on the document deleted meanwhile, Enter; the dialog: dates and form, the number;
  // the first rate table; the 0 message of F/3; the print dialog and the device.
  keys({term::K_CTRL_PGDN, term::K_DEL, 'T', K_ENTER,  //
        K_ENTER, K_ENTER, K_ENTER, K_ENTER,            //
        K_ENTER, K_ENTER,                              //
        K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
  EXPECT_TRUE(notes::Tworz_noty("     1", "s", noty_, wart_, zapl_, wal_, tryb_));
  EXPECT_TRUE(noty_.empty() && wart_.empty() && zapl_.empty());
  EXPECT_FALSE(tryb_);
  db::WorkArea& d = open("DELMOTA");
  EXPECT_EQ(d.get("dokument").text(), "No ");
  EXPECT_EQ(rt::TRIM(d.get("nr_dowodu").text()), "NO/006");
  EXPECT_EQ(d.get("wartosc").num(), dec("173.71"));
  EXPECT_EQ(d.get("data_dok").date(), day(15, 3, 2022));
  EXPECT_EQ(d.get("data_plat").date(), day(29, 3, 2022));
  EXPECT_EQ(rt::TRIM(d.get("uwagi").text()), "Na podst. 2 dok.");
  EXPECT_EQ(notes::daj_czastki().size(), 2u);  // printed with its parts: the section stays
  const std::string out = capture_.last();
  EXPECT_NE(out.find("NOTA \x1b"
                     "ENo \x1b"
                     "F\x1b"
                     "ENO/006"),
            std::string::npos);
  EXPECT_NE(out.find("Odsetki razem: \x1b"
                     "E                173.71"),
            std::string::npos);
  ASSERT_EQ(rejestr_.size(), 1u);
  EXPECT_EQ(kwota_, dec("173.71"));
  EXPECT_EQ(rt::TRIM(at(f1_).get("dok_noty").text() + at(f1_).get("nr_noty").text()), "No NO/006");
  EXPECT_EQ(rt::TRIM(at(f3_).get("dok_noty").text()), "");
  // The destination menu shows its own keys, not those of the list it was reached from.
  const std::string menu = rt::cp852_to_utf8(rt::_P("Podgla`d na ekranie"));
  int menus = 0;
  for (const auto& rows : screen_->at_key) {
    if (std::none_of(rows.begin(), rows.end(),
                     [&](const std::string& r) { return r.find(menu) != std::string::npos; }))
      continue;
    ++menus;
    EXPECT_NE(rows.back().find(rt::cp852_to_utf8(rt::_P("Enter-Wybo`r,Esc-Rezygnacja"))),
              std::string::npos)
        << rows.back();
  }
  EXPECT_EQ(menus, 1);
  // Esc at the choice of the rate table takes the second table: its help does not offer to
  // leave.
  const std::string tabela = rt::cp852_to_utf8(rt::_P("Wybierz tabele` wg. kto`rej"));
  int choices = 0;
  for (const auto& rows : screen_->at_key) {
    if (std::none_of(rows.begin(), rows.end(),
                     [&](const std::string& r) { return r.find(tabela) != std::string::npos; }))
      continue;
    ++choices;
    EXPECT_NE(rows.back().find("Enter-Wyb"), std::string::npos) << rows.back();
    EXPECT_EQ(rows.back().find("Rezygnacja"), std::string::npos) << rows.back();
  }
  EXPECT_EQ(choices, 1);
}

// With the ledger on, the note and its posting are one change: a program killed after any write
// of it (the note, the type's number, the marks of F/1 and F/2, the journal's row) leaves the
// register, the types and the journal as they were, so that no note stands without its posting; run
// whole, the journal holds the note's 173.71.
TEST_F(TworzTest, ANoteKilledAtAnyWriteLeavesNeitherItNorItsPosting) {
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 1);
  rt::set_var("dm_dodfk", false);
  const int whole_at =
      testing_support::kill_after_each_write(*data_, {"DELMOTA", "DOKUMENT", "FK_DZIEN"}, [&] {
        open_set();
        open("FK_DZIEN");
        db::select_area(open("DELMOTA").number());
        at(f1_);
        keys({term::K_CTRL_PGDN, term::K_DEL, 'T', K_ENTER,  //
              K_ENTER, K_ENTER, K_ENTER, K_ENTER,            //
              K_ENTER, K_ENTER,                              //
              K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
        return notes::Tworz_noty("     1", "s", noty_, wart_, zapl_, wal_, tryb_);
      });
  EXPECT_EQ(whole_at, 6);
  EXPECT_EQ(suite::ZAKSIEGOWANE_FK("     1", "No ", "NO/006").pln, dec("173.71"));
}

// A note of documents in euro, posted to the ledger with its question (dm_fk 2) and the choice
// of the day's rate (dm_waldzis): "Kurs waluty EUR z dnia:" is asked with no change open, so
// that another workstation issues a note of the same type (Do 6 for counterparty 2) while this
// one is still choosing. This note gives way to Do 7 and is posted at the rate chosen, that of
// the interest date: 173.71 EUR x 4.2807 = 743.60.
class WalutowaNotaTest : public TworzTest {
 protected:
  void SetUp() override {
    TworzTest::SetUp();
    rt::set_var("p_fk", true);
    rt::set_var("dm_fk", 2);
    rt::set_var("dm_dodfk", false);
    rt::declare_public("dm_waldzis", rt::Value(true));
    rt::declare_public("dm_kurs", rt::Value(1));
    for (uint32_t r : {f1_, f2_, f3_}) w_euro(r);
    // As the register hands them over, also again after a note issued cleared them.
    noty_ = {element("Fv ", "F/1"), element("Fv ", "F/2"), element("Fv ", "F/3"),
             element("Fv ", "F/9")};
    wart_ = {dec("10000"), dec("10000"), dec("0.10"), dec("5")};
    zapl_ = {rt::Array{}, rt::Array{}, rt::Array{}, rt::Array{}};
    wal_ = "EUR";
    tryb_ = true;
    w_zmianie_.clear();
  }
  void w_euro(uint32_t r) {
    db::WorkArea& d = at(r);
    ASSERT_TRUE(d.lock_record(r));
    d.put("waluta", rt::Value(std::string("EUR")));
    d.unlock();
  }
  void kurs(rt::Date dzien, const char* sredni) {
    add("WALUTY", {{"waluta", "EUR"},
                   {"data_wal", dzien},
                   {"data_akt", dzien},
                   {"bank", "NBP"},
                   {"id_kurs", "E" + rt::DTOS(dzien)},
                   {"kurs_sred", dec(sredni)},
                   {"rodzaj", "T"}});
  }
  // Keys up to the posting's questions: Del on the document deleted meanwhile, Enter; the
  // dialog's dates and form, the number; the first rate table; the 0 message of F/3.
  void do_pytan() {
    keys({term::K_CTRL_PGDN, term::K_DEL, 'T', K_ENTER,  //
          K_ENTER, K_ENTER, K_ENTER, K_ENTER,            //
          K_ENTER, K_ENTER});
  }
  // Each text, whenever it stands on the screen, is asked with no change open.
  void bez_zmiany(std::initializer_list<const char*> teksty) {
    for (const char* t : teksty)
      screen_->while_shown(rt::cp852_to_utf8(rt::_P(t)), [this, t] {
        if (db::Unit::current() != nullptr) w_zmianie_.push_back(t);
      });
  }
  // The journal's row of the note `nr` of counterparty 1: PLN value and euro value.
  std::pair<rt::Decimal, rt::Decimal> w_fk(const char* nr) {
    const suite::ZaksiegowaneFk z = suite::ZAKSIEGOWANE_FK("     1", "Do ", nr);
    return {z.pln, z.wal};
  }
  std::vector<std::string> w_zmianie_;
};

TEST_F(WalutowaNotaTest, TheRateIsChosenBeforeTheChangeWhileAnotherWorkstationIssuesANote) {
  kurs(day(14, 3, 2022), "4.2805");
  kurs(day(15, 3, 2022), "4.2807");
  const uint32_t f7 = entry("Fv ", "F/7", "1000.00", day(17, 1, 2022), "7", "s", "     2");
  w_euro(f7);
  testing_support::Workstation inny({[] {
    testing_support::install_default_answers();
    if (!db::_OPEN_SET("DOKUMENT | DELMOTA | WALUTY | PLATNOSC | ODSETKI | KSIEGA | KONTRAHE",
                       "SSSSSSS"))
      return false;
    notes::Nota n;
    n.nr_kont = "     2";
    n.oper_kier = "s";
    n.symbol = "Do";
    n.text_dowodu = "6";
    n.nr_dowodu = 6;
    n.zaproponowany = 6;
    n.waluta = "EUR";
    n.d_zapl = day(15, 3, 2022);
    n.data_plat = day(29, 3, 2022);
    n.wartosc = dec("10.00");
    n.ile_dok = 1;
    n.noty = {element("Fv ", "F/7")};
    n.odsetki = {dec("10.00")};
    return notes::zapisz_note(n).zapisana;
  }});
  bool wystawil = false;
  screen_->while_shown("Kurs waluty EUR z dnia:", [&] { wystawil = inny.step(); });
  bez_zmiany({"Czy przesl`ac` note` odsetkowa` do FK ?", "Kurs waluty EUR z dnia:"});
  do_pytan();
  // Yes to the ledger, the interest date's rate, the message of the number taken, the print
  // dialog and the device.
  keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
  EXPECT_TRUE(notes::Tworz_noty("     1", "s", noty_, wart_, zapl_, wal_, tryb_));
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(wystawil);
  EXPECT_TRUE(w_zmianie_.empty());
  EXPECT_TRUE(shown("Numer 6 zostal` zaje`ty na innym stanowisku."));
  db::WorkArea& d = open("DELMOTA");
  EXPECT_EQ(d.get("dokument").text(), "Do ");
  EXPECT_EQ(rt::TRIM(d.get("nr_dowodu").text()), "7");
  EXPECT_EQ(d.get("waluta").text(), "EUR");
  EXPECT_EQ(d.get("wartosc").num(), dec("173.71"));
  EXPECT_EQ(w_fk("7"), std::pair(dec("743.60"), dec("173.71")));
  EXPECT_EQ(rt::TRIM(at(f7).get("dok_noty").text() + at(f7).get("nr_noty").text()), "Do 6");
  db::WorkArea& t = open("DOKUMENT");
  t.set_order(1);
  ASSERT_TRUE(t.seek(rt::Value(std::string("01 01Do "))));
  EXPECT_EQ(t.get("nr_dow_os").num(), rt::Decimal(7));
}

// Each way the rate is asked for, before the note's change: the day before the interest date
// chosen (173.71 x 4.2805 = 743.57); without the choice, an old rate taken at its question
// (the 10th's for the 14th: 173.71 x 4.2000 = 729.58); no rate at all, told, the note stored
// unposted and that told once its change has ended. A journal another workstation holds whole
// refuses the posting: that too is told once the note's change has ended.
TEST_F(WalutowaNotaTest, EachQuestionOfTheRateIsAskedBeforeTheNotesChange) {
  struct Przypadek {
    const char* nazwa;
    bool waldzis;
    std::vector<std::pair<rt::Date, const char*>> kursy;
    std::vector<int> klawisze;  // after Yes to the ledger, up to the print dialog
    const char* pln;            // empty: not posted
    const char* tekst;
    bool dziennik_zajety = false;
  };
  for (const Przypadek& c : {
           Przypadek{"wybor dnia",
                     true,
                     {{day(14, 3, 2022), "4.2805"}, {day(15, 3, 2022), "4.2807"}},
                     {term::K_RIGHT, K_ENTER},
                     "743.57",
                     "Kurs waluty EUR z dnia:"},
           Przypadek{"stary kurs",
                     false,
                     {{day(10, 3, 2022), "4.2000"}},
                     {'T'},
                     "729.58",
                     "Czy przeliczyc` po tym kursie ?"},
           Przypadek{"brak kursu",
                     false,
                     {},
                     {K_ENTER, K_ENTER},
                     "",
                     "Brak kursu waluty EUR na dzien` 15.03.2022 !"},
           Przypadek{"dziennik zajety",
                     true,
                     {{day(14, 3, 2022), "4.2805"}, {day(15, 3, 2022), "4.2807"}},
                     {K_ENTER, K_ENTER, K_ENTER},
                     "",
                     "Zapis do dziennika ksie`gowan` FK jest chwilowo niemox`liwy !",
                     true},
       }) {
    SCOPED_TRACE(c.nazwa);
    TearDown();
    SetUp();
    rt::set_var("dm_waldzis", c.waldzis);
    for (const auto& [dzien, sredni] : c.kursy) kurs(dzien, sredni);
    bez_zmiany({c.tekst, "lecz ksie`gowania w FK nie zostal`y wykonane."});
    do_pytan();
    keys({K_ENTER});
    for (int k : c.klawisze) keys({k});
    keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
    std::optional<testing_support::Holder> inny;
    if (c.dziennik_zajety) {
      inny.emplace(testing_support::Holder::TablePath{data_->firm_dir() + "FK_DZIEN"},
                   testing_support::Holder::WholeTable{});
      ASSERT_TRUE(inny->held());
    }
    EXPECT_TRUE(notes::Tworz_noty("     1", "s", noty_, wart_, zapl_, wal_, tryb_));
    inny.reset();
    EXPECT_EQ(screen_->keys_left(), 0u);
    EXPECT_TRUE(shown(c.tekst));
    EXPECT_TRUE(w_zmianie_.empty()) << w_zmianie_.front();
    EXPECT_EQ(rt::TRIM(open("DELMOTA").get("nr_dowodu").text()), "6");
    EXPECT_EQ(open("DELMOTA").get("wartosc").num(), dec("173.71"));
    if (*c.pln) {
      EXPECT_EQ(w_fk("6"), std::pair(dec(c.pln), dec("173.71")));
    } else {
      EXPECT_TRUE(zerowe(suite::ZAKSIEGOWANE_FK("     1", "Do ", "6")));
      EXPECT_TRUE(shown("lecz ksie`gowania w FK nie zostal`y wykonane."));
    }
  }
}

// Left at the print dialog, the issued note still stands in the register of transfers and
// demands, with nothing printed on it.
TEST_F(TworzTest, ANoteLeftAtThePrintDialogIsRegisteredWithZeroTotals) {
  // As above up to the print dialog, then Esc at its first field.
  keys({term::K_CTRL_PGDN, term::K_DEL, 'T', K_ENTER,  //
        K_ENTER, K_ENTER, K_ENTER, K_ENTER,            //
        K_ENTER, K_ENTER,                              //
        K_ENTER, term::K_ESC});
  EXPECT_TRUE(notes::Tworz_noty("     1", "s", noty_, wart_, zapl_, wal_, tryb_));
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Data wydruku noty:"));
  EXPECT_EQ(rt::TRIM(open("DELMOTA").get("nr_dowodu").text()), "NO/006");
  EXPECT_TRUE(capture_.jobs().empty());
  ASSERT_EQ(rejestr_.size(), 1u);
  EXPECT_EQ(kwota_, dec("0.00"));
  EXPECT_NE(rejestr_[0].find("NO/006"), std::string::npos);
  EXPECT_NE(rejestr_[0].find("do 0" + rt::_P(" dok. Nie zapl`acono ") + "0.00"), std::string::npos);
}

// F/1 got a note on another workstation after it was marked: No to the question leaves it out
// of the stored note, its parts, its printout and its registration.
TEST_F(TworzTest, ADocumentNotedMeanwhileAndLeftOutIsNeitherPrintedNorRegistered) {
  {
    db::WorkArea& d = at(f1_);
    ASSERT_TRUE(d.lock_record(f1_));
    d.put("dok_noty", rt::Value("No "));
    d.put("nr_noty", rt::Value("NO/001"));
    d.unlock();
  }
  // The question comes before the note's change begins: nothing of it waits for the answer.
  bool przed_zmiana = false;
  screen_->while_shown(rt::cp852_to_utf8(rt::_P("Czy zaznaczyc` dokument ?")),
                       [&] { przed_zmiana = db::Unit::current() == nullptr; });
  // As above, with the question for F/1 answered No and the message naming it closed.
  keys({term::K_CTRL_PGDN, term::K_DEL, 'T', K_ENTER,  //
        K_ENTER, K_ENTER, K_ENTER, K_ENTER,            //
        K_ENTER, K_ENTER,                              //
        'N', K_ENTER,                                  //
        K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
  EXPECT_TRUE(notes::Tworz_noty("     1", "s", noty_, wart_, zapl_, wal_, tryb_));
  EXPECT_TRUE(shown("o numerze NO/001 !"));
  EXPECT_TRUE(przed_zmiana);
  db::WorkArea& d = open("DELMOTA");
  EXPECT_EQ(rt::TRIM(d.get("uwagi").text()), "Na podst. 1 dok.");
  const rt::Decimal wartosc = d.get("wartosc").num();
  const auto czastki = notes::daj_czastki();
  ASSERT_EQ(czastki.size(), 1u);
  EXPECT_EQ(rt::TRIM(czastki[0].numer), "F/2");
  ASSERT_EQ(rejestr_.size(), 1u);
  EXPECT_EQ(kwota_, wartosc);
  EXPECT_EQ(rt::TRIM(at(f1_).get("dok_noty").text() + at(f1_).get("nr_noty").text()), "No NO/001");
  EXPECT_EQ(rt::TRIM(at(f2_).get("dok_noty").text() + at(f2_).get("nr_noty").text()), "No NO/006");
}

TEST_F(TworzTest, ATemplateWithTheSymbolKeepsTheRunningNumber) {
  db::WorkArea& t = open("DOKUMENT");
  t.set_order(1);
  ASSERT_TRUE(t.seek(rt::Value(std::string("01 01No "))));
  const uint32_t typ = t.recno();
  ASSERT_TRUE(t.lock_record(typ));
  t.put("szablon", rt::Value("{S}/{N}/{RRRR}"));
  t.unlock();
  keys({term::K_CTRL_PGDN, term::K_DEL, 'T', K_ENTER,  //
        K_ENTER, K_ENTER, K_ENTER, K_ENTER,            //
        K_ENTER, K_ENTER,                              //
        K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
  EXPECT_TRUE(notes::Tworz_noty("     1", "s", noty_, wart_, zapl_, wal_, tryb_));
  EXPECT_EQ(rt::TRIM(open("DELMOTA").get("nr_dowodu").text()), "No/6/2022");
  // The next note is offered number 7, not one after the year.
  t.go_to(typ);
  EXPECT_EQ(t.get("nr_dow_os").num().to_string(), "6");
}

// A note numbered off the template (its symbol lost: "o/2/2026") is stored as typed and
// leaves the series where it was: the next note is still offered number 6, not 2027.
TEST_F(TworzTest, ANumberTypedOffTheTemplateLeavesTheSeries) {
  db::WorkArea& t = open("DOKUMENT");
  t.set_order(1);
  ASSERT_TRUE(t.seek(rt::Value(std::string("01 01No "))));
  const uint32_t typ = t.recno();
  ASSERT_TRUE(t.lock_record(typ));
  t.put("szablon", rt::Value("{S}/{N}/{RRRR}"));
  t.unlock();
  keys({term::K_CTRL_PGDN, term::K_DEL, 'T', K_ENTER,  //
        K_ENTER, K_ENTER, K_ENTER});
  screen_->push_text("o/2/2026");
  keys({K_ENTER,           //
        K_ENTER, K_ENTER,  //
        K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
  EXPECT_TRUE(notes::Tworz_noty("     1", "s", noty_, wart_, zapl_, wal_, tryb_));
  EXPECT_EQ(rt::TRIM(open("DELMOTA").get("nr_dowodu").text()), "o/2/2026");
  t.go_to(typ);
  EXPECT_EQ(t.get("nr_dow_os").num().to_string(), "5");
}

// The dialog's fields one column after their labels as shown; a due date before the interest
// date is refused at its field, and checked again after Esc, which puts back the dates the
// form was read with.
TEST_F(TworzTest, DialogChecksTheDueDateAtItsFieldAndAfterEsc) {
  auto date = [](const char* d) { return std::vector<int>(d, d + 8); };
  std::vector<int> k = {term::K_CTRL_PGDN, term::K_DEL, 'T', K_ENTER, K_ENTER};
  // The due date typed full before the interest date: refused there, typed again.
  for (int c : date("01032022")) k.push_back(c);
  k.insert(k.end(), {K_ENTER, term::K_HOME});
  for (int c : date("30032022")) k.push_back(c);
  for (int c : std::string("gotowka")) k.push_back(c);
  // PgUp reads the form again; the interest date moved past the due date and the form
  // confirmed from that field: refused after the form; Esc then puts back the dates this
  // read began with, still out of order: refused again, and the due date typed anew.
  k.insert(k.end(), {term::K_PGUP, term::K_RIGHT, term::K_RIGHT, '0', '4', term::K_CTRL_W, K_ENTER,
                     term::K_ESC, K_ENTER, K_ENTER});
  for (int c : date("30042022")) k.push_back(c);
  // The last field, the number, the rate table, the 0 of F/3, the print dialog and device.
  k.insert(k.end(),
           {K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
  for (int c : k) screen_->push_key(c);
  EXPECT_TRUE(notes::Tworz_noty("     1", "s", noty_, wart_, zapl_, wal_, tryb_));
  EXPECT_TRUE(shown("Data naliczania odsetek: 15.03.2022"));
  EXPECT_TRUE(shown("Data pl`atnos`ci noty: 29.03.2022"));
  EXPECT_TRUE(shown("Forma pl`atnos`ci: gotowka"));
  EXPECT_TRUE(shown("nix` data naliczania odsetek (15.03.2022) !"));
  EXPECT_TRUE(shown("nix` data naliczania odsetek (15.04.2022) !"));
  db::WorkArea& d = open("DELMOTA");
  EXPECT_EQ(d.get("dokument").text(), "No ");
  EXPECT_EQ(d.get("data_dok").date(), day(15, 4, 2022));
  EXPECT_EQ(d.get("data_plat").date(), day(30, 4, 2022));
  EXPECT_EQ(rt::TRIM(d.get("forma_plat").text()), "gotowka");
}

}  // namespace

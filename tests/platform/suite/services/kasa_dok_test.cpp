// Cash and bank documents: the number check, the balance check, the type choice from the
// catalogue lines, the locked numbering and save, and the cash document of a payment.
#include "platform/suite/cash/kasa_dok.h"

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/db/dblib.h"
#include "platform/rt/codepage.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "suite_fixture.h"
#include "tests/support/enterprise_fixture.h"
#include "tests/support/holder.h"
#include "tests/support/kill_test.h"
#include "tests/support/sleep_watch.h"
#include "tests/support/workstation.h"

namespace {

const rt::Date kDzien = rt::Date::from_ymd(2026, 3, 10);

class KasaDokTest : public SuiteScreenTest {
 protected:
  void SetUp() override {
    SuiteScreenTest::SetUp();
    kasa_ = add("KASA", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"typ", "k"},
                         {"numer_ks", "0001"},
                         {"skrot", "KASA PLN"},
                         {"dok_przyj", "KP "},
                         {"dok_wyd", "KW "},
                         {"waluta", "PLN"},
                         {"stan", dec("1000")}});
    bank_ = add("KASA", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"typ", "b"},
                         {"numer_ks", "0002"},
                         {"skrot", "BANK PLN"},
                         {"waluta", "PLN"},
                         {"stan", dec("50")},
                         {"dok_przyj", "BP "}});
    typ("KP ", "s", "0", 5, "{S}/{N}/{RRRR}");
    typ("KW ", "z", "0", 0, "");
    typ("BP ", "s", "0", 0, "BP-{N3}");
    typ("BW ", "z", "0", 0, "");
    typ("KPW", "s", "1", 0, "");
    typ("FV ", "s", "0", 0, "", "1");
    // KP/6/2026 is taken already, in the bank: numbers are unique across desks.
    add("KASA_OBR", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"typ", "b"},
                     {"numer_ks", "0002"},
                     {"dokument", "KP "},
                     {"nr_dowodu", "KP/6/2026"},
                     {"numer", "     6"},
                     {"data_ksg", rt::Date::from_ymd(2026, 1, 5)},
                     {"kwota", dec("10")}});
    rt::declare_public("_dokument", "KP ");
  }
  void typ(const char* sym, const char* kier, const char* dew, int nr, const char* szablon,
           const char* delmota = "3") {
    add("DOKUMENT", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"dokument", sym},
                     {"nazwa_dok", "Typ"},
                     {"oper_kier", kier},
                     {"delmota", delmota},
                     {"dewizy", dew},
                     {"nr_dow_os", nr},
                     {"szablon", szablon}});
  }
  db::WorkArea& kasa() { return open("KASA"); }
  db::WorkArea& obr() { return open("KASA_OBR"); }
  rt::Decimal stan(uint32_t rec) {
    kasa().go_to(rec);
    return kasa().get("stan").num();
  }
  int64_t nr_dow_os(const char* sym) {
    auto& d = open("DOKUMENT");
    d.set_order(1);
    d.seek(rt::Value(std::string("01 01") + sym));
    return d.get("nr_dow_os").num().to_int64();
  }
  suite::NowyDokKasowy dok(const char* sym, int64_t numer, const char* kwota) {
    suite::NowyDokKasowy d;
    d.kasa_rec = kasa_;
    d.dokument = sym;
    d.numer = numer;
    d.data_ksg = kDzien;
    d.kontrahent = "     1";
    d.kwota = dec(kwota);
    d.tresc = "Wplata";
    return d;
  }

  uint32_t kasa_ = 0, bank_ = 0;
};

TEST_F(KasaDokTest, NumberIsUniquePerYearAcrossDesks) {
  EXPECT_TRUE(suite::SPR_KASA("KP ", "KP/7/2026", kDzien));
  EXPECT_TRUE(suite::SPR_KASA("KP ", "KP/6/2026", rt::Date::from_ymd(2027, 1, 2)));
  EXPECT_TRUE(suite::SPR_KASA("KW ", "KP/6/2026", kDzien));
  keys({term::K_ENTER});
  EXPECT_FALSE(suite::SPR_KASA("KP ", "KP/6/2026", kDzien));
  EXPECT_TRUE(shown("KP/6/2026"));
  keys({term::K_ENTER});
  EXPECT_FALSE(suite::SPR_KASA("KP ", "   ", kDzien));
}

TEST_F(KasaDokTest, OnlyACashPayoutBeyondTheBalanceIsRefused) {
  kasa().go_to(kasa_);
  EXPECT_TRUE(suite::K_SPR_STAN(true, dec("1000"), "KW "));
  EXPECT_TRUE(suite::K_SPR_STAN(true, dec("5000"), "KP "));
  keys({term::K_ENTER});
  EXPECT_FALSE(suite::K_SPR_STAN(true, dec("1000.01"), "KW "));
  EXPECT_TRUE(shown("1 000.00"));
  // An edit counts by its change against the document's present amount.
  obr().go_to(1);
  EXPECT_TRUE(suite::K_SPR_STAN(false, dec("1010"), "KW "));
  // A bank's overdraft is the bank's matter.
  kasa().go_to(bank_);
  EXPECT_TRUE(suite::K_SPR_STAN(true, dec("5000"), "BW "));
}

// A desk of December worked by hand: opened at 10 000.00; KP 2 731.02 on 01.12, KW 12 000.00
// on 05.12, KP 13 191.02 on 10.12. Day balances: 12 731.02 (01.12 to 04.12), 731.02 (05.12
// to 09.12), 13 922.04 from 10.12, which is the stored balance.
class DayBalanceTest : public KasaDokTest {
 protected:
  void SetUp() override {
    KasaDokTest::SetUp();
    desk_ = add("KASA", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"typ", "k"},
                         {"numer_ks", "0003"},
                         {"skrot", "KASA GL."},
                         {"waluta", "PLN"},
                         {"otwarcie", dec("10000")},
                         {"stan", dec("13922.04")},
                         {"dok_wyd", "KW "}});
    kp1_ = document("KP ", "KP/1", 1, "2731.02");
    kw_ = document("KW ", "KW/1", 5, "12000.00");
    kp2_ = document("KP ", "KP/2", 10, "13191.02");
    kasa().go_to(desk_);
  }
  uint32_t document(const char* sym, const char* nr, int day, const char* kwota,
                    const char* typ = "k", const char* numer_ks = "0003") {
    return add("KASA_OBR", {{"przeds", "01 "},
                            {"zaklad", "01"},
                            {"typ", typ},
                            {"numer_ks", numer_ks},
                            {"dokument", sym},
                            {"nr_dowodu", nr},
                            {"data_ksg", grudnia(day)},
                            {"kwota", dec(kwota)}});
  }
  static rt::Date grudnia(int d) { return rt::Date::from_ymd(2026, 12, d); }
  uint32_t desk_ = 0, kp1_ = 0, kw_ = 0, kp2_ = 0;
};

TEST_F(DayBalanceTest, BackDatedPayoutWeighsEveryLaterDay) {
  struct Case {
    int day;
    const char* kwota;
    const char* lowest;  // empty: accepted
  };
  const Case cases[] = {
      {2, "13000.00", "731.02"},  // the stored 13 922.04 would take it; 05.12 would not
      {2, "731.02", ""},          // 05.12 left at 0.00
      {2, "731.03", "731.02"},
      {6, "731.03", "731.02"},
      {11, "13922.04", ""},  // after every document: the stored balance
      {11, "13922.05", "13 922.04"},
      {14, "20000.00", "13 922.04"},
  };
  for (const Case& c : cases) {
    const bool accepted = std::string(c.lowest).empty();
    if (!accepted) keys({term::K_ENTER});
    EXPECT_EQ(suite::K_SPR_STAN(true, dec(c.kwota), "KW ", true, grudnia(c.day)), accepted)
        << c.day << " " << c.kwota;
    if (accepted) continue;
    EXPECT_TRUE(shown(rt::_P("Brak s`rodko`w w kasie na wypl`ate` !")));
    EXPECT_TRUE(
        shown(rt::_P("Najnix`szy stan kasy od dnia ") + rt::DTOC(grudnia(c.day)) + ": " + c.lowest))
        << c.day << " " << c.kwota;
  }
  // A receipt never lowers a day; a bank keeps to its own overdraft.
  EXPECT_TRUE(suite::K_SPR_STAN(true, dec("50000"), "KP ", true, grudnia(2)));
  kasa().go_to(bank_);
  EXPECT_TRUE(suite::K_SPR_STAN(true, dec("13000"), "BW ", true, grudnia(2)));
}

TEST_F(DayBalanceTest, EditTakesTheOldDayOutAndPutsTheNewOneIn) {
  struct Case {
    uint32_t* row;
    const char* symbol;
    int day;
    const char* kwota;
    bool accepted;
  };
  const Case cases[] = {
      {&kp1_, "KP ", 6, "2731.02", false},  // 01.12-05.12 lose 2 731.02: 05.12 at -2 000.00
      {&kp1_, "KP ", 1, "2000.00", true},   // 05.12 left at 0.00
      {&kp1_, "KP ", 1, "1999.99", false},
      {&kw_, "KW ", 11, "12000.00", true},  // a payout moved later lowers no day
      {&kw_, "KW ", 5, "12731.02", true},
      {&kw_, "KW ", 4, "12731.03", false},  // 04.12 goes to -0.01
  };
  for (const Case& c : cases) {
    obr().go_to(*c.row);
    if (!c.accepted) keys({term::K_ENTER});
    EXPECT_EQ(suite::K_SPR_STAN(false, dec(c.kwota), c.symbol, true, grudnia(c.day)), c.accepted)
        << c.symbol << c.day << " " << c.kwota;
  }
  EXPECT_TRUE(shown(rt::_P("Najnix`szy stan kasy od dnia 04.12.2026: 731.02")));
}

// The save of a new document goes through the same check: nothing is written, and the
// refusal is handed back to be told once the desk's locks are gone.
TEST_F(DayBalanceTest, RefusedBackDatedPayoutWritesNothing) {
  auto d = dok("KW ", 1, "13000");
  d.kasa_rec = desk_;
  d.data_ksg = grudnia(2);
  const suite::ZapisanyDok z = suite::zapisz_nowy_dok(d);
  EXPECT_EQ(z.wynik, suite::WynikDok::brak_srodkow);
  EXPECT_EQ(z.odmowa,
            (std::vector<std::string>{"Brak s`rodko`w w kasie na wypl`ate` !",
                                      "Najnix`szy stan kasy od dnia 02.12.2026: 731.02"}));
  EXPECT_EQ(obr().lastrec(), kp2_);
  EXPECT_EQ(stan(desk_), dec("13922.04"));
}

// A payment's payout refused by the desk's day balance: a refusal (the payment is refused
// with it), told with what became of the caller's change, and standing while the desk's
// documents are free, so no other workstation's save waits on the user.
TEST_F(DayBalanceTest, PaymentsRefusedPayoutIsToldWithTheDocumentsFree) {
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* screen = testing_support::open_recording_screen(scope);
  const std::string refusal = rt::cp852_to_utf8(rt::_P("Brak s`rodko`w w kasie na wypl`ate` !"));
  bool free = false;
  screen->while_shown(refusal, [&] {
    testing_support::Holder other(
        testing_support::Holder::TablePath{data_->firm_dir() + "KASA_OBR"},
        testing_support::Holder::WholeTable{});
    free = other.held();
  });
  screen->push_keys({term::K_DOWN, term::K_ENTER, term::K_ENTER});  // KASA GL., the message
  suite::InkasujArgs a;
  a.rodzaj = "k";
  a.waluta = "PLN";
  a.kier = "z";
  a.data = grudnia(2);
  a.kontrahent = "     1";
  a.kwota = dec("13000");
  a.dokument = "FZ ";
  a.nr_dowodu = "1/2026";
  a.skutek_odmowy = "Zapl`ata nie zostal`a zapisana.";
  uint32_t made = 0;
  EXPECT_EQ(suite::inkasuj(a, &made), suite::Inkaso::odmowa);
  EXPECT_EQ(screen->keys_left(), 0u);
  EXPECT_TRUE(screen->ever_shown(refusal));
  EXPECT_TRUE(screen->ever_shown(
      rt::cp852_to_utf8(rt::_P("Najnix`szy stan kasy od dnia 02.12.2026: 731.02"))));
  EXPECT_TRUE(
      screen->ever_shown(rt::cp852_to_utf8(rt::_P("Dokument kasowy nie zostal` utworzony."))));
  EXPECT_TRUE(screen->ever_shown(rt::cp852_to_utf8(rt::_P("Zapl`ata nie zostal`a zapisana."))));
  EXPECT_TRUE(free);
  EXPECT_EQ(made, 0u);
  EXPECT_EQ(obr().lastrec(), kp2_);
  EXPECT_EQ(stan(desk_), dec("13922.04"));
}

TEST_F(KasaDokTest, TypeFromCatalogueLines) {
  auto linia = [](const char* sym, const char* nazwa, const char* kier) {
    return " " + std::string(sym) + " |" + rt::PADR(nazwa, 20) + " |Zapl`ata   |" +
           rt::PADR(kier, 8) + " ";
  };
  std::vector<std::string> linie = {linia("BP ", "Bank przyjmie", "Sprzedax`"),
                                    linia("KP ", "Kasa przyjmie", "Sprzedax`"),
                                    linia("KW ", "Kasa wyda", "Zakup")};
  std::string sym = "KP ", kier, szablon;
  int64_t nr = 0;
  ASSERT_TRUE(suite::KAS_SPR_DOK(false, sym, kier, nr, szablon, linie));
  EXPECT_EQ(kier, "s");
  EXPECT_EQ(nr, 6);
  EXPECT_EQ(rt::TRIM(szablon), "{S}/{N}/{RRRR}");
  // A type that no line carries, or none, is answered with the lines: Esc refuses it, a
  // line taken from them is accepted.
  sym = "FV ";
  keys({term::K_ESC});
  EXPECT_FALSE(suite::KAS_SPR_DOK(false, sym, kier, nr, szablon, linie));
  EXPECT_EQ(sym, "FV ");
  sym = "   ";
  keys({term::K_DOWN, term::K_ENTER});
  ASSERT_TRUE(suite::KAS_SPR_DOK(false, sym, kier, nr, szablon, linie));
  EXPECT_EQ(sym, "KP ");
  EXPECT_EQ(kier, "s");
  // The choice: the list opens on the current symbol; Down picks the next line.
  sym = "KP ";
  keys({term::K_DOWN, term::K_ENTER});
  ASSERT_TRUE(suite::KAS_SPR_DOK(true, sym, kier, nr, szablon, linie));
  EXPECT_EQ(sym, "KW ");
  EXPECT_EQ(kier, "z");
  EXPECT_EQ(nr, 1);
  keys({term::K_ESC});
  EXPECT_FALSE(suite::KAS_SPR_DOK(true, sym, kier, nr, szablon, linie));
  EXPECT_EQ(sym, "KW ");
  // No lines at all, or a line whose type is gone: refused with a word (Esc closes it).
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* screen = testing_support::open_recording_screen(scope);
  screen->push_keys({term::K_ESC, term::K_ESC});
  EXPECT_FALSE(suite::KAS_SPR_DOK(false, sym, kier, nr, szablon, {}));
  sym = "XX ";
  EXPECT_FALSE(
      suite::KAS_SPR_DOK(false, sym, kier, nr, szablon, {linia("XX ", "Usunie`ty", "Zakup")}));
  EXPECT_EQ(screen->keys_left(), 0u);
  EXPECT_TRUE(screen->ever_shown("Brak typów dokumentów do wyboru !"));
  EXPECT_TRUE(screen->ever_shown("Nie znaleziono typu dokumentu XX !"));
}

TEST_F(KasaDokTest, SaveNumbersPastATakenNumberAndMovesTheBalance) {
  auto z = suite::zapisz_nowy_dok([&] {
    auto d = dok("KP ", 6, "150");
    d.kolejny_numer = true;
    return d;
  }());
  ASSERT_EQ(z.wynik, suite::WynikDok::zapisany);
  EXPECT_EQ(z.numer, 7);
  EXPECT_EQ(z.nr_dowodu, "KP/7/2026");
  EXPECT_EQ(nr_dow_os("KP "), 7);
  EXPECT_EQ(stan(kasa_), dec("1150"));
  obr().go_to(z.recno);
  EXPECT_EQ(rt::TRIM(obr().get("nr_dowodu").text()), "KP/7/2026");
  EXPECT_EQ(obr().get("numer").text(), "     7");
  EXPECT_EQ(obr().get("typ").text(), "k");
  EXPECT_EQ(obr().get("status1").text() + obr().get("status2").text() + obr().get("status3").text(),
            "NNN");
  EXPECT_EQ(rt::TRIM(obr().get("operator").text()), "KOWALSKI");
  kasa().go_to(kasa_);
  EXPECT_EQ(kasa().get("data_ksg").date(), kDzien);
}

// Another workstation holds the bank's KP/6/2026 under its record lock (a payment standing on a
// question with the document it made): a new document of the desk is numbered and saved all
// the same, 1 000.00 + 150.00 = 1 150.00 in the desk. With the numbering held elsewhere (a
// statement's documents being made) the save is refused as held, and nothing is written.
TEST_F(KasaDokTest, ANewDocumentIsSavedWhileAnotherWorkstationHoldsAnother) {
  const std::string obr_path = obr().path();
  {
    testing_support::Holder numbering(testing_support::Holder::TablePath{obr_path},
                                      testing_support::Holder::Numbering{});
    ASSERT_TRUE(numbering.held());
    EXPECT_EQ(suite::zapisz_nowy_dok(dok("KP ", 7, "150")).wynik, suite::WynikDok::brak_blokady);
    EXPECT_EQ(obr().lastrec(), 1u);
    EXPECT_EQ(stan(kasa_), dec("1000"));
    EXPECT_EQ(nr_dow_os("KP "), 5);
  }
  testing_support::Holder other(testing_support::Holder::TablePath{obr_path}, 1);
  ASSERT_TRUE(other.held());
  const suite::ZapisanyDok z = suite::zapisz_nowy_dok(dok("KP ", 7, "150"));
  ASSERT_EQ(z.wynik, suite::WynikDok::zapisany);
  EXPECT_EQ(z.nr_dowodu, "KP/7/2026");
  EXPECT_EQ(stan(kasa_), dec("1150"));
}

// A save waiting for its desk, which another workstation holds (a payment writing its rows),
// waits without the numbering: meanwhile a bank's BP of 10.00 is numbered and saved at once
// (50.00 + 10.00), and the waiting KP of 150.00 is saved once the desk is let go. The BP is
// saved only once the other save sleeps between its tries for the desk, however slowly it
// gets there.
TEST_F(KasaDokTest, ASaveWaitingForItsDeskKeepsNoOtherDeskWaiting) {
  const std::string kasa_path = kasa().path();
  auto desk = std::make_unique<testing_support::Holder>(
      testing_support::Holder::TablePath{kasa_path}, kasa_);
  ASSERT_TRUE(desk->held());
  testing_support::Workstation c({[&] {
                                    testing_support::install_default_answers();
                                    for (const char* t : {"KASA", "KASA_OBR", "DOKUMENT"}) open(t);
                                    return true;
                                  },
                                  [&] {
                                    auto d = dok("KP ", 7, "150");
                                    d.kolejny_numer = true;
                                    d.czekaj_ms = 10000;
                                    return suite::zapisz_nowy_dok(d).wynik ==
                                           suite::WynikDok::zapisany;
                                  }});
  ASSERT_TRUE(c.step());
  ASSERT_TRUE(c.start());
  ASSERT_TRUE(testing_support::wait_until_process_sleeps(c.pid()));
  auto b = dok("BP ", 1, "10");
  b.kasa_rec = bank_;
  b.kolejny_numer = true;
  EXPECT_EQ(suite::zapisz_nowy_dok(b).wynik, suite::WynikDok::zapisany);
  desk.reset();
  EXPECT_TRUE(c.finish());
  db::close_all_areas();
  EXPECT_EQ(stan(bank_), dec("60"));
  EXPECT_EQ(stan(kasa_), dec("1150"));
}

TEST_F(KasaDokTest, TypedNumberTakenMeanwhileIsRefusedAndNothingWritten) {
  auto d = dok("KP ", 6, "150");
  d.nr_dowodu = "KP/6/2026";
  EXPECT_EQ(suite::zapisz_nowy_dok(d).wynik, suite::WynikDok::numer_zajety);
  EXPECT_EQ(obr().lastrec(), 1u);
  EXPECT_EQ(stan(kasa_), dec("1000"));
  EXPECT_EQ(nr_dow_os("KP "), 5);
}

TEST_F(KasaDokTest, PayoutBeyondCashAndOversizedAmountWriteNothing) {
  keys({term::K_ENTER});
  EXPECT_EQ(suite::zapisz_nowy_dok(dok("KW ", 1, "1000.01")).wynik, suite::WynikDok::brak_srodkow);
  EXPECT_EQ(suite::zapisz_nowy_dok(dok("KP ", 7, "99999999999999")).wynik,
            suite::WynikDok::za_duza_kwota);
  EXPECT_EQ(obr().lastrec(), 1u);
  EXPECT_EQ(stan(kasa_), dec("1000"));
  EXPECT_EQ(suite::zapisz_nowy_dok(dok("KW ", 1, "1000")).wynik, suite::WynikDok::zapisany);
  EXPECT_EQ(stan(kasa_), dec("0"));
}

// A split payment (its mark or a VAT part) is refused by the cash desk and written nothing,
// whoever asks; the bank takes it and keeps its VAT balance. A payment's document of a split
// payment is offered to a bank only.
TEST_F(KasaDokTest, ASplitPaymentIsWrittenToABankOnly) {
  for (const auto& [split, vat] : std::vector<std::pair<bool, const char*>>{
           {true, "764.94"}, {true, "0"}, {false, "764.94"}}) {
    auto d = dok("KW ", 1, "409.79");
    d.split_pay = split;
    d.kwota_vat = dec(vat);
    EXPECT_EQ(suite::zapisz_nowy_dok(d).wynik, suite::WynikDok::split_w_kasie) << split << vat;
  }
  EXPECT_EQ(obr().lastrec(), 1u);
  EXPECT_EQ(stan(kasa_), dec("1000"));
  kasa().go_to(kasa_);
  EXPECT_EQ(kasa().get("vat_stan").num(), dec("0"));

  suite::InkasujArgs a;
  a.waluta = "PLN";
  a.kier = "s";
  a.data = kDzien;
  a.kontrahent = "     1";
  a.kwota = dec("409.79");
  a.dokument = "FV ";
  a.nr_dowodu = "12/2026";
  a.split_pay = true;
  a.kw_podatku = dec("76.63");
  // Asked where, the first offer is the bank's.
  keys({term::K_ENTER});
  ASSERT_TRUE(suite::INKASUJ(a));
  obr().go_to(obr().lastrec());
  EXPECT_EQ(obr().get("typ").text(), "b");
  EXPECT_EQ(obr().get("kwota_vat").num(), dec("76.63"));
  kasa().go_to(bank_);
  EXPECT_EQ(kasa().get("vat_stan").num(), dec("76.63"));
  // Named the desk, the desk refuses it.
  a.rodzaj = "k";
  keys({term::K_ENTER});
  EXPECT_FALSE(suite::INKASUJ(a));
  EXPECT_EQ(stan(kasa_), dec("1000"));
}

// The document, the desk's balance and the type's last number are one unit: killed after any
// of its writes, the next process finds the three tables as before.
TEST_F(KasaDokTest, KilledAfterAnyWriteLeavesNoPartOfTheDocument) {
  const int completed_at =
      testing_support::kill_after_each_write(*data_, {"KASA_OBR", "KASA", "DOKUMENT"}, [&] {
        auto d = dok("KP ", 6, "150");
        d.kolejny_numer = true;
        return suite::zapisz_nowy_dok(d).wynik == suite::WynikDok::zapisany;
      });
  // The appended document, the desk and the type: three writes.
  EXPECT_EQ(completed_at, 4);
  EXPECT_EQ(stan(kasa_), dec("1150"));
  EXPECT_EQ(nr_dow_os("KP "), 7);
}

// Runs fn in a child process with its own opening of the tables; 0 when it answered true.
int w_procesie(const std::function<bool()>& fn) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int rc = 2;
    try {
      db::close_all_areas();
      rc = fn() ? 0 : 1;
    } catch (...) {
      rc = 3;
    }
    ::_exit(rc);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST_F(KasaDokTest, SecondWorkstationWithTheSameProposedNumberMovesOn) {
  // Both proposed number 7 (nr_dow_os 5 + 1, 6 found taken); the other workstation saved first.
  auto d = dok("KP ", 7, "100");
  d.kolejny_numer = true;
  db::flush_all();
  ASSERT_EQ(w_procesie([&] { return suite::zapisz_nowy_dok(d).numer == 7; }), 0);
  auto z = suite::zapisz_nowy_dok(d);
  ASSERT_EQ(z.wynik, suite::WynikDok::zapisany);
  EXPECT_EQ(z.nr_dowodu, "KP/8/2026");
  EXPECT_EQ(stan(kasa_), dec("1200"));
  // A number typed by hand is refused instead.
  d.nr_dowodu = "KP/8/2026";
  EXPECT_EQ(suite::zapisz_nowy_dok(d).wynik, suite::WynikDok::numer_zajety);
}

// A payment's cash document proposes the type's next number before the table lock; a dozen
// documents of the type saved meanwhile on another workstation must not leave it without one.
TEST_F(KasaDokTest, NumberIsChosenUnderTheLockWhateverWasSavedMeanwhile) {
  auto d = dok("KP ", nr_dow_os("KP ") + 1, "100");
  d.kolejny_numer = true;
  db::flush_all();
  ASSERT_EQ(w_procesie([&] {
              for (int i = 0; i < 12; ++i) {
                auto inny = dok("KP ", 6, "10");
                inny.kolejny_numer = true;
                if (suite::zapisz_nowy_dok(inny).wynik != suite::WynikDok::zapisany) return false;
              }
              return true;
            }),
            0);
  const auto z = suite::zapisz_nowy_dok(d);
  ASSERT_EQ(z.wynik, suite::WynikDok::zapisany);
  EXPECT_EQ(z.nr_dowodu, "KP/19/2026");
  EXPECT_EQ(nr_dow_os("KP "), 19);
  EXPECT_EQ(stan(kasa_), dec("1220"));
}

TEST_F(KasaDokTest, PaymentMakesANumberedSettledDocumentInTheChosenDesk) {
  suite::InkasujArgs a;
  a.dm_kasa = 1;
  a.waluta = "PLZ";
  a.kier = "s";
  a.data = kDzien;
  a.kontrahent = "     1";
  a.kwota = dec("300");
  a.dokument = "FV ";
  a.nr_dowodu = "12/2026";
  a.data_zewn = rt::Date::from_ymd(2026, 2, 1);
  keys({term::K_ENTER});  // "Kasy"
  ASSERT_TRUE(suite::INKASUJ(a));
  obr().go_bottom();
  obr().set_order(0);
  obr().go_to(obr().lastrec());
  EXPECT_EQ(obr().get("dokument").text(), "KP ");
  EXPECT_EQ(rt::TRIM(obr().get("nr_dowodu").text()), "KP/7/2026");
  EXPECT_EQ(rt::TRIM(obr().get("tresc").text()), rt::_P("Zapl`ata za dokument: FV 12/2026"));
  EXPECT_EQ(obr().get("dok_zewn").text(), "FV ");
  EXPECT_EQ(obr().get("data_zewn").date(), rt::Date::from_ymd(2026, 2, 1));
  EXPECT_EQ(obr().get("status1").text() + obr().get("status2").text() + obr().get("status3").text(),
            "NTT");
  EXPECT_EQ(stan(kasa_), dec("1300"));
  EXPECT_EQ(nr_dow_os("KP "), 7);

  // A transfer preselects the bank, whose own receipt type and template number it.
  a.przelew = 2;
  a.tytul = rt::_P("Zapl`ata za dokumenty: FV 1, FV 2");
  keys({term::K_ENTER});
  ASSERT_TRUE(suite::INKASUJ(a));
  obr().go_to(obr().lastrec());
  EXPECT_EQ(rt::TRIM(obr().get("nr_dowodu").text()), "BP-001");
  EXPECT_EQ(rt::TRIM(obr().get("tresc").text()), rt::_P("Zapl`ata za dokumenty: FV 1, FV 2"));
  EXPECT_EQ(stan(bank_), dec("350"));

  // A negative amount is a document of the other side for its absolute value.
  a.rodzaj = "k";
  a.kwota = dec("-200");
  ASSERT_TRUE(suite::INKASUJ(a));
  obr().go_to(obr().lastrec());
  EXPECT_EQ(obr().get("dokument").text(), "KW ");
  EXPECT_EQ(obr().get("kwota").num(), dec("200"));
  EXPECT_EQ(stan(kasa_), dec("1100"));
}

TEST_F(KasaDokTest, PaymentWithoutADocument) {
  suite::InkasujArgs a;
  a.waluta = "PLN";
  a.kier = "s";
  a.data = kDzien;
  a.kwota = dec("10");
  uint32_t przed = obr().lastrec();
  a.dm_kasa = 2;
  EXPECT_FALSE(suite::INKASUJ(a));
  a.dm_kasa = 1;
  keys({term::K_ESC});
  EXPECT_FALSE(suite::INKASUJ(a));
  a.kwota = dec("0");
  EXPECT_FALSE(suite::INKASUJ(a));
  // No desk in the payment's currency: a message, no document.
  a.kwota = dec("10");
  a.rodzaj = "k";
  a.waluta = "EUR";
  keys({term::K_ENTER});
  EXPECT_FALSE(suite::INKASUJ(a));
  EXPECT_TRUE(shown("EUR"));
  EXPECT_EQ(obr().lastrec(), przed);
}

}  // namespace

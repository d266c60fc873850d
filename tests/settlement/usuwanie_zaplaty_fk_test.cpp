// What the deletion of a payment does in the ledger, through the payment view's Del and the
// prepayment register's Del: a payment made together with a cash or bank document that stays
// sent keeps that document's one posting in the journal, and its question says so; a payment
// of its own takes its posting back out; an exchange difference goes with its payment either
// way. The question, the journal and the document's sent mark are checked together.
#include <optional>

#include "platform/db/unit.h"
#include "platform/suite/entries/powiazanie.h"
#include "platform/term/keys.h"
#include "settlement/platnosci.h"
#include "settlement/przeglady.h"
#include "settlement/settlement.h"
#include "settlement_fixture.h"
#include "tests/support/kill_test.h"

namespace {

using namespace settest;
using namespace settlement;

// The document a payment came with: made together with it by the payment screen (its rows
// linked to it, the payment's posting standing for it) or sent on its own from the desk (its
// own posting under its symbol and number, its payment linked by the sending's remark).
struct Dokument {
  const char* typ;  // "k" cash desk, "b" bank
  const char* skrot;
  const char* symbol;
  const char* nr;
  bool osobno;            // sent to the ledger on its own
  bool usuniety = false;  // deleted at the desk before the payment, its posting kept
};

struct Przypadek {
  const char* nazwa;
  const char* waluta;
  bool przedplata;
  const char* kwota;
  const char* pln;      // the payment's (or its document's) posting
  const char* roznica;  // its exchange difference, "" for none
  std::optional<Dokument> dokument;
  // The question's lines that must show, and those that must not.
  std::vector<const char*> pytanie, nie;
  const char* dekrety_po;  // the postings of the payment and of its document, netted
};

std::ostream& operator<<(std::ostream& o, const Przypadek& p) {
  return o << p.nazwa;
}

// The ledger posted to without a question.
class UsuwanieZaplatyFkBaza : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    register_procedures();
    open_set();
    rt::set_var("p_fk", true);
    rt::set_var("dm_fk", 1);
    rt::set_var("dm_dodfk", false);
  }
};

class UsuwanieZaplatyFk : public UsuwanieZaplatyFkBaza,
                          public ::testing::WithParamInterface<Przypadek> {
 protected:
  void dziennik(const Row& extra) {
    Row r{{"przeds", "01 "}, {"zaklad", "01"}, {"kontrahent", "     1"}, {"data_dok", day(5)}};
    r.insert(r.end(), extra.begin(), extra.end());
    add("FK_DZIEN", r);
  }
};

class UsuwanieZaplatyFkKill : public UsuwanieZaplatyFkBaza {};

TEST_P(UsuwanieZaplatyFk, TheQuestionSaysWhatTheDeletionDoesInTheLedger) {
  const Przypadek& c = GetParam();
  const bool pln = std::string(c.waluta) == "PLN";
  const uint32_t e = entry("Fv ", "F/1", c.kwota, day(1), "1");
  {
    db::WorkArea& d = at(e);
    ASSERT_TRUE(d.lock_record(e));
    d.put("waluta", rt::Value(c.waluta));
    d.put("do_zaplaty", rt::Value(c.przedplata ? dec(c.kwota) : dec("0.00")));
    d.unlock();
  }
  const uint32_t p = c.przedplata ? add("PLATNOSC", {{"przeds", "01 "},
                                                     {"zaklad", "01"},
                                                     {"oper_kier", "S"},
                                                     {"kontrahent", "     1"},
                                                     {"dokument", "Po "},
                                                     {"waluta", c.waluta},
                                                     {"kwota", dec(c.kwota)},
                                                     {"data_zapl", day(5)}})
                                  : payment("Fv ", "F/1", c.kwota, day(5), "1");
  db::WorkArea& pl = open("PLATNOSC");
  pl.go_to(p);
  ASSERT_TRUE(pl.lock_record(p));
  pl.put("waluta", rt::Value(c.waluta));
  pl.unlock();
  const char* dok_r = c.przedplata ? "Po " : "Fv ";
  const char* nr_dow_r = c.przedplata ? "" : "F/1";
  uint32_t obr_rec = 0;
  if (c.dokument) {
    const Dokument& k = *c.dokument;
    add("KASA", {{"przeds", "01 "},
                 {"zaklad", "01"},
                 {"typ", k.typ},
                 {"numer_ks", "0002"},
                 {"skrot", k.skrot},
                 {"waluta", c.waluta}});
    obr_rec = add("KASA_OBR", {{"przeds", "01 "},
                               {"zaklad", "01"},
                               {"typ", k.typ},
                               {"numer_ks", "0002"},
                               {"dokument", k.symbol},
                               {"nr_dowodu", k.nr},
                               {"kontrahent", "     1"},
                               {"data_ksg", day(5)},
                               {"kwota", dec(c.kwota)},
                               {"dok_zewn", dok_r},
                               {"nr_zewn", nr_dow_r},
                               {"status1", "T"},
                               {"status2", "T"},
                               {"status3", k.osobno ? "N" : "T"}});
    ASSERT_TRUE(suite::zwiaz_z_dokumentem(pl, {p}, obr_rec));
    if (k.usuniety) {
      db::WorkArea& obr = open("KASA_OBR");
      obr.go_to(obr_rec);
      ASSERT_TRUE(obr.lock_record(obr_rec));
      obr.delete_record();
      obr.unlock();
    }
    if (k.osobno)
      dziennik({{"dokument", k.symbol},
                {"nr_dowodu", k.nr},
                {"dok_r", dok_r},
                {"nr_dow_r", nr_dow_r},
                {"waluta", c.waluta},
                {"wartosc", pln ? rt::Decimal() : dec(c.kwota)},
                {"wart_pln", dec(c.pln)}});
  }
  if (!c.dokument || !c.dokument->osobno)
    dziennik({{"dok_r", dok_r},
              {"nr_dow_r", nr_dow_r},
              {"kier", "s"},
              {"waluta", c.waluta},
              {"wartosc", pln ? rt::Decimal() : dec(c.kwota)},
              {"wart_pln", dec(c.pln)}});
  if (*c.roznica)
    dziennik({{"dok_r", dok_r},
              {"nr_dow_r", nr_dow_r},
              {"waluta", c.waluta},
              {"wartosc", dec(c.kwota)},
              {"wart_pln", dec(c.roznica)}});

  keys({term::K_DEL, 'T', term::K_ESC});
  if (c.przedplata) {
    open("KONTRAHE").go_to(1);
    EXPECT_TRUE(Plat_przej("S", "     1"));
  } else {
    rt::PrivateFrame f;
    f.declare("_oper_kier", "s");
    at(e);
    podl_plat(nullptr);
  }
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown(c.przedplata ? "Czy skasowac` przedpl`ate` ?" : "Czy skasowac` zapl`ate` ?"));
  for (const char* l : c.pytanie) EXPECT_TRUE(shown(l)) << l;
  for (const char* l : c.nie) EXPECT_FALSE(shown(l)) << l;
  db::WorkArea& plat = open("PLATNOSC");
  plat.go_to(p);
  EXPECT_TRUE(plat.deleted());

  // The journal: the postings (the payment's, with its direction, or its document's, under the
  // document's symbol, its money received as a cash flow once the payment is gone) apart from
  // the exchange differences (neither).
  db::WorkArea& j = open("FK_DZIEN");
  rt::Decimal dekrety, roznice;
  for (uint32_t r = 1; r <= j.lastrec(); ++r) {
    j.go_to(r);
    const bool dekret =
        !rt::TRIM(j.get("kier").text()).empty() || !rt::TRIM(j.get("dokument").text()).empty();
    (dekret ? dekrety : roznice) +=
        j.get("wart_pln").num() + j.get("wart_wpl").num() - j.get("wart_wyp").num();
  }
  EXPECT_EQ(dekrety, dec(c.dekrety_po));
  EXPECT_EQ(roznice, dec("0.00"));
  // A document that stays marked sent keeps a posting in the journal; so does one deleted.
  if (obr_rec != 0) {
    db::WorkArea& obr = open("KASA_OBR");
    obr.go_to(obr_rec);
    EXPECT_EQ(obr.deleted(), c.dokument->usuniety);
    EXPECT_EQ(obr.get("status1").text(), "T");
    EXPECT_FALSE(dekrety.is_zero());
  }
}

// With the ledger asked about (dm_fk 2), deleting F/1's posted payment asks whether to take its
// posting back before the deletion's change begins, so the question says that the payment is to
// be deleted, named by its symbol and number with one space between. The deletion's own question
// promises nothing the ledger's may refuse, and the ledger's names all that its Tak takes back:
// a payment of 300.00, and one of 1 000.00 EUR posted at 4 280.50 with its exchange difference
// of 119.90. Tak reverses both (each nets 0.00, taken back once), Nie leaves both standing, the
// payment deleted either way.
TEST_F(UsuwanieZaplatyFkBaza, TheLedgerQuestionOfADeletionComesBeforeItsChange) {
  rt::set_var("dm_fk", 2);
  struct Przypadek {
    const char *waluta, *kwota, *pln, *roznica;  // roznica: "" for none
    const char *linia, *pytanie;                 // the deletion's line and the ledger's question
  } przypadki[] = {{"PLN", "300.00", "300.00", "", "Jej ksie`gowanie w FK: wycofanie po zapytaniu.",
                    "jej ksie`gowanie zostanie wycofane."},
                   {"EUR", "1000.00", "4280.50", "119.90",
                    "Jej ksie`gowanie i ro`x`nica kursowa 119.90 w FK: wycofanie po zapytaniu.",
                    "jej ksie`gowanie i ro`x`nica kursowa 119.90 zostana` wycofane."}};
  int n = 0;
  for (const Przypadek& c : przypadki)
    for (const bool tak : {true, false}) {
      SCOPED_TRACE(std::string(c.waluta) + (tak ? " Tak" : " Nie"));
      screen_->pictures.clear();
      const std::string nr = "F/" + std::to_string(++n), odn = std::to_string(n);
      const uint32_t e = entry("Fv ", nr.c_str(), c.kwota, day(1), odn.c_str());
      {
        db::WorkArea& d = at(e);
        ASSERT_TRUE(d.lock_record(e));
        d.put("waluta", rt::Value(c.waluta));
        d.put("do_zaplaty", rt::Value(dec("0.00")));
        d.unlock();
      }
      const uint32_t p = payment("Fv ", nr.c_str(), c.kwota, day(5), odn.c_str());
      {
        db::WorkArea& pl = open("PLATNOSC");
        pl.go_to(p);
        ASSERT_TRUE(pl.lock_record(p));
        pl.put("waluta", rt::Value(c.waluta));
        pl.unlock();
      }
      const bool pln = std::string(c.waluta) == "PLN";
      for (const auto& [kier, kwota] : {std::pair{"s", c.pln}, std::pair{"", c.roznica}}) {
        if (!*kwota) continue;
        add("FK_DZIEN", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"kontrahent", "     1"},
                         {"data_dok", day(5)},
                         {"dok_r", "Fv "},
                         {"nr_dow_r", nr},
                         {"kier", kier},
                         {"waluta", c.waluta},
                         {"wartosc", pln ? rt::Decimal() : dec(c.kwota)},
                         {"wart_pln", dec(kwota)}});
      }
      bool przed_zmiana = false;
      screen_->while_shown(rt::cp852_to_utf8(rt::_P("Czy przesl`ac` dane do FK ?")),
                           [&] { przed_zmiana = db::Unit::current() == nullptr; });
      keys({term::K_DEL, 'T', tak ? 'T' : 'N', term::K_ESC});
      rt::PrivateFrame f;
      f.declare("_oper_kier", "s");
      at(e);
      podl_plat(nullptr);
      EXPECT_EQ(screen_->keys_left(), 0u);
      EXPECT_TRUE(przed_zmiana);
      EXPECT_TRUE(shown(c.linia));
      EXPECT_TRUE(shown("Zapl`ata Fv " + nr + " z 05.03.2026 zostanie usunie`ta:"));
      EXPECT_TRUE(shown(c.pytanie));
      for (const char* nieprawda :
           {"zostal`a usunie`ta:", " w FK zostanie wycofane.", " w FK zostana` wycofane."})
        EXPECT_FALSE(shown(nieprawda)) << nieprawda;
      db::WorkArea& plat = open("PLATNOSC");
      plat.go_to(p);
      EXPECT_TRUE(plat.deleted());
      db::WorkArea& j = open("FK_DZIEN");
      rt::Decimal posting, roznica;
      for (uint32_t r = 1; r <= j.lastrec(); ++r) {
        j.go_to(r);
        if (rt::TRIM(j.get("nr_dow_r").text()) != nr) continue;
        (rt::TRIM(j.get("kier").text()).empty() ? roznica : posting) += j.get("wart_pln").num();
      }
      EXPECT_EQ(posting, tak ? dec("0.00") : dec(c.pln));
      EXPECT_EQ(roznica, tak || !*c.roznica ? dec("0.00") : dec(c.roznica));
    }
}

constexpr const char* kWycofane = "Jej ksie`gowanie w FK zostanie wycofane.";
constexpr const char* kWycofaneZRoznica =
    "Jej ksie`gowanie i ro`x`nica kursowa 119.90 w FK zostana` wycofane.";

// TRADEX's FE paid in full to the euro bank, 1 000.00 EUR posted at 4 280.50 with a difference
// of 119.90; its prepayment of 1 000.00 EUR received into the euro desk, posted at 4 250.50;
// a cash payment of 300.00 PLN, its KP/25/2026 standing or deleted at the desk before the
// payment (which kept its posting: the receipt's own, or the payment's that stood for it).
INSTANTIATE_TEST_SUITE_P(
    Drogi, UsuwanieZaplatyFk,
    ::testing::Values(
        Przypadek{"GotowkaZKP",
                  "PLN",
                  false,
                  "300.00",
                  "300.00",
                  "",
                  Dokument{"k", "KASA GL.", "KP ", "KP/25/2026", false},
                  {"Dokument kasowy tej zapl`aty pozostanie:", "KP/25/2026 (kasa KASA GL.): 300.00",
                   "Dekret w FK pozostanie."},
                  {kWycofane},
                  "300.00"},
        Przypadek{"BankWalutowy",
                  "EUR",
                  false,
                  "1000.00",
                  "4280.50",
                  "119.90",
                  Dokument{"b", "RACH. WAL.", "BPW", "BPW/25/2026", false},
                  {"BPW/25/2026 (bank RACH. WAL.): 1 000.00", "Dekret w FK pozostanie.",
                   "Jej ro`x`nica kursowa 119.90 w FK zostanie wycofana."},
                  {kWycofaneZRoznica},
                  "4280.50"},
        Przypadek{"PrzedplataWalutowa",
                  "EUR",
                  true,
                  "1000.00",
                  "4250.50",
                  "",
                  Dokument{"k", "KASA EUR", "KPW", "KPW/24/2026", false},
                  {"KPW/24/2026 (kasa KASA EUR): 1 000.00", "Dekret w FK pozostanie."},
                  {kWycofane},
                  "4250.50"},
        Przypadek{"BezDokumentu",
                  "PLN",
                  false,
                  "300.00",
                  "300.00",
                  "",
                  std::nullopt,
                  {kWycofane},
                  {"Dekret w FK pozostanie."},
                  "0.00"},
        Przypadek{"DokumentUsunietyPrzeslanyOsobno",
                  "PLN",
                  false,
                  "300.00",
                  "300.00",
                  "",
                  Dokument{"k", "KASA GL.", "KP ", "KP/25/2026", true, true},
                  {"Dokument kasowy tej zapl`aty zostal` jux` usunie`ty:",
                   "KP/25/2026 (kasa KASA GL.): 300.00", "Dekret dokumentu w FK pozostanie."},
                  {kWycofane, "Dokument kasowy tej zapl`aty pozostanie:"},
                  "300.00"},
        Przypadek{"DokumentUsunietyZPostingiemZaplaty",
                  "PLN",
                  false,
                  "300.00",
                  "300.00",
                  "",
                  Dokument{"k", "KASA GL.", "KP ", "KP/25/2026", false, true},
                  {"Dokument kasowy tej zapl`aty zostal` jux` usunie`ty:",
                   "KP/25/2026 (kasa KASA GL.): 300.00", "Dekret dokumentu w FK pozostanie."},
                  {kWycofane},
                  "300.00"},
        Przypadek{"DokumentPrzeslanyOsobno",
                  "EUR",
                  false,
                  "1000.00",
                  "4280.50",
                  "119.90",
                  Dokument{"b", "RACH. WAL.", "BPW", "BPW/26/2026", true},
                  {"BPW/26/2026 (bank RACH. WAL.): 1 000.00", "Dekret w FK pozostanie.",
                   "Jej ro`x`nica kursowa 119.90 w FK zostanie wycofana."},
                  {kWycofaneZRoznica},
                  "4280.50"}),
    [](const ::testing::TestParamInfo<Przypadek>& i) { return std::string(i.param.nazwa); });

// A payment's deletion and the reversal of its posting are one change, by each road: F/1's
// payment of 300.00 from the entry's payments (the entry owes it again), and a prepayment of
// 300.00 from the prepayment register. A program killed after any write of the deletion (the
// entry, the payment row, the ledger's reversal) leaves every table as it was, so the payment
// stands with its posting, as the next start's notice says; run whole, the ledger nets 0.00.
TEST_F(UsuwanieZaplatyFkKill, ADeletionKilledAtAnyWriteLeavesThePaymentAndItsPosting) {
  struct Droga {
    const char* nazwa;
    bool przedplata;
    int zapisy;  // the deletion's writes, the reversal last
  };
  for (const Droga& droga :
       {Droga{"zapl`ata dokumentu", false, 3}, Droga{"przedpl`ata", true, 2}}) {
    SCOPED_TRACE(droga.nazwa);
    TearDown();
    SetUp();
    const uint32_t e = entry("Fv ", "F/1", "300.00", day(1), "1");
    {
      db::WorkArea& d = at(e);
      ASSERT_TRUE(d.lock_record(e));
      d.put("do_zaplaty", rt::Value(dec(droga.przedplata ? "300.00" : "0.00")));
      d.unlock();
    }
    if (droga.przedplata)
      add("PLATNOSC", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"oper_kier", "S"},
                       {"kontrahent", "     1"},
                       {"dokument", "Po "},
                       {"waluta", "PLN"},
                       {"kwota", dec("300.00")},
                       {"data_zapl", day(5)}});
    else
      payment("Fv ", "F/1", "300.00", day(5), "1");
    add("FK_DZIEN", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"kontrahent", "     1"},
                     {"data_dok", day(5)},
                     {"dok_r", droga.przedplata ? "Po " : "Fv "},
                     {"nr_dow_r", droga.przedplata ? "" : "F/1"},
                     {"kier", "s"},
                     {"waluta", "PLN"},
                     {"wart_pln", dec("300.00")}});
    const int whole_at =
        testing_support::kill_after_each_write(*data_, {"DELMOTA", "PLATNOSC", "FK_DZIEN"}, [&] {
          open_set();
          keys({term::K_DEL, 'T', term::K_ESC});
          if (droga.przedplata) {
            open("KONTRAHE").go_to(1);
            return Plat_przej("S", "     1");
          }
          rt::PrivateFrame f;
          f.declare("_oper_kier", "s");
          at(e);
          podl_plat(nullptr);
          return true;
        });
    EXPECT_EQ(whole_at, droga.zapisy + 1);
    // Each notice names what to enter again: the prepayment, which has no number, by its
    // counterparty and amount.
    const std::vector<std::string> notices = testing_support::kept_notices(data_->firm_dir());
    EXPECT_EQ(notices.size(), static_cast<size_t>(droga.zapisy));
    for (const std::string& notice : notices)
      EXPECT_NE(notice.find(droga.przedplata ? "Po (kontrahent 1, 300.00 PLN)" : "Fv F/1"),
                std::string::npos)
          << notice;
    db::WorkArea& j = open("FK_DZIEN");
    rt::Decimal netto;
    for (uint32_t r = 1; r <= j.lastrec(); ++r) {
      j.go_to(r);
      netto += j.get("wart_pln").num();
    }
    EXPECT_EQ(netto, dec("0.00"));
  }
}

}  // namespace

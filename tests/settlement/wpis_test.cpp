// The entry's field checks as one table, the copy checks for receivables and payables, the
// corrected-document dialog's outcomes through a recording document chooser, and the book
// posting handed to a recording book dialog.
#include "settlement/wpis.h"

#include "platform/suite/postings/postings.h"
#include "platform/suite/registry/procedures.h"
#include "platform/term/keys.h"
#include "settlement/record.h"
#include "settlement/settlement.h"
#include "settlement_fixture.h"

namespace {

using namespace settest;
using namespace settlement;

// Fixture on the opened settlement set; nowy() builds a receivable that the date and currency
// checks accept as it stands, so each case below changes only what it tests.
class WpisTest : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    open_set();
  }
  // The document and receipt dates are both day 10 and the due date is day 24, fourteen days
  // later. The number is padded to 50 characters, the width dobry_d leaves on an "Fv " number in
  // the symbol test.
  Wpis nowy() {
    Wpis w;
    w.dokument = "Fv ";
    w.nr_dowodu = rt::PADR("N/1", 50);
    w.nr_kont = "     1";
    w.waluta = "PLN";
    w.wartosc = dec("10.00");
    w.data_dok = day(10);
    w.data_wpl = day(10);
    w.data_plat = day(24);
    return w;
  }
};

// Each case changes one field of a fresh entry and gives the expected results of ok_daty and
// spr_wal, plus a fragment of the message that must have been shown.
TEST_F(WpisTest, FieldChecks) {
  struct Case {
    const char* name;
    std::function<void(Wpis&)> change;
    bool daty, wal;
    const char* message;
  };
  // The due date may equal the document date (day 10) but not come before it (day 9). An empty
  // receipt date gives a different message when the document date is still set than when both are
  // empty.
  const Case cases[] = {
      {"all right", [](Wpis&) {}, true, true, nullptr},
      {"empty due date", [](Wpis& w) { w.data_plat = {}; }, false, true,
       "Data pl`atnos`ci nie mox`e byc` pusta !"},
      {"due a day early", [](Wpis& w) { w.data_plat = day(9); }, false, true,
       "dacie wprowadzenia dokumentu !"},
      {"due on the document date", [](Wpis& w) { w.data_plat = day(10); }, true, true, nullptr},
      {"receipt empty", [](Wpis& w) { w.data_wpl = {}; }, false, true,
       "Data wpl`ywu musi byc` wie`ksza lub ro`wna"},
      {"both dates empty", [](Wpis& w) { w.data_wpl = w.data_dok = {}; }, false, true,
       "Data wpl`ywu nie mox`e byc` pusta !"},
      {"foreign code on a home type", [](Wpis& w) { w.waluta = "EUR"; }, true, false, nullptr},
      {"short code", [](Wpis& w) { w.waluta = "PL "; }, true, false, nullptr},
  };
  for (const auto& c : cases) {
    Wpis w = nowy();
    c.change(w);
    // The checks run with the document types table positioned on the entry's symbol.
    znajdz_typ(open("DOKUMENT"), w.dokument);
    // Two Esc keys are queued for whatever the checks put on the screen.
    keys({term::K_ESC, term::K_ESC});
    EXPECT_EQ(ok_daty(w), c.daty) << c.name;
    EXPECT_EQ(spr_wal(w), c.wal) << c.name;
    if (c.message) {
      EXPECT_TRUE(shown(c.message)) << c.name;
    }
    // Cleared so that shown() in the next case finds only that case's messages.
    screen_->pictures.clear();
  }
  // Besides failing, spr_wal rewrites an "EUR" code to "PLN", so the second call on the same entry
  // passes.
  Wpis w = nowy();
  w.waluta = "EUR";
  spr_wal(w);
  EXPECT_EQ(w.waluta, "PLN");  // corrected, so the next try passes
  EXPECT_TRUE(spr_wal(w));
  // The upper bound is exact: 999999999.99 is in range and 1000000000.00 is one cent past it.
  EXPECT_TRUE(w_zakresie(dec("999999999.99")));
  EXPECT_FALSE(w_zakresie(dec("1000000000.00")));
}

// Thirty "R" characters are cut to 22. For "Rt " the number comes back unpadded; for "Fv " it is
// padded again to 50.
TEST_F(WpisTest, SymbolCheckFitsTheNumberToTheKind) {
  Wpis w = nowy();
  w.nr_dowodu = rt::PADR(std::string(30, 'R'), 50);
  w.dokument = "Rt ";
  EXPECT_TRUE(dobry_d(true, w));
  EXPECT_EQ(w.nr_dowodu, std::string(22, 'R'));
  w.dokument = "Fv ";
  EXPECT_TRUE(dobry_d(true, w));
  EXPECT_EQ(w.nr_dowodu, rt::PADR(std::string(22, 'R'), 50));
  // A payable type typed on the receivables side opens the list; Esc leaves it refused.
  w.dokument = "Fz ";
  keys({term::K_ESC});
  EXPECT_FALSE(dobry_d(true, w));
  EXPECT_TRUE(shown("Wybierz symbol dok."));
}

// A receivable numbered like another counterparty's entry of the same year is questioned, and the
// default answer refuses the save.
TEST_F(WpisTest, CopiesAskAboutANumberOfTheSameYear) {
  entry("Fv ", "N/1", "10.00", day(1), "1", "s", "     2");  // another counterparty
  Wpis w = nowy();
  keys({term::K_ENTER});  // the default: back to the form
  EXPECT_FALSE(ok_kop_dok(w));
  EXPECT_TRUE(shown("W roku 2026 wprowadzono jux` dokument o takim numerze."));
  // A payable repeats only for the same counterparty.
  entry("Fz ", "Z/1", "10.00", day(1), "2", "z", "     2");
  w.oper_kier = "z";
  w.dokument = "Fz ";
  w.nr_dowodu = rt::PADR("Z/1", 50);
  EXPECT_TRUE(ok_kop_dok(w));
  w.nr_kont = "     2";
  keys({'N'});
  EXPECT_TRUE(ok_kop_dok(w));
  EXPECT_TRUE(shown("dla kontrahenta BETA      ."));
  // The date is moved to 2027, so the 2026 entry no longer counts.
  w.data_dok = day(10, 3, 2027);
  EXPECT_TRUE(ok_kop_dok(w));  // another year
}

TEST_F(WpisTest, CorrectedDocumentOutcomes) {
  entry("Fv ", "B/1", "100.00", day(5), "1");
  std::vector<std::vector<rt::Value>> seen;
  // Stands in for the document chooser. It records the check flag, counterparty and symbol of
  // every call, accepts only the symbol "Fv" (trimmed, so "Fv " matches) and hands back number
  // B/1.
  suite::proc::Dokum_kontr.provide(
      [&](bool check, std::string kontr, std::string& sym, std::string& nr, bool, int, int, int,
          int, rt::Value, rt::Value, bool, rt::Array&, bool, bool, bool, bool, rt::Array&) {
        seen.push_back({check, kontr, sym});
        if (rt::ALLTRIM(sym) == "Fv") {
          nr = rt::PADR("B/1", 50);
          return true;
        }
        return false;
      });
  struct Case {
    const char* typed;
    rt::Date date;
    int result;
    const char* message;
  };
  // B/1 is dated day 5. A correction dated day 10 returns 1 and takes its symbol and external date
  // from B/1; one dated day 4 precedes it and returns 0 with the message.
  for (const Case& c : {Case{"Fv ", day(10), 1, nullptr},
                        Case{"Fv ", day(4), 0,
                             "Data korekty nie mox`e byc` wczes`niejsza nix` data dokumentu !"}}) {
    Wpis w = nowy();
    w.dokument = "Kr ";
    w.data_dok = c.date;
    text(c.typed);
    keys({term::K_ENTER});  // the symbol typed full waits for Enter
    // The extra Esc closes the date message.
    if (c.message) keys({term::K_ESC});
    EXPECT_EQ(Jaka_korekta(w), c.result) << c.typed;
    if (c.result == 1) {
      EXPECT_EQ(w.d_r, "Fv ");
      EXPECT_EQ(w.data_zewn, day(5));
    }
    if (c.message) {
      EXPECT_TRUE(shown(c.message));
    }
  }
  ASSERT_FALSE(seen.empty());
  // The first call to the chooser was made with its check flag set.
  EXPECT_TRUE(seen[0][0].logical());
  // Esc, then "Nie" goes back to the field, Esc again and "Tak" gives up.
  Wpis w = nowy();
  keys({term::K_ESC, 'N', term::K_ESC, 'T'});
  EXPECT_EQ(Jaka_korekta(w), 0);
}

TEST_F(WpisTest, BookPostingGoesToTheBookDialogWithTheEntryVariables) {
  std::vector<std::vector<rt::Value>> posted;
  int written = 0;
  suite::proc::pytaj_do_ksieg.provide(
      [&](rt::Date d, std::string nr, std::string kontr, rt::Decimal kw, int) {
        posted.push_back({d, nr, kontr, kw, rt::get_var("_kier_"), rt::get_var("_dokument")});
        suite::KsiegaArgs k;
        k.data = d;
        k.dokument = "Fv ";
        k.nr_dowodu = nr;
        k.kontrahent = kontr;
        k.kwota = kw;
        k.kolumna_wew = 7;
        return suite::tablica_ksiegi(k);
      });
  suite::proc::zapisz_do_ksieg.provide([&](rt::Array row, std::string, rt::Array) {
    const std::optional<suite::KsiegaArgs> k = suite::ksiega_z_tablicy(row);
    EXPECT_TRUE(k && k->kwota == dec("10.00"));
    ++written;
  });
  rt::set_var("p_ksiega", true);
  rt::set_var("dm_ksieg", 1);
  rt::set_var("p_fk", false);
  Wpis w = nowy();
  EXPECT_EQ(zapisz_wpis(w), PoZapisie::Zapisano);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(written, 1);
  // The entry's number is padded to 50, yet the dialog receives "N/1". "Nal" is what _kier_ holds
  // for this receivable.
  EXPECT_EQ(posted[0][1].text(), "N/1");
  EXPECT_EQ(posted[0][3].num(), dec("10.00"));
  EXPECT_EQ(posted[0][4].text(), "Nal");
  EXPECT_EQ(posted[0][5].text(), "Fv ");
  // An entry opened with an interest symbol is not posted to the book.
  entry("Oo ", "N/1", "10.00", day(10), "7");
  Wpis o = nowy();
  o.tryb = Wpis::Tryb::Edycja;
  o.stary.dokument = "Oo ";
  o.stary.nr_dowodu = o.nr_dowodu;
  o.stary.nr_kont = o.nr_kont;
  o.dokument = "Oo ";
  o.d_r = o.stary.d_r = "   ";
  o.nr_d_r = o.stary.nr_d_r = std::string(50, ' ');
  EXPECT_EQ(zapisz_wpis(o), PoZapisie::Zapisano);
  // Still one call: the edited "Oo " entry was saved without reaching the book dialog.
  EXPECT_EQ(posted.size(), 1u);
}

}  // namespace

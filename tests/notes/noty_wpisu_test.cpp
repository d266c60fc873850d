// Which days of a document earlier notes charged, read from the notes that stand: a note
// deleted gives its days back to be charged and its documents the marks of the note before it,
// and a message names the days a standing note really charged.
#include "notes/memo.h"
#include "notes/oblicz.h"
#include "notes/zapis.h"
#include "notes_fixture.h"
#include "platform/rt/vars.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/entries/noty.h"
#include "platform/term/keys.h"
#include "platform/ui/picture_edit.h"
#include "settlement/dodaj_nowy.h"
#include "settlement/settlement.h"

namespace {

using namespace notetest;

// FV/3 of 15 115.06 and FV/108 of 2 000.00, due Monday 7 December 2026: interest from the 8th
// at 9.75 %. FV/3 earns 15 115.06 x 9.75 % / 365 = 4.0376 a day: 32.30 for 8 days, 64.60 for 16.
class NotyWpisuTest : public NotesTest {
 protected:
  void SetUp() override {
    NotesTest::SetUp();
    settlement::register_procedures();
    rt::set_clock([] { return day(5, 1, 2027); });
    add("ODSETKI", {{"tabela", "USTAWOWE"}, {"data_od", day(1, 10, 2026)}, {"stopa", dec("9.75")}});
    fv3_ = entry("Fv ", "FV/3/2026", "15115.06", day(23, 11, 2026), "31");
    fv108_ = entry("Fv ", "FV/108/2026", "2000.00", day(23, 11, 2026), "32");
  }
  static std::string el(const char* nr) {
    const std::string n(nr);
    // A number typed with another symbol ("Fa:FV/3C/2026") is marked with it.
    const size_t p = n.find(':');
    const std::string sym = p == std::string::npos ? "Fv " : n.substr(0, p) + " ";
    return " " + sym + " " + rt::PADR(p == std::string::npos ? n : n.substr(p + 1), 50) +
           " \xB3 23.11.2026 \xB3 07.12.2026 ";
  }
  // Computes the note on the documents to `do_dnia` and stores it under `numer`; the
  // interest of each document, and the note's record in `rec` (0 when nothing was stored).
  std::vector<rt::Decimal> nota(std::vector<const char*> nrs, rt::Date do_dnia, const char* numer,
                                long nr_dowodu, uint32_t* rec = nullptr) {
    rt::Array noty, wart, zapl;
    for (const char* nr : nrs) {
      noty.push_back(el(nr));
      wart.push_back(dec("1"));
      zapl.push_back(rt::Array{});
    }
    const notes::DaneNoty d{"     1", "s", "PLN", do_dnia, "P", 1, &noty, &wart, &zapl};
    const notes::PrzebiegNoty p = notes::oblicz_note(d);
    if (rec) *rec = 0;
    if (p.ile_dok > 0) {
      notes::Nota n;
      n.nr_kont = "     1";
      n.oper_kier = "s";
      n.symbol = "No";
      n.text_dowodu = numer;
      n.nr_dowodu = nr_dowodu;
      n.waluta = "PLN";
      n.d_zapl = do_dnia;
      n.data_plat = do_dnia + 14;
      n.forma_plat = "przelew";
      n.wartosc = p.wartosc;
      n.ile_dok = p.ile_dok;
      n.memo = p.memo;
      for (const char* nr : nrs) n.noty.push_back(el(nr));
      n.odsetki = p.odsetki;
      const notes::ZapisNoty z = notes::zapisz_note(n);
      EXPECT_TRUE(z.zapisana) << numer;
      if (rec) *rec = z.recno;
    }
    return p.odsetki;
  }
  std::string marks(uint32_t r) {
    db::WorkArea& d = at(r);
    return rt::TRIM(d.get("dok_noty").text() + d.get("nr_noty").text());
  }
  bool usun(uint32_t r) {
    db::select_area(at(r).number());
    return suite::KASUJ_REKORD("s");
  }
  // The two notes: No/1 to 15 December on both, No/2 to the 31st on both (charged beside No/1
  // after the marking question).
  void dwie_noty() {
    EXPECT_EQ(nota({"FV/3/2026", "FV/108/2026"}, day(15, 12, 2026), "No/1/2026", 1, &no1_)[0],
              dec("32.30"));
    keys({term::K_ENTER, term::K_ENTER, 'T', 'T'});
    EXPECT_EQ(nota({"FV/3/2026", "FV/108/2026"}, day(31, 12, 2026), "No/2/2026", 2, &no2_)[0],
              dec("64.60"));
    EXPECT_EQ(marks(fv3_), "No No/2/2026");
    screen_->pictures.clear();
  }
  uint32_t fv3_ = 0, fv108_ = 0, no1_ = 0, no2_ = 0;
};

// FV/3 moved through the register's own save ("Czy usuna`c` stary zapis ?" answered Tak) while
// notes charged it: the notes keep their text as sent, and still charge it.
class NotyPrzeniesionegoTest : public NotyWpisuTest {
 protected:
  void SetUp() override {
    NotyWpisuTest::SetUp();
    add("DOKUMENT", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"dokument", "Fa "},
                     {"oper_kier", "s"},
                     {"delmota", "1"},
                     {"dewizy", "0"}});
    frame_ = std::make_unique<rt::PrivateFrame>();
    frame_->declare("_oper_kier", "s");
    rt::set_var("p_fk", false);
    rt::set_var("p_ksiega", false);
  }
  void TearDown() override {
    frame_.reset();
    NotyWpisuTest::TearDown();
  }
  // Enter on FV/3, a new symbol (when given) and number, Ctrl+W, Tak.
  void przenies(const char* symbol, const char* numer) {
    at(fv3_);
    if (symbol != nullptr) {
      keys({ui::kKeyCtrlY});
      text(symbol);
    }
    keys({term::K_ENTER, ui::kKeyCtrlY});
    text(numer);
    keys({term::K_CTRL_W, term::K_ENTER});
    settlement::dodaj_nowy(false, false, false);
    EXPECT_EQ(screen_->keys_left(), 0u);
    EXPECT_EQ(rt::TRIM(at(fv3_).get("nr_dowodu").text()), numer);
  }
  // The documents a note's memo names.
  std::string tekst_noty(uint32_t r) {
    std::string out;
    for (const auto& d : suite::dokumenty_noty(at(r).get("opis").text()))
      out += rt::TRIM(d.symbol) + " " + rt::TRIM(d.numer) + "; ";
    return out;
  }
  std::unique_ptr<rt::PrivateFrame> frame_;
};

// No/1 charged FV/3 8 days (08.12-15.12, 32.30). Renumbered FV/3A, given the symbol Fa and
// renumbered again FV/3C, FV/3 is still charged those days by No/1, whose text names FV/3/2026
// all along and whom the question names as keeping it: a note to the 31st charges the 16 days
// after them, 64.60. A new FV/3/2026 of 2 000.00 is not the invoice No/1 charged: its note to
// the 31st charges all its 24 days, 2 000.00 x 9.75 % x 24 / 365 = 12.82.
TEST_F(NotyPrzeniesionegoTest, ANoteKeepsItsTextAndItsDaysThroughRenumbersAndASymbolChange) {
  ASSERT_EQ(nota({"FV/3/2026"}, day(15, 12, 2026), "No/1/2026", 1, &no1_)[0], dec("32.30"));
  const std::string tekst = at(no1_).get("opis").text();
  przenies(nullptr, "FV/3A/2026");
  EXPECT_TRUE(shown("Noty odsetkowe zachowaja` swo`j tekst i nadal obejmuja` ten dokument:"));
  EXPECT_TRUE(shown("No No/1/2026."));
  przenies("Fa", "FV/3B/2026");
  przenies(nullptr, "FV/3C/2026");
  EXPECT_EQ(at(fv3_).get("dokument").text(), "Fa ");
  EXPECT_EQ(at(no1_).get("opis").text(), tekst);
  EXPECT_EQ(tekst_noty(no1_), "Fv FV/3/2026; ");
  EXPECT_EQ(marks(fv3_), "No No/1/2026");
  keys({term::K_ENTER, 'T'});
  EXPECT_EQ(nota({"Fa:FV/3C/2026"}, day(31, 12, 2026), "No/2/2026", 2, &no2_)[0], dec("64.60"));
  EXPECT_TRUE(shown("No No/1/2026 za okres 08.12.2026 - 15.12.2026"));
  EXPECT_EQ(marks(fv3_), "No No/2/2026");

  const uint32_t nowa = entry("Fv ", "FV/3/2026", "2000.00", day(23, 11, 2026), "33");
  screen_->pictures.clear();
  EXPECT_EQ(nota({"FV/3/2026"}, day(31, 12, 2026), "No/3/2026", 3)[0], dec("12.82"));
  EXPECT_FALSE(shown("No No/1/2026 za okres"));
  EXPECT_EQ(marks(nowa), "No No/3/2026");
  EXPECT_EQ(marks(fv3_), "No No/2/2026");
  EXPECT_EQ(screen_->keys_left(), 0u);
}

// No/1 (to the 15th) and No/2 (to the 31st) charged FV/3, renumbered FV/3A since. No/1 deleted
// gives back exactly its 8 days: FV/3A takes No/2's marks, a note to the 31st charges 32.30
// and names No/2 for its 16 days, and the next charges nothing.
TEST_F(NotyPrzeniesionegoTest, ANoteDeletedGivesBackExactlyItsDaysOfARenumberedInvoice) {
  dwie_noty();
  przenies(nullptr, "FV/3A/2026");
  EXPECT_EQ(tekst_noty(no1_), "Fv FV/3/2026; Fv FV/108/2026; ");
  ASSERT_TRUE(usun(no1_));
  EXPECT_EQ(marks(fv3_), "No No/2/2026");
  EXPECT_EQ(marks(fv108_), "No No/2/2026");
  keys({term::K_ENTER, 'T'});
  EXPECT_EQ(nota({"FV/3A/2026"}, day(31, 12, 2026), "No/3/2026", 3)[0], dec("32.30"));
  EXPECT_TRUE(shown("No No/2/2026 za okres 16.12.2026 - 31.12.2026"));
  EXPECT_FALSE(shown("No No/2/2026 za okres 08.12.2026"));
  keys({term::K_ENTER, term::K_ENTER});
  EXPECT_TRUE(nota({"FV/3A/2026"}, day(31, 12, 2026), "No/4/2026", 4)[0].is_zero());
  EXPECT_TRUE(shown("No No/3/2026 za okres 08.12.2026 - 15.12.2026"));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

// No/2 deleted: its documents carry No/1's marks again, and a new note charges the 16 days
// No/2 had charged, not the 8 No/1 still charges.
TEST_F(NotyWpisuTest, TheLaterNoteDeletedGivesBackItsDaysAndTheMarksBeforeIt) {
  dwie_noty();
  ASSERT_TRUE(usun(no2_));
  EXPECT_EQ(marks(fv3_), "No No/1/2026");
  EXPECT_EQ(marks(fv108_), "No No/1/2026");
  keys({term::K_ENTER, 'T'});
  EXPECT_EQ(nota({"FV/3/2026"}, day(31, 12, 2026), "No/3/2026", 3)[0], dec("64.60"));
  EXPECT_TRUE(shown("No No/1/2026 za okres 08.12.2026 - 15.12.2026"));
  EXPECT_EQ(marks(fv3_), "No No/3/2026");
}

// No/1 deleted with No/2 standing: No/2 is named for the days it charged, the 8 days No/1 had
// charged are charged again once, and then nothing is left to charge.
TEST_F(NotyWpisuTest, TheEarlierNoteDeletedGivesBackOnlyItsOwnDays) {
  dwie_noty();
  ASSERT_TRUE(usun(no1_));
  EXPECT_EQ(marks(fv3_), "No No/2/2026");
  keys({term::K_ENTER, 'T'});
  EXPECT_EQ(nota({"FV/3/2026"}, day(31, 12, 2026), "No/3/2026", 3)[0], dec("32.30"));
  EXPECT_TRUE(shown("No No/2/2026 za okres 16.12.2026 - 31.12.2026"));
  EXPECT_FALSE(shown("No No/2/2026 za okres 08.12.2026"));
  keys({term::K_ENTER, term::K_ENTER});
  EXPECT_TRUE(nota({"FV/3/2026"}, day(31, 12, 2026), "No/4/2026", 4)[0].is_zero());
  EXPECT_TRUE(shown("No No/3/2026 za okres 08.12.2026 - 15.12.2026"));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

// A note kept by its calculation line alone (as notes were kept before) does not say where its
// days lay: FV/3, paid off on Friday 11 December, was charged its 4 days late (08.12-11.12,
// 16.15) by a note of the 15th whose line says 4 days. A note to the 31st charges none of them
// again.
TEST_F(NotyWpisuTest, ANoteKeptByItsCalculationLineAloneChargedEveryDayUpToItsDate) {
  payment("Fv ", "FV/3/2026", "15115.06", day(11, 12, 2026), "31");
  const uint32_t no1 = entry("No ", "No/1/2026", "16.15", day(15, 12, 2026), "40");
  db::WorkArea& n = at(no1);
  ASSERT_TRUE(n.lock_record(no1));
  n.put("opis", rt::Value(notes::linia_noty(el("FV/3/2026"), dec("15115.06"), dec("15115.06"),
                                            dec("16.15"), 4)));
  n.unlock();
  db::WorkArea& f = at(fv3_);
  ASSERT_TRUE(f.lock_record(fv3_));
  f.put("do_zaplaty", rt::Value(dec("0.00")));
  f.put("dok_noty", rt::Value("No "));
  f.put("nr_noty", rt::Value("No/1/2026"));
  f.unlock();
  keys({term::K_ENTER, term::K_ENTER});
  EXPECT_EQ(nota({"FV/3/2026"}, day(31, 12, 2026), "No/2/2026", 2)[0], dec("0.00"));
  EXPECT_TRUE(shown("No No/1/2026 za okres 08.12.2026 - 15.12.2026"));
}

}  // namespace

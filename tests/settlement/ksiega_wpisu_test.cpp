// The revenue book holds each document once, under the key it stands under: the entry form's
// save through the real book dialog (payment entry's z_do_ksieg), on every road of an edit.
#include <map>

#include "data/tables.h"
#include "payments/payments.h"
#include "platform/rt/numfmt.h"
#include "platform/suite/postings/postings.h"
#include "platform/suite/tables/table_files.h"
#include "platform/term/keys.h"
#include "settlement/record.h"
#include "settlement/settlement.h"
#include "settlement/wpis.h"
#include "settlement_fixture.h"

namespace {

using namespace settest;
using namespace settlement;

class KsiegaWpisuTest : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    db::WorkArea& dok = open("DOKUMENT");
    for (uint32_t r = 1; r <= dok.lastrec(); ++r) {
      dok.go_to(r);
      ASSERT_TRUE(dok.lock_record(r));
      dok.put("ksiega", rt::Value("1"));
      dok.unlock();
    }
    db::close_all_areas();
    settlement::register_suite_services();
    payments::register_procedures();
    rt::set_var("p_fk", false);
    rt::set_var("p_ksiega", true);
    rt::set_var("dm_ksieg", 1);
    rt::set_var("odm_opis", std::string());
    open_set();
  }
  // The book's dialog of one amount: date and amount confirmed, the description, the first
  // revenue column (7), the message of the row written.
  void dialog_ksiegi() { keys({term::K_CTRL_W, term::K_CTRL_W, term::K_ENTER, term::K_ENTER}); }
  Wpis nowy(const char* sym, const char* nr, const char* kontr, const char* wartosc) {
    Wpis w;
    w.dokument = sym;
    w.nr_dowodu = rt::PADR(nr, 50);
    w.nr_kont = kontr;
    w.waluta = "PLN";
    w.wartosc = dec(wartosc);
    w.data_dok = day(10);
    w.data_wpl = day(10);
    w.data_plat = day(24);
    w.d_r = "   ";
    w.nr_d_r = std::string(50, ' ');
    return w;
  }
  // A rate row of EUR of the day: the bank's buying rate and the average.
  void kurs(const char* id, rt::Date dzien, const char* kupna, const char* sredni) {
    add("WALUTY", {{"waluta", "EUR"},
                   {"data_wal", dzien},
                   {"data_akt", dzien},
                   {"bank", "NBP"},
                   {"id_kurs", id},
                   {"kurs_wal_s", dec(kupna)},
                   {"kurs_sred", dec(sredni)},
                   {"rodzaj", "T"}});
  }
  // A payment of 1 000.00 EUR of the receivable of the key on `dzien` whose exchange difference
  // was settled: the row names the rate of its day (the bank's buying rate), the entry its own.
  void zaplata(const char* sym, const char* nr, const char* kontr, rt::Date dzien,
               const char* id_zaplaty, const char* id_wpisu) {
    db::WorkArea& d = *db::find_area("DELMOTA");
    d.set_order(1);
    ASSERT_TRUE(d.seek(rt::Value(std::string("01 01s") + sym + rt::PADR(nr, 50) + kontr)));
    ASSERT_TRUE(d.lock_record(d.recno()));
    d.put("id_kurs", rt::Value(std::string(id_wpisu)));
    d.put("do_zaplaty", rt::Value(d.get("do_zaplaty").num() - dec("1000.00")));
    d.unlock();
    add("PLATNOSC", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"oper_kier", "s"},
                     {"kontrahent", kontr},
                     {"dokument", sym},
                     {"nr_dowodu", nr},
                     {"waluta", "EUR"},
                     {"kwota", dec("1000.00")},
                     {"data_zapl", dzien},
                     {"id_kurs", id_zaplaty},
                     {"kurs_walut", rt::Value(2)},
                     {"delm_odn", d.get("delm_odn").text()}});
  }
  // An instalment document of 900.00 split into three of 300.00 without booking, then booked
  // whole under its own number, tied to nothing, as an earlier version booked it at its split;
  // the book asks from then on (dm_ksieg 2).
  void w_calosci(const char* nr, const char* opis) {
    rt::set_var("p_ksiega", false);
    text("3");
    keys({term::K_ENTER});
    Wpis dokument = nowy("Rt ", nr, "     1", "900.00");
    EXPECT_EQ(zapisz_wpis(dokument), PoZapisie::Zapisano);
    rt::set_var("p_ksiega", true);
    rt::set_var("dm_ksieg", 2);
    suite::KsiegaArgs cala;
    cala.data = day(10);
    cala.dokument = "Rt ";
    cala.nr_dowodu = nr;
    cala.kontrahent = "     1";
    cala.opis = opis;
    cala.kolumna_wew = 7;
    cala.kwota = dec("900.00");
    ASSERT_GT(suite::KSIEGUJ(cala), 0);
  }
  // The entry of the key as the form opens it for an edit.
  Wpis edycja(const char* sym, const char* nr, const char* kontr) {
    db::WorkArea& d = *db::find_area("DELMOTA");
    d.set_order(1);
    EXPECT_TRUE(d.seek(rt::Value(std::string("01 01s") + sym + rt::PADR(nr, 50) + kontr)));
    Wpis w;
    wpis_z_biezacego(w, Wpis::Tryb::Edycja);
    return w;
  }
  // The book's sums by counterparty, document and column, as "ALFA Fv A/1 7"; a key whose rows
  // net to 0.00 shows so.
  std::map<std::string, std::string> sumy(const std::string& nr) {
    std::map<std::string, rt::Decimal> s;
    db::WorkArea& k = open("KSIEGA");
    for (uint32_t r = 1; r <= k.lastrec(); ++r) {
      k.go_to(r);
      if (rt::ALLTRIM(k.get("nr_dowodu").text()).rfind(nr, 0) != 0) continue;
      s[std::string(k.get("kontrahent").text() == "     1" ? "ALFA " : "BETA ") +
        rt::ALLTRIM(k.get("dokument").text()) + " " + rt::ALLTRIM(k.get("nr_dowodu").text()) + " " +
        rt::ALLTRIM(rt::STR(k.get("kolumna").num()))] += k.get("kwota").num();
    }
    std::map<std::string, std::string> out;
    for (const auto& [klucz, kwota] : s) out[klucz] = kwota.round(2).to_string();
    return out;
  }
};

// Each road saves a document of its own number and ends with the book's sums for it, worked out
// by hand:
// - a value changed from 1 000.00 to 1 200.00 books the 200.00 it lacks: 1 200.00 (not 2 200.00);
// - a remark changed with the book asking (dm_ksieg 2) asks nothing and books nothing: 500.00;
// - an interest document typed by hand is not booked at its save (it is when paid): nothing;
// - moved from ALFA to BETA ("Tak"): ALFA 7 258.10 - 7 258.10 = 0.00, BETA 7 258.10 (not
//   7 258.10 twice), without a second dialog;
// - moved to BETA with its value raised from 1 000.00 to 1 100.00: ALFA 0.00, BETA 1 000.00 moved
//   + 100.00 booked = 1 100.00;
// - renumbered A/6 to A/6B: A/6 300.00 - 300.00 = 0.00, A/6B 300.00;
// - moved to BETA answered "Nie": the old entry stays with its 400.00, the new one books its own;
// - moved to BETA with its correction of -100.00: both go, ALFA 0.00 each, BETA 1 000.00 and
//   -100.00.
TEST_F(KsiegaWpisuTest, TheBookHoldsEachDocumentOnceOnEveryRoadOfASave) {
  struct Droga {
    const char* nazwa;
    const char *sym, *nr, *wartosc;  // the document saved first
    int dm_ksieg;
    std::function<void()> przed;        // saved after it, before the edit
    std::function<void(Wpis&)> edycja;  // none: not edited
    std::vector<int> pytania;           // the keys of the edit's questions
    bool dialog;                        // the edit books through the book's dialog
    std::map<std::string, std::string> ksiega;
  };
  const auto zapisz = [&](Wpis w) { EXPECT_EQ(zapisz_wpis(w), PoZapisie::Zapisano); };
  const auto do_beta = [](Wpis& w) { w.nr_kont = "     2"; };
  const std::vector<Droga> drogi{
      {"value changed",
       "Fv ",
       "A/1",
       "1000.00",
       1,
       nullptr,
       [](Wpis& w) { w.wartosc = dec("1200.00"); },
       {},
       true,
       {{"ALFA Fv A/1 7", "1200.00"}}},
      {"remark changed, the book asking",
       "Fv ",
       "A/2",
       "500.00",
       2,
       nullptr,
       [](Wpis& w) { w.uwagi = "poprawiona uwaga"; },
       {},
       false,
       {{"ALFA Fv A/2 7", "500.00"}}},
      {"interest document typed by hand",
       "Oo ",
       "A/3",
       "100.00",
       1,
       nullptr,
       nullptr,
       {},
       false,
       {}},
      // "Tak" to the removal of the old entry.
      {"moved to another counterparty",
       "Fv ",
       "A/4",
       "7258.10",
       1,
       nullptr,
       do_beta,
       {term::K_ENTER},
       false,
       {{"ALFA Fv A/4 7", "0.00"}, {"BETA Fv A/4 7", "7258.10"}}},
      {"moved with its value raised",
       "Fv ",
       "A/5",
       "1000.00",
       1,
       nullptr,
       [](Wpis& w) {
         w.nr_kont = "     2";
         w.wartosc = dec("1100.00");
       },
       {term::K_ENTER},
       true,
       {{"ALFA Fv A/5 7", "0.00"}, {"BETA Fv A/5 7", "1100.00"}}},
      {"renumbered",
       "Fv ",
       "A/6",
       "300.00",
       1,
       nullptr,
       [](Wpis& w) { w.nr_dowodu = rt::PADR("A/6B", 50); },
       {term::K_ENTER},
       false,
       {{"ALFA Fv A/6 7", "0.00"}, {"ALFA Fv A/6B 7", "300.00"}}},
      // "Nie": the old entry stays beside the new one.
      {"moved, the old entry kept",
       "Fv ",
       "A/7",
       "400.00",
       1,
       nullptr,
       do_beta,
       {'N'},
       true,
       {{"ALFA Fv A/7 7", "400.00"}, {"BETA Fv A/7 7", "400.00"}}},
      {"moved with its correction",
       "Fv ",
       "A/8",
       "1000.00",
       1,
       [&] {
         Wpis k = nowy("Kr ", "A/8K", "     1", "-100.00");
         k.d_r = "Fv ";
         k.nr_d_r = rt::PADR("A/8", 50);
         k.data_zewn = day(10);
         dialog_ksiegi();
         zapisz(k);
       },
       do_beta,
       {term::K_ENTER},
       false,
       {{"ALFA Fv A/8 7", "0.00"},
        {"BETA Fv A/8 7", "1000.00"},
        {"ALFA Kr A/8K 7", "0.00"},
        {"BETA Kr A/8K 7", "-100.00"}}},
  };
  for (const Droga& d : drogi) {
    SCOPED_TRACE(d.nazwa);
    rt::set_var("dm_ksieg", d.dm_ksieg);
    if (d.dm_ksieg == 2) keys({term::K_ENTER});  // Yes to the book
    if (!symbol_odsetkowy(d.sym)) dialog_ksiegi();
    zapisz(nowy(d.sym, d.nr, "     1", d.wartosc));
    if (d.przed) d.przed();
    if (d.edycja) {
      Wpis w = edycja(d.sym, d.nr, "     1");
      d.edycja(w);
      for (int k : d.pytania) keys({k});
      if (d.dialog) dialog_ksiegi();
      screen_->pictures.clear();
      zapisz(w);
      // Nothing to book asks nothing.
      if (!d.dialog) {
        EXPECT_FALSE(shown("Czy zaksie`gowac` (ksie`ga prz.-roz.) dane ?"));
      }
    }
    EXPECT_EQ(screen_->keys_left(), 0u);
    EXPECT_EQ(sumy(d.nr), d.ksiega);
  }
}

// A document of 900.00 split into three instalments at its save is booked in one dialog, in the
// column chosen there (8), each instalment's 300.00 under its own number, tied to it. Then each
// instalment carries its share as any document does: A/9:01 moved to BETA takes its 300.00
// along, A/9:02 raised to 350.00 books the 50.00 it lacks in the column it was booked in, and
// A/9:03 renumbered A/10 takes its 300.00 along: the book holds 950.00, as the register does.
TEST_F(KsiegaWpisuTest, EachInstalmentOfASplitDocumentCarriesItsShareOfTheBook) {
  text("3");
  keys({term::K_ENTER});  // three instalments
  keys({term::K_CTRL_W, term::K_CTRL_W, term::K_DOWN, term::K_ENTER, term::K_ENTER});
  Wpis dokument = nowy("Rt ", "A/9", "     1", "900.00");
  EXPECT_EQ(zapisz_wpis(dokument), PoZapisie::Zapisano);
  EXPECT_TRUE(shown("Pozycje ksie`gi: 1, 2, 3"));
  EXPECT_EQ(sumy("A/"), (std::map<std::string, std::string>{{"ALFA Rt A/9:01 8", "300.00"},
                                                            {"ALFA Rt A/9:02 8", "300.00"},
                                                            {"ALFA Rt A/9:03 8", "300.00"}}));
  Wpis w = edycja("Rt ", "A/9:01", "     1");
  w.nr_kont = "     2";
  keys({term::K_ENTER});  // "Tak": the old entry goes
  EXPECT_EQ(zapisz_wpis(w), PoZapisie::Zapisano);
  w = edycja("Rt ", "A/9:02", "     1");
  w.wartosc = dec("350.00");
  dialog_ksiegi();  // the column proposed is the one it was booked in
  EXPECT_EQ(zapisz_wpis(w), PoZapisie::Zapisano);
  w = edycja("Rt ", "A/9:03", "     1");
  w.nr_dowodu = rt::PADR("A/10", 50);
  keys({term::K_ENTER});
  EXPECT_EQ(zapisz_wpis(w), PoZapisie::Zapisano);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_EQ(sumy("A/"), (std::map<std::string, std::string>{{"ALFA Rt A/9:01 8", "0.00"},
                                                            {"BETA Rt A/9:01 8", "300.00"},
                                                            {"ALFA Rt A/9:02 8", "350.00"},
                                                            {"ALFA Rt A/9:03 8", "0.00"},
                                                            {"ALFA Rt A/10 8", "300.00"}}));
}

// The register showing only overdue documents hides a new document's instalments: they are
// found again all the same, each tied to its own row of the book, not booked whole untied.
TEST_F(KsiegaWpisuTest, TheInstalmentsOfADocumentTheRegisterHidesAreBookedEachTied) {
  db::find_area("DELMOTA")->set_filter(
      "( delmota->do_zaplaty > 0 ) .and. ( delmota->data_plat < date() )");
  text("3");
  keys({term::K_ENTER});
  keys({term::K_CTRL_W, term::K_CTRL_W, term::K_DOWN, term::K_ENTER, term::K_ENTER});
  Wpis dokument = nowy("Rt ", "A/9", "     1", "900.00");
  dokument.data_plat = day(24, 3, 2030);
  EXPECT_EQ(zapisz_wpis(dokument), PoZapisie::Zapisano);
  EXPECT_TRUE(shown("Pozycje ksie`gi: 1, 2, 3"));
  EXPECT_EQ(sumy("A/"), (std::map<std::string, std::string>{{"ALFA Rt A/9:01 8", "300.00"},
                                                            {"ALFA Rt A/9:02 8", "300.00"},
                                                            {"ALFA Rt A/9:03 8", "300.00"}}));
}

// A document an earlier version booked whole at its split: A/9 900.00 in column 7 tied to
// nothing, its three instalments of 300.00 in the register. An instalment's remark changed
// asks and books nothing; A/9:01 moved to BETA takes its 300.00 out of the whole row (ALFA A/9
// 600.00, BETA A/9:01 300.00, not 300.00 booked again beside the 900.00); A/9:02 raised to
// 350.00 takes its 300.00 and books the 50.00 it lacks; A/9:03 renumbered A/10:01 takes its
// 300.00 along. The whole row is spent and the book holds 950.00, as the register does.
TEST_F(KsiegaWpisuTest, AnInstalmentTakesItsShareOfItsDocumentBookedWhole) {
  ASSERT_NO_FATAL_FAILURE(w_calosci("A/9", "Sprzedaz"));

  Wpis w = edycja("Rt ", "A/9:03", "     1");
  w.uwagi = "poprawiona uwaga";
  EXPECT_EQ(zapisz_wpis(w), PoZapisie::Zapisano);
  EXPECT_FALSE(shown("Czy zaksie`gowac` (ksie`ga prz.-roz.) dane ?"));
  EXPECT_EQ(sumy("A/"), (std::map<std::string, std::string>{{"ALFA Rt A/9 7", "900.00"}}));

  w = edycja("Rt ", "A/9:01", "     1");
  w.nr_kont = "     2";
  keys({term::K_ENTER, term::K_ENTER});  // "Tak" to the old entry, yes to the book
  EXPECT_EQ(zapisz_wpis(w), PoZapisie::Zapisano);
  EXPECT_EQ(sumy("A/"), (std::map<std::string, std::string>{{"ALFA Rt A/9 7", "600.00"},
                                                            {"BETA Rt A/9:01 7", "300.00"}}));
  w = edycja("Rt ", "A/9:02", "     1");
  w.wartosc = dec("350.00");
  keys({term::K_ENTER});
  dialog_ksiegi();
  EXPECT_EQ(zapisz_wpis(w), PoZapisie::Zapisano);
  w = edycja("Rt ", "A/9:03", "     1");
  w.nr_dowodu = rt::PADR("A/10:01", 50);
  keys({term::K_ENTER, term::K_ENTER});
  EXPECT_EQ(zapisz_wpis(w), PoZapisie::Zapisano);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_EQ(sumy("A/"), (std::map<std::string, std::string>{{"ALFA Rt A/9 7", "0.00"},
                                                            {"BETA Rt A/9:01 7", "300.00"},
                                                            {"ALFA Rt A/9:02 7", "350.00"},
                                                            {"ALFA Rt A/10:01 7", "300.00"}}));
}

// A book of the former layout, whose rows are tied to nothing: Fv FE/18/2026, 10 000.00 EUR
// sold at the average 4.2833, booked 42 833.00 in column 7 ("Sprzedaz"), then the exchange
// differences of its two payments of 1 000.00 EUR (4 283.30 of its value each), as the book's
// dialog proposes them: on the 15th at the bank's buying rate 4.2572 a loss of 26.10 (4 257.20 -
// 4 283.30) in column 10, on the 16th at 4.2933 a gain of 10.00 (4 293.30 - 4 283.30) in column
// 7, both described "Sprzedaz" as the document. Saved again unchanged it books nothing and asks
// nothing (not -10.00 as its own value); raised to 10 100.00 EUR (43 261.33) with the description
// "Podwyzszenie wartosci" it books the 428.33 it lacks, once: saved again, nothing.
TEST_F(KsiegaWpisuTest, OnABookOfTheFormerLayoutAnExchangeDifferenceIsNotTheDocumentsValue) {
  db::close_all_areas();
  data_->former_book_layout();
  open_set();
  ASSERT_LT(open("KSIEGA").field_index("delm_odn"), 0);
  kurs("K9", day(9), "4.2533", "4.2833");
  kurs("K15", day(15), "4.2572", "4.2700");
  kurs("K16", day(16), "4.2933", "4.2850");
  rt::set_var("odm_opis", std::string("Sprzedaz"));
  dialog_ksiegi();
  Wpis fe = nowy("Fv ", "FE/18/2026", "     1", "0");
  fe.waluta = "EUR";
  fe.wartosc_n = dec("10000.00");
  EXPECT_EQ(zapisz_wpis(fe), PoZapisie::Zapisano);
  zaplata("Fv ", "FE/18/2026", "     1", day(15), "K15", "K9");
  zaplata("Fv ", "FE/18/2026", "     1", day(16), "K16", "K9");
  for (const auto& [kolumna, kwota, dzien] :
       {std::tuple{9, "26.10", day(15)}, std::tuple{7, "10.00", day(16)}}) {
    suite::KsiegaArgs r;
    r.data = dzien;
    r.dokument = "Fv ";
    r.nr_dowodu = "FE/18/2026";
    r.kontrahent = "     1";
    r.opis = "Sprzedaz";
    r.kolumna_wew = kolumna;
    r.kwota = dec(kwota);
    ASSERT_GT(suite::KSIEGUJ(r), 0);
  }
  rt::set_var("dm_ksieg", 2);
  Wpis w = edycja("Fv ", "FE/18/2026", "     1");
  w.uwagi = "poprawiona uwaga";
  EXPECT_EQ(zapisz_wpis(w), PoZapisie::Zapisano);
  EXPECT_FALSE(shown("Czy zaksie`gowac` (ksie`ga prz.-roz.) dane ?"));
  rt::set_var("odm_opis", std::string("Podwyzszenie wartosci"));
  w = edycja("Fv ", "FE/18/2026", "     1");
  w.wartosc_n = dec("10100.00");
  keys({term::K_ENTER});
  dialog_ksiegi();
  EXPECT_EQ(zapisz_wpis(w), PoZapisie::Zapisano);
  EXPECT_TRUE(shown("Zaksie`gowano kwote`:  428.33 ."));
  w = edycja("Fv ", "FE/18/2026", "     1");
  EXPECT_EQ(zapisz_wpis(w), PoZapisie::Zapisano);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_EQ(sumy("FE/18"),
            (std::map<std::string, std::string>{{"ALFA Fv FE/18/2026 7", "43271.33"},
                                                {"ALFA Fv FE/18/2026 10", "26.10"}}));
}

// A book of the former layout: FR/950/2026 booked whole, 900.00 in column 7 ("Sprzedaz
// ratalna"), before it was split into three instalments of 300.00. FR/950/2026:02 raised to
// 350.00 takes its 300.00 over from the whole row and books the 50.00 it lacks in a dialog
// opened empty (the first booking after a start): described with nothing, it is its value all
// the same, so every later unchanged save asks and books nothing (not 50.00 again and again).
TEST_F(KsiegaWpisuTest, OnABookOfTheFormerLayoutARaiseDescribedOtherwiseIsTheDocumentsValue) {
  db::close_all_areas();
  data_->former_book_layout();
  open_set();
  ASSERT_NO_FATAL_FAILURE(w_calosci("FR/950/2026", "Sprzedaz ratalna"));
  Wpis w = edycja("Rt ", "FR/950/2026:02", "     1");
  w.wartosc = dec("350.00");
  keys({term::K_ENTER});
  dialog_ksiegi();
  EXPECT_EQ(zapisz_wpis(w), PoZapisie::Zapisano);
  EXPECT_TRUE(shown("Zaksie`gowano kwote`:  50.00 ."));
  for (int i = 0; i < 2; ++i) {
    screen_->pictures.clear();
    w = edycja("Rt ", "FR/950/2026:02", "     1");
    EXPECT_EQ(zapisz_wpis(w), PoZapisie::Zapisano);
    EXPECT_FALSE(shown("Czy zaksie`gowac` (ksie`ga prz.-roz.) dane ?"));
  }
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_EQ(sumy("FR/950"),
            (std::map<std::string, std::string>{{"ALFA Rt FR/950/2026 7", "600.00"},
                                                {"ALFA Rt FR/950/2026:02 7", "350.00"}}));
}

// Rows booked before rows were tied: Fv FE/19/2026, 1 000.00 EUR sold at the average 4.2833,
// 4 283.30 in column 7 ("Sprzedaz"), and the gain of its payment on the 15th at the bank's
// buying rate 4.3094, 26.10 (4 309.40 - 4 283.30), in column 7 ("Sprzedaz") as the dialog
// proposes it, both tied to nothing. Moved to BETA, both follow it (ALFA 0.00) without a
// dialog; saved again unchanged at BETA it books nothing: the difference that came along is
// still not its value.
TEST_F(KsiegaWpisuTest, ADifferenceBookedBeforeRowsWereTiedStaysApartWhenItsDocumentMoves) {
  kurs("K9", day(9), "4.2533", "4.2833");
  kurs("K15", day(15), "4.3094", "4.2950");
  for (const auto& [kwota, dzien] :
       {std::tuple{"4283.30", day(10)}, std::tuple{"26.10", day(15)}}) {
    suite::KsiegaArgs r;
    r.data = dzien;
    r.dokument = "Fv ";
    r.nr_dowodu = "FE/19/2026";
    r.kontrahent = "     1";
    r.opis = "Sprzedaz";
    r.kolumna_wew = 7;
    r.kwota = dec(kwota);
    ASSERT_GT(suite::KSIEGUJ(r), 0);
  }
  rt::set_var("p_ksiega", false);
  Wpis fe = nowy("Fv ", "FE/19/2026", "     1", "0");
  fe.waluta = "EUR";
  fe.wartosc_n = dec("1000.00");
  EXPECT_EQ(zapisz_wpis(fe), PoZapisie::Zapisano);
  zaplata("Fv ", "FE/19/2026", "     1", day(15), "K15", "K9");
  rt::set_var("p_ksiega", true);
  Wpis w = edycja("Fv ", "FE/19/2026", "     1");
  w.nr_kont = "     2";
  keys({term::K_ENTER});  // "Tak": the old entry goes
  EXPECT_EQ(zapisz_wpis(w), PoZapisie::Zapisano);
  rt::set_var("dm_ksieg", 2);
  w = edycja("Fv ", "FE/19/2026", "     2");
  w.uwagi = "poprawiona uwaga";
  EXPECT_EQ(zapisz_wpis(w), PoZapisie::Zapisano);
  EXPECT_FALSE(shown("Czy zaksie`gowac` (ksie`ga prz.-roz.) dane ?"));
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_EQ(sumy("FE/19"),
            (std::map<std::string, std::string>{{"ALFA Fv FE/19/2026 7", "0.00"},
                                                {"BETA Fv FE/19/2026 7", "4309.40"}}));
}

}  // namespace

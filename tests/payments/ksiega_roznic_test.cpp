// A currency payment's exchange difference on a book of the former layout, which ties no row to
// what it books: booked with what the book's dialog proposes (the column and the remembered
// description of the document's own booking), it is still the payment's difference, through the
// entry form's save, the payment and the payment's deletion.
#include <map>

#include "data/tables.h"
#include "payments/payments.h"
#include "payments/zapl_delm.h"
#include "payments_fixture.h"
#include "platform/rt/codepage.h"
#include "platform/rt/numfmt.h"
#include "settlement/platnosci.h"
#include "settlement/settlement.h"
#include "settlement/wpis.h"

namespace {

class KsiegaRoznicTest : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    db::close_all_areas();
    data_->former_book_layout();
    ASSERT_LT(area("KSIEGA").field_index("delm_odn"), 0);
    settlement::register_suite_services();
    payments::register_procedures();
    rt::set_working_date(dzien(20));
    rt::set_var("p_fk", true);
    rt::set_var("dm_fk", 1);
    rt::set_var("p_ksiega", true);
    rt::set_var("dm_ksieg", 2);
    rt::set_var("dm_kurs", 1);
    typ("FI ", "z", "1", "1");
    add("KONTRAHE", {{"przeds", "01 "},
                     {"kontrahent", "     1"},
                     {"skrot", "NORDFISH"},
                     {"nazwa", "Nordfish AS"}});
    // The day before the documents' date; the days before the payments.
    kurs("K11", dzien(11), "4.3133", "4.2533", "4.2833");
    kurs("K13", dzien(13), "4.3105", "4.2505", "4.2805");
    kurs("K16", dzien(16), "4.3612", "4.3012", "4.3312");
    ekran_ = testing_support::open_recording_screen(scope_);
  }
  void TearDown() override {
    // The suite's own services stand for the book and its dialog here only: the next test finds
    // the stand-ins of the shared fixture, or nothing, as it expects.
    for (const char* n : {"JAKI_OPIS", "DAJ_SZCZ", "ODSETKI", "SPRAWDZ_DATE", "DAJ_ODSETKI",
                          "KNTSTGEN", "DAJ_DOKUM"})
      rt::unregister_procedure(n);
    db::close_all_areas();
    rt::set_working_date(rt::Date());
    scope_.reset();
    PaymentsTest::TearDown();
  }
  int widziane(const char* stored) const {
    return ekran_->pictures_with(rt::cp852_to_utf8(rt::_P(stored)));
  }
  // The entry form's save, the keys of its questions typed first: a new entry `w`, or with
  // `wpis` the edit of that entry as the form opens it.
  void zapisz(settlement::Wpis w, std::initializer_list<int> klawisze, uint32_t wpis = 0) {
    db::close_all_areas();
    ASSERT_TRUE(
        db::_OPEN_SET("DOKUMENT | DELMOTA | WALUTY | PLATNOSC | KSIEGA | KONTRAHE", "SSSSSS"));
    rt::PrivateFrame f;
    f.declare("_oper_kier", w.oper_kier);
    if (wpis != 0) {
      na_wpisie(wpis);
      settlement::wpis_z_biezacego(w, settlement::Wpis::Tryb::Edycja);
    }
    ekran_->push_keys(klawisze);
    ASSERT_EQ(settlement::zapisz_wpis(w), settlement::PoZapisie::Zapisano);
    EXPECT_EQ(ekran_->keys_left(), 0u);
    db::close_all_areas();
  }
  // A new document of NORDFISH dated the 12th saved through the entry form at the average of the
  // 11th and booked (Enter at each step) with the description `opis`; its DELMOTA record.
  uint32_t nowy(const char* sym, const char* nr, const char* kier, const char* wartosc,
                const char* opis, settlement::Wpis& w) {
    rt::set_var("odm_opis", std::string(opis));
    w.oper_kier = kier;
    w.dokument = sym;
    w.nr_dowodu = rt::PADR(nr, 50);
    w.nr_kont = "     1";
    w.waluta = "EUR";
    w.wartosc_n = d(wartosc);
    w.data_dok = w.data_sp = w.data_wpl = dzien(12);
    w.data_plat = dzien(26);
    w.d_r = "   ";
    w.nr_d_r = std::string(50, ' ');
    // Yes to booking; the amount, the description, the column; the message of the row.
    zapisz(w, {term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ENTER});
    db::WorkArea& delm = area("DELMOTA");
    delm.set_order(data::kDelmotaByDocument);
    EXPECT_TRUE(
        delm.seek(rt::Value(std::string("01 01") + kier + sym + rt::PADR(nr, 50) + "     1")));
    return delm.recno();
  }
  // A payment of `kwota` EUR of the entry by transfer on `dzien_zaplaty`: the two rates as held;
  // yes to booking the difference; its amount, the description, the column (what the dialog
  // proposes); the message of the row.
  void zaplac(uint32_t wpis, const settlement::Wpis& w, int dzien_zaplaty, const char* kwota) {
    na_wpisie(wpis);
    p_.kier = w.oper_kier == "s" ? "Nal" : "Zob";
    p_.dokument = w.dokument;
    p_.nr_dowodu = rt::ALLTRIM(w.nr_dowodu);
    p_.wal = "EUR";
    p_.d_zapl = dzien(dzien_zaplaty);
    p_.wplata = d(kwota);
    ekran_->push_keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ENTER,
                       term::K_ENTER, term::K_ENTER});
    ASSERT_TRUE(payments::zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
    EXPECT_EQ(ekran_->keys_left(), 0u);
  }
  // The first payment of the entry's payment view deleted (`druga`: the second): Del, "Tak", the
  // message of the book; Esc.
  void usun_zaplate(uint32_t wpis, bool druga = false) {
    db::close_all_areas();
    for (const char* t : {"DELMOTA", "PLATNOSC", "KONTRAHE", "KASA", "KASA_OBR", "DOKUMENT"})
      area(t);
    na_wpisie(wpis);
    ekran_->pictures.clear();
    if (druga) ekran_->push_keys({term::K_DOWN});
    ekran_->push_keys({term::K_DEL, 'T', term::K_ENTER, term::K_ESC});
    settlement::podl_plat(nullptr);
    EXPECT_EQ(ekran_->keys_left(), 0u);
  }
  // The book's sums of the document by column, as "FI/3/2026 10".
  std::map<std::string, std::string> ksiega(const std::string& nr) {
    std::map<std::string, rt::Decimal> s;
    db::WorkArea& k = area("KSIEGA");
    for (uint32_t r = 1; r <= k.lastrec(); ++r) {
      k.go_to(r);
      if (rt::ALLTRIM(k.get("nr_dowodu").text()) != nr) continue;
      s[rt::ALLTRIM(k.get("nr_dowodu").text()) + " " +
        rt::ALLTRIM(rt::STR(k.get("kolumna").num()))] += k.get("kwota").num();
    }
    std::map<std::string, std::string> out;
    for (const auto& [klucz, kwota] : s) out[klucz] = kwota.to_string();
    return out;
  }

  std::unique_ptr<term::VirtualScreenScope> scope_;
  testing_support::RecordingBackend* ekran_ = nullptr;
};

// Each document dated the 12th is saved through the entry form at the average of the 11th,
// 4.2833, booked (Enter at each step) with the description remembered, and paid 1 000.00 EUR
// by transfer, its difference booked with what the dialog proposes (Enter at each step):
// - NORDFISH's FI/3/2026, 14 959.31 EUR: 64 075.21 in column 10, "Zakup importowy"; paid on the
//   14th at the bank's selling rate of the 13th, 4.3105: 4 310.50 against 4 283.30, a loss of
//   27.20, proposed in column 10 with "Zakup importowy";
// - FE/21/2026, 2 500.00 EUR: 10 708.25 in column 7, "Sprzedaz eksportowa"; paid on the 17th at
//   the bank's buying rate of the 16th, 4.3012: 4 301.20 against 4 283.30, a gain of 17.90,
//   proposed in column 7 with "Sprzedaz eksportowa".
// The document saved again unchanged asks nothing and books nothing (not -27.20 or -17.90 as its
// own value); the payment deleted in its view takes its difference back, so the column holds
// the document's value alone again: 64 075.21 and 10 708.25.
TEST_F(KsiegaRoznicTest, ADifferenceBookedWithTheDialogsProposalsStaysThePaymentsOwn) {
  struct Przypadek {
    const char *sym, *nr, *kier, *wartosc, *opis;
    int dzien_zaplaty;
    const char *kolumna, *wlasna, *roznica;
  };
  const Przypadek przypadki[] = {
      {"FI ", "FI/3/2026", "z", "14959.31", "Zakup importowy", 14, "10", "64075.21", "27.20"},
      {"FE ", "FE/21/2026", "s", "2500.00", "Sprzedaz eksportowa", 17, "7", "10708.25", "17.90"},
  };
  for (const Przypadek& c : przypadki) {
    SCOPED_TRACE(c.nr);
    const std::string kol = std::string(c.nr) + " " + c.kolumna;
    settlement::Wpis w;
    const uint32_t wpis = nowy(c.sym, c.nr, c.kier, c.wartosc, c.opis, w);
    ASSERT_EQ(ksiega(c.nr), (std::map<std::string, std::string>{{kol, c.wlasna}}));

    ASSERT_NO_FATAL_FAILURE(zaplac(wpis, w, c.dzien_zaplaty, "1000"));
    EXPECT_EQ(widziane((std::string("Czy zaksie`gowac` (ksie`ga prz.-roz.) ro`x`nice` kursowa` (") +
                        (std::string(c.kier) == "s" ? "" : "-") + c.roznica + ") ?")
                           .c_str()),
              1);
    EXPECT_EQ(
        ksiega(c.nr),
        (std::map<std::string, std::string>{{kol, (d(c.wlasna) + d(c.roznica)).to_string()}}));
    db::WorkArea& ks = area("KSIEGA");
    ks.go_to(ks.lastrec());
    EXPECT_EQ(rt::ALLTRIM(ks.get("opis").text()), c.opis);
    EXPECT_EQ(ks.get("data").date(), dzien(c.dzien_zaplaty));

    // Saved again as the form opens it.
    ekran_->pictures.clear();
    zapisz(w, {}, wpis);
    EXPECT_EQ(widziane("Czy zaksie`gowac` (ksie`ga prz.-roz.) dane ?"), 0);
    EXPECT_EQ(
        ksiega(c.nr),
        (std::map<std::string, std::string>{{kol, (d(c.wlasna) + d(c.roznica)).to_string()}}));

    // The payment deleted in the entry's payment view.
    usun_zaplate(wpis);
    EXPECT_EQ(widziane("Ro`x`nica kursowa zapl`aty"), 1);
    EXPECT_EQ(ksiega(c.nr), (std::map<std::string, std::string>{{kol, c.wlasna}}));
    db::WorkArea& k = area("KSIEGA");
    k.go_to(k.lastrec());
    EXPECT_EQ(k.get("kwota").num().to_string(), "-" + std::string(c.roznica));
    EXPECT_EQ(do_zaplaty(wpis), d(c.wartosc));
    db::close_all_areas();
  }
}

// Two payments whose differences are booked with the dialog's proposals, so that their rows
// differ at most by a grosz and their day: NORDFISH's documents of 14 959.31 EUR (64 075.21 in
// column 10, "Zakup importowy") paid twice at 4.3105 against the document's 4.2833:
// - FI/3/2026, 1 000.00 EUR twice on the 14th: a loss of 27.20 each (4 310.50 - 4 283.30):
//   64 129.61;
// - FI/4/2026, 123.45 EUR twice on the 14th: 3.36 (532.13 - 528.77) and 3.35 (532.13 -
//   (1 057.55 - 528.77)): 64 081.92. Once the earlier is deleted, the later one's difference is
//   3.36 in its place;
// - FI/5/2026, 1 000.00 EUR on the 14th and on the 19th (at the 18th's 4.3105 again): 27.20 each,
//   64 129.61, the later one deleted first.
// The first payment deleted takes its own row back (64 102.41, 64 078.56, 64 102.41); the
// document saved again unchanged asks nothing; the other payment deleted takes its own row back,
// the one no reversal took: the column holds the document's value alone, 64 075.21 each.
TEST_F(KsiegaRoznicTest, TwoPaymentsWithTheSameDifferenceEachTakeTheirOwnBack) {
  kurs("K18", dzien(18), "4.3105", "4.2505", "4.2805");
  // A deletion's difference, the position it takes back and that of its reversal.
  struct Usuniecie {
    const char *roznica, *pozycja, *storno;
  };
  struct Przypadek {
    const char *nr, *kwota;
    int dzien_drugiej;
    bool pozniejsza_pierwsza;
    Usuniecie pierwsza;
    const char* po_pierwszej;
    Usuniecie druga;
  };
  const Przypadek przypadki[] = {
      {"FI/3/2026", "1000", 14, false, {"27.20", "2", "4"}, "64102.41", {"27.20", "3", "5"}},
      {"FI/4/2026", "123.45", 14, false, {"3.36", "7", "9"}, "64078.56", {"3.35", "8", "10"}},
      {"FI/5/2026", "1000", 19, true, {"27.20", "13", "14"}, "64102.41", {"27.20", "12", "15"}},
  };
  for (const Przypadek& c : przypadki) {
    SCOPED_TRACE(c.nr);
    const std::string kol = std::string(c.nr) + " 10";
    settlement::Wpis w;
    const uint32_t wpis = nowy("FI ", c.nr, "z", "14959.31", "Zakup importowy", w);
    ASSERT_EQ(ksiega(c.nr), (std::map<std::string, std::string>{{kol, "64075.21"}}));
    ASSERT_NO_FATAL_FAILURE(zaplac(wpis, w, 14, c.kwota));
    ASSERT_NO_FATAL_FAILURE(zaplac(wpis, w, c.dzien_drugiej, c.kwota));
    EXPECT_EQ(
        ksiega(c.nr),
        (std::map<std::string, std::string>{
            {kol, (d("64075.21") + d(c.pierwsza.roznica) + d(c.druga.roznica)).to_string()}}));
    for (const Usuniecie* u : {&c.pierwsza, &c.druga}) {
      SCOPED_TRACE(u->storno);
      usun_zaplate(wpis, u == &c.pierwsza && c.pozniejsza_pierwsza);
      EXPECT_EQ(widziane(("Ro`x`nica kursowa zapl`aty FI " + std::string(c.nr) + " (" + u->roznica +
                          ", pozycja ksie`gi " + u->pozycja + ")")
                             .c_str()),
                1);
      EXPECT_EQ(
          widziane(("zostal`a wycofana: storno w pozycji " + std::string(u->storno) + ".").c_str()),
          1);
      if (u == &c.druga) break;
      EXPECT_EQ(ksiega(c.nr), (std::map<std::string, std::string>{{kol, c.po_pierwszej}}));
      // Saved again as the form opens it, between the two deletions.
      ekran_->pictures.clear();
      zapisz(w, {}, wpis);
      EXPECT_EQ(widziane("Czy zaksie`gowac` (ksie`ga prz.-roz.) dane ?"), 0);
      EXPECT_EQ(ksiega(c.nr), (std::map<std::string, std::string>{{kol, c.po_pierwszej}}));
    }
    EXPECT_EQ(ksiega(c.nr), (std::map<std::string, std::string>{{kol, "64075.21"}}));
    EXPECT_EQ(do_zaplaty(wpis), d("14959.31"));
    db::close_all_areas();
  }
}

}  // namespace

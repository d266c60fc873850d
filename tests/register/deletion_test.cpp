// What Del on an entry takes with it and what it names: an offset document withdraws its whole
// offset; the ledger journal and the book lose every amount they were given for the entry, its
// payments and its offset; the interest documents and payments are named in the question.
#include <algorithm>
#include <map>

#include "data/tables.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/entries/dawne_nazwy.h"
#include "platform/suite/entries/powiazanie.h"
#include "platform/suite/postings/postings.h"
#include "register_fixture.h"
#include "tests/support/kill_test.h"

namespace regtest {
namespace {

using namespace term;

// IZOLBUD (counterparty 7) in a register of one enterprise, ordered by symbol and number, the
// ledger and the book posted to without a question.
class DeletionTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    doc_type("FV ", "s", "1");
    doc_type("FZ ", "z", "1");
    doc_type("Oo ", "s", "1");
    doc_type("KOM", "i", "3");
    kontr("     7", "IZOLBUD", "Izolbud sp. z o.o.");
    set("dm_order", 2);
    set("p_fk", true);
    set("dm_dodfk", false);
    set("dm_na_delm", 2);
    set("dm_fk", 1);
  }
  uint32_t wpis(const char* kier, const char* sym, const char* nr, const char* wartosc,
                const char* do_zaplaty, const char* odn, const char* sym_r = "",
                const char* nr_r = "") {
    return add("DELMOTA", {{"przeds", "01 "},
                           {"zaklad", "01"},
                           {"oper_kier", kier},
                           {"kontrahent", "     7"},
                           {"dokument", sym},
                           {"nr_dowodu", nr},
                           {"waluta", "PLN"},
                           {"wartosc", dec(wartosc)},
                           {"do_zaplaty", dec(do_zaplaty)},
                           {"data_dok", day(2)},
                           {"data_plat", day(16)},
                           {"dokument_r", sym_r},
                           {"nr_dow_r", nr_r},
                           {"delm_odn", odn}});
  }
  uint32_t zaplata(const char* kier, const char* sym, const char* nr, const char* kwota,
                   rt::Date data, const char* odn, const char* dok_komp = "",
                   const char* nr_komp = "") {
    return add("PLATNOSC", {{"przeds", "01 "},
                            {"zaklad", "01"},
                            {"oper_kier", kier},
                            {"kontrahent", "     7"},
                            {"dokument", sym},
                            {"nr_dowodu", nr},
                            {"waluta", "PLN"},
                            {"kwota", dec(kwota)},
                            {"data_zapl", data},
                            {"dok_komp", dok_komp},
                            {"nr_komp", nr_komp},
                            {"delm_odn", odn}});
  }
  // A journal row as the entry form (symbol and number) or a payment (blank symbol and
  // number, the paid entry in dok_r and nr_dow_r, the payment date) writes it.
  void w_dzienniku(const char* sym, const char* nr, const char* kwota, Row extra = {}) {
    Row r{{"przeds", "01 "}, {"zaklad", "01"},        {"kontrahent", "     7"},
          {"dokument", sym}, {"nr_dowodu", nr},       {"data_dok", day(2)},
          {"waluta", "PLN"}, {"wartosc", dec(kwota)}, {"wart_pln", dec(kwota)}};
    // A later field of the same name wins: the extra ones are appended after the usual ones.
    r.insert(r.end(), extra.begin(), extra.end());
    add("FK_DZIEN", r);
  }
  void w_ksiedze(const char* sym, const char* nr, int kolumna, const char* kwota) {
    static long lp = 0;
    add("KSIEGA", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"lp", static_cast<long long>(++lp)},
                   {"data", day(5)},
                   {"dokument", sym},
                   {"nr_dowodu", nr},
                   {"kontrahent", "     7"},
                   {"opis", "Sprzedaz`"},
                   {"kolumna", kolumna},
                   {"kwota", dec(kwota)}});
  }
  // The rows of a table appended after `od`, one field each (numbers as amounts, texts
  // trimmed).
  std::vector<std::string> nowe(const char* table, uint32_t od, const char* pole) {
    db::close_all_areas();
    std::vector<std::string> out;
    db::WorkArea& a = db::open_area(dir_ + "/01/" + table);
    for (uint32_t r = od + 1; r <= a.lastrec(); ++r) {
      a.go_to(r);
      const rt::Value v = a.get(pole);
      out.push_back(v.is_number() ? v.num().round(2).to_string() : rt::TRIM(v.text()));
    }
    db::close_all_areas();
    return out;
  }
  static bool deleted(const char* table, uint32_t rec, const std::string& dir) {
    db::WorkArea* a = db::find_area(table);
    db::WorkArea& t = a ? *a : db::open_area(dir + "/01/" + table);
    t.go_to(rec);
    return t.deleted();
  }
  // IZOLBUD's entry FE `nr` of 1 000.00 EUR of the 2nd, owing `do_zaplaty`, and a payment of it.
  uint32_t wpis_fe(const char* nr, const char* do_zaplaty) {
    doc_type("FE ", "s", "1");
    return add("DELMOTA", {{"przeds", "01 "},
                           {"zaklad", "01"},
                           {"oper_kier", "s"},
                           {"kontrahent", "     7"},
                           {"dokument", "FE "},
                           {"nr_dowodu", nr},
                           {"waluta", "EUR"},
                           {"wartosc", dec("1000.00")},
                           {"do_zaplaty", dec(do_zaplaty)},
                           {"data_dok", day(2)},
                           {"data_plat", day(16)},
                           {"delm_odn", "    70"}});
  }
  void zaplata_fe(const char* nr, const char* kwota, int dzien) {
    add("PLATNOSC", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"oper_kier", "s"},
                     {"kontrahent", "     7"},
                     {"dokument", "FE "},
                     {"nr_dowodu", nr},
                     {"waluta", "EUR"},
                     {"kwota", dec(kwota)},
                     {"data_zapl", day(dzien)},
                     {"delm_odn", "    70"}});
  }
  // FE/901/2026, posted at 4.28, paid in full by `zaplaty`, each payment posted in the journal
  // with its exchange difference under the entry's key without a direction.
  struct ZaplataFe {
    const char *kwota, *pln, *roznica;
    int dzien;
  };
  uint32_t fe901(std::initializer_list<ZaplataFe> zaplaty) {
    const uint32_t fe = wpis_fe("FE/901/2026", "0.00");
    w_dzienniku("FE ", "FE/901/2026", "1000.00", {{"waluta", "EUR"}, {"wart_pln", dec("4280.00")}});
    for (const auto& z : zaplaty) {
      zaplata_fe("FE/901/2026", z.kwota, z.dzien);
      w_dzienniku("", "", z.kwota,
                  {{"dok_r", "FE "},
                   {"nr_dow_r", "FE/901/2026"},
                   {"data_dok", day(z.dzien)},
                   {"data_r", day(2)},
                   {"kier", "s"},
                   {"waluta", "EUR"},
                   {"wart_pln", dec(z.pln)}});
      w_dzienniku("", "", z.kwota,
                  {{"dok_r", "FE "},
                   {"nr_dow_r", "FE/901/2026"},
                   {"data_dok", day(z.dzien)},
                   {"data_r", day(2)},
                   {"waluta", "EUR"},
                   {"wart_pln", dec(z.roznica)}});
    }
    return fe;
  }
  rt::Decimal do_zaplaty(uint32_t rec) {
    db::WorkArea* a = db::find_area("DELMOTA");
    db::WorkArea& t = a ? *a : db::open_area(dir_ + "/01/DELMOTA");
    t.go_to(rec);
    return t.get("do_zaplaty").num();
  }
};

// FV/110/2026 (9 840.00) and FZ/14/2026 (7 001.94) settled by the offset KOM 1 for 7 001.94,
// posted with its cash flows both ways. Del on the offset's receivable entry withdraws the
// whole offset as one unit, naming it and its documents: both KOM entries and both payment
// rows go, FV/110 owes 2 838.06 + 7 001.94 = 9 840.00 again and FZ/14 7 001.94; the ledger gets
// one row taking back every amount: -7 001.94 in value, PLN, income and outgoings.
TEST_F(DeletionTest, DelOnAnOffsetEntryWithdrawsTheWholeOffsetAndItsWholePosting) {
  const uint32_t fv = wpis("s", "FV ", "FV/110/2026", "9840.00", "2838.06", "    31");
  const uint32_t fz = wpis("z", "FZ ", "FZ/14/2026", "7001.94", "0.00", "    32");
  const uint32_t ks = wpis("s", "KOM", "1", "7001.94", "0.00", "");
  const uint32_t kz = wpis("z", "KOM", "1", "7001.94", "0.00", "");
  const uint32_t p1 = zaplata("s", "FV ", "FV/110/2026", "7001.94", day(9), "    31", "KOM", "1");
  const uint32_t p2 = zaplata("z", "FZ ", "FZ/14/2026", "7001.94", day(9), "    32", "KOM", "1");
  w_dzienniku("KOM", "1", "7001.94", {{"wart_wpl", dec("7001.94")}, {"wart_wyp", dec("7001.94")}});
  db::close_all_areas();
  keys({K_CTRL_PGDN, K_DEL, 'T', K_ESC});  // KOM 1 stands after FV/110 in this order
  reg::Delm_ind("Nal");
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(
      shown("Kompensata KOM 1 zostanie wycofana w cal`os`ci: obie jej strony i jej "
            "zapl`aty."));
  EXPECT_TRUE(shown("Znowu be`da` do zapl`aty: FV FV/110/2026, FZ FZ/14/2026."));
  db::close_all_areas();
  for (uint32_t e : {ks, kz}) EXPECT_TRUE(deleted("DELMOTA", e, dir_)) << e;
  for (uint32_t p : {p1, p2}) EXPECT_TRUE(deleted("PLATNOSC", p, dir_)) << p;
  EXPECT_EQ(do_zaplaty(fv), dec("9840.00"));
  EXPECT_EQ(do_zaplaty(fz), dec("7001.94"));
  for (const char* pole : {"wartosc", "wart_pln", "wart_wpl", "wart_wyp"}) {
    SCOPED_TRACE(pole);
    EXPECT_EQ(nowe("FK_DZIEN", 1, pole),
              std::vector<std::string>{dec("-7001.94").round(2).to_string()});
  }
  EXPECT_EQ(nowe("FK_DZIEN", 1, "vat_wart"),
            std::vector<std::string>{dec("0.00").round(2).to_string()});
}

// IZOLBUD's correction KS/900/2026 of -100.00 to FV/134B/2026, posted against the invoice (its
// symbol, number and date, 1 March). Del on the correction takes its posting back as it was
// posted: +100.00 naming FV/134B of 1 March, not the correction itself.
TEST_F(DeletionTest, ADeletedCorrectionsReversalNamesWhatItsPostingNamed) {
  doc_type("KS ", "s", "2");
  wpis("s", "FV ", "FV/134B/2026", "1000.00", "1000.00", "    70");
  wpis("s", "KS ", "KS/900/2026", "-100.00", "-100.00", "    71", "FV ", "FV/134B/2026");
  w_dzienniku("KS ", "KS/900/2026", "-100.00",
              {{"dok_r", "FV "}, {"nr_dow_r", "FV/134B/2026"}, {"data_r", day(1)}});
  db::close_all_areas();
  keys({K_CTRL_PGDN, K_DEL, 'T', K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_EQ(nowe("FK_DZIEN", 1, "nr_dowodu"), std::vector<std::string>{"KS/900/2026"});
  EXPECT_EQ(nowe("FK_DZIEN", 1, "wart_pln"), std::vector<std::string>{"100.00"});
  EXPECT_EQ(nowe("FK_DZIEN", 1, "dok_r"), std::vector<std::string>{"FV"});
  EXPECT_EQ(nowe("FK_DZIEN", 1, "nr_dow_r"), std::vector<std::string>{"FV/134B/2026"});
  db::WorkArea& j = db::open_area(dir_ + "/01/FK_DZIEN");
  j.go_to(2);
  EXPECT_EQ(j.date("data_r"), day(1));
  db::close_all_areas();
}

// IZOLBUD's FV/3/2026 charged by No/1/2026 and then by No/2/2026, whose marks it carries. Del
// on No/2 (the last in this order) gives it back the marks of No/1, which still charges it.
// Each note kept the name of an entry moved since it charged it: No/2's row goes with No/2,
// No/1's stays.
TEST_F(DeletionTest, DeletingANoteGivesItsDocumentsTheMarksOfTheNoteBeforeIt) {
  doc_type("No ", "s", "1");
  const uint32_t fv = wpis("s", "FV ", "FV/3/2026", "15115.06", "15115.06", "    60");
  const uint32_t no1 = wpis("s", "No ", "No/1/2026", "32.30", "32.30", "    61");
  const uint32_t no2 = wpis("s", "No ", "No/2/2026", "64.60", "64.60", "    62");
  {
    db::close_all_areas();
    db::WorkArea& d = db::open_area(dir_ + "/01/DELMOTA");
    const auto put = [&](uint32_t rec, const char* pole, const std::string& v) {
      d.go_to(rec);
      ASSERT_TRUE(d.lock_record(rec));
      d.put(pole, rt::Value(v));
      d.unlock();
    };
    for (const auto& [no, dni] : {std::pair{no1, "    8"}, std::pair{no2, "   16"}})
      put(no, "opis",
          " FV  " + rt::PADR("FV/3/2026", 50) + " \xB3 23.11.2026 \xB3 07.12.2026 \xB3" +
              std::string(60, ' ') + "\xB3" + dni + "\r\n");
    put(fv, "dok_noty", "No ");
    put(fv, "nr_noty", rt::PADR("No/2/2026", 50));
  }
  db::close_all_areas();
  ASSERT_TRUE(suite::zapisz_dawne_nazwy(
      "     7", "s",
      {{"    61", "FV ", "FV/2/2026", "    60"}, {"    62", "FV ", "FV/2/2026", "    60"}}));
  db::close_all_areas();
  keys({K_CTRL_PGDN, K_DEL, 'T', K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_EQ(screen_->keys_left(), 0u);
  db::close_all_areas();
  EXPECT_TRUE(deleted("DELMOTA", no2, dir_));
  db::close_all_areas();
  db::WorkArea& d = db::open_area(dir_ + "/01/DELMOTA");
  d.go_to(fv);
  EXPECT_EQ(rt::TRIM(d.get("dok_noty").text() + d.get("nr_noty").text()), "No No/1/2026");
  db::close_all_areas();
  EXPECT_FALSE(deleted("NOTY_DAW", 1, dir_));
  EXPECT_TRUE(deleted("NOTY_DAW", 2, dir_));
  db::close_all_areas();
}

// A reversal carries every amount its document was posted with: an invoice of 1 230.00 with
// VAT 230.00, posted as 1 000.00 + 230.00 of income and VAT, then its VAT corrected by -30.00:
// the deletion posts -1 230.00 PLN, -1 230.00 income and -200.00 VAT (230.00 - 30.00).
TEST_F(DeletionTest, TheReversalOfADeletedEntryCarriesEveryAmountOfItsPosting) {
  wpis("s", "FV ", "FV/120/2026", "1230.00", "1230.00", "    40");
  w_dzienniku(
      "FV ", "FV/120/2026", "1230.00",
      {{"wart_wpl", dec("1230.00")}, {"vat_wart", dec("230.00")}, {"vat_wpl", dec("230.00")}});
  w_dzienniku("FV ", "FV/120/2026", "0.00",
              {{"vat_wart", dec("-30.00")}, {"vat_wpl", dec("-30.00")}});
  db::close_all_areas();
  keys({K_DEL, 'T', K_ESC});
  reg::Delm_ind("Nal");
  const std::map<const char*, const char*> po{{"wart_pln", "-1230.00"}, {"wart_wpl", "-1230.00"},
                                              {"wart_wyp", "0.00"},     {"vat_wart", "-200.00"},
                                              {"vat_wpl", "-200.00"},   {"vat_wyp", "0.00"}};
  for (const auto& [pole, kwota] : po) {
    SCOPED_TRACE(pole);
    EXPECT_EQ(nowe("FK_DZIEN", 2, pole), std::vector<std::string>{dec(kwota).round(2).to_string()});
  }
}

// A new FV/121/2026 of 1 230.00 booked in the book's sales column: Del takes it back out of the
// book too, by a row of -1 230.00 in the same column.
TEST_F(DeletionTest, DeletingAnEntryReversesItsBookRow) {
  wpis("s", "FV ", "FV/121/2026", "1230.00", "1230.00", "    41");
  w_ksiedze("FV ", "FV/121/2026", 7, "1230.00");
  w_ksiedze("FV ", "FV/999/2026", 7, "50.00");  // another document's row stays as it is
  db::close_all_areas();
  keys({K_DEL, 'T', K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_EQ(nowe("KSIEGA", 2, "kwota"),
            std::vector<std::string>{dec("-1230.00").round(2).to_string()});
  EXPECT_EQ(nowe("KSIEGA", 2, "kolumna"), std::vector<std::string>{"7.00"});
  EXPECT_EQ(nowe("KSIEGA", 2, "nr_dowodu"), std::vector<std::string>{"FV/121/2026"});
}

// FV/134/2026 (7 258.10, link 60) stands under IZOLBUD; it was booked (column 7) under the
// counterparty 8 it stood under before a move the book did not follow, and its payment's exchange
// difference (26.10, column 7) is booked under IZOLBUD, both rows tied to it. Another document
// FV/134/2026 of counterparty 8, booked before rows were tied, is not this one. Del takes back
// both of its rows, each under the key it stands under: -7 258.10 under 8, -26.10 under 7; the
// other document's 500.00 stays.
TEST_F(DeletionTest, DeletingAnEntryReversesItsBookRowsUnderEveryKeyItStoodUnder) {
  wpis("s", "FV ", "FV/134/2026", "7258.10", "7258.10", "    60");
  const auto w_ksiedze_pod = [&](const char* kontr, const char* kwota, const char* odn,
                                 long long platnosc) {
    add("KSIEGA", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"lp", static_cast<long long>(data_->open("KSIEGA").lastrec() + 1)},
                   {"data", day(5)},
                   {"dokument", "FV "},
                   {"nr_dowodu", "FV/134/2026"},
                   {"kontrahent", kontr},
                   {"kolumna", 7},
                   {"kwota", dec(kwota)},
                   {"delm_odn", odn},
                   {"platnosc", platnosc}});
  };
  w_ksiedze_pod("     8", "7258.10", "    60", 0);
  w_ksiedze_pod("     7", "26.10", "    60", 12);
  w_ksiedze_pod("     8", "500.00", "", 0);
  db::close_all_areas();
  keys({K_DEL, 'T', K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_EQ(nowe("KSIEGA", 3, "kontrahent"), (std::vector<std::string>{"     8", "     7"}));
  EXPECT_EQ(nowe("KSIEGA", 3, "kwota"), (std::vector<std::string>{"-7258.10", "-26.10"}));
  EXPECT_EQ(nowe("KSIEGA", 3, "kolumna"), (std::vector<std::string>{"7.00", "7.00"}));
}

// FR/2/2026 of 3 690.00 in three instalments of 1 230.00, booked whole under its own number by
// an earlier version (3 690.00, tied to nothing); FR/2/2026:03 was renumbered FR/3/2026 since,
// taking its 1 230.00 along (-1 230.00 under FR/2/2026, 1 230.00 under FR/3/2026 tied to it).
// Deleting every instalment takes back each one's share once: -1 230.00 under FR/2/2026 for
// each of the two that hold no row of their own, -1 230.00 of its own row for FR/3/2026. The
// book holds nothing for the document, as the register does.
TEST_F(DeletionTest, DeletingTheInstalmentsOfADocumentBookedWholeTakesBackEachOnesShare) {
  doc_type("FR ", "s", "5");
  wpis("s", "FR ", "FR/2/2026:01", "1230.00", "1230.00", "    71");
  wpis("s", "FR ", "FR/2/2026:02", "1230.00", "1230.00", "    72");
  wpis("s", "FR ", "FR/3/2026", "1230.00", "1230.00", "    73");
  const auto w_ksiedze_raty = [&](const char* nr, const char* opis, const char* kwota,
                                  const char* odn) {
    add("KSIEGA", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"lp", static_cast<long long>(data_->open("KSIEGA").lastrec() + 1)},
                   {"data", day(2)},
                   {"dokument", "FR "},
                   {"nr_dowodu", nr},
                   {"kontrahent", "     7"},
                   {"opis", opis},
                   {"kolumna", 7},
                   {"kwota", dec(kwota)},
                   {"delm_odn", odn}});
  };
  w_ksiedze_raty("FR/2/2026", "Sprzedaz`", "3690.00", "");
  w_ksiedze_raty("FR/2/2026", "Storno: Sprzedaz`", "-1230.00", "");
  w_ksiedze_raty("FR/3/2026", "Sprzedaz`", "1230.00", "    73");
  db::close_all_areas();
  keys({K_DEL, 'T', K_DEL, 'T', K_DEL, 'T', K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_EQ(nowe("KSIEGA", 3, "nr_dowodu"),
            (std::vector<std::string>{"FR/2/2026", "FR/2/2026", "FR/3/2026"}));
  EXPECT_EQ(nowe("KSIEGA", 3, "kwota"),
            (std::vector<std::string>{"-1230.00", "-1230.00", "-1230.00"}));
}

// The interest document Oo/1/2026 of 215.22, paid 215.22 on 05.03.2026; the payment posted
// itself to the ledger (blank symbol, the document in dok_r and nr_dow_r) and was booked as
// other revenue. Del names the payment, and takes back the document's posting (-215.22), the
// payment's posting (-215.22, under the payment's own key) and the book row (-215.22): the
// journal and the book net 0.00 for both.
TEST_F(DeletionTest, DeletingAPaidInterestDocumentNamesItsPaymentAndReversesItsPostings) {
  const uint32_t oo = wpis("s", "Oo ", "Oo/1/2026", "215.22", "0.00", "    50");
  const uint32_t p = zaplata("s", "Oo ", "Oo/1/2026", "215.22", day(5), "    50");
  w_dzienniku("Oo ", "Oo/1/2026", "215.22");
  w_dzienniku("", "", "215.22",
              {{"dok_r", "Oo "}, {"nr_dow_r", "Oo/1/2026"}, {"data_dok", day(5)}, {"kier", "s"}});
  w_ksiedze("Oo ", "Oo/1/2026", 8, "215.22");
  db::close_all_areas();
  keys({K_DEL, 'T', K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Dokument ma zapl`ate`: 215.22 z 05.03.2026."));
  EXPECT_TRUE(shown("Zapl`ata zostanie usunie`ta razem z nim."));
  db::close_all_areas();
  EXPECT_TRUE(deleted("DELMOTA", oo, dir_));
  EXPECT_TRUE(deleted("PLATNOSC", p, dir_));
  db::close_all_areas();
  db::WorkArea& j = db::open_area(dir_ + "/01/FK_DZIEN");
  ASSERT_EQ(j.lastrec(), 4u);
  std::map<std::string, rt::Decimal> netto;
  for (uint32_t r = 1; r <= j.lastrec(); ++r) {
    j.go_to(r);
    const bool zaplata = rt::TRIM(j.get("dokument").text()).empty();
    netto[zaplata ? "zapl`ata " + rt::TRIM(j.get("dok_r").text()) + " " +
                        rt::TRIM(j.get("nr_dow_r").text())
                  : rt::TRIM(j.get("dokument").text()) + " " +
                        rt::TRIM(j.get("nr_dowodu").text())] += j.get("wart_pln").num();
  }
  EXPECT_EQ(netto.size(), 2u);
  EXPECT_EQ(netto["Oo Oo/1/2026"], dec("0.00"));
  EXPECT_EQ(netto["zapl`ata Oo Oo/1/2026"], dec("0.00"));
  j.go_to(4);
  EXPECT_EQ(j.get("data_dok").date(), day(5));
  db::close_all_areas();
  EXPECT_EQ(nowe("KSIEGA", 1, "kwota"),
            std::vector<std::string>{dec("-215.22").round(2).to_string()});
}

// FV/120/2026 (200.00) paid twice on the 5th, 100.00 each time, by the payment screen, each
// payment with its own posting. Del on the invoice takes both payments with it, and each takes
// back its own posting, one after the other: the ledger nets 0.00 for the payments as for the
// invoice (200.00 - 100.00 - 100.00 reversed to nothing). With the ledger asked about (dm_fk 2)
// the two payments' questions read alike, and each answer holds for its own payment: Tak for the
// first and Nie for the second take back one posting of 100.00 and leave the other.
// An entry deleted with a payment whose form reads as a sending's ("z kasy", "z banku": the form
// is free text) but which the payment screen posted by a posting of its own, naming its row:
// GASTRO's FV/67/2026 of 7 894.92 paid 100.00, DREWPOL's FZ/1/2026 of 50.00 paid off. The
// deletion takes back the entry's posting and the payment's, each once, so the ledger holds
// nothing for either.
TEST_F(DeletionTest, APaymentWhoseFormReadsAsASendingsTakesBackThePostingThatNamesIt) {
  struct Przypadek {
    const char *kier, *rejestr, *sym, *nr, *wartosc, *do_zaplaty, *kwota, *forma;
  };
  const Przypadek przypadki[] = {
      {"s", "Nal", "FV ", "FV/67/2026", "7894.92", "7794.92", "100.00", "z kasy"},
      {"s", "Nal", "FV ", "FV/67/2026", "7894.92", "7794.92", "100.00", "z banku"},
      {"z", "Zob", "FZ ", "FZ/1/2026", "50.00", "0.00", "50.00", "z kasy"},
  };
  for (const Przypadek& c : przypadki) {
    SCOPED_TRACE(std::string(c.nr) + " " + c.forma);
    TearDown();
    SetUp();
    const uint32_t e = wpis(c.kier, c.sym, c.nr, c.wartosc, c.do_zaplaty, "    61");
    const uint32_t p = add("PLATNOSC", {{"przeds", "01 "},
                                        {"zaklad", "01"},
                                        {"oper_kier", c.kier},
                                        {"kontrahent", "     7"},
                                        {"dokument", c.sym},
                                        {"nr_dowodu", c.nr},
                                        {"waluta", "PLN"},
                                        {"kwota", dec(c.kwota)},
                                        {"data_zapl", day(5)},
                                        {"forma_zapl", c.forma},
                                        {"delm_odn", "    61"}});
    w_dzienniku(c.sym, c.nr, c.wartosc);
    w_dzienniku("", "", c.kwota,
                {{"dok_r", c.sym},
                 {"nr_dow_r", c.nr},
                 {"data_dok", day(5)},
                 {"kier", c.kier},
                 {"platnosc", rt::Decimal(static_cast<int64_t>(p))}});
    db::close_all_areas();
    keys({K_DEL, 'T', K_ESC});
    reg::Delm_ind(c.rejestr);
    EXPECT_EQ(screen_->keys_left(), 0u);
    db::close_all_areas();
    EXPECT_TRUE(deleted("DELMOTA", e, dir_));
    EXPECT_TRUE(deleted("PLATNOSC", p, dir_));
    EXPECT_EQ(nowe("FK_DZIEN", 2, "wart_pln"),
              (std::vector<std::string>{"-" + std::string(c.wartosc), "-" + std::string(c.kwota)}));
  }
}

struct DwieZaplaty {
  int dm_fk;
  std::vector<int> odpowiedzi;  // after the deletion's own question
  std::vector<std::string> wycofane;
};
std::ostream& operator<<(std::ostream& o, const DwieZaplaty& c) {
  o << "dm_fk " << c.dm_fk;
  for (int k : c.odpowiedzi) o << ' ' << static_cast<char>(k);
  return o;
}
class DeletionTwoPayments : public DeletionTest,
                            public ::testing::WithParamInterface<DwieZaplaty> {};

TEST_P(DeletionTwoPayments, EachTakesBackItsOwnPostingByItsOwnAnswer) {
  const DwieZaplaty& c = GetParam();
  set("dm_fk", c.dm_fk);
  const uint32_t fv = wpis("s", "FV ", "FV/120/2026", "200.00", "0.00", "    60");
  const uint32_t p1 = zaplata("s", "FV ", "FV/120/2026", "100.00", day(5), "    60");
  const uint32_t p2 = zaplata("s", "FV ", "FV/120/2026", "100.00", day(5), "    60");
  w_dzienniku("FV ", "FV/120/2026", "200.00");
  for (int i = 0; i < 2; ++i)
    w_dzienniku(
        "", "", "100.00",
        {{"dok_r", "FV "}, {"nr_dow_r", "FV/120/2026"}, {"data_dok", day(5)}, {"kier", "s"}});
  db::close_all_areas();
  keys({K_DEL, 'T'});
  for (int k : c.odpowiedzi) keys({k});
  keys({K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Dokument ma zapl`aty: 100.00 z 05.03.2026, 100.00 z 05.03.2026."));
  db::close_all_areas();
  EXPECT_TRUE(deleted("DELMOTA", fv, dir_));
  EXPECT_TRUE(deleted("PLATNOSC", p1, dir_));
  EXPECT_TRUE(deleted("PLATNOSC", p2, dir_));
  db::close_all_areas();
  EXPECT_EQ(nowe("FK_DZIEN", 3, "wart_pln"), c.wycofane);
}
INSTANTIATE_TEST_SUITE_P(Drogi, DeletionTwoPayments,
                         ::testing::Values(DwieZaplaty{1, {}, {"-200.00", "-100.00", "-100.00"}},
                                           DwieZaplaty{2, {'T', 'T', 'N'}, {"-200.00", "-100.00"}},
                                           DwieZaplaty{
                                               2, {'T', 'N', 'T'}, {"-200.00", "-100.00"}}));

// The same paid Oo/1/2026 deleted by a program killed after each write of the deletion: the
// payment row, the entry, the ledger's two reversals, the book's storno. The next program finds
// every table as it was (the kill loop compares them byte for byte), so the entry stands with
// its payment and the ledger and the book still hold what they held for them, and the notice
// that the deletion was not made is true.
TEST_F(DeletionTest, ADeletionKilledAtAnyWriteLeavesTheEntryAndItsPostingsWhole) {
  const uint32_t oo = wpis("s", "Oo ", "Oo/1/2026", "215.22", "0.00", "    50");
  zaplata("s", "Oo ", "Oo/1/2026", "215.22", day(5), "    50");
  w_dzienniku("Oo ", "Oo/1/2026", "215.22");
  w_dzienniku("", "", "215.22",
              {{"dok_r", "Oo "}, {"nr_dow_r", "Oo/1/2026"}, {"data_dok", day(5)}, {"kier", "s"}});
  w_ksiedze("Oo ", "Oo/1/2026", 8, "215.22");
  const int whole_at = testing_support::kill_after_each_write(
      *data_, {"DELMOTA", "PLATNOSC", "FK_DZIEN", "KSIEGA"}, [&] {
        keys({K_DEL, 'T', K_ESC});
        reg::Delm_ind("Nal");
        return true;
      });
  EXPECT_EQ(whole_at, 6);
  EXPECT_TRUE(deleted("DELMOTA", oo, dir_));
  EXPECT_EQ(nowe("FK_DZIEN", 2, "wart_pln"), (std::vector<std::string>{"-215.22", "-215.22"}));
  EXPECT_EQ(nowe("KSIEGA", 1, "kwota"), std::vector<std::string>{"-215.22"});
}

// FE/901/2026, 1 000.00 EUR, paid 400.00 on the 5th and 600.00 on the 6th, each payment's
// exchange difference posted (-0.36 and -0.54) under the entry's key without a direction. Del
// names the differences and takes them back out with the entry and its payments: every key of
// the entry nets to 0.00 in the journal, in PLN and in euro, each reversal naming the entry's
// date as the posting it reverses did.
TEST_F(DeletionTest, DeletingACurrencyEntryReversesTheExchangeDifferencesOfItsPayments) {
  const uint32_t fe = fe901({{"400.00", "1711.64", "-0.36", 5}, {"600.00", "2567.46", "-0.54", 6}});
  db::close_all_areas();
  keys({K_DEL, 'T', K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Ro`x`nice kursowe w FK: -0.36 z 05.03.2026, -0.54 z 06.03.2026."));
  EXPECT_TRUE(shown("Zostana` wycofane razem z nim."));
  db::close_all_areas();
  EXPECT_TRUE(deleted("DELMOTA", fe, dir_));
  db::close_all_areas();
  db::WorkArea& j = db::open_area(dir_ + "/01/FK_DZIEN");
  // The entry, two payments and two differences, and a reversal of each.
  ASSERT_EQ(j.lastrec(), 10u);
  std::map<std::string, std::pair<rt::Decimal, rt::Decimal>> netto;
  for (uint32_t r = 1; r <= j.lastrec(); ++r) {
    j.go_to(r);
    const std::string klucz =
        rt::TRIM(j.get("dokument").text()) + "|" + rt::TRIM(j.get("kier").text()) + "|" +
        rt::DTOC(j.get("data_dok").date()) + "|" + rt::DTOC(j.get("data_r").date());
    netto[klucz].first += j.get("wart_pln").num();
    netto[klucz].second += j.get("wartosc").num();
  }
  EXPECT_EQ(netto.size(), 5u);
  for (const auto& [klucz, kwoty] : netto) {
    EXPECT_TRUE(kwoty.first.is_zero()) << klucz << " " << kwoty.first.to_string();
    EXPECT_TRUE(kwoty.second.is_zero()) << klucz << " " << kwoty.second.to_string();
  }
}

// With the ledger asked about (dm_fk 2), the deletion's ledger questions come before anything is
// deleted, so each says what is to be done: the entry and its payment "zostanie usunie`ty/a",
// each named by its symbol and number with one space between. FE/901/2026 paid 1 000.00 on the
// 5th (4 279.10, its difference -0.90) holds besides a difference of -0.36 of the 4th whose payment
// is gone. The deletion's question names both and promises nothing the ledger's may refuse; each
// posting is asked about once, by the question whose answer holds for it: the entry's, the
// payment's with its difference, and the entry's own question for the difference of the 4th.
struct Odpowiedzi {
  char dokument, zaplata, roznica;  // 'T' or 'N'
};
std::ostream& operator<<(std::ostream& o, const Odpowiedzi& a) {
  return o << a.dokument << a.zaplata << a.roznica;
}
class DeletionLedgerQuestions : public DeletionTest,
                                public ::testing::WithParamInterface<Odpowiedzi> {};

TEST_P(DeletionLedgerQuestions, EachSaysWhatItsAnswerDoesAndTheAnswerHolds) {
  set("dm_fk", 2);
  const Odpowiedzi& c = GetParam();
  const uint32_t fe = fe901({{"1000.00", "4279.10", "-0.90", 5}});
  w_dzienniku("", "", "400.00",
              {{"dok_r", "FE "},
               {"nr_dow_r", "FE/901/2026"},
               {"data_dok", day(4)},
               {"data_r", day(2)},
               {"waluta", "EUR"},
               {"wart_pln", dec("-0.36")}});
  db::close_all_areas();
  keys({K_DEL, 'T', c.dokument, c.zaplata, c.roznica, K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Ro`x`nice kursowe w FK: -0.90 z 05.03.2026, -0.36 z 04.03.2026."));
  EXPECT_TRUE(shown("Ich wycofanie razem z nim: po zapytaniu."));
  // Each answer given to its own question.
  const auto przy = [&](size_t klawisz, const char* stored) {
    const std::string utf8 = rt::cp852_to_utf8(rt::_P(stored));
    if (klawisz >= screen_->at_key.size()) return false;
    for (const std::string& r : screen_->at_key[klawisz])
      if (r.find(utf8) != std::string::npos) return true;
    return false;
  };
  ASSERT_EQ(screen_->at_key.size(), 6u);
  EXPECT_TRUE(przy(2, "Dokument FE FE/901/2026 zostanie usunie`ty:"));
  EXPECT_TRUE(przy(2, "jego ksie`gowanie zostanie wycofane."));
  EXPECT_TRUE(przy(3, "Zapl`ata FE FE/901/2026 z 05.03.2026 zostanie usunie`ta:"));
  EXPECT_TRUE(przy(3, "jej ksie`gowanie i ro`x`nica kursowa -0.90 zostana` wycofane."));
  EXPECT_TRUE(przy(4, "Dokument FE FE/901/2026 zostanie usunie`ty:"));
  EXPECT_TRUE(przy(4, "jego ro`x`nica kursowa zostanie wycofana: -0.36 z 04.03.2026."));
  for (const char* nieprawda : {"zostal` usunie`ty", "zostal`a usunie`ta", "Dokument FE  ",
                                "Zapl`ata FE  ", "Zostana` wycofane razem z nim."})
    EXPECT_FALSE(shown(nieprawda)) << nieprawda;
  db::close_all_areas();
  EXPECT_TRUE(deleted("DELMOTA", fe, dir_));
  db::close_all_areas();
  // What stands of each posting: all of it on Nie, nothing on Tak, never taken back twice.
  db::WorkArea& j = db::open_area(dir_ + "/01/FK_DZIEN");
  std::map<std::string, rt::Decimal> netto;
  for (uint32_t r = 1; r <= j.lastrec(); ++r) {
    j.go_to(r);
    const std::string co = !rt::TRIM(j.get("dokument").text()).empty() ? "dokument"
                           : !rt::TRIM(j.get("kier").text()).empty()
                               ? "zaplata"
                               : rt::DTOC(j.get("data_dok").date());
    netto[co] += j.get("wart_pln").num();
  }
  const auto zostaje = [](int odp, const char* kwota) { return odp == 'T' ? "0.00" : kwota; };
  EXPECT_EQ(netto["dokument"].to_string(), zostaje(c.dokument, "4280.00"));
  EXPECT_EQ(netto["zaplata"].to_string(), zostaje(c.zaplata, "4279.10"));
  EXPECT_EQ(netto["05.03.2026"].to_string(), zostaje(c.zaplata, "-0.90"));
  EXPECT_EQ(netto["04.03.2026"].to_string(), zostaje(c.roznica, "-0.36"));
}
INSTANTIATE_TEST_SUITE_P(Drogi, DeletionLedgerQuestions,
                         ::testing::Values(Odpowiedzi{'T', 'T', 'T'}, Odpowiedzi{'T', 'N', 'T'},
                                           Odpowiedzi{'N', 'T', 'N'}),
                         [](const ::testing::TestParamInfo<Odpowiedzi>& i) {
                           return (std::string(1, i.param.dokument) + i.param.zaplata) +
                                  i.param.roznica;
                         });

// FE/901/2026, 1 000.00 EUR paid 400.00 on the 5th with its difference -0.36, then renumbered
// FE/902/2026: its payment row follows it, and the journal moves the entry by one row from the
// former number, while the payment's posting and its difference stay under FE/901 as posted.
// Del on FE/902 names the difference and takes both back out: what the journal holds for the
// payment's day nets to 0.00.
TEST_F(DeletionTest,
       DeletingARenumberedCurrencyEntryReversesWhatItsPaymentsPostedUnderItsFormerNumber) {
  const uint32_t fe = wpis_fe("FE/902/2026", "600.00");
  zaplata_fe("FE/902/2026", "400.00", 5);
  w_dzienniku("FE ", "FE/901/2026", "1000.00", {{"waluta", "EUR"}, {"wart_pln", dec("4280.00")}});
  const Row zaplaty{
      {"dok_r", "FE "}, {"nr_dow_r", "FE/901/2026"}, {"data_dok", day(5)}, {"waluta", "EUR"}};
  Row zaplata = zaplaty, roznica = zaplaty;
  zaplata.insert(zaplata.end(), {{"kier", "s"}, {"wart_pln", dec("1711.64")}});
  roznica.insert(roznica.end(), {{"wart_pln", dec("-0.36")}});
  w_dzienniku("", "", "400.00", zaplata);
  w_dzienniku("", "", "400.00", roznica);
  w_dzienniku("FE ", "FE/902/2026", "-4280.00",
              {{"waluta", "EUR"},
               {"wart_pln", dec("4280.00")},
               {"dok_old", "FE "},
               {"nr_old", "FE/901/2026"},
               {"data_old", day(2)}});
  db::close_all_areas();
  keys({K_DEL, 'T', K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Ro`x`nica kursowa w FK: -0.36 z 05.03.2026."));
  db::close_all_areas();
  EXPECT_TRUE(deleted("DELMOTA", fe, dir_));
  db::close_all_areas();
  db::WorkArea& j = db::open_area(dir_ + "/01/FK_DZIEN");
  // The payment's posting and its difference, each with its reversal.
  std::map<std::string, rt::Decimal> netto;
  int wiersze = 0;
  for (uint32_t r = 1; r <= j.lastrec(); ++r) {
    j.go_to(r);
    if (!rt::TRIM(j.get("dokument").text()).empty()) continue;
    ++wiersze;
    netto[rt::TRIM(j.get("kier").text())] += j.get("wart_pln").num();
  }
  EXPECT_EQ(wiersze, 4);
  for (const auto& [kier, pln] : netto)
    EXPECT_TRUE(pln.is_zero()) << kier << " " << pln.to_string();
}

// FV/108/2026 with its interest document Oo/1/2026 still owing 473.33 and a payment of
// 1 000.00: the question names both, the interest document as staying.
TEST_F(DeletionTest, DeletingAnInvoiceNamesItsInterestDocumentAndItsPayments) {
  const uint32_t fv = wpis("s", "FV ", "FV/108/2026", "5000.00", "4000.00", "    60");
  const uint32_t oo =
      wpis("s", "Oo ", "Oo/1/2026", "473.33", "473.33", "    61", "FV ", "FV/108/2026");
  zaplata("s", "FV ", "FV/108/2026", "1000.00", day(4), "    60");
  db::close_all_areas();
  keys({K_DEL, 'N', K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_TRUE(shown("Naliczono od niego odsetki: Oo Oo/1/2026 (do zapl`aty 473.33)."));
  EXPECT_TRUE(shown("Dokument odsetkowy pozostanie w rejestrze."));
  EXPECT_TRUE(shown("Dokument ma zapl`ate`: 1 000.00 z 04.03.2026."));
  db::close_all_areas();
  EXPECT_FALSE(deleted("DELMOTA", fv, dir_));
  EXPECT_FALSE(deleted("DELMOTA", oo, dir_));
}

// FV/111/2026 (1 230.00) of IZOLBUD (63), moved there since, paid in full by the payment screen
// with the receipt KP/25/2026 of its former counterparty (7), which the payment's posting sent
// to the ledger. Del on the invoice takes the invoice's posting back and the payment row with
// it, but the receipt stays, marked sent: its posting (the payment's) stays in the journal,
// and the question names the receipt and says so. With nothing it paid standing, the
// receipt's 1 230.00 stands under its payer, as its own posting: IZOLBUD nets 0.00, as the
// register does, and the payer -1 230.00, the receipt's money that settles nothing.
TEST_F(DeletionTest, DeletingAnInvoiceLeavesThePostingOfTheReceiptItsPaymentMade) {
  const uint32_t fv = wpis("s", "FV ", "FV/111/2026", "1230.00", "0.00", "    63");
  const uint32_t p = zaplata("s", "FV ", "FV/111/2026", "1230.00", day(4), "    63");
  add("KASA", {{"przeds", "01 "},
               {"zaklad", "01"},
               {"typ", "k"},
               {"numer_ks", "0001"},
               {"skrot", "KASA GL."},
               {"waluta", "PLN"}});
  const uint32_t kp = add("KASA_OBR", {{"przeds", "01 "},
                                       {"zaklad", "01"},
                                       {"typ", "k"},
                                       {"numer_ks", "0001"},
                                       {"dokument", "KP "},
                                       {"nr_dowodu", "KP/25/2026"},
                                       {"kontrahent", "     7"},
                                       {"data_ksg", day(4)},
                                       {"kwota", dec("1230.00")},
                                       {"dok_zewn", "FV "},
                                       {"nr_zewn", "FV/111/2026"},
                                       {"status1", "T"},
                                       {"status2", "T"},
                                       {"status3", "T"}});
  db::close_all_areas();
  ASSERT_TRUE(suite::zwiaz_z_dokumentem(db::open_area(dir_ + "/01/PLATNOSC"), {p}, kp));
  w_dzienniku("FV ", "FV/111/2026", "1230.00");
  w_dzienniku("", "", "1230.00",
              {{"dok_r", "FV "}, {"nr_dow_r", "FV/111/2026"}, {"kier", "s"}, {"data_dok", day(4)}});
  db::close_all_areas();
  keys({K_DEL, 'T', K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Dokument ma zapl`ate`: 1 230.00 z 04.03.2026."));
  EXPECT_TRUE(shown("Dokument kasowy tej zapl`aty pozostanie:"));
  EXPECT_TRUE(shown("KP/25/2026 (kasa KASA GL.): 1 230.00"));
  EXPECT_TRUE(shown("Dekret w FK pozostanie."));
  db::close_all_areas();
  EXPECT_TRUE(deleted("DELMOTA", fv, dir_));
  EXPECT_TRUE(deleted("PLATNOSC", p, dir_));
  EXPECT_FALSE(deleted("KASA_OBR", kp, dir_));
  db::close_all_areas();
  db::WorkArea& obr = db::open_area(dir_ + "/01/KASA_OBR");
  obr.go_to(kp);
  EXPECT_EQ(obr.get("status1").text(), "T");
  db::close_all_areas();
  // The invoice's posting nets 0.00; the receipt's 1 230.00 stays, under its payer.
  db::WorkArea& j = db::open_area(dir_ + "/01/FK_DZIEN");
  std::map<std::string, rt::Decimal> saldo;  // what each counterparty owes in the ledger
  rt::Decimal faktura, wplaty;
  for (uint32_t r = 1; r <= j.lastrec(); ++r) {
    j.go_to(r);
    const std::string k = rt::ALLTRIM(j.get("kontrahent").text());
    if (rt::TRIM(j.get("nr_dowodu").text()) == "FV/111/2026") faktura += j.get("wart_pln").num();
    const rt::Decimal wplata =
        (rt::TRIM(j.get("kier").text()).empty() ? rt::Decimal() : j.get("wart_pln").num()) +
        j.get("wart_wpl").num();
    wplaty += wplata;
    saldo[k] += (rt::TRIM(j.get("nr_dowodu").text()) == "FV/111/2026" ? j.get("wart_pln").num()
                                                                      : rt::Decimal()) -
                wplata;
  }
  EXPECT_EQ(faktura, dec("0.00"));
  EXPECT_EQ(wplaty, dec("1230.00"));
  EXPECT_EQ(saldo["63"], dec("0.00"));
  EXPECT_EQ(saldo["7"], dec("-1230.00"));
  db::close_all_areas();
  const std::vector<suite::MiejsceDekretu> dekret =
      suite::DEKRET_DOKUMENTU({"KP ", "KP/25/2026", "PLN", day(4), "s"});
  ASSERT_EQ(dekret.size(), 1u);
  EXPECT_EQ(rt::ALLTRIM(dekret[0].kontrahent), "7");
  EXPECT_EQ(rt::TRIM(dekret[0].nr_dow_r), "FV/111/2026");
  EXPECT_EQ(dekret[0].kwoty.wpl, dec("1230.00"));
}

// FV/134/2026 moved from MARBUD to IZOLBUD took its payment of 100.00 along; the payment was
// made by MARBUD's receipt KP/27/2026, which stays in the desk marked as sent: the question
// deleting the invoice names the receipt that stays.
TEST_F(DeletionTest, DeletingAMovedInvoiceNamesTheReceiptOfItsPayment) {
  wpis("s", "FV ", "FV/134/2026", "500.00", "400.00", "    62");
  const uint32_t p = zaplata("s", "FV ", "FV/134/2026", "100.00", day(4), "    62");
  add("KASA", {{"przeds", "01 "},
               {"zaklad", "01"},
               {"typ", "k"},
               {"numer_ks", "0001"},
               {"skrot", "KASA"},
               {"waluta", "PLN"}});
  const uint32_t kp = add("KASA_OBR", {{"przeds", "01 "},
                                       {"zaklad", "01"},
                                       {"typ", "k"},
                                       {"numer_ks", "0001"},
                                       {"dokument", "KP "},
                                       {"nr_dowodu", "KP/27/2026"},
                                       {"kontrahent", "     8"},
                                       {"data_ksg", day(4)},
                                       {"kwota", dec("100.00")},
                                       {"tresc", "Wplata"},
                                       {"status2", "T"}});
  {
    db::WorkArea& o = open("KASA_OBR");
    o.go_to(kp);
    const std::string link = suite::powiazanie_dokumentu(o);
    db::WorkArea& pl = open("PLATNOSC");
    pl.go_to(p);
    ASSERT_TRUE(pl.lock_record(p));
    pl.put("uwagi", rt::Value(link));
    pl.unlock();
  }
  db::close_all_areas();
  keys({K_DEL, 'N', K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_TRUE(shown("Dokument ma zapl`ate`: 100.00 z 04.03.2026."));
  EXPECT_TRUE(shown("Dokument kasowy tej zapl`aty pozostanie:"));
  EXPECT_TRUE(shown("KP/27/2026 (kasa KASA): 100.00"));
  EXPECT_TRUE(shown("Pozostanie oznaczony jako przesl`any do delmotaunko`w."));
}

// FV/120/2026 (447.50) paid on 04.03 twice: 200.00 by transfer on the payment screen, which
// made no cash document, and 247.50 by KP/25/2026 sent from the desk, naming FV/120 and linked
// to its own payment. Del on the invoice names KP/25 once, for its own payment; the question
// deleting KP/25 names its own payment, not the transfer.
TEST_F(DeletionTest, EachPaymentIsNamedWithItsOwnCashDocumentOnly) {
  wpis("s", "FV ", "FV/120/2026", "447.50", "0.00", "    64");
  zaplata("s", "FV ", "FV/120/2026", "200.00", day(4), "    64");
  const uint32_t p = zaplata("s", "FV ", "FV/120/2026", "247.50", day(4), "    64");
  add("KASA", {{"przeds", "01 "},
               {"zaklad", "01"},
               {"typ", "k"},
               {"numer_ks", "0001"},
               {"skrot", "KASA GL."},
               {"waluta", "PLN"}});
  const uint32_t kp = add("KASA_OBR", {{"przeds", "01 "},
                                       {"zaklad", "01"},
                                       {"typ", "k"},
                                       {"numer_ks", "0001"},
                                       {"dokument", "KP "},
                                       {"nr_dowodu", "KP/25/2026"},
                                       {"kontrahent", "     7"},
                                       {"data_ksg", day(4)},
                                       {"kwota", dec("247.50")},
                                       {"dok_zewn", "FV "},
                                       {"nr_zewn", "FV/120/2026"},
                                       {"status1", "T"},
                                       {"status2", "T"}});
  db::close_all_areas();
  ASSERT_TRUE(suite::zwiaz_z_dokumentem(db::open_area(dir_ + "/01/PLATNOSC"), {p}, kp));
  {
    db::WorkArea& o = db::open_area(dir_ + "/01/KASA_OBR");
    o.go_to(kp);
    std::string linie;
    for (const std::string& l : suite::co_zostaje_po_dokumencie(o)) linie += l + "\n";
    EXPECT_NE(linie.find("FV FV/120/2026: 247.50 PLN"), std::string::npos) << linie;
    EXPECT_EQ(linie.find("200.00"), std::string::npos) << linie;
  }
  db::close_all_areas();
  keys({K_DEL, 'N', K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_TRUE(shown("Dokument ma zapl`aty: 200.00 z 04.03.2026, 247.50 z 04.03.2026."));
  // The most times one picture shows the document's line.
  const std::string kp25 = rt::cp852_to_utf8(rt::_P("KP/25/2026 (kasa KASA GL.): 247.50"));
  size_t najwiecej = 0;
  for (const std::string& obraz : screen_->pictures) {
    size_t n = 0;
    for (size_t at = obraz.find(kp25); at != std::string::npos; at = obraz.find(kp25, at + 1)) ++n;
    najwiecej = std::max(najwiecej, n);
  }
  EXPECT_EQ(najwiecej, 1u);
}

// Four payments (100.00, 200.00, 300.00, 400.00) do not fit one line: they are counted and
// summed, 1 000.00 in all.
TEST_F(DeletionTest, ManyPaymentsAreCountedInTheQuestion) {
  wpis("s", "FV ", "FV/109/2026", "5000.00", "4000.00", "    62");
  for (const char* kwota : {"100.00", "200.00", "300.00", "400.00"})
    zaplata("s", "FV ", "FV/109/2026", kwota, day(4), "    62");
  db::close_all_areas();
  keys({K_DEL, 'N', K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_TRUE(shown("Dokument ma zapl`aty: 4 na l`a`czna` kwote` 1 000.00."));
  EXPECT_TRUE(shown("Zapl`aty zostana` usunie`te razem z nim."));
}

}  // namespace
}  // namespace regtest

// The exchange-rate difference of a currency payment through its dialogs: the rates chosen,
// the ids written back, the difference posted; the refusals that post nothing.
#include "payments/roznice.h"

#include <tuple>

#include "payments/annex.h"
#include "payments/platnosc.h"
#include "payments_fixture.h"
#include "platform/print/device.h"
#include "platform/rt/codepage.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/postings/postings.h"
#include "tests/support/kill_test.h"

namespace {

class RozniceTest : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    typ("ZE ", "z", "1", "1");
    rt::set_var("p_fk", true);
    rt::set_var("dm_fk", 1);
    kurs("K1", dzien(4), "NBP", "4.10", "4.30", "4.20");   // the day before the sale
    kurs("K2", dzien(10), "PKO", "4.30", "4.30", "4.25");  // the payment day
    rt::register_procedure("DO_EFKI", [this](std::span<rt::Value> a) {
      wywolania_["DO_EFKI"].push_back(std::vector<rt::Value>(a.begin(), a.end()));
      wartosc_ = rt::get_var("_wartosc");
      return rt::Value(true);
    });
  }
  void kurs(const char* id, rt::Date dzien, const char* bank, const char* z, const char* s,
            const char* sred) {
    add("WALUTY", {{"waluta", "EUR"},
                   {"data_wal", dzien},
                   {"data_akt", dzien},
                   {"bank", bank},
                   {"id_kurs", id},
                   {"kurs_wal_z", d(z)},
                   {"kurs_wal_s", d(s)},
                   {"kurs_sred", d(sred)},
                   {"rodzaj", "T"}});
  }
  // A paid currency entry with its payment row current, as the payment leaves them.
  uint32_t zaplacony(const char* dok, const char* kier, rt::Date data_sp = dzien(5)) {
    uint32_t rec = add("DELMOTA", {{"przeds", "01 "},
                                   {"zaklad", "01"},
                                   {"oper_kier", kier},
                                   {"kontrahent", "     1"},
                                   {"dokument", dok},
                                   {"nr_dowodu", "E/1"},
                                   {"waluta", "EUR"},
                                   {"wartosc", d("1000")},
                                   {"do_zaplaty", d("0")},
                                   {"data_dok", dzien(3)},
                                   {"data_sp", data_sp}});
    add("PLATNOSC", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"oper_kier", kier},
                     {"kontrahent", "     1"},
                     {"dokument", dok},
                     {"nr_dowodu", "E/1"},
                     {"waluta", "EUR"},
                     {"kwota", d("1000")}});
    area("PLATNOSC").go_to(area("PLATNOSC").lastrec());
    na_wpisie(rec);
    p_.kier = std::string(kier) == "s" ? "Nal" : "Zob";
    p_.dokument = dok;
    p_.nr_dowodu = "E/1";
    p_.kwota = d("1000");
    return rec;
  }
  // Accepts the proposed sale-day rate and picks the newest rate for the payment day.
  void oba_kursy() { keys({term::K_ENTER, term::K_F2, term::K_ENTER, term::K_ENTER}); }
  // The device of the annex printed after a settled difference.
  void urzadzenie() { keys({term::K_ENTER}); }
  std::string pole(const char* tabela, uint32_t rec, const char* f) {
    area(tabela).go_to(rec);
    return rt::TRIM(area(tabela).get(f).text());
  }

  // IZOLBUD's note Do/1/2026 of 1 302.26 EUR, sold on the 13th at the average 4.2805 of the
  // 12th and posted at 5 574.32 through the suite's own journal; answers its entry.
  uint32_t nota_do1() {
    typ("Do ", "s", "1", "1");
    kurs("K12", dzien(12), "NBP", "4.3105", "4.2505", "4.2805");
    kurs("K13", dzien(13), "NBP", "4.3105", "4.2505", "4.2805");
    rt::register_procedure("DO_EFKI",
                           [](std::span<rt::Value> a) { return rt::Value(suite::DO_EFKI(a)); });
    const uint32_t rec = add("DELMOTA", {{"przeds", "01 "},
                                         {"zaklad", "01"},
                                         {"oper_kier", "s"},
                                         {"kontrahent", "     1"},
                                         {"dokument", "Do "},
                                         {"nr_dowodu", "Do/1/2026"},
                                         {"waluta", "EUR"},
                                         {"wartosc", d("1302.26")},
                                         {"do_zaplaty", d("1302.26")},
                                         {"data_dok", dzien(13)},
                                         {"data_sp", dzien(13)},
                                         {"data_plat", dzien(27)},
                                         {"delm_odn", "    31"}});
    // The note's own posting, as its save makes it.
    rt::PrivateFrame ramka;
    ramka.declare("_wartosc", d("5574.32"));
    std::vector<rt::Value> a{"", "r", "     1", "Do/1/2026", "Do ", dzien(13)};
    a.resize(20);
    a[18] = "EUR";
    a[19] = d("1302.26");
    EXPECT_TRUE(suite::DO_EFKI(a));
    return rec;
  }
  // The suite's own book, as the program binds it, posted to at once.
  void ksiega_wlasna() {
    rt::register_procedure("KSIEGUJ", [](std::span<rt::Value> a) {
      suite::KsiegaArgs k;
      k.data = a[0].date();
      k.dokument = a[1].text();
      k.nr_dowodu = a[2].text();
      k.kontrahent = a[3].text();
      k.kolumna_wew = static_cast<int>(a[6].num().to_int64());
      k.kwota = a[7].num();
      return rt::Value(static_cast<long long>(suite::KSIEGUJ(k)));
    });
    rt::register_procedure("JAKI_OPIS", [](std::span<rt::Value> a) {
      return rt::Value(suite::JAKI_OPIS(a[0].text()));
    });
    rt::set_var("p_ksiega", true);
    rt::set_var("dm_ksieg", 1);
  }
  // The difference of that payment (its row `wiersz`, posted at the rate row `id_fk`'s 4.2505)
  // settled once the payment stands: the sale day's rate as proposed, the payment day's as held;
  // the book's amount and description confirmed, its column chosen, its message read; the
  // annex's device.
  void roznica_do1(uint32_t rec, uint32_t wiersz, const std::string& id_fk, int kurs_walut) {
    zaplata_do1(rec);
    area("PLATNOSC").go_to(wiersz);
    p_.kwota = d("1302.26");
    p_.id_kursu_fk = id_fk;
    p_.kurs_fk = d("4.2505");
    p_.kurs_walut_fk = kurs_walut;
    keys({term::K_ENTER, term::K_ENTER, term::K_CTRL_W, term::K_CTRL_W, term::K_ENTER,
          term::K_ENTER, term::K_ENTER});
    payments::Roznice(p_);
  }
  // Its payment in full on the 14th, the note current.
  void zaplata_do1(uint32_t rec) {
    na_wpisie(rec);
    p_.kier = "Nal";
    p_.dokument = "Do ";
    p_.nr_dowodu = "Do/1/2026";
    p_.wal = "EUR";
    p_.d_zapl = dzien(14);
    p_.wplata = d("1302.26");
  }

  rt::Value wartosc_;
  print::CaptureScope capture_;
};

TEST_F(RozniceTest, ReceivableGainWithTheSaleSideRate) {
  uint32_t rec = zaplacony("FE ", "s");
  oba_kursy();
  urzadzenie();
  payments::Roznice(p_);
  EXPECT_EQ(pole("DELMOTA", rec, "id_kurs"), "K1");
  // The entry is paid: its annex is printed.
  EXPECT_NE(capture_.last().find(rt::_P("Wydruk zal`a`cznika")), std::string::npos);
  EXPECT_EQ(pole("PLATNOSC", 1, "id_kurs"), "K2");
  EXPECT_EQ(area("PLATNOSC").get("kurs_walut").num(), rt::Decimal(2));
  ASSERT_EQ(ile("DO_EFKI"), 1u);
  EXPECT_EQ(wartosc_.num(), d("100"));
  EXPECT_EQ(ostatnie("DO_EFKI")[19].num(), d("1000"));
  EXPECT_EQ(db::selected_area()->alias(), "DELMOTA");
}

// Sold on Sunday 15.02.2026: no rate of Saturday, so the sale-day rate proposed is that of
// Friday 13.02.2026 (average 4.2150; a dollar rate of the same day is passed over). Paid at
// the bank's buying rate 4.30: 1 000.00 x (4.30 - 4.2150) = 85.00.
TEST_F(RozniceTest, ASaleOnASundayTakesTheRateOfTheLastDayBeforeIt) {
  const rt::Date piatek = rt::Date::from_ymd(2026, 2, 13);
  kurs("K13", piatek, "NBP", "4.10", "4.30", "4.2150");
  add("WALUTY", {{"waluta", "USD"},
                 {"data_wal", piatek},
                 {"data_akt", piatek},
                 {"bank", "NBP"},
                 {"id_kurs", "U13"},
                 {"kurs_sred", d("3.90")},
                 {"rodzaj", "T"}});
  const uint32_t rec = zaplacony("FE ", "s", rt::Date::from_ymd(2026, 2, 15));
  oba_kursy();
  urzadzenie();
  payments::Roznice(p_);
  EXPECT_EQ(pole("DELMOTA", rec, "id_kurs"), "K13");
  EXPECT_EQ(pole("PLATNOSC", area("PLATNOSC").lastrec(), "id_kurs"), "K2");
  ASSERT_EQ(ile("DO_EFKI"), 1u);
  EXPECT_EQ(wartosc_.num(), d("85"));
}

TEST_F(RozniceTest, PayableLossAndTheAverageRateSetting) {
  zaplacony("ZE ", "z");
  oba_kursy();
  urzadzenie();
  payments::Roznice(p_);
  EXPECT_EQ(area("PLATNOSC").get("kurs_walut").num(), rt::Decimal(1));
  EXPECT_EQ(wartosc_.num(), d("-100"));

  rt::set_var("dm_kurs", 2);
  zaplacony("ZE ", "z");
  oba_kursy();
  urzadzenie();
  payments::Roznice(p_);
  EXPECT_EQ(area("PLATNOSC").get("kurs_walut").num(), rt::Decimal(3));
  EXPECT_EQ(wartosc_.num(), d("-50"));  // 1000 x (4.20 - 4.25)
}

// A payable of 5 000.00 EUR bought when the average rate was 4.2833 and paid on a day when
// the bank sells the euro at 4.3105 and buys it at 4.2505: the firm buys the euro it pays
// with, at the bank's selling rate, a loss of 5 000.00 x (4.2833 - 4.3105) = -136.00. A
// receivable of the same is sold at the bank's buying rate: 5 000.00 x (4.2505 - 4.2833) =
// -164.00. The rate list shows each rate under its heading.
TEST_F(RozniceTest, EachSideIsSettledAtTheRateTheFirmTradesTheCurrencyAt) {
  typ("FI ", "z", "1", "1");
  kurs("K5", dzien(11), "NBP", "4.3133", "4.2533", "4.2833");  // the day before the purchase
  kurs("K6", dzien(13), "NBP", "4.3105", "4.2505", "4.2805");  // the payment day
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  struct Case {
    const char *dok, *kier, *roznica;
    int kurs_walut;
  } cases[] = {{"FI ", "z", "-136", 1}, {"FE ", "s", "-164", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dok);
    zaplacony(c.dok, c.kier, dzien(12));
    p_.kwota = d("5000");
    // The purchase day's rate as proposed; the newest rate for the payment day; the annex's
    // device.
    ekran->push_keys({term::K_ENTER, term::K_F2, term::K_ENTER, term::K_ENTER, term::K_ENTER});
    payments::Roznice(p_);
    EXPECT_EQ(ekran->keys_left(), 0u);
    EXPECT_EQ(pole("PLATNOSC", area("PLATNOSC").lastrec(), "id_kurs"), "K6");
    EXPECT_EQ(area("PLATNOSC").get("kurs_walut").num(), rt::Decimal(c.kurs_walut));
    EXPECT_EQ(wartosc_.num(), d(c.roznica));
  }
  EXPECT_TRUE(ekran->ever_shown("data, bank, średni, kupno, sprzedaż"));
  EXPECT_TRUE(ekran->ever_shown("NBP          4.2805     4.2505     4.3105"));
}

// The whole road of a payable paid in euro with dm_kurs 1: FI/3/2026, 5 000.00 EUR bought
// on the 12th, is paid in full on the 13th through the payment's writer, the rates come from
// the rate table (the purchase day's proposed, the payment day's that of the payment's
// posting, the 11th's, picked from the rate list) and the difference reaches the real ledger
// journal. The firm buys the euro it pays with at the bank's selling rate, 4.3133: 5 000.00 x
// 4.2833 = 21 416.50 booked, 5 000.00 x 4.3133 = 21 566.50 paid and posted, a loss of -150.00.
// The list shows that rate in the column headed "sprzedaż", the bank's buying one under
// "kupno".
TEST_F(RozniceTest, APayablePaidInEuroIsSettledAtTheRateTheFirmBuysTheEuroAt) {
  typ("FI ", "z", "1", "1");
  kurs("K5", dzien(11), "NBP", "4.3133", "4.2533", "4.2833");  // the day before the purchase
  kurs("K6", dzien(13), "NBP", "4.3105", "4.2505", "4.2805");  // the payment day
  rt::register_procedure("DO_EFKI",
                         [](std::span<rt::Value> a) { return rt::Value(suite::DO_EFKI(a)); });
  const uint32_t rec = add("DELMOTA", {{"przeds", "01 "},
                                       {"zaklad", "01"},
                                       {"oper_kier", "z"},
                                       {"kontrahent", "     1"},
                                       {"dokument", "FI "},
                                       {"nr_dowodu", "3/2026"},
                                       {"waluta", "EUR"},
                                       {"wartosc", d("5000")},
                                       {"do_zaplaty", d("5000")},
                                       {"data_dok", dzien(12)},
                                       {"data_sp", dzien(12)},
                                       {"data_plat", dzien(26)},
                                       {"delm_odn", "     9"}});
  na_wpisie(rec);
  p_.kier = "Zob";
  p_.dokument = "FI ";
  p_.nr_dowodu = "3/2026";
  p_.wal = "EUR";
  p_.d_zapl = dzien(13);
  p_.wplata = d("5000");
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  db::WorkArea& fk = area("FK_DZIEN");
  const uint32_t przed = fk.lastrec();
  // The payment's posting asks for the rate of 12.03, which the table lacks: Yes takes the
  // 11.03 one. Then the purchase day's rate as proposed, the 11.03 rate from the list for the
  // payment day (the second row, the newest first), the annex's device.
  ekran->push_keys(
      {'T', term::K_ENTER, term::K_F2, term::K_DOWN, term::K_ENTER, term::K_ENTER, term::K_ENTER});
  ASSERT_TRUE(payments::zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
  EXPECT_EQ(ekran->keys_left(), 0u);
  EXPECT_EQ(do_zaplaty(rec), d("0"));
  EXPECT_EQ(pole("DELMOTA", rec, "id_kurs"), "K5");
  EXPECT_EQ(pole("PLATNOSC", area("PLATNOSC").lastrec(), "id_kurs"), "K5");
  EXPECT_EQ(area("PLATNOSC").get("kurs_walut").num(), rt::Decimal(1));
  ASSERT_EQ(fk.lastrec(), przed + 2);
  fk.go_to(przed + 1);
  EXPECT_EQ(fk.get("wart_pln").num().to_string(), "21566.50");
  fk.go_to(fk.lastrec());
  EXPECT_EQ(rt::TRIM(fk.get("rodzaj").text()), "r");
  EXPECT_EQ(fk.get("waluta").text(), "EUR");
  EXPECT_EQ(fk.get("wartosc").num(), d("5000.00"));
  EXPECT_EQ(fk.get("wart_pln").num().to_string(), "-150.00");
  // The payment day's row read under its headings: average, the bank's buying rate, its
  // selling rate, the one the payable was settled at.
  EXPECT_TRUE(ekran->ever_shown("data, bank, średni, kupno, sprzedaż"));
  EXPECT_TRUE(ekran->ever_shown("13.03.2026 NBP          4.2805     4.2505     4.3105"));
  // The conversion at the bank's rates reads the same table the same way: the payable's
  // 5 000.00 EUR cost 21 552.50 on the payment day, the receivable's would bring 21 252.50.
  for (const auto& [kier, pln_oczekiwane, kurs_oczekiwany] :
       {std::tuple{"z", "21552.50", "4.3105"}, std::tuple{"s", "21252.50", "4.2505"}}) {
    SCOPED_TRACE(kier);
    rt::Decimal pln, kurs_uzyty;
    ASSERT_TRUE(
        suite::PRZELICZ_NA_ZL(d("5000"), "EUR", dzien(13), pln, kier, &kurs_uzyty, "bankowy"));
    EXPECT_EQ(pln.to_string(), d(pln_oczekiwane).to_string());
    EXPECT_EQ(kurs_uzyty, d(kurs_oczekiwany)) << kurs_uzyty.to_string();
  }
}

// IZOLBUD's note Do/1/2026 (nota_do1) paid in full with the ledger and the book on. The payment
// (its row, the lowered note, its posting) is one change; its exchange difference (the rate
// marks of the note and the row, the book row of 39.06, the ledger row of -39.06), asked once
// the payment stands, is another. A program killed after any write of either leaves that change
// none of it and the other as it stood: no payment, or the payment without its difference,
// which the rollback's log row names by the note; run whole, the journal nets
// 5 574.32 - 5 535.26 - 39.06 = 0.00 and the book holds 39.06.
TEST_F(RozniceTest, APaymentAndItsDifferenceAreEachKilledWholeOrNotAtAll) {
  const uint32_t rec = nota_do1();
  ksiega_wlasna();
  const std::vector<std::string> tabele{"DELMOTA", "PLATNOSC", "KSIEGA", "FK_DZIEN"};
  // The payment, its difference turned down: three writes, each followed by a kill.
  rt::set_var("p_query", 2);
  EXPECT_EQ(testing_support::kill_after_each_write(
                *data_, tabele,
                [&] {
                  zaplata_do1(rec);
                  keys({'N'});
                  return payments::zapis_zapl(p_, false, 0, nullptr, false, std::nullopt);
                }),
            4);
  EXPECT_EQ(do_zaplaty(rec), d("0"));
  // The difference settled after it, as the payment goes on to it: the payment stands
  // whatever write of the difference the program is killed at.
  rt::set_var("p_query", 1);
  db::WorkArea& pl = area("PLATNOSC");
  const uint32_t wiersz = pl.lastrec();
  pl.go_to(wiersz);
  const std::string id_fk = rt::TRIM(pl.get("id_kurs").text());
  ASSERT_EQ(id_fk, "K13");
  const int kurs_walut = static_cast<int>(pl.get("kurs_walut").num().to_int64());
  const uint32_t logged_before = area("DZIENNIK").lastrec();
  const int whole_at = testing_support::kill_after_each_write(*data_, tabele, [&] {
    roznica_do1(rec, wiersz, id_fk, kurs_walut);
    return true;
  });
  // The rate marks of the note and of the row, the book's row, the ledger's last.
  EXPECT_EQ(whole_at, 5);
  // The difference's rollbacks are logged under the note it settled, saying the payment stands.
  db::WorkArea& log = area("DZIENNIK");
  std::string logged;
  for (uint32_t r = logged_before + 1; r <= log.lastrec(); ++r) {
    log.go_to(r);
    if (log.num("kod") == rt::Decimal(suite::kKodWycofania))
      logged += rt::TRIM(log.text("tekst")) + " ";
  }
  EXPECT_NE(logged.find("Zapl`ata dokumentu Do Do/1/2026 zostal`a zapisana, lecz jej "
                        "ro`x`nica kursowa nie zostal`a rozliczona"),
            std::string::npos)
      << logged;
  db::WorkArea& fk = area("FK_DZIEN");
  rt::Decimal netto;
  for (uint32_t r = 1; r <= fk.lastrec(); ++r) {
    fk.go_to(r);
    netto += fk.get("wart_pln").num() * (rt::TRIM(fk.get("kier").text()).empty() ? 1 : -1);
  }
  EXPECT_EQ(netto.to_string(), "0.00");
  db::WorkArea& ks = area("KSIEGA");
  ASSERT_EQ(ks.lastrec(), 1u);
  ks.go_to(1);
  EXPECT_EQ(ks.get("kwota").num().to_string(), "39.06");
}

// IZOLBUD's note Do/1/2026 paid in full, its difference settled once the payment stood, the
// program killed at a write of the difference itself: at the first (the note's rate mark, no
// row of the difference in a table yet) or at the ledger's row (the rate marks and the book's
// row written). The next start tells that the payment stands and that the difference is to be
// entered in the book and the ledger, never that the change was not saved: followed, that
// would enter the payment twice.
TEST_F(RozniceTest, ADifferenceKilledIsToldAtTheNextStartBesideThePaymentThatStands) {
  const uint32_t rec = nota_do1();
  ksiega_wlasna();
  rt::set_var("p_query", 2);
  zaplata_do1(rec);
  keys({'N'});
  ASSERT_TRUE(payments::zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
  rt::set_var("p_query", 1);
  db::WorkArea& pl = area("PLATNOSC");
  const uint32_t wiersz = pl.lastrec();
  pl.go_to(wiersz);
  const std::string id_fk = rt::TRIM(pl.get("id_kurs").text());
  const int kurs_walut = static_cast<int>(pl.get("kurs_walut").num().to_int64());
  const auto zywe = [&](const char* tabela) {
    db::WorkArea& a = area(tabela);
    uint32_t n = 0;
    for (uint32_t r = 1; r <= a.lastrec(); ++r) {
      a.go_to(r);
      if (!a.deleted()) ++n;
    }
    return n;
  };
  const uint32_t fk_przed = zywe("FK_DZIEN");
  struct Przypadek {
    int zapis;
    bool ksiega;  // the book on: the difference goes there too
    const char* wprowadzic;
    const char* gdzie;
  };
  for (const Przypadek& c :
       {Przypadek{1, true, "nalex`y ja` wprowadzic` w ksie`dze i w FK.",
                  "the note's rate mark, before it is written"},
        Przypadek{4, true, "nalex`y ja` wprowadzic` w ksie`dze i w FK.",
                  "the ledger's row, the book's written"},
        Przypadek{1, false, "nalex`y ja` wprowadzic` w FK.", "the book off, the first write"}}) {
    SCOPED_TRACE(c.gdzie);
    const testing_support::ChildEnd pisarz = testing_support::run_child([&] {
      tabele_platnosci();
      rt::set_var("p_ksiega", c.ksiega);
      db::kill_at_write(c.zapis);
      roznica_do1(rec, wiersz, id_fk, kurs_walut);
      return true;
    });
    ASSERT_EQ(pisarz.status, 100 + SIGKILL);
    EXPECT_TRUE(testing_support::told_as_follow_up(
        testing_support::told_at_start(),
        {"Zapl`ata dokumentu Do Do/1/2026 zostal`a zapisana,",
         "lecz jej ro`x`nica kursowa nie zostal`a rozliczona:", c.wprowadzic}));
    EXPECT_EQ(do_zaplaty(rec), d("0"));
    EXPECT_EQ(zywe("KSIEGA"), 0u);
    EXPECT_EQ(zywe("FK_DZIEN"), fk_przed);
    db::close_all_areas();
  }
}

// IZOLBUD's note Do/1/2026 of 1 302.26 EUR, sold on the 13th at the average 4.2805 of the
// 12th (5 574.32 booked), is paid in full on the 14th with dm_kurs 1: the bank buys the euro at
// 4.2505 on the 13th, so the payment is posted at 1 302.26 x 4.2505 = 5 535.2561, 5 535.26,
// and the difference is 5 535.26 - 5 574.32 = -39.06, each side rounded as it was posted (the
// unrounded -39.0678 would post -39.07 and leave a grosz). The journal nets: the note's
// 5 574.32 less the payment's 5 535.26 plus the loss -39.06 is 0.00.
TEST_F(RozniceTest, ANotePaidInFullNetsToNothingInTheLedger) {
  const uint32_t rec = nota_do1();
  db::WorkArea& fk = area("FK_DZIEN");
  zaplata_do1(rec);
  // The sale day's rate as proposed, the payment day's as held, the annex's device.
  keys({term::K_ENTER, term::K_ENTER, term::K_ENTER});
  ASSERT_TRUE(payments::zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
  EXPECT_EQ(do_zaplaty(rec), d("0"));
  EXPECT_EQ(area("PLATNOSC").get("kurs_walut").num(), rt::Decimal(2));
  std::vector<std::string> pln;
  for (uint32_t r = 1; r <= fk.lastrec(); ++r) {
    fk.go_to(r);
    pln.push_back(fk.get("wart_pln").num().to_string());
  }
  ASSERT_EQ(pln, (std::vector<std::string>{"5574.32", "5535.26", "-39.06"}));
  EXPECT_EQ((d(pln[0].c_str()) - d(pln[1].c_str()) + d(pln[2].c_str())).to_string(), "0.00");
}

// TRADEX's FE/11/2026 of 500.00 EUR, issued and sold on the 12th, is in the ledger at the
// average of the 11th, 4.2953 (2 147.65), and is paid in full on the 14th with dm_kurs 2 at the
// average of the 13th, 4.2807 (2 140.35). The user picks the 10th's 4.2949 for the sale day:
// the dialog tells that the document was posted at the 11th's rate and takes it back, so the
// difference is 2 140.35 - 2 147.65 = -7.30, not the -7.10 that would leave 0.20 on the paid
// receivable. Not in the ledger, the document leaves the sale day's rate to the user.
TEST_F(RozniceTest, TheSaleDaysRateIsTheOneTheDocumentWasPostedAt) {
  rt::set_var("dm_kurs", 2);
  kurs("K10", dzien(10), "NBP", "4.3249", "4.2649", "4.2949");
  kurs("K11", dzien(11), "NBP", "4.3253", "4.2653", "4.2953");
  kurs("K13", dzien(13), "NBP", "4.3107", "4.2507", "4.2807");
  rt::register_procedure("DO_EFKI",
                         [](std::span<rt::Value> a) { return rt::Value(suite::DO_EFKI(a)); });
  db::WorkArea& fk = area("FK_DZIEN");
  struct Przypadek {
    const char* opis;
    bool zaksiegowany;
    const char* roznica;
  } przypadki[] = {{"posted", true, "-7.30"}, {"not posted", false, "-7.10"}};
  int n = 0;
  for (const auto& c : przypadki) {
    SCOPED_TRACE(c.opis);
    const std::string nr = "FE/11/" + std::to_string(++n);
    const uint32_t rec = add("DELMOTA", {{"przeds", "01 "},
                                         {"zaklad", "01"},
                                         {"oper_kier", "s"},
                                         {"kontrahent", "     1"},
                                         {"dokument", "FE "},
                                         {"nr_dowodu", nr},
                                         {"waluta", "EUR"},
                                         {"wartosc", d("500")},
                                         {"do_zaplaty", d("500")},
                                         {"data_dok", dzien(12)},
                                         {"data_sp", dzien(12)},
                                         {"data_plat", dzien(27)},
                                         {"delm_odn", "    4" + std::to_string(n)}});
    if (c.zaksiegowany) {
      // The invoice's own posting, as its save makes it.
      rt::PrivateFrame ramka;
      ramka.declare("_wartosc", d("2147.65"));
      std::vector<rt::Value> a{"", "r", "     1", nr, "FE ", dzien(12)};
      a.resize(20);
      a[18] = "EUR";
      a[19] = d("500");
      ASSERT_TRUE(suite::DO_EFKI(a));
    }
    na_wpisie(rec);
    p_.kier = "Nal";
    p_.dokument = "FE ";
    p_.nr_dowodu = nr;
    p_.wal = "EUR";
    p_.d_zapl = dzien(14);
    p_.wplata = d("500");
    // The 10th's rate picked from the list for the sale day (the third, the newest first);
    // the payment day's as held; Ctrl+W. Posted, the message, and both rates accepted as
    // put back. The annex's device.
    keys({term::K_F2, term::K_DOWN, term::K_DOWN, term::K_ENTER, term::K_ENTER, term::K_ENTER});
    if (c.zaksiegowany) keys({term::K_ENTER, term::K_ENTER, term::K_ENTER});
    keys({term::K_ENTER});
    const uint32_t przed = fk.lastrec();
    ASSERT_TRUE(payments::zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
    EXPECT_EQ(screen_.vb().keys_left(), 0u);
    EXPECT_EQ(do_zaplaty(rec), d("0"));
    EXPECT_EQ(pole("DELMOTA", rec, "id_kurs"), c.zaksiegowany ? "K11" : "K10");
    ASSERT_EQ(fk.lastrec(), przed + 2);
    fk.go_to(przed + 1);
    EXPECT_EQ(fk.get("wart_pln").num().to_string(), "2140.35");
    fk.go_to(przed + 2);
    EXPECT_EQ(fk.get("wart_pln").num().to_string(), c.roznica);
  }
}

// NORDFISH's FI/7/2026 of 129.70 EUR, bought on 03.09 at the average 4.2847 of 02.09
// (555.72559, 555.73), is paid in full on Monday 07.09 by a row that names no rate (its
// difference never settled), at the demo's rates. The annex takes the rate a conversion of its
// day takes, Friday 04.09's: the purchase side's 4.3090 with dm_kurs 1 (558.8773, 558.88: a
// difference of 555.73 - 558.88 = -3.15), the average 4.2790 with dm_kurs 2 (554.9863,
// 554.99: 0.74); a payment in the ledger the rate its posting was made at, 07.09's average
// 4.2825 (555.44025, 555.44: 0.29). Never a rate of 0 and the document's whole value as the
// difference.
TEST_F(RozniceTest, TheAnnexConvertsAPaymentWithoutARateRowAtTheRateOfItsPostingOrItsDay) {
  typ("FI ", "z", "1", "1");
  const auto wrzesnia = [](int n) { return rt::Date::from_ymd(2026, 9, n); };
  kurs("K0902", wrzesnia(2), "NBP", "4.3147", "4.2547", "4.2847");
  kurs("K0904", wrzesnia(4), "NBP", "4.3090", "4.2490", "4.2790");
  kurs("K0907", wrzesnia(7), "NBP", "4.3125", "4.2525", "4.2825");
  const Row fi7{{"przeds", "01 "},        {"zaklad", "01"},    {"oper_kier", "z"},
                {"kontrahent", "     2"}, {"dokument", "FI "}, {"nr_dowodu", "FI/7/2026"},
                {"waluta", "EUR"}};
  Row wpis = fi7, platnosc = fi7;
  wpis.insert(wpis.end(), {{"wartosc", d("129.70")},
                           {"do_zaplaty", d("0")},
                           {"data_dok", wrzesnia(3)},
                           {"data_sp", wrzesnia(3)},
                           {"id_kurs", "K0902"}});
  platnosc.insert(platnosc.end(), {{"kwota", d("129.70")}, {"data_zapl", wrzesnia(7)}});
  const uint32_t rec = add("DELMOTA", wpis);
  const uint32_t wiersz = add("PLATNOSC", platnosc);
  struct Przypadek {
    int dm_kurs;
    bool zaksiegowana;
    const char *kurs, *pln, *roznica;
  } przypadki[] = {{1, false, "4.3090", "558.88", "-3.15"},
                   {2, false, "4.2790", "554.99", "0.74"},
                   {1, true, "4.2825", "555.44", "0.29"}};
  for (const Przypadek& c : przypadki) {
    SCOPED_TRACE(std::to_string(c.dm_kurs) + (c.zaksiegowana ? " posted" : ""));
    rt::set_var("dm_kurs", c.dm_kurs);
    if (c.zaksiegowana)
      add("FK_DZIEN", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"kontrahent", "     2"},
                       {"data_dok", wrzesnia(7)},
                       {"dok_r", "FI "},
                       {"nr_dow_r", "FI/7/2026"},
                       {"data_r", wrzesnia(3)},
                       {"kier", "z"},
                       {"waluta", "EUR"},
                       {"wartosc", d("129.70")},
                       {"wart_pln", d("555.44")}});
    na_wpisie(rec);
    const std::optional<payments::DaneZalacznika> dane = payments::dane_zalacznika("NORDFISH");
    ASSERT_TRUE(dane.has_value());
    EXPECT_EQ(dane->kurs_dok, d("4.2847"));
    ASSERT_EQ(dane->platnosci.size(), 1u);
    EXPECT_EQ(dane->platnosci[0].kurs, d(c.kurs));
    const std::vector<std::string> linie = payments::linie_zalacznika(dane);
    ASSERT_EQ(linie.size(), 17u);
    EXPECT_EQ(linie[4].substr(100), "              555.73|");
    EXPECT_EQ(rt::ALLTRIM(linie[11].substr(76, 12)), c.kurs) << linie[11];
    EXPECT_EQ(rt::ALLTRIM(linie[11].substr(100, 20)), c.pln) << linie[11];
    EXPECT_EQ(rt::ALLTRIM(linie[15].substr(57)), c.roznica) << linie[15];
  }
  // A row a cash document's sending wrote is posted by its document: the posting of its day
  // and amount above is another payment's, and the row takes the rate of its day.
  db::WorkArea& p = data_->open("PLATNOSC");
  p.go_to(wiersz);
  ASSERT_TRUE(p.lock_record(wiersz));
  p.put("forma_zapl", rt::Value(std::string("z kasy")));
  p.unlock();
  rt::set_var("dm_kurs", 1);
  na_wpisie(rec);
  const std::optional<payments::DaneZalacznika> dane = payments::dane_zalacznika("NORDFISH");
  ASSERT_TRUE(dane.has_value());
  ASSERT_EQ(dane->platnosci.size(), 1u);
  EXPECT_EQ(dane->platnosci[0].kurs, d("4.3090"));
}

// NORDFISH's FI/8/2026 of 1 000.02 EUR bought on the 12th at the average 4.2825 of the 11th
// (1 000.02 x 4.2825 = 4 282.58565, booked 4 282.59) is paid in two halves of 500.01 on the
// 14th with dm_kurs 2, at the average 4.2805 of the 13th: 2 140.29 each. The first half's
// difference is 2 141.29 - 2 140.29 = 1.00, the second's what is left of the document,
// 4 282.59 - 2 141.29 = 2 141.30, less 2 140.29: 1.01. The journal nets: 4 282.59 less
// 2 x 2 140.29 less 1.00 and 1.01 is 0.00.
TEST_F(RozniceTest, ADocumentPaidInTwoPartsNetsToNothingInTheLedger) {
  typ("FI ", "z", "1", "1");
  rt::set_var("dm_kurs", 2);
  kurs("K11", dzien(11), "NBP", "4.3125", "4.2525", "4.2825");
  kurs("K13", dzien(13), "NBP", "4.3105", "4.2505", "4.2805");
  rt::register_procedure("DO_EFKI",
                         [](std::span<rt::Value> a) { return rt::Value(suite::DO_EFKI(a)); });
  const uint32_t rec = add("DELMOTA", {{"przeds", "01 "},
                                       {"zaklad", "01"},
                                       {"oper_kier", "z"},
                                       {"kontrahent", "     1"},
                                       {"dokument", "FI "},
                                       {"nr_dowodu", "FI/8/2026"},
                                       {"waluta", "EUR"},
                                       {"wartosc", d("1000.02")},
                                       {"do_zaplaty", d("1000.02")},
                                       {"data_dok", dzien(12)},
                                       {"data_sp", dzien(12)},
                                       {"data_plat", dzien(27)},
                                       {"delm_odn", "    81"}});
  db::WorkArea& fk = area("FK_DZIEN");
  {
    rt::PrivateFrame ramka;
    ramka.declare("_wartosc", d("4282.59"));
    std::vector<rt::Value> a{"", "r", "     1", "FI/8/2026", "FI ", dzien(12)};
    a.resize(20);
    a[18] = "EUR";
    a[19] = d("1000.02");
    ASSERT_TRUE(suite::DO_EFKI(a));
  }
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    na_wpisie(rec);
    p_ = payments::Platnosc();
    p_.kier = "Zob";
    p_.dokument = "FI ";
    p_.nr_dowodu = "FI/8/2026";
    p_.nr_kont = "     1";
    p_.forma_zapl = "przelew";
    p_.wal = "EUR";
    p_.d_zapl = dzien(14);
    p_.wplata = d("500.01");
    // Both rates as proposed (the payment day's held); the second time, the annex's device.
    keys({term::K_ENTER, term::K_ENTER});
    if (i == 1) keys({term::K_ENTER});
    ASSERT_TRUE(payments::zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
    EXPECT_EQ(screen_.vb().keys_left(), 0u);
  }
  EXPECT_EQ(do_zaplaty(rec), d("0"));
  std::vector<std::string> pln;
  rt::Decimal saldo = 0;
  for (uint32_t r = 1; r <= fk.lastrec(); ++r) {
    fk.go_to(r);
    pln.push_back(fk.get("wart_pln").num().to_string());
    saldo += r == 1 ? fk.get("wart_pln").num() : -fk.get("wart_pln").num();
  }
  EXPECT_EQ(pln, (std::vector<std::string>{"4282.59", "2140.29", "1.00", "2140.29", "1.01"}));
  EXPECT_EQ(saldo.to_string(), "0.00");
}

// Two payables of NORDFISH in euro paid together on the 13th with dm_kurs 2 (the list leaves
// the payment's own symbol blank): FI/10/2026 of 9 430.00 bought at 4.2825 and FI/7/2026 of
// 85.56 bought at 4.2859, paid at the average 4.2805 of the 12th. Each is a currency payment
// of its own: its question names it, its row carries the rate, its posting names it (9 430.00
// x 4.2805 = 40 365.115, 40 365.12; 85.56 x 4.2805 = 366.23958, 366.24) and its difference is
// settled: 9 430.00 x (4.2825 - 4.2805) = 18.86 and 85.56 x (4.2859 - 4.2805) = 0.462024,
// 0.46. The annex of each shows the payment's rate.
TEST_F(RozniceTest, DocumentsPaidTogetherAreEachSettledAsOnePaidAlone) {
  typ("FI ", "z", "1", "1");
  rt::set_var("dm_kurs", 2);
  rt::set_var("p_query", 2);
  kurs("K3", dzien(3), "NBP", "4.3159", "4.2559", "4.2859");
  kurs("K5", dzien(5), "NBP", "4.3125", "4.2525", "4.2825");
  kurs("K12", dzien(12), "NBP", "4.3105", "4.2505", "4.2805");
  rt::register_procedure("DO_EFKI",
                         [](std::span<rt::Value> a) { return rt::Value(suite::DO_EFKI(a)); });
  auto faktura = [&](const char* nr, const char* kwota, rt::Date data_sp) {
    return add("DELMOTA", {{"przeds", "01 "},
                           {"zaklad", "01"},
                           {"oper_kier", "z"},
                           {"kontrahent", "     1"},
                           {"dokument", "FI "},
                           {"nr_dowodu", nr},
                           {"waluta", "EUR"},
                           {"wartosc", d(kwota)},
                           {"do_zaplaty", d(kwota)},
                           {"data_dok", data_sp},
                           {"data_sp", data_sp},
                           {"data_plat", dzien(26)},
                           {"delm_odn", std::string("    ") + nr[3]}});
  };
  const uint32_t fi10 = faktura("FI/10/2026", "9430.00", dzien(6));
  const uint32_t fi7 = faktura("FI/7/2026", "85.56", dzien(4));
  na_wpisie(fi7);
  p_.kier = "Zob";
  p_.dokument = "   ";
  p_.nr_dowodu = "";
  p_.wal = "EUR";
  p_.d_zapl = dzien(13);
  p_.wplata = d("9515.56");
  p_.zaplaty = {fi7, fi10};
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  db::WorkArea& fk = area("FK_DZIEN");
  // For each document: Yes to settling, the purchase day's rate as proposed, the payment
  // day's as proposed (the posting's); No to the first one's annex (its printing would drop
  // the keys typed ahead), Yes to the second one's, its device.
  ekran->push_keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, 'N'});
  ekran->push_keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ENTER});
  try {
    ASSERT_TRUE(payments::zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
  } catch (...) {
    FAIL() << ekran->pictures.back();
  }
  EXPECT_EQ(ekran->keys_left(), 0u);
  EXPECT_TRUE(ekran->ever_shown("Dokument: FI FI/10/2026"));
  EXPECT_TRUE(ekran->ever_shown("Dokument: FI FI/7/2026"));
  EXPECT_EQ(do_zaplaty(fi10), d("0"));
  EXPECT_EQ(do_zaplaty(fi7), d("0"));
  EXPECT_EQ(pole("DELMOTA", fi10, "id_kurs"), "K5");
  EXPECT_EQ(pole("DELMOTA", fi7, "id_kurs"), "K3");
  for (const auto& w : wiersze()) {
    EXPECT_EQ(rt::TRIM(w.at("id_kurs").text()), "K12");
    EXPECT_EQ(w.at("kurs_walut").num(), rt::Decimal(3));
  }
  // The journal: each document's posting, then each one's difference, every row naming it.
  struct Wiersz {
    const char *nr, *kier, *wartosc, *pln;
  } oczekiwane[] = {{"FI/7/2026", "z", "85.56", "366.24"},
                    {"FI/10/2026", "z", "9430.00", "40365.12"},
                    {"FI/7/2026", "", "85.56", "0.46"},
                    {"FI/10/2026", "", "9430.00", "18.86"}};
  ASSERT_EQ(fk.lastrec(), 4u);
  for (uint32_t r = 1; r <= 4; ++r) {
    const Wiersz& o = oczekiwane[r - 1];
    SCOPED_TRACE(r);
    fk.go_to(r);
    EXPECT_EQ(fk.get("dok_r").text(), "FI ");
    EXPECT_EQ(rt::TRIM(fk.get("nr_dow_r").text()), o.nr);
    EXPECT_EQ(rt::TRIM(fk.get("kier").text()), o.kier);
    EXPECT_EQ(fk.get("wartosc").num(), d(o.wartosc));
    EXPECT_EQ(fk.get("wart_pln").num(), d(o.pln));
  }
  // FI/10's annex.
  ASSERT_EQ(capture_.jobs().size(), 1u);
  EXPECT_NE(capture_.last().find("FI/10/2026"), std::string::npos) << capture_.last();
  EXPECT_NE(capture_.last().find("4.2805"), std::string::npos) << capture_.last();
}

TEST_F(RozniceTest, BothRatesAreNeededAndEscGivesUp) {
  uint32_t rec = zaplacony("FE ", "s");
  // Ctrl+W with the payment day's rate not chosen: a message, the dialog stays; then Esc
  // and Yes gives up with nothing written or posted.
  keys({term::K_CTRL_W, term::K_ENTER, term::K_ESC, term::K_LEFT, term::K_ENTER});
  payments::Roznice(p_);
  EXPECT_EQ(pole("DELMOTA", rec, "id_kurs"), "");
  EXPECT_EQ(ile("DO_EFKI"), 0u);
}

// Esc after the payment day's rate was chosen, then No to giving up: the rate stays chosen
// and the dialog is accepted with it.
TEST_F(RozniceTest, EscAndNoKeepTheRateChosen) {
  uint32_t rec = zaplacony("FE ", "s");
  keys({term::K_ENTER, term::K_F2, term::K_ENTER, term::K_ESC, term::K_ENTER, term::K_ENTER});
  urzadzenie();
  payments::Roznice(p_);
  EXPECT_EQ(screen_.vb().keys_left(), 0u) << ekran();
  EXPECT_EQ(pole("DELMOTA", rec, "id_kurs"), "K1");
  EXPECT_EQ(pole("PLATNOSC", area("PLATNOSC").lastrec(), "id_kurs"), "K2");
  EXPECT_EQ(ile("DO_EFKI"), 1u);
}

// Each refusal of the settlement, told with its own message, posts nothing: a sale day's
// average rate of 0 (the entry keeps the rate it names, the payment row is not touched), a
// difference of 0 and one out of range (both after the payment row got its rate), and a
// payment day's rate of 0.
TEST_F(RozniceTest, ZeroRatesAndZeroDifferencePostNothing) {
  kurs("K7", dzien(7), "NBP", "4.30", "4.10", "0");     // before a sale on the 8th
  kurs("K8", dzien(8), "NBP", "4.40", "4.20", "4.30");  // before a sale on the 9th
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  const std::string zero_kurs = "Błąd. Kurs waluty EUR wynosi zero !";
  const std::string zero_roznica = "Wartość różnic kursowych wynosi zero !";
  const std::string zakres = "Przekroczenie zakresu. Przesył niemożliwy !";
  struct Case {
    const char* nazwa;
    rt::Date data_sp;
    const char* kwota;
    const char* wpis_kurs;    // the entry's rate id afterwards
    const char* wiersz_kurs;  // the payment row's
    std::string komunikat;
  } cases[] = {
      {"zero sale-day rate", dzien(8), "1000", "K7", "", zero_kurs},
      // 1 000.00 x (4.30 - 4.30) at the sale-side rate of the payment day.
      {"zero difference", dzien(9), "1000", "K8", "K2", zero_roznica},
      // 100 000 000 000.00 x (4.30 - 4.20) = 10 000 000 000.00.
      {"out of range", dzien(5), "100000000000", "K1", "K2", zakres},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nazwa);
    const uint32_t rec = zaplacony("FE ", "s", c.data_sp);
    p_.kwota = d(c.kwota);
    const int przed = ekran->pictures_with(c.komunikat);
    // The proposed sale-day rate, the newest rate for the payment day, the message.
    ekran->push_keys({term::K_ENTER, term::K_F2, term::K_ENTER, term::K_ENTER, term::K_ENTER});
    payments::Roznice(p_);
    EXPECT_EQ(ekran->keys_left(), 0u);
    EXPECT_EQ(ekran->pictures_with(c.komunikat), przed + 1);
    EXPECT_EQ(pole("DELMOTA", rec, "id_kurs"), c.wpis_kurs);
    EXPECT_EQ(pole("PLATNOSC", area("PLATNOSC").lastrec(), "id_kurs"), c.wiersz_kurs);
    EXPECT_EQ(ile("DO_EFKI"), 0u);
  }
  // A payment day's rate of 0 (the newest row) would post the whole PLN value.
  kurs("K3", dzien(11), "ZERO", "0", "0", "0");
  zaplacony("FE ", "s");
  const int przed = ekran->pictures_with(zero_kurs);
  ekran->push_keys({term::K_ENTER, term::K_F2, term::K_ENTER, term::K_ENTER, term::K_ENTER});
  payments::Roznice(p_);
  EXPECT_EQ(ekran->pictures_with(zero_kurs), przed + 1);
  EXPECT_EQ(pole("PLATNOSC", area("PLATNOSC").lastrec(), "id_kurs"), "");
  EXPECT_EQ(ile("DO_EFKI"), 0u);

  // A sale day before every "T" row of the currency: the first field starts empty.
  zaplacony("FE ", "s", dzien(3));
  ekran->push_keys({term::K_ESC, term::K_LEFT, term::K_ENTER});
  payments::Roznice(p_);
  EXPECT_EQ(ile("DO_EFKI"), 0u);
}

// Without a "T" row of a day before the sale, neither field shows a rate: one shown there
// would be a row the user never chose, which Enter then refuses.
TEST_F(RozniceTest, RateFieldsWithoutADefaultStartEmpty) {
  zaplacony("FE ", "s", dzien(3));
  EXPECT_THROW(payments::Roznice(p_), term::ScriptUsedUp);
  EXPECT_FALSE(screen_.vb().contains("NBP")) << ekran();
  EXPECT_FALSE(screen_.vb().contains("PKO")) << ekran();
  // The help line names the key that opens the rate lists.
  EXPECT_NE(screen_.vb().shown().text(term::DefRows() - 1).find("F2-Kursy walut"),
            std::string::npos)
      << screen_.vb().shown().text(term::DefRows() - 1);
  // Both chosen from the lists, the dialog is accepted.
  uint32_t rec = zaplacony("FE ", "s", dzien(3));
  keys({term::K_F2, term::K_ENTER, term::K_ENTER, term::K_F2, term::K_ENTER, term::K_ENTER});
  urzadzenie();
  payments::Roznice(p_);
  EXPECT_EQ(pole("DELMOTA", rec, "id_kurs"), "K1");
  EXPECT_EQ(ile("DO_EFKI"), 1u);
}

TEST_F(RozniceTest, HomeCurrencyAndMissingSaleDate) {
  uint32_t rec = wpis("FE ", "P", "0");
  na_wpisie(rec);
  payments::Roznice(p_);  // PLN: nothing asked
  EXPECT_EQ(ile("DO_EFKI"), 0u);
  uint32_t bez = zaplacony("FE ", "s", rt::Date());
  keys({term::K_RIGHT, term::K_ENTER});  // No to the date question
  payments::Roznice(p_);
  EXPECT_EQ(pole("DELMOTA", bez, "id_kurs"), "");
  // Yes, a date typed, then both rates: the date is kept on the entry.
  zaplacony("FE ", "s", rt::Date());
  keys({term::K_ENTER});
  screen_.vb().push_text("05032026");
  keys({term::K_ENTER});
  oba_kursy();
  urzadzenie();
  payments::Roznice(p_);
  EXPECT_EQ(area("DELMOTA").get("data_sp").date(), dzien(5));
  EXPECT_EQ(ile("DO_EFKI"), 1u);
}

}  // namespace

namespace {

class ZalDewTest : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    add("KONTRAHE",
        {{"przeds", "01 "}, {"kontrahent", "     1"}, {"skrot", "ALFA"}, {"nazwa", "Alfa"}});
  }
  // The fields that name the currency document E/9 of counterparty 1, followed by `reszta`:
  // its entry and its payment rows share them.
  static Row dokument_e9(const Row& reszta) {
    Row r{{"przeds", "01 "},   {"zaklad", "01"},     {"oper_kier", "s"}, {"kontrahent", "     1"},
          {"dokument", "FE "}, {"nr_dowodu", "E/9"}, {"waluta", "EUR"}};
    r.insert(r.end(), reszta.begin(), reszta.end());
    return r;
  }
  uint32_t dewizowy(const char* do_zaplaty) {
    return add("DELMOTA",
               dokument_e9(
                   {{"wartosc", d("100")}, {"do_zaplaty", d(do_zaplaty)}, {"data_dok", dzien(3)}}));
  }
  // The counterparty and the document chosen in the dialog, confirmed, the device.
  void wybierz() {
    screen_.vb().push_text("ALFA");
    keys({term::K_ENTER});
    screen_.vb().push_text("FE");
    keys({term::K_ENTER, term::K_ENTER, term::K_CTRL_W, term::K_ENTER});
  }
  print::CaptureScope capture_;
};

// The counterparty field's keys open the three counterparty lists; after a printout the
// dialog comes back with the counterparty kept and the document cleared.
TEST_F(ZalDewTest, CounterpartyListsAndTheDialogAfterAPrintout) {
  dewizowy("10");
  nagraj("f_k_kont");
  keys({term::K_F2, term::K_F3, term::K_F4});
  wybierz();
  EXPECT_THROW(payments::zal_dew("Nal", false), term::ScriptUsedUp);
  ASSERT_EQ(ile("f_k_kont"), 3u);
  EXPECT_EQ(wywolania_["f_k_kont"][0][0].text(), "");
  EXPECT_EQ(wywolania_["f_k_kont"][1][0].text(), "1");
  EXPECT_EQ(wywolania_["f_k_kont"][2][0].text(), "2");
  ASSERT_EQ(capture_.jobs().size(), 1u);
  EXPECT_TRUE(shown("F2/F3/F4-Kontrahenci")) << ekran();
  EXPECT_NE(screen_.vb().row_utf8(7).find("ALFA"), std::string::npos) << ekran();
  EXPECT_EQ(screen_.vb().row_utf8(9).find("E/9"), std::string::npos) << ekran();
  EXPECT_EQ(screen_.vb().row_utf8(11).find("EUR"), std::string::npos) << ekran();
}

// A paid document without payment rows: the message, then the annex with an empty payment
// table. Its lines are in Polish letters.
TEST_F(ZalDewTest, APaidDocumentWithoutPaymentsIsReported) {
  na_wpisie(dewizowy("0"));
  keys({term::K_ENTER});  // the device; the script ends on the message
  EXPECT_THROW(payments::zal_dew("Nal", true), term::ScriptUsedUp);
  EXPECT_TRUE(shown(rt::_P("Wystapil` bl`a`d. Nalex`y uporza`dkowac` bazy !"))) << ekran();
  keys({term::K_ENTER, term::K_ENTER});
  payments::zal_dew("Nal", true);
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  ASSERT_FALSE(capture_.jobs().empty());
  const std::string out = capture_.last();
  EXPECT_NE(out.find(rt::_P("Wydruk zal`a`cznika do rachunku dewizowego:")), std::string::npos)
      << out;
  EXPECT_NE(out.find(rt::_P("Rozliczenie ro`x`nic kursowych:")), std::string::npos) << out;
  EXPECT_EQ(out.find('`'), std::string::npos) << out;
}

// The settlement part is printed only for a paid document: the dialog's list offers it.
TEST_F(ZalDewTest, AnnexFromTheMenuReachesAPaidDocument) {
  dewizowy("0");
  add("PLATNOSC", dokument_e9({{"data_zapl", dzien(5)}, {"kwota", d("100")}}));
  // The script ends on the dialog that comes back after the printout.
  wybierz();
  EXPECT_THROW(payments::zal_dew("Nal", false), term::ScriptUsedUp);
  ASSERT_EQ(capture_.jobs().size(), 1u) << ekran();
  EXPECT_NE(capture_.last().find(rt::_P("Rozliczenie ro`x`nic kursowych:")), std::string::npos)
      << capture_.last();
}

// UNIMET's FE/9/2026 of 1 000.00 EUR, sold on 16.07 and issued on 17.07, paid in full on 25.07.
// "Data wal." names the day of the rate each row was converted at, never the document's or the
// payment's own day, however that rate was found:
// - the rate rows they name: the document at 15.07's average 4.2710 (4 271.00), the payment at
//   24.07's 4.2423 (4 242.30): -28.70;
// - their postings (dm_kurs 1, whose sale side 24.07 would give 4.2123): the document posted at
//   16.07's 4.2690 (4 269.00, the day before its issue), the payment at 24.07's average
//   4 242.30: -26.70;
// - the day before (dm_kurs 1): the document at 15.07's average, the day before its sale; the
//   payment at 24.07's sale side 4.2123 (4 212.30): 4 212.30 - 4 271.00 = -58.70;
// - no rate at all (a currency without rates): nothing dated, the difference not known.
TEST_F(ZalDewTest, TheRateColumnsNameTheDayOfTheRateUsed) {
  const auto lipca = [](int n) { return rt::Date::from_ymd(2026, 7, n); };
  add("KONTRAHE",
      {{"przeds", "01 "}, {"kontrahent", "     2"}, {"skrot", "UNIMET"}, {"nazwa", "Unimet"}});
  for (const auto& [id, dzien, z, s, sred] :
       {std::tuple{"K0715", 15, "4.3010", "4.2410", "4.2710"},
        std::tuple{"K0716", 16, "4.2990", "4.2390", "4.2690"},
        std::tuple{"K0724", 24, "4.2723", "4.2123", "4.2423"},
        std::tuple{"K0725", 25, "4.2800", "4.2200", "4.2500"}})
    kurs(id, lipca(dzien), z, s, sred);
  const auto klucz = [](const std::string& nr, const char* waluta, const Row& reszta) {
    Row r{{"przeds", "01 "},   {"zaklad", "01"},  {"oper_kier", "s"}, {"kontrahent", "     2"},
          {"dokument", "FE "}, {"nr_dowodu", nr}, {"waluta", waluta}};
    r.insert(r.end(), reszta.begin(), reszta.end());
    return r;
  };
  const std::string etykieta = rt::PADR(rt::_P("Ro`x`nica kursowa:"), 16);
  struct Przypadek {
    const char *nazwa, *nr, *waluta;
    int dm_kurs;
    const char *id_dok, *id_zapl;  // the rate rows named, "" for none
    const char *fk_dok, *fk_zapl;  // the PLN of their postings, "" for none
    const char *kurs_dok, *dzien_dok, *pln_dok;
    const char *kurs_zapl, *dzien_zapl, *pln_zapl;
    std::string roznica;
  } przypadki[] = {
      {"rate rows", "FE/9/2026", "EUR", 2, "K0715", "K0724", "", "", "4.2710", "15.07.2026",
       "4 271.00", "4.2423", "24.07.2026", "4 242.30", rt::PADL("-28.70", 18)},
      {"postings", "FE/10/2026", "EUR", 1, "", "", "4269.00", "4242.30", "4.2690", "16.07.2026",
       "4 269.00", "4.2423", "24.07.2026", "4 242.30", rt::PADL("-26.70", 18)},
      {"day before", "FE/11/2026", "EUR", 1, "", "", "", "", "4.2710", "15.07.2026", "4 271.00",
       "4.2123", "24.07.2026", "4 212.30", rt::PADL("-58.70", 18)},
      {"no rate", "FE/12/2026", "USD", 2, "", "", "", "", "brak kursu", "", "", "brak kursu", "",
       "", " nieznana, brak kursu dokumentu"},
  };
  for (const Przypadek& c : przypadki) {
    SCOPED_TRACE(c.nazwa);
    rt::set_var("dm_kurs", c.dm_kurs);
    const uint32_t rec = add("DELMOTA", klucz(c.nr, c.waluta,
                                              {{"wartosc", d("1000")},
                                               {"do_zaplaty", d("0")},
                                               {"data_dok", lipca(17)},
                                               {"data_sp", lipca(16)},
                                               {"id_kurs", c.id_dok}}));
    add("PLATNOSC", klucz(c.nr, c.waluta,
                          {{"data_zapl", lipca(25)},
                           {"kwota", d("1000")},
                           {"id_kurs", c.id_zapl},
                           {"kurs_walut", *c.id_zapl ? 3 : 0}}));
    if (*c.fk_dok)
      add("FK_DZIEN", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"kontrahent", "     2"},
                       {"dokument", "FE "},
                       {"nr_dowodu", c.nr},
                       {"data_dok", lipca(17)},
                       {"waluta", c.waluta},
                       {"wartosc", d("1000")},
                       {"wart_pln", d(c.fk_dok)}});
    if (*c.fk_zapl)
      add("FK_DZIEN", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"kontrahent", "     2"},
                       {"data_dok", lipca(25)},
                       {"dok_r", "FE "},
                       {"nr_dow_r", c.nr},
                       {"data_r", lipca(17)},
                       {"kier", "s"},
                       {"waluta", c.waluta},
                       {"wartosc", d("1000")},
                       {"wart_pln", d(c.fk_zapl)}});
    na_wpisie(rec);
    keys({term::K_ENTER});  // the device
    const size_t przed = capture_.jobs().size();
    payments::zal_dew("Nal", true);
    ASSERT_EQ(capture_.jobs().size(), przed + 1);
    const std::string out = capture_.last();
    const auto kurs_dzien_pln = [](const char* kurs, const char* dzien, const char* pln) {
      return "|" + rt::PADL(kurs, 12) + "|" + rt::PADL(dzien, 10) + "|" + rt::PADL(pln, 20) + "|";
    };
    EXPECT_NE(out.find("|" + std::string(c.waluta) + "|" + rt::PADL("1 000.00", 18) +
                       kurs_dzien_pln(c.kurs_dok, c.dzien_dok, c.pln_dok)),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("|25.07.2026|" + std::string(c.waluta) + "|" + rt::PADL("1 000.00", 18) +
                       kurs_dzien_pln(c.kurs_zapl, c.dzien_zapl, c.pln_zapl)),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(etykieta + rt::_P(c.roznica) + "\r"), std::string::npos) << out;
  }
}

TEST_F(ZalDewTest, AnnexFromTheMenuDialogUntilEsc) {
  add("DELMOTA", {{"przeds", "01 "},
                  {"zaklad", "01"},
                  {"oper_kier", "s"},
                  {"kontrahent", "     1"},
                  {"dokument", "FE "},
                  {"nr_dowodu", "E/9"},
                  {"waluta", "EUR"},
                  {"wartosc", d("100")},
                  {"do_zaplaty", d("10")},
                  {"data_dok", dzien(3)}});
  wpis("FV ", "P/1", "10");  // not a currency document: never offered
  screen_.vb().push_text("ALFA");
  keys({term::K_ENTER});
  screen_.vb().push_text("FE");
  // The document from the list, confirmed, the device; the printing looks for Esc at once
  // and the first Esc stops it; the second leaves the dialog.
  keys({term::K_ENTER, term::K_ENTER, term::K_CTRL_W, term::K_ENTER, term::K_ESC, term::K_ESC});
  payments::zal_dew("Nal", false);
  ASSERT_EQ(capture_.jobs().size(), 1u) << ekran();
  EXPECT_NE(capture_.last().find("przerwany"), std::string::npos);
  EXPECT_EQ(rt::TRIM(area("DELMOTA").get("nr_dowodu").text()), "E/9");
}

}  // namespace

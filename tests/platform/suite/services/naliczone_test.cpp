// What earlier interest documents and notes of an entry charged, the payments of its
// corrections in the dated list, and the interest left to charge beside earlier charges.
#include "platform/suite/interest/naliczone.h"

#include "platform/db/dblib.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/interest/czastki.h"
#include "suite_fixture.h"

namespace {

using rt::Date;
using suite::Czastka;
using suite::ZdarzenieZapl;

Date dnia(int d, int m) {
  return Date::from_ymd(2026, m, d);
}

class NaliczoneTest : public SuiteTest {
 protected:
  uint32_t wpis(const char* sym, const char* nr, const char* wartosc, Date data_dok,
                Row more = {}) {
    Row r{{"przeds", "01 "},        {"zaklad", "01"},          {"oper_kier", "s"},
          {"kontrahent", "     1"}, {"dokument", sym},         {"nr_dowodu", nr},
          {"waluta", "PLN"},        {"wartosc", dec(wartosc)}, {"data_dok", data_dok}};
    rt::Value opis;
    for (auto& [k, v] : more)
      if (k == "opis")
        opis = v;
      else
        r.emplace_back(k, v);
    const uint32_t rec = add("DELMOTA", r);
    if (!opis.is_nil()) {  // a memo is written whole, not cut to the field's width
      db::WorkArea& d = open("DELMOTA");
      EXPECT_TRUE(d.lock_record(rec));
      d.put("opis", opis);
      d.unlock();
    }
    return rec;
  }
  db::WorkArea& na(uint32_t rec) {
    db::WorkArea& d = open("DELMOTA");
    d.go_to(rec);
    return d;
  }
};

// A correction dated after the due date is listed itself (it lowers the base) and its payment
// rows after it; used against another document, its payment raises the base back. On one day
// the two elements are alike: one stays, the other turns.
TEST_F(NaliczoneTest, ACorrectionsPaymentRowsCountAsTheEntrysOwnPayments) {
  const uint32_t fv = wpis("FV ", "F/1", "1000", dnia(1, 3), {{"data_plat", dnia(10, 3)}});
  wpis("KS ", "K/1", "-100", dnia(20, 3), {{"dokument_r", "FV "}, {"nr_dow_r", "F/1"}});
  wpis("KS ", "K/2", "-50", dnia(5, 3), {{"dokument_r", "FV "}, {"nr_dow_r", "F/1"}});
  wpis("KS ", "K/3", "-30", dnia(25, 3), {{"dokument_r", "FV "}, {"nr_dow_r", "F/1"}});
  const std::vector<ZdarzenieZapl> lista{
      {dnia(15, 3), dec("200"), "", "", Date()},             // the entry's own payment
      {dnia(20, 3), dec("100"), "KS ", "K/1", dnia(20, 3)},  // K/1 itself
      {dnia(28, 3), dec("100"), "KS ", "K/1", dnia(20, 3)},  // K/1 used elsewhere
      {dnia(22, 3), dec("50"), "KS ", "K/2", dnia(5, 3)},    // K/2 used (itself before due)
      {dnia(25, 3), dec("30"), "KS ", "K/3", dnia(25, 3)},   // K/3 used on its own day
      {dnia(25, 3), dec("30"), "KS ", "K/3", dnia(25, 3)}};  // and K/3 itself
  const auto out = suite::platnosci_korekt_jak_wplaty(na(fv), dnia(10, 3), lista);
  std::vector<std::string> kwoty;
  for (const auto& e : out) kwoty.push_back(rt::ALLTRIM(rt::STR(e.kwota, 10, 2)));
  EXPECT_EQ(kwoty,
            (std::vector<std::string>{"200.00", "100.00", "-100.00", "-50.00", "30.00", "-30.00"}));
  EXPECT_EQ(open("DELMOTA").recno(), fv);
}

// Each earlier charge with its days: an interest document computed with payments (its parts
// hold the payment) charged all that was owed; one without payments charged the amount its
// parts bear out at a table's rate: a payment row of its day (200.00 and 150.00 on 20.03, at
// 10 % for 16 days: 0.88 and 0.66), and when none fits (a dialog's document on all that was
// owed: 4.38), all that was owed; a note whose calculation line names the entry, for the line's
// 29 days up to its interest date, while the note the entry's marks name but whose memo does
// not name it charged nothing of it.
TEST_F(NaliczoneTest, EarlierChargesOfAnEntry) {
  rt::declare_public("dm_slo_1", "USTAWOWE");
  rt::declare_public("dm_slo_2", "HANDLOWE");
  add("ODSETKI", {{"tabela", "USTAWOWE"}, {"data_od", dnia(1, 1)}, {"stopa", dec("10.00")}});
  add("ODSETKI", {{"tabela", "HANDLOWE"}, {"data_od", dnia(1, 1)}, {"stopa", dec("14.00")}});
  open("PLATNOSC");
  const uint32_t fv = wpis(
      "FV ", "F/1", "1000", dnia(1, 2),
      {{"data_plat", dnia(1, 3)}, {"delm_odn", "     7"}, {"dok_noty", "No "}, {"nr_noty", "N/2"}});
  for (auto [dzien, kwota] : {std::pair{dnia(10, 3), "300"}, std::pair{dnia(20, 3), "200"},
                              std::pair{dnia(20, 3), "150"}})
    add("PLATNOSC", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"delm_odn", "     7"},
                     {"kwota", dec(kwota)},
                     {"data_zapl", dzien}});
  const auto czastki = [](std::vector<Czastka> c) {
    return rt::Value(suite::zapisz_czastki({{"FV ", "F/1", "     1", std::move(c)}}));
  };
  // With payments, from 4.03 (an earlier document's days before): 4-7.03, and the payment of
  // 10.03 ending 8-10.03 after a rate change.
  wpis("Oo ", "1", "4.00", dnia(10, 3),
       {{"dokument_r", "FV "},
        {"nr_dow_r", "F/1"},
        {"opis", czastki({{dnia(8, 3), dec("0"), 4, dec("1.00"), "", "", Date()},
                          {dnia(10, 3), dec("300"), 3, dec("3.00"), "", "", Date()}})}});
  // Without payments, 5-20.03, one on each payment of 20.03, one on all that was owed.
  for (auto [nr, odsetki] :
       {std::pair{"2", "0.88"}, std::pair{"3", "0.66"}, std::pair{"4", "4.38"}})
    wpis("Oo ", nr, odsetki, dnia(20, 3),
         {{"dokument_r", "FV "},
          {"nr_dow_r", "F/1"},
          {"opis", czastki({{dnia(21, 3), dec("0"), 16, dec(odsetki), "", "", Date()}})}});
  const auto linia = [](const char* nr, const char* dni) {
    return std::string(" FV  ") + rt::PADR(nr, 50) + " \xB3 01.02.2026 \xB3 01.03.2026 \xB3" +
           std::string(60, ' ') + "\xB3" + dni + "\r\n";
  };
  wpis("No ", "N/1", "9.00", dnia(31, 3), {{"opis", linia("F/1", "   29")}});
  wpis("No ", "N/2", "5.00", dnia(15, 4), {{"opis", linia("F/7", "   45")}});
  const auto n = suite::naliczenia_wpisu(na(fv));
  ASSERT_EQ(n.size(), 5u);
  EXPECT_EQ(suite::opis_naliczenia(n[0]), "Oo 1 za okres 04.03.2026 - 10.03.2026");
  EXPECT_FALSE(n[0].kwota);
  EXPECT_EQ(suite::opis_naliczenia(n[1]), "Oo 2 za okres 05.03.2026 - 20.03.2026");
  ASSERT_TRUE(n[1].kwota);
  EXPECT_EQ(*n[1].kwota, dec("200"));
  ASSERT_TRUE(n[2].kwota);
  EXPECT_EQ(*n[2].kwota, dec("150"));
  EXPECT_FALSE(n[3].kwota);
  EXPECT_EQ(suite::opis_naliczenia(n[4]), "No N/1 za okres 03.03.2026 - 31.03.2026");
  EXPECT_FALSE(n[4].kwota);
}

// The days and amounts left beside earlier charges, at 10 % from 1 January: an entry of
// 1000.00 due Tuesday 10 March (interest from 11 March), nothing paid, interest to 30 April.
TEST_F(NaliczoneTest, WhatIsLeftBesideEarlierCharges) {
  const std::vector<suite::Stopa> stopy{{dnia(1, 1), dec("10")}};
  const suite::HistoriaWpisu h{dec("1000"), {}};
  const suite::ZadanieOdsetek z{dec("1000"), dnia(10, 3), dnia(30, 4), {}, 1};
  struct Case {
    const char* name;
    std::vector<suite::Naliczenie> wczesniej;
    const char* odsetki;
    int dni;
  };
  const Case cases[] = {
      // 1000.00 x 51 days.
      {"nothing charged", {}, "13.97", 51},
      // 21.03-30.04: 41 days.
      {"charged in full to 20.03", {{"Oo ", "1", dnia(11, 3), dnia(20, 3), {}}}, "11.23", 41},
      // 600.00 for 11-31.03 (21 days: 3.45), 1000.00 for April (30 days: 8.22).
      {"400.00 charged to 31.03",
       {{"Oo ", "2", dnia(11, 3), dnia(31, 3), dec("400")}},
       "11.67",
       51},
      // Nothing on 1-15.04: 11-31.03 (5.75) and 16-30.04 (15 days: 4.11), two stretches.
      {"a gap charged in full", {{"No ", "N", dnia(1, 4), dnia(15, 4), {}}}, "9.86", 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto w = suite::oblicz_bez_naliczonych(z, h, c.wczesniej, stopy);
    ASSERT_TRUE(w);
    EXPECT_EQ(rt::ALLTRIM(rt::STR(w->odsetki, 10, 2)), c.odsetki);
    EXPECT_EQ(w->ile_dni, c.dni);
  }
}

}  // namespace

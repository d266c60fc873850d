// The master and detail steps of the reports on a small fixture.
#include "reports/walk.h"

#include <string>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/rt/numfmt.h"
#include "reports_fixture.h"

namespace reportstest {
namespace {

// Adds to the fixture cash-register rows of counterparty K1 whose external document is invoice FV
// 1 of 5 March, so that a payment of that invoice can be matched to one of them by amount.
class WalkTest : public ReportsTest {
 protected:
  // Only the symbol, number, amount and booking date vary; the record number given by dir.add is
  // returned.
  uint32_t cash(const char* dok, const char* nr, const char* kwota, rt::Date data_ksg) {
    return dir.add("KASA_OBR", {{"przeds", rt::Value("01 ")},
                                {"zaklad", rt::Value("01")},
                                {"typ", rt::Value("k")},
                                {"kontrahent", rt::Value("K1")},
                                {"dokument", rt::Value(dok)},
                                {"nr_dowodu", rt::Value(nr)},
                                {"data_ksg", rt::Value(data_ksg)},
                                {"kwota", money(kwota)},
                                {"dok_zewn", rt::Value("FV ")},
                                {"nr_zewn", rt::Value("1")},
                                {"data_zewn", rt::Value(day(5, 3))}});
  }
};

// daj_plat_knt is tried on three payment rows with a stale symbol left in the cash variables, so
// each case also shows that the fields are overwritten, or blanked when nothing matches.
TEST_F(WalkTest, CashDocumentOfTheSameAmountAndThePeriodEnds) {
  entry("s", "K1", "FV ", "1", day(5, 3), "100.00");
  cash("KP ", "KP/9", "90.00", day(6, 3));  // another amount, met first
  cash("KP ", "KP/1", "100.00", day(7, 3));
  cash("KP ", "KP/2", "100.00", day(8, 3));  // the same amount again: the first one counts
  // Payments of K1's FV 1 in PLN, dated at each end of the period 1 January to 31 December used
  // below.
  auto paying = [this](rt::Date d, const char* kwota) {
    return dir.add("PLATNOSC", {{"przeds", rt::Value("01 ")},
                                {"zaklad", rt::Value("01")},
                                {"oper_kier", rt::Value("s")},
                                {"kontrahent", rt::Value("K1")},
                                {"dokument", rt::Value("FV ")},
                                {"nr_dowodu", rt::Value("1")},
                                {"waluta", rt::Value("PLN")},
                                {"data_zapl", rt::Value(d)},
                                {"kwota", money(kwota)}});
  };
  const uint32_t pay100 = paying(day(1, 1), "100.00");
  const uint32_t pay55 = paying(day(31, 12), "55.00");
  // Third payment row, of an entry 7 that does not exist, dated in a later year and so outside the
  // period.
  dir.add("PLATNOSC", {{"przeds", rt::Value("01 ")},
                       {"zaklad", rt::Value("01")},
                       {"oper_kier", rt::Value("s")},
                       {"kontrahent", rt::Value("K1")},
                       {"dokument", rt::Value("FV ")},
                       {"nr_dowodu", rt::Value("7")},
                       {"data_zapl", rt::Value(day(1, 1, 2027))},
                       {"kwota", money("1.00")}});
  open_set();
  dir.open("KASA_OBR");
  // The order in which the paid entry is looked up; the last check reads the DELMOTA row the
  // lookup leaves.
  dir.open("DELMOTA").set_order(data::kDelmotaByCounterpartyDocument);
  db::WorkArea& p = dir.open("PLATNOSC");

  struct Case {
    uint32_t row;
    const char* answer;
    const char* dok;
    std::string nr;
    rt::Date data;
  };
  // The expected cash number is padded to 50 characters. The 100.00 payment meets KP/1, not KP/9
  // of another amount and not the later KP/2.
  const Case cases[] = {
      {pay100, "N", "KP ", rt::PADR("KP/1", 50), day(7, 3)},
      {pay55, "N", "   ", std::string(50, ' '), {}},  // no document of that amount
      {3, "T", "   ", std::string(50, ' '), {}},      // no entry, after the period
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    p.go_to(c.row);
    reports::CashDocVars kas;
    kas.dok_kas = "XX ";  // left from the row before
    EXPECT_EQ(reports::daj_plat_knt(kas, day(1, 1), day(31, 12)), c.answer);
    EXPECT_EQ(kas.dok_kas, c.dok);
    EXPECT_EQ(kas.dok_kas_nr, c.nr);
    EXPECT_EQ(kas.dok_kas_data, c.data);
  }
  // The same 100.00 payment, dated 1 January, with the period starting on 2 January: it falls
  // before the period and the answer turns to T.
  p.go_to(pay100);
  reports::CashDocVars kas;
  EXPECT_EQ(reports::daj_plat_knt(kas, day(2, 1), day(31, 12)), "T");
  EXPECT_EQ(rt::ALLTRIM(dir.open("DELMOTA").get("nr_dowodu").text()), "1");  // the paid entry
}

// dane_kontr reads a counterparty by code without moving KONTRAHE: order and record are set
// beforehand and checked after the calls.
TEST_F(WalkTest, CounterpartyVariablesByNumberLeaveKontraheWhereItWas) {
  counterparty("K1", "KLIENT1", "Firma Pierwsza",
               {{"dostawca", rt::Value("d")}, {"nip", rt::Value("1234563218")}});
  counterparty("K2", "KLIENT2", "Firma Druga");
  open_set();
  db::WorkArea& k = dir.open("KONTRAHE");
  k.set_order(data::kKontraheByName);
  k.go_to(2);

  reports::KontrVars v;
  reports::dane_kontr(v, std::string("K1    "));
  EXPECT_EQ(rt::TRIM(v.nazwa), "Firma Pierwsza");
  EXPECT_EQ(v.dostawca, "d");
  // The ten digits come back grouped 3-3-2-2, and for the EU number prefixed with PL.
  EXPECT_EQ(v.nip, "123-456-32-18");
  EXPECT_EQ(v.nip_ue, "PL1234563218");
  EXPECT_EQ(k.recno(), 2u);
  EXPECT_EQ(k.order(), data::kKontraheByName);

  reports::dane_kontr(v);  // the row the table stands on; an empty status letter reads "a"
  EXPECT_EQ(rt::TRIM(v.nazwa), "Firma Druga");
  EXPECT_EQ(v.dostawca, "a");

  // An unknown code blanks the name, while the status letter again reads a, as for an empty one.
  reports::dane_kontr(v, std::string("K9    "));  // no such counterparty: blanks
  EXPECT_EQ(rt::TRIM(v.nazwa), "");
  EXPECT_EQ(v.dostawca, "a");
  EXPECT_EQ(k.recno(), 2u);
}

TEST_F(WalkTest, MasterAndDetailSteps) {
  counterparty("K1", "KLIENT1", "Firma Pierwsza");
  entry("s", "K1", "FV ", "1", day(5, 3), "100.00");
  const uint32_t later = entry("s", "K1", "FV ", "2", day(9, 3), "50.00");
  const uint32_t paid = payment("s", "K1", day(10, 3), "30.00");
  // A 20.00 payment of entry FV 2, reached through its delm_odn link A2 as well as by counterparty
  // and document.
  dir.add("PLATNOSC", {{"przeds", rt::Value("01 ")},
                       {"zaklad", rt::Value("01")},
                       {"delm_odn", rt::Value("A2")},
                       {"oper_kier", rt::Value("s")},
                       {"kontrahent", rt::Value("K1")},
                       {"dokument", rt::Value("FV ")},
                       {"nr_dowodu", rt::Value("2")},
                       {"waluta", rt::Value("PLN")},
                       {"kwota", money("20.00")}});
  open_set();
  db::WorkArea& d = dir.open("DELMOTA");
  db::WorkArea& p = dir.open("PLATNOSC");
  dir.open("KONTRAHE").go_to(1);

  // By date: no entry on the first day, so false, standing on the first later entry.
  d.set_order(data::kDelmotaByCounterpartyDocDate);
  reports::KontrVars v;
  EXPECT_FALSE(reports::fun_matka(v, "s", 1, day(6, 3)));
  EXPECT_EQ(d.recno(), later);
  EXPECT_TRUE(reports::fun_matka(v, "s", 1, day(5, 3)));
  EXPECT_EQ(rt::TRIM(v.skrot), "KLIENT1");
  d.set_order(data::kDelmotaByCounterpartyDocument);
  EXPECT_TRUE(reports::fun_matka(v, "s", 2, day(6, 3)));
  EXPECT_TRUE(reports::fun_matka(v, "z", 1, day(6, 3)));  // no payables: true all the same

  // By counterparty and document, a range of only 9 March answers N and leaves PLATNOSC on the
  // 20.00 payment; a range starting on 10 March answers T.
  p.set_order(data::kPlatnoscByCounterpartyDocument);
  d.go_to(later);
  EXPECT_EQ(reports::fun_dziecko(day(9, 3), day(9, 3)), "N");
  EXPECT_EQ(rt::E_ROUND(p.get("kwota").num()).to_string(), "20.00");
  EXPECT_EQ(reports::fun_dziecko(day(10, 3), day(31, 12)), "T");

  // In the link order daj_matke finds the payment of the entry DELMOTA stands on, and false when
  // the entry's link has none.
  p.set_order(data::kPlatnoscByLink);
  d.go_to(later);
  EXPECT_TRUE(reports::daj_matke(v));
  EXPECT_EQ(rt::E_ROUND(p.get("kwota").num()).to_string(), "20.00");
  d.go_to(1);  // its link A1 has no payment row
  EXPECT_FALSE(reports::daj_matke(v));
  (void)paid;
}

// daj_z_nagl returns the VAT header's remark for a link padded to the field's width, and leaves
// NAGLOWEK on its record and in natural order; a link with no header gives 40 blanks.
TEST_F(WalkTest, RemarkOfTheVatHeader) {
  dir.add("NAGLOWEK", {{"przeds", rt::Value("01 ")},
                       {"zaklad", rt::Value("01")},
                       {"vat_odn", rt::Value("V1")},
                       {"uwagi", rt::Value("Dostawa towaru")}});
  dir.add("NAGLOWEK", {{"przeds", rt::Value("01 ")},
                       {"zaklad", rt::Value("01")},
                       {"vat_odn", rt::Value("V2")},
                       {"uwagi", rt::Value("Usluga")}});
  db::WorkArea& n = dir.open("NAGLOWEK");
  n.set_order(0);
  n.go_to(2);
  // The width is taken from the table, so the padded key matches the stored field whatever its
  // declared size.
  const int width = n.fields()[static_cast<size_t>(n.field_index("vat_odn"))].width;
  EXPECT_EQ(rt::TRIM(reports::daj_z_nagl(rt::PADR("V1", width))), "Dostawa towaru");
  EXPECT_EQ(reports::daj_z_nagl(rt::PADR("V9", width)), std::string(40, ' '));
  EXPECT_EQ(n.recno(), 2u);
  EXPECT_EQ(n.order(), 0);
}

}  // namespace
}  // namespace reportstest

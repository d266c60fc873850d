// The timeline of a charged document: the merge rules on hand-made parts, then on the parts
// the interest engine computes across statutory rate changes; ascan_last.
#include "notes/timeline.h"

#include <gtest/gtest.h>

#include "platform/rt/expr.h"

namespace {

using notes::scal_dane;
using notes::WierszOsi;
using suite::Czastka;
using suite::ZdarzenieZapl;

rt::Decimal dec(const char* s) {
  return *rt::Decimal::parse(s);
}
// The year defaults to 2022, the year of every date here except the first rate of the P table.
rt::Date d(int day, int month, int year = 2022) {
  return rt::Date::from_ymd(year, month, day);
}

// Builds a part with an empty symbol and number and no document date.
Czastka part(rt::Date data, const char* kwota, int dni, const char* ods) {
  return Czastka{data, dec(kwota), dni, dec(ods), "", "", {}};
}

// With no payment, every part falls into the one closing row. Its days are 8+28+7 = 43 and its
// interest 16.99+63.29+17.26 = 97.54. The row is dated 15.03, the day before the last part's
// 16.03.
TEST(ScalDane, WithoutPaymentsOneClosingRowCarriesEveryPart) {
  const auto os = scal_dane({part(d(9, 2), "0", 8, "16.99"), part(d(9, 3), "0", 28, "63.29"),
                             part(d(16, 3), "0", 7, "17.26")},
                            {}, dec("10000"));
  ASSERT_EQ(os.size(), 1u);
  EXPECT_TRUE(os[0].zamykajacy);
  EXPECT_EQ(os[0].do_zaplaty, dec("10000"));
  EXPECT_EQ(os[0].data, d(15, 3));
  EXPECT_EQ(os[0].dni, 43);
  EXPECT_EQ(os[0].odsetki, dec("97.54"));
}

// The two payments of 100 on 10.02 take the two parts of that date in order. The first row gets
// 1.00 and the second 0.50, with 500 − 100 = 400 still due. The payment of 30 on 12.02 has no
// part, so its row has 0 days and no interest but keeps its symbol and document date.
TEST(ScalDane, EqualPaymentsTakeEqualPartsInTurnAndAnUnmatchedPaymentEarnsNothing) {
  const std::vector<Czastka> parts = {part(d(10, 2), "100", 5, "1.00"),
                                      part(d(10, 2), "100", 0, "0.50")};
  const auto os = scal_dane(parts,
                            {{d(10, 2), dec("100"), "", "", {}},
                             {d(10, 2), dec("100"), "", "", {}},
                             {d(12, 2), dec("30"), "Fk ", "K/1", d(11, 2)}},
                            dec("500"));
  ASSERT_EQ(os.size(), 3u);
  EXPECT_EQ(os[0].odsetki, dec("1.00"));
  EXPECT_EQ(os[1].odsetki, dec("0.50"));
  EXPECT_EQ(os[1].do_zaplaty, dec("400"));
  EXPECT_EQ(os[2].dni, 0);
  EXPECT_EQ(os[2].odsetki, rt::Decimal());
  EXPECT_EQ(os[2].symbol, "Fk ");
  EXPECT_EQ(os[2].data_dok, d(11, 2));
  EXPECT_EQ(parts.size(), 2u);  // the caller's parts are left alone
}

TEST(ScalDane, InBetweenPartsJoinTheNextRowAndTheLatePartCloses) {
  const auto os =
      scal_dane({part(d(5, 2), "0", 4, "1.00"), part(d(10, 2), "50", 5, "2.00"),
                 part(d(20, 2), "0", 10, "3.00"), part(d(1, 3), "0", 9, "4.00")},
                {{d(10, 2), dec("50"), "", "", {}}, {d(25, 2), dec("20"), "", "", {}}}, dec("100"));
  ASSERT_EQ(os.size(), 3u);
  EXPECT_EQ(os[0].dni, 9);  // its own part and the one of 5.02
  EXPECT_EQ(os[0].odsetki, dec("3.00"));
  EXPECT_EQ(os[1].dni, 10);  // the part of 20.02 has no payment of its own
  EXPECT_EQ(os[2].data, d(28, 2));
  EXPECT_EQ(os[2].do_zaplaty, dec("30"));
  EXPECT_EQ(os[2].odsetki, dec("4.00"));
}

// The statutory table (P) and the commercial one (Z) of 2021-2022.
std::vector<suite::Stopa> tabela_p() {
  // Each entry is the day a rate starts and its yearly percentage. As case A's amounts show, 1.02
  // to 8.02 runs at 7.75 and the stretch from 9.02 at 8.25.
  return {{d(9, 12, 2021), dec("7.25")}, {d(5, 1), dec("7.75")},  {d(9, 2), dec("8.25")},
          {d(9, 3), dec("9.00")},        {d(7, 4), dec("10.00")}, {d(6, 5), dec("10.75")},
          {d(9, 6), dec("11.50")},       {d(8, 7), dec("12.00")}};
}
std::vector<suite::Stopa> tabela_z() {
  return {{d(5, 1), dec("12.25")}, {d(9, 2), dec("12.75")}, {d(9, 3), dec("13.50")}};
}

// One expected timeline row: amount due, the date as DTOC prints it, days, amount paid and
// interest.
struct Row {
  const char* due;
  const char* date;
  int days;
  const char* amount;
  const char* interest;
};
// One engine case. z picks the commercial table and days is the expected total. parts holds each
// part's days and interest in rounding mode 1, and mode1 and mode2 are the totals in modes 1 and
// 2.
struct InterestCase {
  const char* name;
  const char* base;
  rt::Date termin;
  std::vector<ZdarzenieZapl> lista;
  rt::Date do_dnia;
  bool z;
  int days;
  std::vector<std::pair<int, const char*>> parts;  // mode 1
  const char* mode1;
  const char* mode2;
  std::vector<Row> rows;
};

// Amounts computed by hand: amount x rate x days / 36500 over each stretch.
TEST(ScalDane, InterestAcrossRateChangesThroughTheEngine) {
  const ZdarzenieZapl korekta{d(20, 3), dec("1000"), "Fk ", "K/7", d(20, 3)};
  // Case A worked through: 10000 × 7.75 × 8 / 36500 = 16.99, then × 8.25 × 28 gives 63.29 and ×
  // 9.00 × 7 gives 17.26. Mode 1 adds the rounded parts to 97.54. Mode 2 gives 97.53, the
  // unrounded sum 97.533 rounded once.
  const std::vector<InterestCase> cases = {
      {"A",
       "10000",
       d(31, 1),
       {},
       d(15, 3),
       false,
       43,
       {{8, "16.99"}, {28, "63.29"}, {7, "17.26"}},
       "97.54",
       "97.53",
       {{"10000", "15.03.2022", 43, "0", "97.54"}}},
      {"A-Z",
       "10000",
       d(31, 1),
       {},
       d(15, 3),
       true,
       43,
       {{8, "26.85"}, {28, "97.81"}, {7, "25.89"}},
       "150.55",
       "150.55",
       {{"10000", "15.03.2022", 43, "0", "150.55"}}},
      {"B",
       "10000",
       d(31, 1),
       {{d(20, 2), dec("4000"), "", "", {}}},
       d(15, 3),
       false,
       43,
       {{8, "16.99"}, {12, "27.12"}, {16, "21.70"}, {7, "10.36"}},
       "76.17",
       "76.16",
       {{"10000", "20.02.2022", 20, "4000", "44.11"}, {"6000", "15.03.2022", 23, "0", "32.06"}}},
      {"C",
       "5000",
       d(31, 3),
       {{d(15, 6), dec("5000"), "", "", {}}},
       d(1, 7),
       false,
       76,
       {{6, "7.40"}, {29, "39.73"}, {34, "50.07"}, {7, "11.03"}},
       "108.23",
       "108.22",
       {{"5000", "15.06.2022", 76, "5000", "108.23"}}},
      {"D",
       "2000",
       d(31, 5),
       {{d(9, 6), dec("500"), "", "", {}}},
       d(10, 7),
       false,
       40,
       {{8, "4.71"}, {1, "0.63"}, {28, "13.23"}, {3, "1.48"}},
       "20.05",
       "20.05",
       {{"2000", "09.06.2022", 9, "500", "5.34"}, {"1500", "10.07.2022", 31, "0", "14.71"}}},
      {"E",
       "3000",
       d(28, 2),
       {korekta},
       d(30, 4),
       false,
       61,
       {{8, "5.42"}, {12, "8.88"}, {17, "8.38"}, {24, "13.15"}},
       "35.83",
       "35.84",
       {{"3000", "20.03.2022", 20, "1000", "14.30"}, {"2000", "30.04.2022", 41, "0", "21.53"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The last field is the rounding mode: 1 here and 2 for the second computation.
    suite::ZadanieOdsetek z{dec(c.base), c.termin, c.do_dnia, c.lista, 1};
    const auto w1 = suite::oblicz_odsetki(z, c.z ? tabela_z() : tabela_p());
    ASSERT_TRUE(w1);
    EXPECT_EQ(w1->ile_dni, c.days);
    EXPECT_EQ(w1->odsetki, dec(c.mode1));
    ASSERT_EQ(w1->czastki.size(), c.parts.size());
    for (size_t i = 0; i < c.parts.size(); ++i) {
      EXPECT_EQ(w1->czastki[i].dni, c.parts[i].first) << i;
      EXPECT_EQ(w1->czastki[i].odsetki, dec(c.parts[i].second)) << i;
    }
    // The case is computed again only to compare totals; the parts merged below come from the
    // mode-1 result.
    z.zaokraglenie = 2;
    const auto w2 = suite::oblicz_odsetki(z, c.z ? tabela_z() : tabela_p());
    ASSERT_TRUE(w2);
    EXPECT_EQ(w2->odsetki, dec(c.mode2));

    // In case B, the payment of 20.02 closes a row of 8+12 = 20 days and 16.99+27.12 = 44.11 with
    // 10000 due. After it, 6000 stays due for 16+7 = 23 days and 21.70+10.36 = 32.06.
    const auto os = scal_dane(w1->czastki, c.lista, dec(c.base));
    ASSERT_EQ(os.size(), c.rows.size());
    for (size_t i = 0; i < os.size(); ++i) {
      EXPECT_EQ(os[i].do_zaplaty, dec(c.rows[i].due)) << i;
      EXPECT_EQ(rt::DTOC(os[i].data), c.rows[i].date) << i;
      EXPECT_EQ(os[i].dni, c.rows[i].days) << i;
      EXPECT_EQ(os[i].kwota, dec(c.rows[i].amount)) << i;
      EXPECT_EQ(os[i].odsetki, dec(c.rows[i].interest)) << i;
    }
    // Only case E has a single payment with a symbol, the correction K/7, and its row carries that
    // symbol and number.
    if (c.lista.size() == 1 && !c.lista[0].symbol.empty()) {
      EXPECT_EQ(os[0].symbol, "Fk ");
      EXPECT_EQ(os[0].numer, "K/7");
    }
  }
}

// The list as ust_l_zapl gives it: the document's own payment, a correction itself and its
// payment rows (negated there), one of them on the correction's own date. Only the rows turn.
TEST(PlatnosciKorektWOsi, ACorrectionsPaymentRowsTurnAndItsOwnElementStays) {
  // The plain payment keeps 200, and the first K/1 row on its own date 5.02 stays 100 as the
  // correction itself. The identical second one turns to −100. The K/2 row of 9.02 and the K/1 row
  // of 12.02 turn to −30 and −100.
  const auto out = notes::platnosci_korekt_w_osi({{d(3, 2), dec("200"), "", "", {}},
                                                  {d(5, 2), dec("100"), "Kr ", "K/1", d(5, 2)},
                                                  {d(5, 2), dec("100"), "Kr ", "K/1", d(5, 2)},
                                                  {d(9, 2), dec("30"), "Kr ", "K/2", d(1, 2)},
                                                  {d(12, 2), dec("100"), "Kr ", "K/1", d(5, 2)}});
  std::vector<rt::Decimal> kwoty;
  for (const auto& e : out) kwoty.push_back(e.kwota);
  EXPECT_EQ(kwoty, (std::vector<rt::Decimal>{dec("200"), dec("100"), dec("-100"), dec("-30"),
                                             dec("-100")}));
}

// The result is a 1-based position counted from the array's start, or 0 when nothing matches.
// Starting at the second element, 2 is tried and then 1, so the first element matches. With a
// count of one, only the 2 is tried.
TEST(AscanLast, ScansBackwardsFromItsStart) {
  const rt::Array a = {rt::Value(1), rt::Value(2), rt::Value(1)};
  EXPECT_EQ(notes::ascan_last(a, rt::Value(1)), 3);
  EXPECT_EQ(notes::ascan_last(a, rt::Value(1), rt::Value(2)), 1);
  EXPECT_EQ(notes::ascan_last(a, rt::Value(1), rt::Value(2), rt::Value(1)), 0);
  EXPECT_EQ(notes::ascan_last(a, rt::Value(1), rt::Value(9)), 3);  // out of range: 1
  int calls = 0;
  const rt::Value blk = rt::Value::block([&](std::span<rt::Value>) {
    ++calls;
    return rt::Value(true);
  });
  // An empty array returns 0 without calling the block once.
  EXPECT_EQ(notes::ascan_last({}, blk), 0);
  EXPECT_EQ(calls, 0);
}

// Inexact comparison is switched on before the calls, yet the block's equal_inexact rejects "AB"
// against "A". So the whole text is compared while the block runs, and afterwards the setting
// reads as it was before the calls.
TEST(AscanLast, TextsCompareInFullInsideTheBlockAndTheSettingComesBack) {
  const rt::Array a = {rt::Value("AB"), rt::Value("A")};
  const bool before = rt::set_exact(false);
  const rt::Value blk = rt::Value::block(
      [](std::span<rt::Value> x) { return rt::Value(rt::equal_inexact(x[0], rt::Value("A"))); });
  EXPECT_EQ(notes::ascan_last({rt::Value("AB")}, blk), 0);
  EXPECT_EQ(notes::ascan_last(a, blk), 2);
  EXPECT_EQ(notes::ascan_last(a, rt::Value("A ")), 0);  // a value matches only exactly
  EXPECT_FALSE(rt::exact_setting());
  rt::set_exact(before);
}

}  // namespace

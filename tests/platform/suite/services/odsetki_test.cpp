// The interest engine: worked cases on the statutory rates, both roundings, the moved due
// date, overpayment, a missing rate, each total checked against a day-by-day computation;
// the table choice of DAJ_ODSETKI and the parts section of a memo read back.
#include "platform/suite/interest/odsetki.h"

#include "platform/rt/text.h"
#include "platform/suite/interest/czastki.h"
#include "suite_fixture.h"

namespace {

using rt::Date;
using rt::Decimal;
using suite::Czastka;
using suite::Stopa;
using suite::ZdarzenieZapl;

Date ymd(int y, int m, int d) {
  return Date::from_ymd(y, m, d);
}
Decimal dec(const char* s) {
  return *Decimal::parse(s);
}

// The statutory late-payment rates of 2021-2024, as published.
const std::vector<Stopa>& ustawowe() {
  // Built once on first call, so every caller shares one vector and the returned reference stays
  // valid; entries are in date order, which day_by_day relies on.
  static const std::vector<Stopa> s = {
      {ymd(2021, 12, 9), dec("7.25")},  {ymd(2022, 1, 5), dec("7.75")},
      {ymd(2022, 2, 9), dec("8.25")},   {ymd(2022, 3, 9), dec("9.00")},
      {ymd(2022, 4, 7), dec("10.00")},  {ymd(2022, 5, 6), dec("10.75")},
      {ymd(2022, 6, 9), dec("11.50")},  {ymd(2022, 7, 8), dec("12.00")},
      {ymd(2022, 9, 8), dec("12.25")},  {ymd(2023, 9, 7), dec("11.50")},
      {ymd(2023, 10, 5), dec("11.25")},
  };
  return s;
}

// An independent reckoning: day by day from the day after the (moved) due date, the amount
// of that day times the rate of that day; rounded once.
Decimal day_by_day(const suite::ZadanieOdsetek& z, Date moved_due) {
  Decimal sum, amount = z.kwota;
  // Payments dated on or before the moved due date reduce the base before any day is counted.
  for (const auto& e : z.lista)
    if (e.data <= moved_due) amount -= e.kwota;
  for (Date d = moved_due + 1; d <= z.do_dnia; d = d + 1) {
    if (amount.sign() <= 0) break;
    Decimal rate;
    for (const auto& s : ustawowe())
      if (s.od <= d) rate = s.procent;
    // Daily interest is amount times percent over 36500, a 365-day year even in 2024.
    sum += amount * rate / Decimal(36500);
    for (const auto& e : z.lista)
      if (e.data == d) amount -= e.kwota;
  }
  return sum.round(2);
}

// The rate-change case: on 1000.00, 14 days of 21.09-4.10.2023 at 11.50 % give 4.41 and 16 days
// from 5.10 at 11.25 % give 4.93, 9.34 over 30 days.
TEST(InterestEngine, WorkedCasesAgreeWithADayByDayReckoning) {
  struct Case {
    const char* name;
    suite::ZadanieOdsetek z;
    Date moved_due;
    const char* interest;
    int days;
  };
  // Case one: 1000.00 at 11.25 % for 11.01-9.02 (30 days) gives a part of 9.25, then 600.00 for
  // 10.02-10.03 (30 days) gives 5.55; the parts make 14.80, while the day-by-day sum of 14.79 is
  // one cent off, inside the allowance.
  const Case cases[] = {
      {"one rate, one payment",
       {dec("1000.00"),
        ymd(2024, 1, 10),
        ymd(2024, 3, 10),
        {{ymd(2024, 2, 9), dec("400.00"), "", "", {}}},
        1},
       ymd(2024, 1, 10),
       "14.80",
       60},
      {"a rate change",
       {dec("1000.00"), ymd(2023, 9, 20), ymd(2023, 10, 20), {}, 1},
       ymd(2023, 9, 20),
       "9.34",
       30},
      {"parts rounded",
       {dec("10000.00"), ymd(2022, 1, 31), ymd(2022, 3, 15), {}, 1},
       ymd(2022, 1, 31),
       "97.54",
       43},
      {"whole rounded",
       {dec("10000.00"), ymd(2022, 1, 31), ymd(2022, 3, 15), {}, 2},
       ymd(2022, 1, 31),
       "97.53",
       43},
      {"due on a Saturday",
       {dec("10000.00"), ymd(2022, 1, 15), ymd(2022, 1, 31), {}, 1},
       ymd(2022, 1, 17),
       "29.73",
       14},
      {"paid on the moved due date earns nothing",
       {dec("500.00"),
        ymd(2022, 1, 15),
        ymd(2022, 1, 31),
        {{ymd(2022, 1, 17), dec("500.00"), "", "", {}}},
        1},
       ymd(2022, 1, 17),
       "0.00",
       0},
      {"overpayment stops the interest",
       {dec("1000.00"),
        ymd(2024, 1, 10),
        ymd(2024, 3, 10),
        {{ymd(2024, 1, 20), dec("1500.00"), "", "", {}}},
        1},
       ymd(2024, 1, 10),
       "3.08",
       10},
      {"a payment after the interest date is ignored",
       {dec("1000.00"),
        ymd(2024, 1, 10),
        ymd(2024, 2, 9),
        {{ymd(2024, 2, 10), dec("1000.00"), "", "", {}}},
        1},
       ymd(2024, 1, 10),
       "9.25",
       30},
      {"nothing owed",
       {dec("0.00"), ymd(2024, 1, 10), ymd(2024, 2, 9), {}, 1},
       ymd(2024, 1, 10),
       "0.00",
       0},
  };
  for (const auto& c : cases) {
    auto w = suite::oblicz_odsetki(c.z, ustawowe());
    ASSERT_TRUE(w) << c.name;
    EXPECT_EQ(w->odsetki, dec(c.interest)) << c.name;
    EXPECT_EQ(w->ile_dni, c.days) << c.name;
    Decimal parts;
    for (const auto& p : w->czastki) parts += p.odsetki;
    EXPECT_EQ(parts, w->odsetki) << c.name << ": the parts add up to the interest";
    // Whole rounding must match the single rounding of the reference exactly; part rounding may
    // drift by at most one cent per part.
    if (c.z.zaokraglenie == 2)
      EXPECT_EQ(w->odsetki, day_by_day(c.z, c.moved_due)) << c.name;
    else
      EXPECT_LE((w->odsetki - day_by_day(c.z, c.moved_due)).abs(),
                Decimal(static_cast<long>(w->czastki.size())) / Decimal(100))
          << c.name;
  }
}

TEST(InterestEngine, ADueDateMovesByTheRuleOfItsOwnTime) {
  // Saturday moves a due date only from 2017; before, Sundays and public holidays alone did.
  // First the public calculator's figures (10 000.00 paid 10.01.2021 on the statutory
  // late-payment rates of the time), then the day counting starts from, on a flat rate.
  const std::vector<Stopa> dawne = {
      {ymd(2008, 12, 15), dec("13.00")}, {ymd(2014, 12, 23), dec("8.00")},
      {ymd(2016, 1, 1), dec("7.00")},    {ymd(2020, 3, 18), dec("6.50")},
      {ymd(2020, 4, 9), dec("6.00")},    {ymd(2020, 5, 29), dec("5.60")},
  };
  struct Vector {
    Date due;
    const char* interest;
  };
  // 1.01.2016, a holiday on a Friday, moves to Saturday 2.01, which before 2017 moves no further,
  // so both dates give the same interest.
  for (const Vector& v : {Vector{ymd(2015, 1, 3), "4212.65"},  // a Saturday
                          Vector{ymd(2016, 1, 1), "3415.39"},  // a holiday before a Saturday
                          Vector{ymd(2016, 1, 2), "3415.39"}}) {
    // Each due date is reckoned on 10 000.00 up to 10.01.2021, with no payments and with part
    // rounding.
    auto w = suite::oblicz_odsetki({dec("10000.00"), v.due, ymd(2021, 1, 10), {}, 1}, dawne);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->odsetki.round(2).to_string(), v.interest) << rt::DTOC(v.due);
  }

  struct Case {
    Date due;
    Date moved;
  };
  const Case cases[] = {
      {ymd(2015, 1, 3), ymd(2015, 1, 3)},      // Saturday
      {ymd(2015, 1, 4), ymd(2015, 1, 5)},      // Sunday
      {ymd(2015, 1, 6), ymd(2015, 1, 7)},      // Epiphany, a holiday from 2011
      {ymd(2010, 1, 6), ymd(2010, 1, 6)},      // Epiphany before it was one
      {ymd(2016, 11, 11), ymd(2016, 11, 12)},  // a holiday on a Friday: on to the Saturday
      {ymd(2016, 12, 31), ymd(2016, 12, 31)},  // a Saturday: ended before 2017
      {ymd(2017, 1, 1), ymd(2017, 1, 2)},      // Sunday and holiday
      {ymd(2017, 1, 7), ymd(2017, 1, 9)},      // Saturday from 2017
      {ymd(2024, 12, 24), ymd(2024, 12, 24)},  // Christmas Eve before 2025
      {ymd(2025, 12, 24), ymd(2025, 12, 29)},  // and from 2025, then the holidays and weekend
  };
  const std::vector<Stopa> flat = {{ymd(2000, 1, 1), dec("10.00")}};
  for (const Case& c : cases) {
    const Date until = ymd(2026, 6, 30);
    auto w = suite::oblicz_odsetki({dec("1000.00"), c.due, until, {}, 1}, flat);
    ASSERT_TRUE(w);
    // Days are counted from the day after the moved due date, so ile_dni is the interest date
    // minus the moved date.
    EXPECT_EQ(w->ile_dni, until - c.moved) << rt::DTOC(c.due);
  }
}

TEST(InterestEngine, PartsEndOnPaymentsAndRateChanges) {
  suite::ZadanieOdsetek z{dec("10000.00"),
                          ymd(2022, 1, 31),
                          ymd(2022, 3, 15),
                          {{ymd(2022, 2, 20), dec("4000.00"), "", "", {}}},
                          1};
  // Parts close where the rate changes (9.02 and 9.03), on the payment day and on the day after
  // the interest date, each carrying the date that closes it.
  auto w = suite::oblicz_odsetki(z, ustawowe());
  ASSERT_TRUE(w);
  // The first part is 10 000.00 at 7.75 % for 1-8.02, 8 days: 16.986, so 16.99; the payment's part
  // runs to 20.02 inclusive, and 6000.00 bears the last two.
  const std::vector<Czastka> expected = {
      {ymd(2022, 2, 9), dec("0.00"), 8, dec("16.99"), "", "", {}},
      {ymd(2022, 2, 20), dec("4000.00"), 12, dec("27.12"), "", "", {}},
      {ymd(2022, 3, 9), dec("0.00"), 16, dec("21.70"), "", "", {}},
      {ymd(2022, 3, 16), dec("0.00"), 7, dec("10.36"), "", "", {}},
  };
  ASSERT_EQ(w->czastki.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(w->czastki[i].data, expected[i].data) << i;
    EXPECT_EQ(w->czastki[i].kwota, expected[i].kwota) << i;
    EXPECT_EQ(w->czastki[i].dni, expected[i].dni) << i;
    EXPECT_EQ(w->czastki[i].odsetki, expected[i].odsetki) << i;
  }
  EXPECT_EQ(w->odsetki, dec("76.17"));
  EXPECT_EQ(w->ile_dni, 43);
  // With whole rounding the total 76.1644 rounds to 76.16 and the last part takes the difference,
  // 76.16 - 65.81 = 10.35, so the parts still add up.
  z.zaokraglenie = 2;
  w = suite::oblicz_odsetki(z, ustawowe());
  EXPECT_EQ(w->odsetki, dec("76.16"));
  EXPECT_EQ(w->czastki.back().odsetki, dec("10.35"));
}

TEST(InterestEngine, CorrectionsCarryTheirDocumentAndSameDayElementsEachGetAPart) {
  suite::ZadanieOdsetek z{dec("1000.00"),
                          ymd(2024, 1, 10),
                          ymd(2024, 3, 10),
                          {{ymd(2024, 2, 9), dec("100.00"), "Kr ", "K/1", ymd(2024, 2, 9)},
                           {ymd(2024, 2, 9), dec("300.00"), "", "", {}}},
                          1};
  auto w = suite::oblicz_odsetki(z, ustawowe());
  ASSERT_TRUE(w);
  // The correction and the payment of 9.02 each get a part, the second with no days of its own,
  // and a third part closes on 11.03, the day after the interest date.
  ASSERT_EQ(w->czastki.size(), 3u);
  EXPECT_EQ(w->czastki[0].symbol, "Kr ");
  EXPECT_EQ(w->czastki[0].data_dok, ymd(2024, 2, 9));
  EXPECT_EQ(w->czastki[1].dni, 0);
  EXPECT_EQ(w->czastki[1].kwota, dec("300.00"));
  EXPECT_EQ(w->czastki[2].data, ymd(2024, 3, 11));
  // The total equals the one-payment case, since the two elements together pay 400.00 on the same
  // day.
  EXPECT_EQ(w->odsetki, dec("14.80"));
}

TEST(InterestEngine, ADayBeforeTheFirstRateIsNamed) {
  Date missing;
  suite::ZadanieOdsetek z{dec("100.00"), ymd(2021, 11, 30), ymd(2021, 12, 31), {}, 1};
  EXPECT_FALSE(suite::oblicz_odsetki(z, ustawowe(), &missing));
  // Counting starts on 1.12.2021, the day after the due date and before the table's first rate of
  // 9.12.2021, so that day is reported; an empty table fails too.
  EXPECT_EQ(missing, ymd(2021, 12, 1));
  EXPECT_FALSE(suite::oblicz_odsetki(z, {}, &missing));
}

class DajOdsetkiTest : public SuiteScreenTest {
 protected:
  void SetUp() override {
    SuiteScreenTest::SetUp();
    // The two publics name the statutory and commercial tables; the ODSETKI rows repeat ustawowe()
    // and give the commercial table one rate, 15.75 % from 5.10.2023.
    rt::declare_public("dm_slo_1", "USTAWOWE");
    rt::declare_public("dm_slo_2", "HANDLOWE");
    for (const auto& s : ustawowe())
      add("ODSETKI", {{"tabela", "USTAWOWE"}, {"data_od", s.od}, {"stopa", s.procent}});
    add("ODSETKI",
        {{"tabela", "HANDLOWE"}, {"data_od", ymd(2023, 10, 5)}, {"stopa", dec("15.75")}});
  }
};

TEST_F(DajOdsetkiTest, TheKindChoosesTheTable) {
  suite::WynikOdsetek w;
  ASSERT_TRUE(
      suite::DAJ_ODSETKI("Fv 1", ymd(2024, 2, 9), ymd(2024, 1, 10), dec("1000.00"), {}, 1, "P", w));
  // Kind P uses the statutory table: 30 days at 11.25 % on 1000.00 is 9.2466, so 9.25; kind Z at
  // 15.75 % is 12.945, so 12.95.
  EXPECT_EQ(w.odsetki, dec("9.25"));
  ASSERT_TRUE(
      suite::DAJ_ODSETKI("Fv 1", ymd(2024, 2, 9), ymd(2024, 1, 10), dec("1000.00"), {}, 1, "Z", w));
  EXPECT_EQ(w.odsetki, dec("12.95"));  // 30 days at 15.75 %
  // With no commercial table named, kind Z falls back to the statutory rates.
  rt::set_var("dm_slo_2", "");
  ASSERT_TRUE(
      suite::DAJ_ODSETKI("Fv 1", ymd(2024, 2, 9), ymd(2024, 1, 10), dec("1000.00"), {}, 1, "Z", w));
  EXPECT_EQ(w.odsetki, dec("9.25"));
  EXPECT_TRUE(suite::SA_ODSETKI());
}

TEST_F(DajOdsetkiTest, AMissingRateIsReportedWithTheTableAndTheDay) {
  suite::WynikOdsetek w;
  w.odsetki = dec("1.00");
  keys({27});
  // The commercial table has no rate before 5.10.2023, so counting from 21.09.2023 fails; the
  // result is left as it was, and the Esc dismisses the report.
  EXPECT_FALSE(suite::DAJ_ODSETKI("Fv 1", ymd(2023, 10, 20), ymd(2023, 9, 20), dec("1000.00"), {},
                                  1, "Z", w));
  EXPECT_EQ(w.odsetki, dec("1.00"));
  // A named table without rows makes SA_ODSETKI false.
  rt::set_var("dm_slo_1", "BRAK");
  EXPECT_FALSE(suite::SA_ODSETKI());
}

TEST_F(DajOdsetkiTest, DueDateOfAnInterestDocument) {
  // Two Escs are queued for the two refused dates, an empty one and one earlier than the second
  // argument; an equal date is accepted.
  keys({27, 27});
  EXPECT_FALSE(suite::SPRAWDZ_DATE(Date(), ymd(2024, 2, 9)));
  EXPECT_FALSE(suite::SPRAWDZ_DATE(ymd(2024, 2, 8), ymd(2024, 2, 9)));
  EXPECT_TRUE(suite::SPRAWDZ_DATE(ymd(2024, 2, 9), ymd(2024, 2, 9)));
}

TEST(PartsSection, WrittenAndReadBack) {
  suite::CzastkiDokumentu d{
      "Fv ",
      rt::PADR("1/2024", 50),
      "     7",
      {{ymd(2024, 2, 9), dec("400.00"), 30, dec("9.25"), "", "", {}},
       {ymd(2024, 3, 11), dec("-5.00"), 30, dec("5.55"), "Kr ", "K/1", ymd(2024, 2, 1)}}};
  const std::string memo = suite::zapisz_czastki({d});
  ASSERT_EQ(memo.size(), 59u + 2 * 107 + 2);
  // The first part line follows the header at offset 59 and opens with ^^^ and the part's date
  // written year, month, day.
  EXPECT_EQ(memo.substr(59, 11), "^^^20240209");
  auto back = suite::czytaj_czastki(memo);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 1u);
  const auto& r = (*back)[0];
  EXPECT_EQ(r.numer, rt::PADR("1/2024", 50));
  ASSERT_EQ(r.czastki.size(), 2u);
  // A part with no correction reads back with a three-space symbol and an empty document date.
  EXPECT_EQ(r.czastki[0].symbol, "   ");
  EXPECT_TRUE(r.czastki[0].data_dok.empty());
  EXPECT_EQ(r.czastki[1].kwota, dec("-5.00"));
  EXPECT_EQ(r.czastki[1].dni, 30);
  EXPECT_EQ(r.czastki[1].numer, rt::PADR("K/1", 50));
  // Cut by one character: the second part is dropped, the first stands.
  std::string cut = memo.substr(0, memo.size() - 3) + "\r\n";
  EXPECT_EQ(suite::czytaj_czastki(cut)->at(0).czastki.size(), 1u);
}

TEST(PartsSection, WhatIsNoPartsSectionGivesNothing) {
  // An empty memo, plain text, a line without an end and a line that is not a part line all give
  // no value.
  for (std::string_view memo :
       {std::string_view(""), std::string_view("Fv 1 | 2\r\n"),
        std::string_view("krotka linia bez konca"), std::string_view("x\xB3y\r\n")})
    EXPECT_FALSE(suite::czytaj_czastki(memo)) << memo;
  // A damaged line of digits reads as numbers where it can, never throws.
  std::string junk = std::string(59, 'x') + "^^^" + std::string(104, '?') + "\r\n";
  EXPECT_TRUE(suite::czytaj_czastki(junk));
}

}  // namespace

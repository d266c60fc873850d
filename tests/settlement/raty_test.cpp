// Instalment documents: due dates across month ends and years, exact splits of the value and
// of the VAT, instalment numbers, the range check and the count dialog.
#include "settlement/raty.h"

#include "platform/term/keys.h"
#include "settlement_fixture.h"

namespace {

using namespace settest;
using namespace settlement;

TEST(Raty, DueDatesKeepTheFirstDayWhereTheMonthHasIt) {
  struct Case {
    rt::Date first;
    std::vector<rt::Date> due;
  };
  const Case cases[] = {
      {day(31, 1), {day(31, 1), day(28, 2), day(31, 3), day(30, 4)}},
      {day(31, 1, 2024), {day(31, 1, 2024), day(29, 2, 2024), day(31, 3, 2024), day(30, 4, 2024)}},
      {day(30, 11), {day(30, 11), day(30, 12), day(30, 1, 2027)}},
      {day(15, 12), {day(15, 12), day(15, 1, 2027)}},
  };
  for (const auto& c : cases)
    for (size_t i = 0; i < c.due.size(); ++i)
      EXPECT_EQ(rata_mc(c.first, static_cast<int>(i) + 1), c.due[i])
          << rt::DTOS(c.first) << " #" << i + 1;
}

TEST(Raty, AmountsAddUpAndTheFirstTakesTheRest) {
  struct Case {
    const char* kwota;
    int n, rzaok;
    std::vector<const char*> raty;
  };
  const Case cases[] = {
      {"100.00", 3, 2, {"33.34", "33.33", "33.33"}}, {"100.00", 3, 1, {"34.00", "33.00", "33.00"}},
      {"1000.55", 2, 1, {"500.55", "500.00"}},       {"0.29", 1, 2, {"0.29"}},
      {"23.00", 3, 2, {"7.68", "7.66", "7.66"}},  // the VAT of a split document
  };
  for (const auto& c : cases) {
    auto r = podziel_na_raty(dec(c.kwota), c.n, c.rzaok);
    ASSERT_EQ(r.size(), c.raty.size()) << c.kwota;
    rt::Decimal sum;
    for (size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i], dec(c.raty[i])) << c.kwota << " #" << i + 1;
      sum += r[i];
    }
    EXPECT_EQ(sum, dec(c.kwota));
  }
}

TEST(Raty, NumbersAndRange) {
  EXPECT_EQ(numer_raty("  A ", 1), rt::PADR("A:01", 50));
  EXPECT_EQ(numer_raty("A", 12), rt::PADR("A:12", 50));
  // A longer number gives way to the ordinal: at most 22 characters of it are kept.
  EXPECT_EQ(numer_raty(" FR/900/2026/ABCDEFGHIJKLMNOP", 3),
            rt::PADR("FR/900/2026/ABCDEFGHIJ:03", 50));
  EXPECT_EQ(numer_raty(std::string(50, 'N'), 99), rt::PADR(std::string(22, 'N') + ":99", 50));
  EXPECT_EQ(max_rat(dec("5.00"), 1), 5);
  EXPECT_EQ(max_rat(dec("5.00"), 2), 500);
  EXPECT_EQ(max_rat(dec("0.50"), 1), 1);
  EXPECT_EQ(tekst_r_dozw(1, 500)[1], "od  1 do 99 !");
  EXPECT_EQ(tekst_r_dozw(1, 5)[0], "Dopuszczalna ilos`c` rat powinna zawierac` sie` w przedziale");
}

class RatyDialog : public SettlementTest {};

TEST_F(RatyDialog, CountTypedEscAndOne) {
  rt::set_var("dm_rzaok", 2);
  text("3");
  keys({term::K_ENTER});
  EXPECT_EQ(pytaj_o_raty(dec("100.00")), 3);
  keys({term::K_ESC});
  EXPECT_EQ(pytaj_o_raty(dec("100.00")), 0);
  text("1");
  keys({term::K_ENTER});
  EXPECT_EQ(pytaj_o_raty(dec("100.00")), 0);
  // 0.50 in whole zloty allows one instalment only: the offered 12 is refused.
  rt::set_var("dm_rzaok", 1);
  keys({term::K_ENTER, term::K_ENTER, term::K_ESC});
  EXPECT_EQ(pytaj_o_raty(dec("0.50")), 0);
  EXPECT_TRUE(shown("Dopuszczalna ilos`c` rat powinna zawierac` sie` w przedziale"));
}

}  // namespace

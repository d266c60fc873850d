// The exchange-rate difference: the worked example for both directions, the rate chosen by
// side and setting, and the range bounds.
#include "payments/roznice_kurs.h"

#include <gtest/gtest.h>

namespace {

using payments::RekordKursu;
rt::Decimal d(const char* s) {
  return *rt::Decimal::parse(s);
}

const RekordKursu kDzien{"EUR",    rt::Date::from_ymd(2026, 3, 9), "K1", d("4.25"), d("4.30"),
                         d("4.28")};

TEST(RozniceKursTest, WorkedExampleForBothDirections) {
  // Receivable 1000.00 EUR, sale day's average 4.2000, paid at the sale-side 4.3000.
  auto k = payments::kurs_dnia_zaplaty("s", 1, kDzien);
  EXPECT_EQ(k.kurs, d("4.30"));
  EXPECT_EQ(k.kurs_walut, 2);
  auto r = payments::roznica_kursowa(true, d("1000"), d("4.2"), k.kurs);
  EXPECT_EQ(r, d("100"));
  EXPECT_EQ(payments::kwota_do_ksiegi(true, r), d("-100"));
  // The same figures on a payable at the purchase-side rate 4.3000.
  RekordKursu z = kDzien;
  z.kurs_wal_z = d("4.30");
  auto kz = payments::kurs_dnia_zaplaty("z", 1, z);
  EXPECT_EQ(kz.kurs_walut, 1);
  auto rz = payments::roznica_kursowa(false, d("1000"), d("4.2"), kz.kurs);
  EXPECT_EQ(rz, d("-100"));
  EXPECT_EQ(payments::kwota_do_ksiegi(false, rz), d("-100"));
}

TEST(RozniceKursTest, AverageRateWithSettingTwoOrATypeOfNeitherSide) {
  for (auto [strona, dm_kurs] : {std::pair{"s", 2}, {"z", 2}, {"i", 1}, {"z", 7}}) {
    auto k = payments::kurs_dnia_zaplaty(strona, dm_kurs, kDzien);
    EXPECT_EQ(k.kurs, d("4.28")) << strona << dm_kurs;
    EXPECT_EQ(k.kurs_walut, 3);
  }
}

TEST(RozniceKursTest, RangeBoundsAreInclusive) {
  EXPECT_TRUE(payments::roznica_w_zakresie(d("999999999.99")));
  EXPECT_TRUE(payments::roznica_w_zakresie(d("-999999999.99")));
  EXPECT_FALSE(payments::roznica_w_zakresie(d("1000000000.00")));
  EXPECT_FALSE(payments::roznica_w_zakresie(d("-999999999.991")));
  // Nothing is rounded: the precision of amount times rate stays.
  EXPECT_EQ(payments::roznica_kursowa(true, d("0.01"), d("4.2"), d("4.2001")), d("0.000001"));
}

}  // namespace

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
}

// The difference is the document's PLN less the payment's PLN, each rounded to grosze as it
// was posted, so that a document paid in full nets 0.00 in the ledger.
TEST(RozniceKursTest, EachSideIsRoundedAsItWasPosted) {
  struct Przypadek {
    const char* opis;
    bool naleznosc;
    const char *kwota, *kurs_sp, *kurs_zap, *roznica;
    const char* przed = "0";  // paid before, in the currency
  } przypadki[] = {
      // 1 302.26 x 4.2805 = 5 574.3239, posted 5 574.32; x 4.2505 = 5 535.2561, paid 5 535.26:
      // -39.06 where the unrounded -39.0678 would leave a grosz.
      {"note paid at the buying rate", true, "1302.26", "4.2805", "4.2505", "-39.06"},
      // 14 959.31 x 4.2833 = 64 075.21 booked, x 4.2805 = 64 033.33 paid.
      {"payable paid at the average", false, "14959.31", "4.2833", "4.2805", "41.88"},
      // 6 516.54 x 4.2621 = 27 774.15 booked, x 4.2805 = 27 894.05 received.
      {"receivable paid at the average", true, "6516.54", "4.2621", "4.2805", "119.90"},
      // Half a grosz on each side rounds away: 0.01 x 4.25 = 0.0425 -> 0.04, x 4.75 -> 0.05.
      {"a grosz", true, "0.01", "4.25", "4.75", "0.01"},
      {"nothing on either side", true, "0.01", "0.2", "0.4001", "0.00"},
      // 1 000.02 EUR at 4.2825 is booked 4 282.585650, 4 282.59; paid in two halves at 4.2805,
      // 500.01 x 4.2805 = 2 140.29 each. The first half is worth 2 141.29 of the document, the
      // second what is left of it, 4 282.59 - 2 141.29 = 2 141.30, not 2 141.29 again: the
      // differences 1.00 and 1.01 leave nothing of the document.
      {"first half of a payable", false, "500.01", "4.2825", "4.2805", "1.00"},
      {"second half of a payable", false, "500.01", "4.2825", "4.2805", "1.01", "500.01"},
  };
  for (const auto& c : przypadki) {
    SCOPED_TRACE(c.opis);
    EXPECT_EQ(
        payments::roznica_kursowa(c.naleznosc, d(c.kwota), d(c.kurs_sp), d(c.kurs_zap), d(c.przed))
            .to_string(),
        d(c.roznica).to_string());
  }
}

}  // namespace

// The currency-difference annex, line by line.
#include "payments/annex.h"

#include <gtest/gtest.h>

#include "platform/rt/text.h"
#include "platform/rt/vars.h"

namespace {

rt::Decimal d(const char* s) {
  return *rt::Decimal::parse(s);
}

// Builds an EUR document of 100.00 at 4.20 (420.00 PLN), paid in two halves of 50.00 at 4.30 and
// 4.40: 215.00 + 220.00 = 435.00. The difference is 435.00 - 420.00 = 15.00 for a receivable.
// do_zaplaty decides whether the payment part is printed at all.
payments::DaneZalacznika dane(bool naleznosc, const char* do_zaplaty) {
  payments::DaneZalacznika z;
  z.kontrahent = "ALFA";
  z.dokument = "FE ";
  z.nr_dowodu = rt::PADR("E/1/2026", 50);
  z.waluta = "EUR";
  z.data_dok = rt::Date::from_ymd(2026, 3, 2);
  z.wartosc = d("100");
  z.kurs_dok = d("4.20");
  z.data_kursu_dok = rt::Date::from_ymd(2026, 2, 27);
  z.do_zaplaty = d(do_zaplaty);
  z.naleznosc = naleznosc;
  z.platnosci = {
      {rt::Date::from_ymd(2026, 3, 10), d("50"), d("4.30"), rt::Date::from_ymd(2026, 3, 9)},
      {rt::Date::from_ymd(2026, 3, 20), d("50"), d("4.40"), rt::Date::from_ymd(2026, 3, 19)}};
  return z;
}

class AnnexTest : public ::testing::Test {
 protected:
  // p_graf is declared false so the frame is drawn with '/', '-' and '\\'. The last test sets it
  // true and checks other frame bytes.
  void SetUp() override {
    rt::clear_all_vars();
    rt::declare_public("p_graf", false);
  }
  // Clearing vars here stops a p_graf set by one test leaking into the next.
  void TearDown() override { rt::clear_all_vars(); }
};

TEST_F(AnnexTest, PaidReceivableWithItsDifference) {
  auto l = payments::linie_zalacznika(dane(true, "0"));
  // Two payments give 18 lines; the single payment of the second test gives 17, so each payment
  // adds one line.
  ASSERT_EQ(l.size(), 18u);
  EXPECT_EQ(l[0], rt::_P("Wydruk zal`a`cznika do rachunku dewizowego:"));
  // The widths 10+29+10+3+18+12+10+20 = 112, plus the 9 corner and separator characters, make the
  // 121 checked below.
  EXPECT_EQ(l[1], "/" + std::string(10, '-') + "-" + std::string(29, '-') + "-" +
                      std::string(10, '-') + "-" + std::string(3, '-') + "-" +
                      std::string(18, '-') + "-" + std::string(12, '-') + "-" +
                      std::string(10, '-') + "-" + std::string(20, '-') + "\\");
  EXPECT_EQ(l[4], "|   ALFA   |" + rt::PADR("FE -E/1/2026", 29) + "|02.03.2026|EUR|" +
                      "            100.00|      4.2000|27.02.2026|              420.00|");
  for (int i : {1, 2, 3, 4, 5}) EXPECT_EQ(l[static_cast<size_t>(i)].size(), 121u) << i;
  // The payment block is indented 41 spaces, so its columns start where the document's fifth
  // column does.
  EXPECT_EQ(l[7], std::string(41, ' ') + rt::_P("Rozliczenie ro`x`nic kursowych:"));
  for (size_t i = 8; i <= 13; ++i) {
    EXPECT_EQ(l[i].size(), 121u) << i;
    EXPECT_EQ(l[i].substr(0, 41), std::string(41, ' ')) << i;
  }
  EXPECT_EQ(l[11], std::string(41, ' ') + "|10.03.2026|EUR|             50.00|      4.3000|" +
                       "09.03.2026|              215.00|");
  EXPECT_EQ(l[12].substr(100), "              220.00|");
  // The sum line shows the payments' 100.00 EUR and their 435.00 PLN, with 25 spaces between the
  // two.
  EXPECT_EQ(l[14], std::string(41, ' ') + "Suma:           " + "            100.00" +
                       std::string(25, ' ') + "              435.00");
  EXPECT_EQ(l[16], std::string(41, ' ') + rt::PADR(rt::_P("Ro`x`nica kursowa:"), 16) +
                       "             15.00");
  // For a payable the sign turns: -15.00. Offset 57 is the 41-space indent plus the 16-character
  // label.
  EXPECT_EQ(payments::linie_zalacznika(dane(false, "0"))[16].substr(57), "            -15.00");
}

// The note Do/1/2026 of 1 302.26 EUR at 4.2805 (5 574.3239, posted 5 574.32) paid in full at
// 4.2505 (5 535.2561, posted 5 535.26): the annex shows the difference the ledger holds,
// 5 535.26 - 5 574.32 = -39.06, not the -39.07 of the unrounded values.
TEST_F(AnnexTest, TheDifferenceIsTheOneThePostingsHold) {
  auto z = dane(true, "0");
  z.wartosc = d("1302.26");
  z.kurs_dok = d("4.2805");
  z.platnosci = {{rt::Date::from_ymd(2026, 3, 14), d("1302.26"), d("4.2505"),
                  rt::Date::from_ymd(2026, 3, 13)}};
  auto l = payments::linie_zalacznika(z);
  // With one payment every later line moves up by one, so the difference is at index 15 instead of
  // 16.
  ASSERT_EQ(l.size(), 17u);
  // 1 302.26 x 4.2805 = 5 574.3239, printed as the posted 5 574.32.
  EXPECT_EQ(l[4].substr(100), "            5 574.32|");
  EXPECT_EQ(l[11].substr(100), "            5 535.26|");
  EXPECT_EQ(l[15], std::string(41, ' ') + rt::PADR(rt::_P("Ro`x`nica kursowa:"), 16) +
                       "            -39.06");
}

// A rate that is not known is said to be missing, with no day and no value in PLN: the
// payments' total and the difference are not made from a rate of 0 (the document's whole value
// as a difference).
TEST_F(AnnexTest, ARateNotKnownIsSaidToBeMissingAndMakesNoDifference) {
  const std::string wciecie(41, ' ');
  const std::string etykieta = wciecie + rt::PADR(rt::_P("Ro`x`nica kursowa:"), 16);
  auto z = dane(true, "0");
  // The second payment's rate is 0. Its row says "brak kursu", the sum line has no PLN total, and
  // the difference names that payment's date.
  z.platnosci[1].kurs = 0;
  auto l = payments::linie_zalacznika(z);
  ASSERT_EQ(l.size(), 18u);
  EXPECT_EQ(l[11].substr(100), "              215.00|");
  EXPECT_EQ(l[12].substr(76), "  brak kursu|          |                    |");
  EXPECT_EQ(l[14], wciecie + "Suma:           " + "            100.00");
  EXPECT_EQ(l[16], etykieta + rt::_P(" nieznana, brak kursu zapl`aty z 20.03.2026"));
  z = dane(false, "0");
  // The document's rate is 0. The payments' 435.00 is still totalled, but the difference names the
  // missing document rate.
  z.kurs_dok = 0;
  l = payments::linie_zalacznika(z);
  ASSERT_EQ(l.size(), 18u);
  EXPECT_EQ(l[4].substr(76), "  brak kursu|          |                    |");
  EXPECT_EQ(l[14].substr(100), "              435.00");
  EXPECT_EQ(l[16], etykieta + rt::_P(" nieznana, brak kursu dokumentu"));
}

TEST_F(AnnexTest, UnpaidEntryAndFrameCharacters) {
  // do_zaplaty of 10 means the entry is unpaid, so only 7 lines are printed, the last one empty.
  auto l = payments::linie_zalacznika(dane(true, "10"));
  ASSERT_EQ(l.size(), 7u);  // no payment part unless the entry is paid
  EXPECT_EQ(l.back(), "");
  rt::set_var("p_graf", true);
  l = payments::linie_zalacznika(dane(true, "0"));
  EXPECT_EQ(static_cast<unsigned char>(l[1][0]), 0xDA);
  EXPECT_EQ(static_cast<unsigned char>(l[2][0]), 0xB3);
  EXPECT_EQ(l[1].size(), 121u);
  // With no data, two lines are printed, the first an error message.
  auto blad = payments::linie_zalacznika(std::nullopt);
  ASSERT_EQ(blad.size(), 2u);
  EXPECT_EQ(blad[0], rt::_P("Wystapil` bl`a`d. Nalex`y przeprowadzic` porza`dkowanie baz danych "
                            "przedsie`biorstwa!"));
}

}  // namespace

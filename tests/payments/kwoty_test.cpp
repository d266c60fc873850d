// The amount rules of a payment: the over-payment cases, the spreading rule and its rows.
#include "payments/kwoty.h"

#include <gtest/gtest.h>

#include "platform/rt/text.h"

namespace {

using payments::Przypadek;
using rt::Decimal;

// Dereferences the parse result unchecked, so every literal passed here must parse.
Decimal d(const char* s) {
  return *Decimal::parse(s);
}

std::vector<Decimal> dv(std::initializer_list<const char*> xs) {
  std::vector<Decimal> v;
  for (auto x : xs) v.push_back(d(x));
  return v;
}

// Each row feeds decyzja_kwoty the amount due D, the payment W and dopusc, and checks the case
// chosen plus the three amounts. For example, "carried" (100 due, 150 paid, dopusc 2) pays 100 and
// carries 50 as reszta, while dopusc 1 ("allowed") pays all 150 and leaves -50 due.
TEST(DecyzjaKwotyTest, CasesOfOnePayment) {
  struct Case {
    const char *name, *D, *W;
    int dopusc;
    Przypadek p;
    const char *kwota, *nowe, *reszta;
  };
  // In every row kwota plus reszta equals W, and nowe equals D minus kwota: for "negative
  // -100/-150", -100 - (-150) = 50.
  const Case cases[] = {
      {"exact", "100", "100", 0, Przypadek::A2, "100", "0", "0"},
      {"carried", "100", "150", 2, Przypadek::A2, "100", "0", "50"},
      {"allowed", "100", "150", 1, Przypadek::B, "150", "-50", "0"},
      {"partial", "100", "30", 0, Przypadek::B, "30", "70", "0"},
      {"partial carried", "100", "30", 2, Przypadek::B, "30", "70", "0"},
      {"negative -100/-30", "-100", "-30", 0, Przypadek::A1, "-30", "-70", "0"},
      {"negative -100/-150", "-100", "-150", 0, Przypadek::B, "-150", "50", "0"},
  };
  for (const auto& c : cases) {
    auto r = payments::decyzja_kwoty(d(c.D), d(c.W), c.dopusc);
    // Each expectation streams the row's name so a failing case is identified.
    EXPECT_EQ(r.przypadek, c.p) << c.name;
    EXPECT_EQ(r.kwota, d(c.kwota)) << c.name;
    EXPECT_EQ(r.nowe_do_zaplaty, d(c.nowe)) << c.name;
    EXPECT_EQ(r.reszta, d(c.reszta)) << c.name;
  }
}

TEST(RozlozTest, FirstDocumentsArePaidInFullTheRestGetsWhatIsLeft) {
  // The first two take 60 and 30, leaving 100 - 90 = 10 for the third.
  EXPECT_EQ(payments::rozloz(d("100"), dv({"60", "30", "50"})), dv({"60", "30", "10"}));
  // 60 + 40 uses up the 100, so the third gets 0.
  EXPECT_EQ(payments::rozloz(d("100"), dv({"60", "40", "50"})), dv({"60", "40", "0"}));
  // No amount entered: every entry takes what it owes.
  EXPECT_EQ(payments::rozloz(d("0"), dv({"60", "40"})), dv({"60", "40"}));
  // A negative entry takes its amount whole and raises the remainder.
  EXPECT_EQ(payments::rozloz(d("50"), dv({"60", "-20", "30"})), dv({"50", "-20", "20"}));
}

TEST(RozlozTest, WholePaymentSpreadAddsUpToThePayment) {
  struct Case {
    const char* W;
    std::vector<Decimal> ds, want;
  };
  const Case cases[] = {
      {"100", dv({"60", "30", "50"}), dv({"60", "30", "10"})},
      {"-30", dv({"-100", "-50"}), dv({"-30", "0"})},
      // An allowed over-payment lands on the last entry.
      {"200", dv({"60", "30"}), dv({"60", "140"})},
      {"30", dv({"60", "30", "-50"}), dv({"30", "0", "0"})},
  };
  // With 30 over 60, 30, -50 the first takes 30 and the negative entry gets 0, still summing to
  // 30.
  for (const auto& c : cases) {
    auto got = payments::rozloz_calosc(d(c.W), c.ds);
    EXPECT_EQ(got, c.want) << c.W;
    EXPECT_EQ(payments::SumTab(got), d(c.W));
  }
  // An empty list sums to zero.
  EXPECT_EQ(payments::SumTab({}), Decimal(0));
}

// With the last argument false a zero amount is refused; with true zero passes but -1 gets its own
// message. An amount above the limit names the limit right-aligned with two decimals, and one
// equal to it passes.
TEST(SprKwDokTest, MessagesInOrder) {
  EXPECT_EQ(payments::spr_kw_dok_komunikat(d("0"), d("50"), false),
            "Wprowadzana kwota musi byc` wieksza od zera!");
  EXPECT_EQ(payments::spr_kw_dok_komunikat(d("0"), d("50"), true), "");
  EXPECT_EQ(payments::spr_kw_dok_komunikat(d("-1"), d("50"), true),
            "Wprowadzana kwota musi byc` wieksza lub ro`wna zero!");
  EXPECT_EQ(payments::spr_kw_dok_komunikat(d("50.01"), d("50"), false),
            "Wprowadzana kwota nie mox`e byc` wie`ksza nix`          50.00zl`.");
  EXPECT_EQ(payments::spr_kw_dok_komunikat(d("50"), d("50"), false), "");
}

TEST(RozdzielnikTest, RowIs68WideAndSplitsIntoFourParts) {
  std::string w = payments::wiersz_rozdzielnika("FV ", "12/2026", rt::Date::from_ymd(2026, 2, 1),
                                                d("60"), d("10.5"));
  // The row has a fixed width of 68.
  ASSERT_EQ(w.size(), 68u);
  // Columns are split on byte 179 with a space on each side.
  const std::string sep = std::string(" ") + static_cast<char>(179) + " ";
  EXPECT_EQ(rt::ALLTRIM(rt::TOKEN(w, sep, 2)), "01.02.2026");
  EXPECT_EQ(rt::ALLTRIM(rt::TOKEN(w, sep, 3)), "60.00");
  EXPECT_EQ(rt::ALLTRIM(rt::TOKEN(w, sep, 4)), "10.50");
  // The first separator sits at index 19.
  EXPECT_EQ(w[19], static_cast<char>(179));
  // wiersz_z_kwota rewrites only the last column: the width stays 68 and the first 52 characters
  // are unchanged.
  std::string w2 = payments::wiersz_z_kwota(w, d("25"));
  EXPECT_EQ(w2.size(), 68u);
  EXPECT_EQ(rt::ALLTRIM(rt::TOKEN(w2, sep, 4)), "25.00");
  EXPECT_EQ(w2.substr(0, 52), w.substr(0, 52));
}

}  // namespace

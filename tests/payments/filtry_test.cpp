// The document filters of the payment kinds, as one table of rows and screen contexts.
#include "payments/filtry.h"

#include <gtest/gtest.h>

namespace {

using payments::Filtr;

// Parses a decimal literal and dereferences the result unchecked, so every text passed here must
// be a well-formed decimal.
rt::Decimal d(const char* s) {
  return *rt::Decimal::parse(s);
}
// The payment day that each case's context carries; kPrzed falls before it and kPo after it.
const rt::Date kZapl = rt::Date::from_ymd(2026, 3, 10);
const rt::Date kPrzed = rt::Date::from_ymd(2026, 3, 1);
const rt::Date kPo = rt::Date::from_ymd(2026, 3, 20);

TEST(FiltryTest, TableOfRowsAndContexts) {
  struct Case {
    const char* name;
    payments::WierszFiltra w;
    // True builds the context of a currency desk; the desk's currency is EUR for every case.
    bool czy_kasa;
    // With it set, faktur and faktur_zb accept an invoice dated after the payment, while
    // faktur_dok and przelewow still refuse it.
    bool wcz_zap;
    // faktur, faktur_zb, faktur_dok, odsetek, przelewow, not_pln, not_wal
    bool want[7];
  };
  // A balance of 0 passes no filter, while -5 passes faktur, faktur_dok and przelewow but not
  // faktur_zb, so only faktur_zb needs a positive balance. From the EUR desk a PLN invoice passes
  // only przelewow.
  const Case cases[] = {
      {"open PLN invoice",
       {d("100"), kPrzed, "PLN", "FV "},
       false,
       false,
       {true, true, true, false, true, false, false}},
      {"settled invoice",
       {d("0"), kPrzed, "PLN", "FV "},
       false,
       false,
       {false, false, false, false, false, false, false}},
      {"overpaid invoice",
       {d("-5"), kPrzed, "PLN", "FV "},
       false,
       false,
       {true, false, true, false, true, false, false}},
      {"dated after payment",
       {d("100"), kPo, "PLN", "FV "},
       false,
       false,
       {false, false, false, false, false, false, false}},
      {"dated after payment, p_wcz_zap",
       {d("100"), kPo, "PLN", "FV "},
       false,
       true,
       {true, true, false, false, false, false, false}},
      {"EUR invoice",
       {d("100"), kPrzed, "EUR", "FV "},
       false,
       false,
       {true, true, true, false, false, false, false}},
      {"EUR invoice from an EUR desk",
       {d("100"), kPrzed, "EUR", "FV "},
       true,
       false,
       {true, true, true, false, false, false, false}},
      {"PLN invoice from an EUR desk",
       {d("100"), kPrzed, "PLN", "FV "},
       true,
       false,
       {false, false, false, false, true, false, false}},
      {"interest document",
       {d("10"), kPrzed, "PLN", "Oo "},
       false,
       false,
       {false, false, false, true, true, false, false}},
      {"PLZ interest note",
       {d("10"), kPrzed, "PLZ", "No "},
       false,
       false,
       {false, false, false, false, true, true, false}},
      {"EUR interest note",
       {d("10"), kPrzed, "EUR", "Dw "},
       false,
       false,
       {false, false, false, false, false, false, true}},
      {"EUR PLN-kind note from an EUR desk",
       {d("10"), kPrzed, "EUR", "Nw "},
       true,
       false,
       {false, false, false, false, false, true, false}},
      {"PLN currency-kind note from an EUR desk",
       {d("10"), kPrzed, "PLN", "Do "},
       true,
       false,
       {false, false, false, false, true, false, false}},
  };
  // The order must match the columns of want, and the index i in a failure message counts in this
  // order.
  const Filtr filtry[] = {Filtr::faktur,    Filtr::faktur_zb, Filtr::faktur_dok, Filtr::odsetek,
                          Filtr::przelewow, Filtr::not_pln,   Filtr::not_wal};
  for (const auto& c : cases) {
    // One context per case: the payment day, the desk flag, the desk currency EUR and the case's
    // wcz_zap.
    payments::KontekstFiltra k{kZapl, c.czy_kasa, "EUR", c.wcz_zap};
    for (int i = 0; i < 7; ++i)
      EXPECT_EQ(payments::filtr(filtry[i], c.w, k), c.want[i]) << c.name << " filter " << i;
  }
}

// spr_przedplaty accepts only positive amounts, as 0.01 passes while 0 and -1 fail, whereas
// spr_wplaty accepts -5 and refuses 0.
TEST(FiltryTest, FieldChecks) {
  EXPECT_TRUE(payments::spr_wplaty(d("-5")));
  EXPECT_FALSE(payments::spr_wplaty(d("0")));
  EXPECT_FALSE(payments::spr_przedplaty(d("0")));
  EXPECT_FALSE(payments::spr_przedplaty(d("-1")));
  EXPECT_TRUE(payments::spr_przedplaty(d("0.01")));
  EXPECT_FALSE(payments::spr_podatku(d("0")));
}

}  // namespace

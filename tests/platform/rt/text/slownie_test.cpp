// Amounts in words with their grammatical forms.
#include <gtest/gtest.h>

#include "platform/rt/codepage.h"
#include "platform/rt/text.h"

namespace rt {
namespace {

// Each amount checks the agreeing form of the word after it: 1 takes "złoty", "grosz"; endings 2
// to 4 outside 12 to 14 take "złote", "tysiące", "miliony", "grosze"; the rest, such as 0, 5, 12
// and 21, take "złotych", "tysięcy", "milionów", "groszy". So 22 gives "dwa złote" but 21 gives
// "jeden złotych". A lone thousand, million or billion drops "jeden".
TEST(Slownie, GrammaticalFormsWithGroszeInWords) {
  struct Case {
    const char* amount;
    // Kept in UTF-8 because SLOWNIE's result is passed through cp852_to_utf8 before the
    // comparison.
    const char* words;  // UTF-8
  };
  const Case cases[] = {
      {"0", "zero złotych zero groszy"},
      {"1", "jeden złoty zero groszy"},
      {"2", "dwa złote zero groszy"},
      {"5", "pięć złotych zero groszy"},
      {"12", "dwanaście złotych zero groszy"},
      {"21", "dwadzieścia jeden złotych zero groszy"},
      {"22", "dwadzieścia dwa złote zero groszy"},
      {"1000", "tysiąc złotych zero groszy"},
      {"1001", "tysiąc jeden złotych zero groszy"},
      {"2000", "dwa tysiące złotych zero groszy"},
      {"5000", "pięć tysięcy złotych zero groszy"},
      {"12000", "dwanaście tysięcy złotych zero groszy"},
      {"22000", "dwadzieścia dwa tysiące złotych zero groszy"},
      {"2000000", "dwa miliony złotych zero groszy"},
      {"1000000", "milion złotych zero groszy"},
      {"5000000", "pięć milionów złotych zero groszy"},
      {"0.01", "zero złotych jeden grosz"},
      {"0.02", "zero złotych dwa grosze"},
      {"0.12", "zero złotych dwanaście groszy"},
      {"1234.56", "tysiąc dwieście trzydzieści cztery złote pięćdziesiąt sześć groszy"},
      {"315.99", "trzysta piętnaście złotych dziewięćdziesiąt dziewięć groszy"},
      {"1000000000", "miliard złotych zero groszy"},
      {"-3.10", "minus trzy złote dziesięć groszy"},
      {"17.005", "siedemnaście złotych jeden grosz"},  // rounded to grosze first
  };
  // Every amount must parse, since the optional from Decimal::parse is dereferenced unchecked.
  // "17.005" becomes 17.01 and so "jeden grosz". A negative amount is prefixed with "minus".
  for (const auto& c : cases)
    EXPECT_EQ(cp852_to_utf8(SLOWNIE(*Decimal::parse(c.amount), 1, true)), c.words) << c.amount;
}

// Same number words, but grosze come as two digits over 100 with no currency word.
TEST(Slownie, GroszeAsFraction) {
  struct Case {
    const char* amount;
    const char* words;
  };
  // Grosze are always two digits: "0.01" gives "01/100" and "110.5" gives "50/100".
  const Case cases[] = {
      {"0", "zero 00/100"},
      {"0.01", "zero 01/100"},
      {"2", "dwa 00/100"},
      {"110.5", "sto dziesięć 50/100"},
      {"999999.99",
       "dziewięćset dziewięćdziesiąt dziewięć tysięcy dziewięćset "
       "dziewięćdziesiąt dziewięć 99/100"},
      {"1300200", "milion trzysta tysięcy dwieście 00/100"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cp852_to_utf8(SLOWNIE(*Decimal::parse(c.amount), 0, false)), c.words) << c.amount;
}

// A printed form names the currency: the zloty in its agreeing form before the grosze, any
// other currency by its code.
TEST(Slownie, WithTheCurrencyNamed) {
  // waluta is a currency code, and grosze_in_words picks words or the fraction for grosze.
  struct Case {
    const char* amount;
    const char* waluta;
    bool grosze_in_words;
    const char* words;
  };
  // "PLN", "PLZ" and an empty code all name the zloty in its agreeing form. Other codes are
  // printed upper-cased ("usd" gives "USD") with no agreement. For EUR the grosze stay a fraction
  // even with grosze_in_words true.
  const Case cases[] = {
      {"250", "PLN", false, "dwieście pięćdziesiąt złotych 00/100"},
      {"2.5", "PLZ", false, "dwa złote 50/100"},
      {"1", "", false, "jeden złoty 00/100"},
      {"250", "PLN", true, "dwieście pięćdziesiąt złotych zero groszy"},
      {"100.45", "EUR", true, "sto EUR 45/100"},
      {"-3", "usd", false, "minus trzy USD 00/100"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cp852_to_utf8(SLOWNIE_WAL(*Decimal::parse(c.amount), c.waluta, c.grosze_in_words)),
              c.words)
        << c.amount << " " << c.waluta;
}

}  // namespace
}  // namespace rt

// The payment-type catalogue: the fixed columns of a line, which types enter it, and which
// lines a desk takes by direction, its own receipt and payout types and its currency.
#include "cashbank/catalogue.h"

#include "cash_fixture.h"
#include "data/tables.h"

namespace cashtest {
namespace {

// Column layout for 6 + 20 + 2 + 12 + 9 = 49 characters: symbol, the name padded to 20 after _P,
// the form of payment, and the direction. "s" gives the sale word and "z" gives the purchase word.
// The 20-character name shows a full-width name still keeps the later columns in place.
TEST(CashCatalogueLine, ColumnsStayFixed) {
  for (const char* name : {"Wpl`ata goto`wki", "Dwadzies`cia znako`w", "12345678901234567890"}) {
    for (const char* kier : {"s", "z"}) {
      SCOPED_TRACE(std::string(name) + kier);
      const std::string l = cash::catalogue_line("KP ", name, kier);
      EXPECT_EQ(l.size(), 49u);
      EXPECT_EQ(rt::SUBSTR(l, 1, 6), " KP  |");
      EXPECT_EQ(rt::SUBSTR(l, 7, 20), rt::PADR(rt::_P(name), 20));
      EXPECT_EQ(rt::SUBSTR(l, 27, 2), " |");
      EXPECT_EQ(rt::SUBSTR(l, 29, 12), rt::_P("Zapl`ata") + "    |");
      EXPECT_EQ(rt::SUBSTR(l, 41, 9),
                std::string(kier) == "s" ? rt::_P("Sprzedax`") + " " : std::string("Zakup    "));
      // line_symbol reads the symbol back with its trailing space.
      EXPECT_EQ(cash::line_symbol(l), "KP ");
    }
  }
}

class CatalogueTest : public CashTest {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    standard_types();
    open_set();
    // The catalogue is built in symbol order, which gives the KP, KW, WB order the tests expect.
    area("DOKUMENT").set_order(data::kDokumentBySymbol);
    cat_ = cash::build_catalogue(area("DOKUMENT"));
  }
  std::vector<std::string> symbols(const rt::Array& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(cash::line_symbol(l.text()));
    return out;
  }
  static std::vector<bool> flags(const rt::Array& a) {
    std::vector<bool> out;
    for (const auto& v : a) out.push_back(v.is_logical() && v.logical());
    return out;
  }
  cash::Catalogue cat_;
};

// IN is left out for its direction "i", FV for its kind "1", and KX for belonging to branch 02.
// Only WB has dewizy "1", so it alone is marked for currency desks.
TEST_F(CatalogueTest, PaymentTypesOfBothDirectionsOfTheBranch) {
  EXPECT_EQ(symbols(cat_.tab_dok_zapl), (std::vector<std::string>{"KP ", "KW ", "WB "}));
  EXPECT_EQ(flags(cat_.dostep_pln), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(flags(cat_.dostep_wal), (std::vector<bool>{false, false, true}));
}

TEST_F(CatalogueTest, DeskListByDirectionAndCurrency) {
  struct Case {
    const char* waluta;
    const char* dok_przyj;
    const char* dok_wyd;
    std::vector<std::string> expected;
  };
  // Blank own types take every line of the desk's currency side, and PLZ is treated as PLN. An own
  // type narrows that direction to the named symbol, and a symbol outside the direction or
  // currency leaves nothing. In the last case, KP is not a currency type, so an EUR desk gets no
  // receipts.
  const Case cases[] = {
      {"PLN", "   ", "   ", {"KP ", "KW "}},
      {"PLZ", "   ", "   ", {"KP ", "KW "}},
      {"EUR", "   ", "   ", {"WB "}},
      {"PLN", "KP ", "KW ", {"KP ", "KW "}},
      {"PLN", "KX ", "   ", {"KW "}},  // a receipt type outside the catalogue
      {"PLN", "   ", "KP ", {"KP "}},  // the payout type names a receipt: no payouts
      {"EUR", "KP ", "   ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.waluta) + c.dok_przyj + c.dok_wyd);
    EXPECT_EQ(symbols(cash::desk_types(cat_, c.waluta, c.dok_przyj, c.dok_wyd)), c.expected);
  }
}

}  // namespace
}  // namespace cashtest

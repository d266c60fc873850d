// The title texts and the transfer data of a single transfer.
#include "transfers/single_data.h"

#include <gtest/gtest.h>

#include "platform/rt/text.h"

namespace transfers {
namespace {

TEST(SingleTitle, TitleTextsForOneOrSeveralDocuments) {
  struct Case {
    std::string fourth;
    const char* dok;
    const char* nr;
    bool pro_tyt;
    std::string first, want_fourth, nr_dok;
  } cases[] = {
      {"FV 1", "FV ", "1/2026", false, rt::_P("Zapl`ata za dokument:"), "FV -1/2026", "FV -1/2026"},
      {"FV 1, FV 2", "FV ", "1/2026", false, rt::_P("Zapl`ata za dokumenty:"), "FV 1, FV 2",
       "FV 1, FV 2"},
      {"FV 1", "FV ", "1/2026", true, std::string(20, ' '), "FV -1/2026", "FV -1/2026"},
      {std::string(50, ' '), "", "", false, rt::_P("Zapl`ata za dokument:"), "", ""},
      // A prepayment names no document, whatever was marked before it.
      {"FV 1, FV 2", "Pl ", "", false, rt::_P("Przedpl`ata"), "", ""},
      {std::string(50, ' '), "Po ", "", true, rt::_P("Przedpl`ata"), "", ""},
  };
  // With one document on the fourth line, it is replaced by the symbol, "-" and the number, giving
  // "FV -1/2026". A comma means several documents, and the fourth line is kept. pro_tyt blanks the
  // first line to 20 characters. "Pl " and "Po " both give "Przedpl`ata" and no document number.
  // The second line is never touched.
  for (const auto& c : cases) {
    std::vector<std::string> opis = {"x", "y", "z", c.fourth};
    EXPECT_EQ(prepare_title_texts(opis, c.dok, c.nr, c.pro_tyt), c.nr_dok) << c.fourth;
    EXPECT_EQ(opis[0], c.first) << c.fourth;
    EXPECT_EQ(opis[3], c.want_fourth) << c.fourth;
    EXPECT_EQ(opis[1], "y");
  }
}

TEST(SingleTitle, BlankLinesGoBehind) {
  const std::string a(35, 'a'), c(35, 'c'), blank(35, ' ');
  // Blank lines are moved behind the filled ones, keeping their order, and the four 35-character
  // lines are joined with single blanks: 4*35 + 3 = 143.
  EXPECT_EQ(single_title({a, blank, c, blank}), a + " " + c + " " + blank + " " + blank);
  EXPECT_EQ(single_title({a, blank, c, blank}).size(), 143u);
}

// A domestic transfer with a payer in Krakow and a wholesaler as payee. Its account and tax number
// carry separators so that their cleaning can be seen.
SingleTransfer transfer(const char* amount) {
  SingleTransfer t;
  t.przel_data = rt::Date::from_ymd(2026, 12, 14);
  t.wplata = *rt::Decimal::parse(amount);
  t.waluta = "PLN";
  t.lines = {rt::PADR("Zaplata", 35), rt::PADR("FV 1", 35)};
  t.dm_przel_d = "10500028";
  t.payer = {"Firma", "", "", " Dluga ", "5", "", "Krakow ", "30001", "", "", ""};
  t.payee = {"Hurtownia", "", "",     "Piotrkowska",      "100", "2", "Lodz",
             "90001",     "", "HURT", "123-456.32/1 8,\\"};
  t.own_account = "PL61 1090 1014 0000 0712 1981 2874";
  t.payee_account = "49102028920000550201234567";
  t.nr_dok = "FV-1";
  return t;
}

TEST(SingleData, AmountsPartiesAndAccounts) {
  TransferData d;
  fill_single(d, transfer("1234.56"));
  // The amount is also stored in hundredths, 1234.56 giving 123456. The second fill, 19.99 giving
  // 1999, shows that each call rewrites the fields of a reused TransferData.
  EXPECT_EQ(d[2].num(), rt::Decimal(123456));
  EXPECT_EQ(d[3].num(), *rt::Decimal::parse("1234.56"));
  EXPECT_EQ(d[50].num(), rt::Decimal(1));
  EXPECT_EQ(d[51].num(), *rt::Decimal::parse("1234.56"));
  EXPECT_EQ(d[4].date(), d[1].date());
  // The title joins the two 35-character lines with one blank, and the trimmed first line is
  // stored separately.
  EXPECT_EQ(d[6].text(), rt::PADR("Zaplata", 35) + " " + rt::PADR("FV 1", 35));
  EXPECT_EQ(d[57].text(), "Zaplata");
  // The own account loses its blanks and keeps its upper-case country prefix.
  EXPECT_EQ(d[19].text(), "PL61109010140000071219812874");
  // The payer's trimmed street and its number are joined by one blank, and a blank stands after
  // them. The postal code gets its hyphen after two digits: "30001" becomes "30-001".
  EXPECT_EQ(d[16].text(), "Dluga 5 ");
  EXPECT_EQ(d[14].text(), "Krakow");
  EXPECT_EQ(d[15].text(), "30-001");
  // "Piotrkowska 100/2" has 17 characters, and its street, house number and flat number are
  // centred in 25 with 4 blanks on each side.
  EXPECT_EQ(d[26].text(), "    Piotrkowska 100/2    ");  // centred in 25
  // The payee's tax number keeps its digits only, so dots, slashes, blanks, commas and backslashes
  // all go.
  EXPECT_EQ(d[55].text(), "1234563218");
  EXPECT_EQ(d[52].text(), "HURT");
  EXPECT_EQ(d[21].text(), "49102028920000550201234567");
  EXPECT_EQ(d[53].num(), rt::Decimal(0));

  fill_single(d, transfer("19.99"));
  EXPECT_EQ(d[2].num(), rt::Decimal(1999));
}

TEST(SingleData, TaxOfficeAndTaxpayer) {
  SingleTransfer t = transfer("10");
  // Paying a tax office as a taxpayer changes four things. The payer's given name and surname form
  // the name, and the payee's street is cut to 25. The payee's short name and tax number are left
  // out, and the tax amount is stored in hundredths as well as in full.
  t.komu = Payee::TaxOffice;
  t.payee.ulica = std::string(30, 'U');
  t.kto = Payer::Taxpayer;
  t.payer.imie1 = "Jan";
  t.payer.nazwisko = "Nowak";
  t.kw_podatku = *rt::Decimal::parse("2.30");
  TransferData d;
  fill_single(d, t);
  EXPECT_EQ(d[12].text(), "Jan Nowak");
  EXPECT_EQ(d[26].text(), std::string(25, 'U'));
  EXPECT_EQ(d[52].text(), "");
  EXPECT_EQ(d[55].text(), "");
  EXPECT_EQ(d[53].num(), rt::Decimal(230));
  EXPECT_EQ(d[54].num(), *rt::Decimal::parse("2.30"));
}

}  // namespace
}  // namespace transfers

namespace transfers {
namespace {

TEST(SplitPayment, DetailLineByNumberLength) {
  struct Case {
    std::string numbers;
    std::string want;
  } cases[] = {
      {std::string(11, '1'), rt::_P("Zapl`ata za: ") + std::string(11, '1')},
      {std::string(12, '2'), rt::_P("Zapl`. ") + std::string(12, '2')},
      {std::string(26, '3'), rt::_P("Zapl`. ") + std::string(26, '3')},
      {std::string(40, '4'), std::string(33, '4')},
  };
  for (const auto& c : cases) {
    // The numbers are trimmed first. Up to 11 characters the long lead is used, from 12 to 26 the
    // short lead, and at 40 the numbers alone are cut to 33. Each result is padded to 33.
    EXPECT_EQ(split_detail_line("  " + c.numbers + " "), rt::PADR(c.want, 33)) << c.numbers;
  }
}

TEST(SplitPayment, AcceptanceChecks) {
  const auto d = [](const char* s) { return *rt::Decimal::parse(s); };
  struct Case {
    const char *vat, *amount, *do_zaplaty, *kw_pod_doz;
    // Each case expects a given number of refusal lines; an empty list accepts the payment.
    size_t lines;  // 0: accepted
  } cases[] = {
      {"1.00", "10.00", "10.00", "0.00", 3},       // no VAT outstanding
      {"0.00", "10.00", "10.00", "0.00", 0},       // no VAT paid: passes
      {"30.00", "20.00", "100.00", "23.00", 2},    // VAT above the amount
      {"20.00", "20.00", "100.00", "23.00", 0},    // equal passes
      {"20.00", "100.00", "100.00", "23.00", 10},  // VAT left once the document is paid
      {"20.00", "90.00", "100.00", "23.00", 0},
      {"2000.00", "5000.00", "9894.60", "1850.21", 3},  // VAT above the VAT owed
      {"1850.21", "5000.00", "9894.60", "1850.21", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(split_refusal(d(c.vat), d(c.amount), d(c.do_zaplaty), d(c.kw_pod_doz)).size(),
              c.lines)
        << c.vat << " " << c.amount;
  EXPECT_EQ(split_refusal(d("2000"), d("5000"), d("9894.60"), d("1850.21"))[1],
            "jest wie`ksza od podatku pozostal`ego do zapl`aty (1850.21).");
  // Several documents paid together: their VAT is theirs, not the current entry's.
  EXPECT_TRUE(split_refusal(d("30"), d("200"), d("100"), d("23"), false).empty());
  EXPECT_EQ(split_refusal(d("1.5"), d("10"), d("10"), d("0"))[0],
            "Kwota do zapl`aty za podatek wynosi 1.50PLN.");
}

}  // namespace
}  // namespace transfers

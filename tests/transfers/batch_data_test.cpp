// The transfers of a batch run: grouping per counterparty and currency, and the elements
// of each transfer's data array.
#include "transfers/batch_data.h"

#include <gtest/gtest.h>

#include "platform/rt/text.h"

namespace transfers {
namespace {

// nr is padded to 50 columns, as a stored field would be, and grosze are whole hundredths: 10000
// becomes 100.00.
WorkRow row(const char* kontrahent, const char* waluta, const char* dok, const char* nr,
            long grosze) {
  WorkRow r;
  r.kontrahent = kontrahent;
  r.waluta = waluta;
  r.dokument = dok;
  r.nr_dowodu = rt::PADR(nr, 50);
  r.kwota = rt::Decimal::from_units(grosze, 2);
  r.konto = "49 1020 2892 0000 5502 0123 4567";
  r.nazwa = "Hurtownia";
  r.kod = "90001";
  r.kontr_skr = "HURT";
  return r;
}

// The own address carries stray spaces that the data array must trim (see the expectations for
// elements 14 to 16).
BatchRun run(bool combine) {
  BatchRun b;
  b.data_przel = rt::Date::from_ymd(2026, 12, 14);
  b.combine = combine;
  b.konto_przel = "PL61 1090 1014 0000 0712 1981 2874";
  b.dm_przel_d = "10500028";
  b.own = {"Firma", rt::_P(" Krako`w "), "30001", rt::_P("Dl`uga "), "5 ", ""};
  return b;
}

// Walks the rows as the end action does: a transfer starts at each unmarked row.
std::vector<TransferData> all_transfers(std::vector<WorkRow>& rows, BatchRun& b, int& ilosc) {
  std::vector<TransferData> out;
  TransferData d;
  int n = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    // A row already marked by an earlier transfer is skipped, because daj_dane marks every row it
    // groups into the transfer it builds (rows[2] ends as "R1").
    if (!rows[i].znacznik.empty()) continue;
    // d is reused between calls and copied into out, and ilosc grows across calls; with four rows
    // it ends at 4.
    daj_dane(d, ilosc, rows, i, "R" + std::to_string(++n), b);
    out.push_back(d);
  }
  return out;
}

// Trace: A/PLN rows give 10000 + 55 = 10055 grosze, which is 100.55 in element 3 and 10055 in
// element 2; B gives 2000 = 20; A/EUR stays a transfer of its own, so three in all.
TEST(BatchGrouping, CombinedRowsOfOneCounterpartyAndCurrency) {
  std::vector<WorkRow> rows = {row("A", "PLN", "FV", "1", 10000), row("B", "PLN", "FV", "2", 2000),
                               row("A", "PLN", "FAK", "3", 55), row("A", "EUR", "FV", "4", 700)};
  BatchRun b = run(true);
  b.ile_przel = 4;
  int ilosc = 0;
  const auto t = all_transfers(rows, b, ilosc);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(ilosc, 4);
  EXPECT_EQ(t[0][3].num(), rt::Decimal::from_units(10055, 2));
  EXPECT_EQ(t[0][2].num(), rt::Decimal(10055));
  // The document kind takes three columns before the dash, so "FV" gives "FV -1" and "FAK" gives
  // "FAK-3".
  EXPECT_EQ(rt::TRIM(t[0][6].text()), "FV -1, FAK-3");
  EXPECT_EQ(t[1][3].num(), rt::Decimal(20));
  EXPECT_EQ(t[2][5].text(), "EUR");
  EXPECT_EQ(rows[2].znacznik, "R1");
  EXPECT_EQ(rows[1].znacznik, "R2");
  for (const auto& d : t) EXPECT_EQ(d[50].num(), rt::Decimal(3));  // counted once per run
  EXPECT_EQ(ile_przel(rows), 3);
}

TEST(BatchGrouping, OneTransferPerDocumentWithoutCombining) {
  std::vector<WorkRow> rows = {row("A", "PLN", "FV", "1", 100), row("A", "PLN", "FV", "2", 200)};
  BatchRun b = run(false);
  b.ile_przel = 2;
  b.pro_tyt = true;
  int ilosc = 0;
  const auto t = all_transfers(rows, b, ilosc);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(ilosc, 2);
  EXPECT_EQ(rt::TRIM(t[1][6].text()), rt::_P("Zapl`ata za dokument: FV -2"));
  EXPECT_EQ(t[1][50].num(), rt::Decimal(2));
}

// One grouped document gets the singular phrase in the title, several get the plural one.
TEST(BatchGrouping, TitlesWithThePaymentPhrase) {
  std::vector<WorkRow> rows = {row("A", "PLN", "FV", "1", 100), row("A", "PLN", "FV", "2", 200),
                               row("B", "PLN", "FV", "3", 300)};
  BatchRun b = run(true);
  b.pro_tyt = true;
  int ilosc = 0;
  const auto t = all_transfers(rows, b, ilosc);
  EXPECT_EQ(rt::TRIM(t[0][6].text()), rt::_P("Zapl`ata za dokumenty: FV -1, FV -2"));
  EXPECT_EQ(rt::TRIM(t[1][6].text()), rt::_P("Zapl`ata za dokument: FV -3"));
}

// Accounts lose their spaces; the payee's bank number is digits 3 to 10 of its 26 ("10202892") and
// the rest follows as 16 digits.
TEST(BatchData, PartiesAccountsAndSplitPayment) {
  std::vector<WorkRow> rows = {row("A", "PLN", "FV", "1", 12345)};
  rows[0].kw_podatku = rt::Decimal::from_units(2308, 2);
  rows[0].nip = " 1234563218 ";
  BatchRun b = run(false);
  b.split_pay = true;
  int ilosc = 0;
  TransferData d;
  daj_dane(d, ilosc, rows, 0, "R1", b);
  EXPECT_EQ(d[14].text(), rt::_P("Krako`w"));
  EXPECT_EQ(d[15].text(), "30-001");
  EXPECT_EQ(d[16].text(), rt::_P("Dl`uga 5 "));
  EXPECT_EQ(d[25].text(), "90-001");
  EXPECT_EQ(d[19].text(), "PL61109010140000071219812874");
  EXPECT_EQ(d[11].text(), "PL61109010140000071219812874");
  // From 61109010140000071219812874 this element takes the third group of eight digits.
  EXPECT_EQ(d[13].text(), "00000712");
  EXPECT_EQ(d[20].text(), "10202892");
  EXPECT_EQ(d[27].text(), "0000550201234567");
  EXPECT_EQ(d[53].num(), rt::Decimal(23));
  EXPECT_EQ(d[54].num(), rt::Decimal::from_units(2308, 2));
  EXPECT_EQ(d[55].text(), "1234563218");
  EXPECT_EQ(d[56].text(), "FV 1");
  EXPECT_EQ(d[57].text(), rt::_P("Zapl`ata za 1"));

  // A flat number joins the house number with a slash, giving "5/2".
  b.own.nr_m = "2";
  b.konto_przel = "12-10901014-1234-5678";  // the older form: head office and in-bank number
  daj_dane(d, ilosc, rows, 0, "R1", b);
  EXPECT_EQ(d[16].text(), rt::_P("Dl`uga 5/2"));
  // The head office number dm_przel_d takes the place of the "12-10901014" head, and the in-bank
  // part "-1234-5678" is kept.
  EXPECT_EQ(d[19].text(), "10500028-1234-5678");
}

// Trailing spaces on the number are ignored; up to 21 characters take the long phrase, 22 to 25
// the short one, and 26 or more leave the text empty, never above 33 bytes.
TEST(BatchData, SplitPaymentTextByNumberLength) {
  struct Case {
    size_t len;
    const char* lead;  // nullptr: empty
  } cases[] = {{21, "Zapl`ata za "}, {22, "Zap. za "}, {25, "Zap. za "}, {26, nullptr}};
  for (const auto& c : cases) {
    const std::string nr(c.len, '7');
    EXPECT_EQ(split_payment_text(nr + "  "), c.lead ? rt::_P(c.lead) + nr : "") << c.len;
    EXPECT_LE(split_payment_text(nr).size(), 33u);
  }
}

}  // namespace
}  // namespace transfers

// The catalogue of the settlement and payment reports: counts and positions by kind and
// shape, finished type codes, measured widths, and the blank cash-document columns
// of the flat payment report.
#include "reports/columns.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/dblib.h"
#include "platform/report/description.h"
#include "platform/suite/entries/powiazanie.h"
#include "reports_fixture.h"

namespace reportstest {
namespace {

// Holds what one Przyg_1 call fills in: parallel sequences of each column's value, type spec and
// title, matched by index. Each Built gets a fresh RunVars of its own, handed to Przyg_1.
struct Built {
  rt::Array values;
  std::vector<std::string> types, titles;
  std::shared_ptr<reports::RunVars> run = std::make_shared<reports::RunVars>();
  // 1-based position of a title, 0 when it is not there.
  size_t at(const std::string& title) const {
    // Linear search where the first match wins. For titles {"A","B"}, at("B") is 2 and at("C") is
    // 0.
    auto it = std::find(titles.begin(), titles.end(), title);
    return it == titles.end() ? 0 : static_cast<size_t>(it - titles.begin()) + 1;
  }
  // Precondition: the title is in the catalogue. at gives 0 for an absent title, and that is no
  // usable index.
  const std::string& type_of(const std::string& title) const { return types[at(title) - 1]; }
};

class ColumnsTest : public ReportsTest {
 protected:
  // Adds counterparty K1 with a ten-digit NIP and opens the data set. It leaves the
  // counterparties' table on record 1, the K1 row, for the columns that read it.
  ColumnsTest() {
    counterparty("K1", "KLIENT1", "Firma", {{"nip", rt::Value("1234563218")}});
    open_set();
    dir.open("KONTRAHE").go_to(1);
  }
  // Runs Przyg_1 into a fresh Catalogue for kind jakie and shape co, with direction kier ("s"
  // unless given). It checks that every column has a value, a type and a title and that every type
  // spec parses, then returns them with their RunVars.
  Built build(char jakie, bool co, const std::string& kier = "s") {
    Built b;
    report::Catalogue cat(b.values, b.types, b.titles);
    reports::Przyg_1(jakie, cat, co, kier, b.run);
    // EXPECT rather than ASSERT, so one bad catalogue still lets the remaining cases of a test run
    // and report.
    EXPECT_EQ(b.values.size(), b.types.size());
    EXPECT_EQ(b.titles.size(), b.types.size());
    for (const auto& t : b.types) EXPECT_TRUE(report::try_parse_type_spec(t)) << t;
    return b;
  }
};

TEST_F(ColumnsTest, KindsAndShapes) {
  struct Case {
    char jakie;
    bool co;
    size_t count;
    size_t skrot;     // position of "Skro`t kontrahenta"
    const char* doc;  // type of the first column that shows a document symbol, "" none
  };
  // Grouped shapes (co true) put the counterparty's short name first, while the flat R and P
  // shapes put it fourth. The Dokument column's spec starts with 0 when grouped and 1 when flat.
  // Flat R has 54 columns against 51 grouped.
  const Case cases[] = {
      {'R', true, 51, 1, "0c3  ;_daj_dokum ()"},
      {'R', false, 54, 4, "1c3  ;_daj_dokum ()"},
      {'P', true, 52, 1, "0c3  ;_daj_dokum ()"},
      {'P', false, 52, 4, "1c3  ;_daj_dokum ()"},
      {'D', true, 38, 1, ""},
      {'D', false, 38, 1, ""},
      {'U', true, 31, 1, ""},
      {'B', true, 38, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.jakie) + (c.co ? " grouped" : " flat"));
    const Built b = build(c.jakie, c.co);
    EXPECT_EQ(b.values.size(), c.count);
    EXPECT_EQ(b.at("Skro`t kontrahenta"), c.skrot);
    EXPECT_EQ(b.type_of("Skro`t kontrahenta"), "1c10 ;DajKontr ( 1 )");
    EXPECT_EQ(b.type_of("Nazwa kontrahenta"), "1c70 ;DajKontr ( 2 )");
    EXPECT_EQ(b.type_of("Kod kraju kontrahenta"), "1c  2;DajKontr ( 40 )");
    EXPECT_EQ(b.type_of("Kod pocztowy kontrahenta"), "1c5  \"99-999\";DajKontr ( 7 )");
    // Width 13 is the length of K1's NIP with its three hyphens. With no counterparty to measure,
    // the width test below gets the field's 14.
    EXPECT_EQ(b.type_of("NIP kontrahenta"), "1c13 ;DajKontr ( 9 )");  // 123-456-32-18
    EXPECT_EQ(b.type_of("NIP UE kontrahenta"), "1c12 ;DajKontr ( 27 )");
    EXPECT_EQ(b.type_of("Status kontrahenta"), "1s1");
    // Only the R and P cases name a Dokument type; the others have "" and skip this check.
    if (*c.doc) {
      EXPECT_EQ(b.types[b.at("Dokument") - 1], c.doc);
    }
  }
}

TEST_F(ColumnsTest, LevelsOfTheSettlementShapes) {
  const Built flat = build('R', false);
  EXPECT_EQ(flat.type_of("Data dokumentu"), "1d8");
  // Only the first character of each spec is compared. In the flat shape the three payment columns
  // start with 0 while the document date starts with 1.
  for (const char* t : {"Data zapl`aty dokumentu", "Kwota zapl`acona", "Uwagi o zapl`acie"})
    EXPECT_EQ(flat.type_of(t).substr(0, 1), "0") << t;
  EXPECT_EQ(flat.at("Data zapl`aty dokumentu"), 17u);

  const Built grouped = build('R', true);
  EXPECT_EQ(grouped.type_of("Data dokumentu"), "0d8");
  // The grouped shape has no paid-amount column. Its payment-date column comes after position 16,
  // against 17 in the flat shape.
  EXPECT_EQ(grouped.at("Kwota zapl`acona"), 0u);
  EXPECT_EQ(grouped.type_of("Data zapl`aty dokumentu"), "0d8");  // the common part's one
  EXPECT_GT(grouped.at("Data zapl`aty dokumentu"), 16u);

  // Kind B's three sum columns share one spec: numeric, width 15, 2 decimals, with the "$"
  // picture.
  const Built sums = build('B', true);
  for (const char* t : {"Nalex`nos`ci", "Zobowia`zania", "Ro`x`nica"})
    EXPECT_EQ(sums.type_of(t), "0n152;$") << t;
  const Built letters = build('U', true);
  EXPECT_EQ(letters.at("Data wpl`ywu"), 0u);
  EXPECT_EQ(letters.type_of("Kwota podatku (split payment)"), "0n152");
}

TEST_F(ColumnsTest, SaleDateTitleByDirection) {
  const std::pair<const char*, const char*> cases[] = {{"s", "Data sprzedax`y"},
                                                       {"z", "Data zakupu"},
                                                       {"S", "Data zakupu/sprzedax`y"},
                                                       {"", "Data zakupu/sprzedax`y"}};
  // "S" and the empty direction both give the combined purchase/sale title. Only "s" and "z"
  // choose a single one.
  for (const auto& [kier, title] : cases) {
    const Built b = build('R', true, kier);
    EXPECT_NE(b.at(rt::_P(title)), 0u) << kier;
  }
}

TEST_F(ColumnsTest, WidthsAreMeasuredFromTheTables) {
  // The counterparties' table of another installation: other widths for two fields.
  std::vector<db::FieldSpec> fields;
  // Copies each field of the current table and widens NAZWA to 45 and MIASTO to 30. Names are
  // compared after rt::_PL on both sides.
  for (const auto& f : dir.open("KONTRAHE").fields()) {
    db::FieldSpec s{f.name, f.type, f.width, f.decimals};
    if (rt::_PL(f.name) == rt::_PL("NAZWA")) s.width = 45;
    if (rt::_PL(f.name) == rt::_PL("MIASTO")) s.width = 30;
    fields.push_back(s);
  }
  // The area is closed before KONTR2 is created as KONTRAHE, and build then reads the new, empty
  // table. That is why the NIP width falls back to the field's 14.
  db::close_area("KONTRAHE");
  ASSERT_TRUE(db::CREATE_DBF(dir.firm_dir() + "KONTR2", "KONTRAHE", fields));
  const Built b = build('R', true);
  EXPECT_EQ(b.type_of("Nazwa kontrahenta"), "1c45 ;DajKontr ( 2 )");
  EXPECT_EQ(b.type_of("Miasto kontrahenta"), "1c30 ;DajKontr ( 3 )");
  // No counterparty to measure in an empty table: the field's width, not a column of 0.
  EXPECT_EQ(b.type_of("NIP kontrahenta"), "1c14 ;DajKontr ( 9 )");
}

// The flat payment report offers the cash-document columns but nothing fills them there.
TEST_F(ColumnsTest, CashDocumentColumnsOfTheFlatPaymentReportAreBlank) {
  const Built b = build('P', false);
  const struct {
    const char* title;
    rt::Value blank;
  } cases[] = {{"Symbol dokumentu kasowego/bankowego", rt::Value("   ")},
               {"Numer dokumentu kasowego/bankowego", rt::Value(std::string(50, ' '))},
               {"Data dokumentu kasowego/bankowego", rt::Value(rt::Date())}};
  // Each column's value is evaluated: text columns must be blanks of their width (3 for the
  // symbol, 50 for the number), and the date column an empty date.
  for (const auto& c : cases) {
    const size_t i = b.at(c.title);
    ASSERT_NE(i, 0u) << c.title;
    const rt::Value v = b.values[i - 1].eval();
    EXPECT_EQ(v.type(), c.blank.type()) << c.title;
    if (v.is_text()) {
      EXPECT_EQ(v.text(), c.blank.text());
    } else {
      EXPECT_TRUE(v.is_date() && v.date().empty());
    }
  }
}

// "Uwagi o zapl`acie" and "Uwagi o przedpl`acie" print what was typed for the payment: for a
// row made together with the receipt KP/25/2026 the receipt's remark, not the link the row
// carries to it; a row without a document its own remark.
TEST_F(ColumnsTest, ThePaymentRemarkIsWhatWasTypedNotTheLinkToItsReceipt) {
  // A cash book 0001 and its receipt KP/25/2026 for K1, with a typed remark. kp is the receipt's
  // record number, to which payment p is linked below.
  dir.add("KASA", {{"przeds", rt::Value("01 ")},
                   {"zaklad", rt::Value("01")},
                   {"typ", rt::Value("k")},
                   {"numer_ks", rt::Value("0001")},
                   {"waluta", rt::Value("PLN")}});
  const uint32_t kp = dir.add("KASA_OBR", {{"przeds", rt::Value("01 ")},
                                           {"zaklad", rt::Value("01")},
                                           {"typ", rt::Value("k")},
                                           {"numer_ks", rt::Value("0001")},
                                           {"dokument", rt::Value("KP ")},
                                           {"nr_dowodu", rt::Value("KP/25/2026")},
                                           {"data_ksg", rt::Value(day(5, 3))},
                                           {"kontrahent", rt::Value("K1")},
                                           {"kwota", money("100.00")},
                                           {"uwagi", rt::Value("wplata kasjer Nowak")}});
  const uint32_t p = payment("s", "K1", day(5, 3), "100.00");
  // A second payment with no document link. Its own remark is written under a record lock, then
  // unlocked.
  const uint32_t bez = payment("S", "K1", day(6, 3), "50.00");
  db::WorkArea& plat = dir.open("PLATNOSC");
  // Links payment p to receipt kp. The payment's remark must still print the receipt's typed text.
  ASSERT_TRUE(suite::zwiaz_z_dokumentem(plat, {p}, kp));
  plat.go_to(bez);
  ASSERT_TRUE(plat.lock_record(bez));
  plat.put("uwagi", rt::Value("zaliczka"));
  plat.unlock();
  const struct {
    char jakie;
    const char* title;
  } columns[] = {
      {'R', "Uwagi o zapl`acie"}, {'P', "Uwagi o zapl`acie"}, {'D', "Uwagi o przedpl`acie"}};
  for (const auto& c : columns) {
    SCOPED_TRACE(std::string(1, c.jakie));
    const Built b = build(c.jakie, false);
    const size_t i = b.at(c.title);
    ASSERT_NE(i, 0u);
    // The column is evaluated on the current PLATNOSC record, so moving between p and bez switches
    // which remark it returns.
    plat.go_to(p);
    EXPECT_EQ(rt::TRIM(b.values[i - 1].eval().text()), "wplata kasjer Nowak");
    plat.go_to(bez);
    EXPECT_EQ(rt::TRIM(b.values[i - 1].eval().text()), "zaliczka");
  }
}

}  // namespace
}  // namespace reportstest

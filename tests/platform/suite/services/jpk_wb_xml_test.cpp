// The JPK_WB document: well-formed (xmllint), elements in the schema's order, control totals,
// escaping and cleaning of texts, and the values the schema would refuse.
#include "platform/suite/jpk/jpk_wb_xml.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>

#include "platform/rt/text.h"

namespace {

using rt::Date;
using suite::jpk::Render;
using suite::jpk::Wiersz;
using suite::jpk::Wyciag;

// Parses a decimal literal for the fixtures; the parse result is dereferenced directly, so only
// literals that rt::Decimal::parse accepts belong here.
rt::Decimal dec(const char* s) {
  return *rt::Decimal::parse(s);
}

Wiersz line(long long n, const char* kwota, const char* saldo, std::string nazwa = "Kontrahent",
            std::string opis = "Zapl`ata") {
  Wiersz w;
  w.numer = n;
  // The day cycles through 1 to 28 of March 2024. For example, n = 1 gives 2 March, n = 28 gives 1
  // March, and n = 5000 gives 5000 % 28 = 16, so 17 March. Every line therefore falls inside the
  // header's period of 1 to 31 March.
  w.data = Date::from_ymd(2024, 3, static_cast<int>(1 + n % 28));
  w.nazwa_podmiotu = rt::_P(nazwa);
  w.opis = rt::_P(opis);
  w.kwota = dec(kwota);
  w.saldo = dec(saldo);
  return w;
}

// A statement that passes every check: it runs from 1000.00 to 1150.00 through lines of +250.00,
// -100.00 and 0.00, and each line's saldo is the running balance. The subject's name and the first
// line's texts carry quotes, ampersands and angle brackets so the escaping has something to
// escape. Each test starts from a fresh copy and spoils only what it checks.
Wyciag sample() {
  Wyciag w;
  w.naglowek.cel_zlozenia = 1;
  w.naglowek.data_wytworzenia = "2024-04-02T10:15:00";
  w.naglowek.data_od = Date::from_ymd(2024, 3, 1);
  w.naglowek.data_do = Date::from_ymd(2024, 3, 31);
  w.naglowek.waluta = "PLN";
  w.naglowek.kod_urzedu = "1435";
  auto& p = w.podmiot;
  p.nip = "5261040828";
  p.pelna_nazwa = rt::_P("Przedsie`biorstwo \"X`o`l`w\" & Syn <Sp. z o.o.>");
  p.regon = "012345678";
  p.kod_kraju = "PL";
  p.wojewodztwo = "mazowieckie";
  p.powiat = "Warszawa";
  p.gmina = "Warszawa";
  p.ulica = rt::_P("Marszal`kowska");
  p.nr_domu = "100";
  p.miejscowosc = "Warszawa";
  p.kod_pocztowy = "00-950";
  p.poczta = "Warszawa";
  w.numer_rachunku = "PL61109010140000071219812874";
  w.saldo_poczatkowe = dec("1000.00");
  w.saldo_koncowe = dec("1150.00");
  w.wiersze = {line(1, "250.00", "1250.00", "O'Neil & \"Syn\"", "Faktura <FV 1/24> zax`o`l`c`"),
               line(2, "-100.00", "1150.00"), line(3, "0.00", "1150.00")};
  return w;
}

// Renders without a progress callback. A result other than Done is recorded as a failure without
// stopping the test, and out is returned as the renderer left it.
std::string render(const Wyciag& w) {
  std::string out;
  EXPECT_EQ(suite::jpk::render_jpk_wb(w, out), Render::Done);
  return out;
}

// Runs xmllint on the text; a missing xmllint fails the test rather than passing it.
std::string xmllint(const std::string& xml, const std::string& options) {
  // command -v exits non-zero when xmllint is not on PATH. The placeholder "missing" never equals
  // "rc=0\n", so every comparison made against it fails as well.
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) {
    ADD_FAILURE() << "xmllint is not installed (Debian package libxml2-utils)";
    return "missing";
  }
  // mkstemp replaces the six X's in place and creates the file, giving a unique name. The
  // descriptor is closed at once because the text is written through an ofstream opened on the
  // same name.
  char name[] = "/tmp/jpkwbXXXXXX";
  const int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  ::close(fd);
  std::ofstream(name, std::ios::binary) << xml;
  std::string out;
  // Stderr is merged into the output and the shell appends rc= with xmllint's exit status. A clean
  // --noout run therefore yields exactly "rc=0\n", and any diagnostic comes before the rc line.
  FILE* p = popen(("xmllint " + options + " " + name + " 2>&1; echo \"rc=$?\"").c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  std::remove(name);
  return out;
}

// Keeps what precedes "rc=", less one trailing newline, so a count over three rows returns "3".
// The expression is wrapped in double quotes for the shell, so callers write their string literals
// in single quotes.
std::string xpath(const std::string& xml, const std::string& expr) {
  std::string out = xmllint(xml, "--xpath \"" + expr + "\"");
  out = out.substr(0, out.find("rc="));
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// The names of the elements in document order (start tags only), prefixes kept.
std::vector<std::string> element_names(const std::string& xml) {
  std::vector<std::string> names;
  // Matches a '<' followed by a letter. End tags, '<?' and '<!' declarations, and escaped '&lt;'
  // in text never match, so only start tags are collected.
  static const std::regex tag("<([A-Za-z][A-Za-z0-9_:]*)");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), tag); it != std::sregex_iterator();
       ++it)
    names.push_back((*it)[1]);
  return names;
}

// Checks well-formedness first. It then compares the first 29 start tags (header, subject, account
// and balances) with the schema's order, then each of the three rows, then the last four control
// tags.
TEST(JpkWbXml, WellFormedAndElementsInTheSchemasOrder) {
  const std::string xml = render(sample());
  EXPECT_EQ(xmllint(xml, "--noout"), "rc=0\n");
  const std::vector<std::string> want = {"JPK",
                                         "Naglowek",
                                         "KodFormularza",
                                         "WariantFormularza",
                                         "CelZlozenia",
                                         "DataWytworzeniaJPK",
                                         "DataOd",
                                         "DataDo",
                                         "DomyslnyKodWaluty",
                                         "KodUrzedu",
                                         "Podmiot1",
                                         "IdentyfikatorPodmiotu",
                                         "etd:NIP",
                                         "etd:PelnaNazwa",
                                         "etd:REGON",
                                         "AdresPodmiotu",
                                         "etd:KodKraju",
                                         "etd:Wojewodztwo",
                                         "etd:Powiat",
                                         "etd:Gmina",
                                         "etd:Ulica",
                                         "etd:NrDomu",
                                         "etd:Miejscowosc",
                                         "etd:KodPocztowy",
                                         "etd:Poczta",
                                         "NumerRachunku",
                                         "Salda",
                                         "SaldoPoczatkowe",
                                         "SaldoKoncowe"};
  std::vector<std::string> names = element_names(xml);
  // Keeps the slice below from reading past the end when fewer tags were written than the header
  // block needs.
  ASSERT_GT(names.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + static_cast<long>(want.size())),
            want);
  const std::vector<std::string> row = {"WyciagWiersz",  "NumerWiersza", "DataOperacji",
                                        "NazwaPodmiotu", "OpisOperacji", "KwotaOperacji",
                                        "SaldoOperacji"};
  for (size_t i = 0; i < 3; ++i) {
    // Rows follow the 29 header tags, seven tags each: row 0 starts at index 29, row 1 at 36 and
    // row 2 at 43.
    const auto from = names.begin() + static_cast<long>(want.size() + i * row.size());
    EXPECT_EQ(std::vector<std::string>(from, from + static_cast<long>(row.size())), row) << i;
  }
  const std::vector<std::string> tail = {"WyciagCtrl", "LiczbaWierszy", "SumaObciazen",
                                         "SumaUznan"};
  // The control block closes the document, so its tags are the final four start tags.
  EXPECT_EQ(std::vector<std::string>(names.end() - 4, names.end()), tail);
  EXPECT_NE(xml.find("<KodFormularza kodSystemowy=\"JPK_WB (1)\" wersjaSchemy=\"1-0\">JPK_WB<"),
            std::string::npos);
  EXPECT_NE(xml.find("xmlns=\"http://jpk.mf.gov.pl/wzor/2016/03/09/03092/\""), std::string::npos);
  EXPECT_NE(xml.find("<DataOd>2024-03-01</DataOd>"), std::string::npos);
  EXPECT_NE(xml.find("<WyciagWiersz typ=\"G\">"), std::string::npos);
  // local-name() matches whatever the default namespace is. The second child of Salda is
  // SaldoKoncowe, so this reads the closing balance, 1150.00.
  EXPECT_EQ(xpath(xml, "string(/*[local-name()='JPK']/*[local-name()='Salda']/*[2])"), "1150.00");
}

TEST(JpkWbXml, ControlTotalsFromTheLines) {
  const std::string xml = render(sample());
  // 250.00 in, 100.00 out, and a zero line counted as a credit of nothing.
  EXPECT_NE(xml.find("<LiczbaWierszy>3</LiczbaWierszy>"), std::string::npos);
  EXPECT_NE(xml.find("<SumaObciazen>100.00</SumaObciazen>"), std::string::npos);
  EXPECT_NE(xml.find("<SumaUznan>250.00</SumaUznan>"), std::string::npos);
  EXPECT_NE(xml.find("<KwotaOperacji>-100.00</KwotaOperacji>"), std::string::npos);
  EXPECT_NE(xml.find("<KwotaOperacji>0.00</KwotaOperacji>"), std::string::npos);
  EXPECT_EQ(xpath(xml, "count(//*[local-name()='WyciagWiersz'])"), "3");

  // Many lines: the totals are those of every line written.
  Wyciag w = sample();
  w.wiersze.clear();
  // in and out collect the absolute amounts of credits and debits. A negative amount counts as a
  // debit, anything else as a credit, and these sums are compared with wyciag_ctrl below.
  rt::Decimal saldo = w.saldo_poczatkowe, in, out;
  for (int i = 1; i <= 5000; ++i) {
    // Every third line is a debit of 12.34 and the rest are credits of 7.01. That is 1666 debits
    // adding 20558.44 to out and 3334 credits adding 23371.34 to in.
    const rt::Decimal k = i % 3 == 0 ? dec("-12.34") : dec("7.01");
    saldo += k;
    (k.sign() < 0 ? out : in) += k.abs();
    w.wiersze.push_back(line(i, k.to_string().c_str(), saldo.to_string().c_str()));
  }
  const suite::jpk::Ctrl c = suite::jpk::wyciag_ctrl(w.wiersze);
  EXPECT_EQ(c.liczba_wierszy, 5000u);
  EXPECT_EQ(c.suma_obciazen, out);
  EXPECT_EQ(c.suma_uznan, in);
  const std::string big = render(w);
  EXPECT_EQ(xmllint(big, "--noout"), "rc=0\n");
  // The rendered debit total must equal the hand sum rounded to two places, which also shows the
  // 5000 rows are summed in the document.
  EXPECT_EQ(xpath(big, "string(//*[local-name()='SumaObciazen'])"), out.round(2).to_string());
  EXPECT_EQ(xpath(big, "count(//*[local-name()='WyciagWiersz'])"), "5000");
}

TEST(JpkWbXml, TextsEscapedInUtf8AndCleaned) {
  Wyciag w = sample();
  // Two control bytes and two blanks, then a tab, then CR LF, followed by 300 x's. Each run of
  // blanks and control characters must become a single blank.
  w.wiersze[1].opis = std::string("Przelew\x01\x1f  nr\t7\r\n") + std::string(300, 'x');
  const std::string xml = render(w);
  EXPECT_NE(xml.find("<NazwaPodmiotu>O&apos;Neil &amp; &quot;Syn&quot;</NazwaPodmiotu>"),
            std::string::npos);
  EXPECT_NE(xml.find("<OpisOperacji>Faktura &lt;FV 1/24&gt; zażółć</OpisOperacji>"),
            std::string::npos);
  EXPECT_NE(xml.find("Przedsiębiorstwo &quot;Żółw&quot; &amp; Syn &lt;Sp. z o.o.&gt;"),
            std::string::npos);
  // Control bytes never reach the file; blanks are collapsed and the text cut to 256.
  const std::string want = "<OpisOperacji>Przelew nr 7 " + std::string(256 - 13, 'x') + "</";
  EXPECT_NE(xml.find(want), std::string::npos);
  // Only newline may appear below 0x20 anywhere in the output, so the tab and carriage return from
  // the input must be gone too.
  for (char c : xml) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n');
  // xmllint resolves the entities, so reading the name back must give the text exactly as it was
  // set.
  EXPECT_EQ(xpath(xml, "string(//*[local-name()='PelnaNazwa'])"),
            "Przedsiębiorstwo \"Żółw\" & Syn <Sp. z o.o.>");
}

TEST(JpkWbXml, ValuesTheSchemaRefusesAreReportedAndNothingIsRendered) {
  // Each case spoils one field of a valid sample and carries a label for the failure message.
  struct Case {
    const char* what;
    void (*spoil)(Wyciag&);
  };
  const Case cases[] = {
      {"NIP missing", [](Wyciag& w) { w.podmiot.nip = ""; }},
      {"NIP check digit", [](Wyciag& w) { w.podmiot.nip = "5261040829"; }},
      {"NIP with dashes", [](Wyciag& w) { w.podmiot.nip = "526-104-08-28"; }},
      {"tax office missing", [](Wyciag& w) { w.naglowek.kod_urzedu = ""; }},
      {"tax office off the list", [](Wyciag& w) { w.naglowek.kod_urzedu = "3024"; }},
      {"foreign address", [](Wyciag& w) { w.podmiot.kod_kraju = "DE"; }},
      {"no voivodeship", [](Wyciag& w) { w.podmiot.wojewodztwo = " \x01 "; }},
      {"no commune", [](Wyciag& w) { w.podmiot.gmina = ""; }},
      {"REGON of 10 digits", [](Wyciag& w) { w.podmiot.regon = "0123456789"; }},
      {"account with blanks", [](Wyciag& w) { w.numer_rachunku = "PL61 1090 1014"; }},
      {"account without country",
       [](Wyciag& w) { w.numer_rachunku = "61109010140000071219812874"; }},
      {"purpose 2", [](Wyciag& w) { w.naglowek.cel_zlozenia = 2; }},
      {"currency", [](Wyciag& w) { w.naglowek.waluta = "zl"; }},
      {"currency off the schema's list", [](Wyciag& w) { w.naglowek.waluta = "XYZ"; }},
      {"period inverted", [](Wyciag& w) { std::swap(w.naglowek.data_od, w.naglowek.data_do); }},
      {"period after the schema's last date",
       [](Wyciag& w) { w.naglowek.data_do = Date::from_ymd(2031, 1, 1); }},
      {"period before the schema's first date",
       [](Wyciag& w) { w.naglowek.data_od = Date::from_ymd(1899, 12, 31); }},
      {"operation date out of range",
       [](Wyciag& w) { w.wiersze[1].data = Date::from_ymd(2031, 1, 1); }},
      {"line number of 15 digits", [](Wyciag& w) { w.wiersze[2].numer = 100'000'000'000'000LL; }},
      {"statement without lines", [](Wyciag& w) { w.wiersze.clear(); }},
      {"line without description", [](Wyciag& w) { w.wiersze[0].opis = "   "; }},
      {"line without counterparty", [](Wyciag& w) { w.wiersze[2].nazwa_podmiotu = ""; }},
      {"amount of 17 digits", [](Wyciag& w) { w.wiersze[0].kwota = dec("12345678901234567.00"); }},
  };
  for (const Case& c : cases) {
    Wyciag w = sample();
    c.spoil(w);
    EXPECT_FALSE(suite::jpk::jpk_wb_problems(w).empty()) << c.what;
    // out starts non-empty so the check below shows that a refusal clears it rather than merely
    // leaving it untouched.
    std::string out = "x";
    EXPECT_EQ(suite::jpk::render_jpk_wb(w, out), Render::Refused) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
  }
  // The unspoiled sample has no problems, so each refusal above comes from its single change.
  EXPECT_TRUE(suite::jpk::jpk_wb_problems(sample()).empty());
  // The schema's last and first dates themselves are taken.
  Wyciag edge = sample();
  // The bounds are inclusive: 1900-01-01 and 2030-12-31 pass, while 1899-12-31 and 2031-01-01
  // above are refused.
  edge.naglowek.data_od = Date::from_ymd(1900, 1, 1);
  edge.naglowek.data_do = Date::from_ymd(2030, 12, 31);
  edge.wiersze[0].data = Date::from_ymd(2030, 12, 31);
  EXPECT_TRUE(suite::jpk::jpk_wb_problems(edge).empty());
  // Optional parts left out are no problem and no empty element.
  Wyciag w = sample();
  w.podmiot.regon.clear();
  w.podmiot.ulica.clear();
  const std::string xml = render(w);
  EXPECT_EQ(xml.find("REGON"), std::string::npos);
  EXPECT_EQ(xml.find("Ulica"), std::string::npos);
  EXPECT_EQ(xmllint(xml, "--noout"), "rc=0\n");
}

// The callback reports a total of 3000 lines. The first call returns true unless it is already at
// the end, and the second returns false, so the render must end as Stopped with out empty rather
// than holding a partial document.
TEST(JpkWbXml, ProgressFalseStopsWithNothingRendered) {
  Wyciag w = sample();
  for (int i = 4; i <= 3000; ++i) w.wiersze.push_back(line(i, "1.00", "1.00"));
  std::string out;
  size_t calls = 0;
  EXPECT_EQ(suite::jpk::render_jpk_wb(w, out,
                                      [&](size_t done, size_t total) {
                                        EXPECT_EQ(total, 3000u);
                                        return ++calls < 2 && done < total;
                                      }),
            Render::Stopped);
  EXPECT_TRUE(out.empty());
}

TEST(JpkWbXml, SchemaValueRules) {
  struct Code {
    const char* code;
    bool ok;
  };
  // Besides codes refused by the list, "14 5" with a blank and the three-character "143" must be
  // refused.
  for (const Code& c : std::initializer_list<Code>{{"0202", true},
                                                   {"0234", true},
                                                   {"0235", false},
                                                   {"0271", true},
                                                   {"0201", false},
                                                   {"1435", true},
                                                   {"1449", true},
                                                   {"1473", true},
                                                   {"1474", false},
                                                   {"2472", true},
                                                   {"3023", true},
                                                   {"3024", false},
                                                   {"3039", true},
                                                   {"3271", true},
                                                   {"3402", false},
                                                   {"14 5", false},
                                                   {"143", false}})
    EXPECT_EQ(suite::jpk::kod_urzedu_valid(c.code), c.ok) << c.code;
  // Matching is exact. Lower case, a trailing blank and the empty string are refused, just like
  // codes absent from the schema's list.
  for (const Code& c : std::initializer_list<Code>{{"PLN", true},
                                                   {"EUR", true},
                                                   {"AED", true},
                                                   {"ZWL", true},
                                                   {"TVD", true},
                                                   {"MTL", false},  // not on the schema's list
                                                   {"BYN", false},
                                                   {"PLZ", false},
                                                   {"pln", false},
                                                   {"PLN ", false},
                                                   {"", false}})
    EXPECT_EQ(suite::jpk::waluta_for_jpk(c.code), c.ok) << c.code;
  EXPECT_TRUE(suite::jpk::nip_for_jpk("5261040828"));
  // A NIP starting with zero is refused whatever its check digit.
  EXPECT_FALSE(suite::jpk::nip_for_jpk("0261040828"));  // leading zero
  EXPECT_FALSE(suite::jpk::nip_for_jpk("5001040828"));  // second and third digit 0
  EXPECT_FALSE(suite::jpk::nip_for_jpk("526104082"));
  // digits_only drops the country letters, blanks and dashes alike.
  EXPECT_EQ(suite::jpk::digits_only("PL 526-104-08-28"), "5261040828");
  // kod_pocztowy puts the dash after two digits and leaves an already dashed code unchanged.
  EXPECT_EQ(suite::jpk::kod_pocztowy("00950"), "00-950");
  EXPECT_EQ(suite::jpk::kod_pocztowy("00-950"), "00-950");
  // An account number is accepted with a non-Polish country prefix too, but not with letters in
  // the two places after the prefix.
  EXPECT_TRUE(suite::jpk::rachunek_valid("PL61109010140000071219812874"));
  EXPECT_TRUE(suite::jpk::rachunek_valid("DE89370400440532013000"));
  EXPECT_FALSE(suite::jpk::rachunek_valid("PLAB109010140000071219812874"));
}

}  // namespace

// The offset printout: the amount text, the document table, the 86 template values, the
// template chosen and the copies.
#include <filesystem>
#include <fstream>

#include "app/demo_data.h"
#include "offsets_fixture.h"
#include "platform/db/dblib.h"
#include "platform/print/print.h"
#include "platform/print/templates.h"
#include "platform/rt/codepage.h"
#include "platform/term/keys.h"

namespace offtest {
namespace {

using offsets::Lista;

// Digits are grouped in threes with spaces and a minus comes before them. Text and nil give "0.00"
// whatever the width and decimals. 0.005 rounds up to 0.01, and -0.001 rounds to 0.00 with no
// sign.
TEST(FormatLiczbTest, GroupsOfThreeMinusBeforeTheDigitsAndZeroForNonNumbers) {
  struct Case {
    rt::Value v;
    int width, dec;
    const char* want;
  };
  const Case cases[] = {
      {rt::Value(kw("1234567.891")), 18, 2, "1 234 567.89"},
      {rt::Value(kw("-1234.5")), 18, 2, "-1 234.50"},
      {rt::Value("abc"), 18, 2, "0.00"},
      {rt::Value(), -1, -1, "0.00"},
      {rt::Value(kw("0.005")), 18, 2, "0.01"},
      {rt::Value(kw("-0.001")), 18, 2, "0.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(offsets::Format_liczb(c.v, c.width, c.dec), c.want) << c.want;
}

class PrintoutTest : public OffsetTest {};

TEST_F(PrintoutTest, DocumentTableHasARuleBetweenRowsAndASummaryBox) {
  auto d = [](const char* nr, const char* k) { return dok("FV", nr, k, day(2), "s"); };
  // Checks the table frame for 0, 1 and 3 documents.
  for (size_t n : {0u, 1u, 3u}) {
    SCOPED_TRACE(n);
    Lista l;
    for (size_t i = 0; i < n; ++i) l.push_back(d("12345678901234567890123456789", "1000.5"));
    auto t = offsets::tabela_dok(l);
    // Rules sit only between document rows. With 3 rows the table has 6 + 3 + 2 = 11 lines.
    const size_t rules = n > 1 ? n - 1 : 0;
    ASSERT_EQ(t.size(), 6 + n + rules);
    // The column widths 31, 16, 8 and 20 plus five borders give exactly 80 characters per line.
    for (const auto& line : t) EXPECT_EQ(line.size(), 80u) << line;
    EXPECT_EQ(t[0], "/" + std::string(31, '-') + "-" + std::string(16, '-') + "-" +
                        std::string(8, '-') + "-" + std::string(20, '-') + "\\");
    EXPECT_EQ(t[2], "|" + std::string(31, '-') + "+" + std::string(16, '-') + "+" +
                        std::string(8, '-') + "+" + std::string(20, '-') + "|");
    size_t rule_count = 0;
    // Only the lines between the header rule and the three closing lines are counted.
    for (size_t i = 3; i < t.size() - 3; ++i) rule_count += t[i] == t[2];
    EXPECT_EQ(rule_count, rules);
    const std::string sum = n == 0 ? "0.00" : n == 1 ? "1 000.50" : "3 001.50";
    // The sum is right-aligned in an 18-wide cell after 44 spaces. For example, "3 001.50" has 8
    // characters, so it gets 10 spaces of padding.
    EXPECT_EQ(t[t.size() - 2], std::string(44, ' ') + "Podsumowanie: | " +
                                   std::string(18 - sum.size(), ' ') + sum + " |");
    EXPECT_EQ(t.back(), std::string(58, ' ') + "\\" + std::string(20, '-') + "/");
  }
  auto t = offsets::tabela_dok({d("12345678901234567890123456789", "1000.5")});
  // A 29-character document number is cut to its first 25 characters in the row.
  EXPECT_EQ(t[3],
            "|  FV 1234567890123456789012345 |   02.03.2026   |  PLN   |           1 000.50 |");
  // With p_graf set, the frame no longer starts with "/" and "-".
  rt::set_var("p_graf", rt::Value(true));
  EXPECT_EQ(offsets::tabela_dok({})[0].substr(0, 2), "\xDA\xC4");
}

TEST_F(PrintoutTest, TheSlotsOfOneCounterpartyAndOfTwo) {
  rt::Array h;
  Lista l1{dok("FV", "N1", "10", day(1), "s")}, l2{dok("FZ", "Z1", "10", day(1), "z")};
  ASSERT_TRUE(
      offsets::przygotuj_hashe(h, "000001", "000001", "KOM", "7", day(20), kw("10"), "uw", l1, l2));
  // Slot i of the template is h[i-1].
  ASSERT_EQ(h.size(), 86u);
  EXPECT_EQ(h[0].text(), "KOM");
  EXPECT_EQ(h[2].text(), "20.03.2026");
  EXPECT_EQ(h[3].text(), "10.00 PLN");
  EXPECT_EQ(rt::cp852_to_utf8(h[4].text()), "dziesięć złotych 00/100");
  EXPECT_EQ(h[5].text(), "uw");
  // With one counterparty on both sides, slots 30–45 equal slots 50–65; for example, h[29] pairs
  // with h[49].
  for (int i = 30; i <= 45; ++i) EXPECT_TRUE(h[i - 1].identical(h[i + 19])) << i;
  EXPECT_EQ(rt::TRIM(h[29].text()), "Alfa sp. z o.o.");
  // Slot 43 holds the NIP with dashes, and slot 45 holds it with a "PL" prefix.
  EXPECT_EQ(h[42].text(), "123-456-32-18");
  EXPECT_EQ(h[44].text(), "PL1234563218");
  // These slots stay nil, while slot 49 holds a 7-element array.
  for (int i : {12, 29, 46, 48, 66, 68}) EXPECT_TRUE(h[i - 1].is_nil()) << i;
  EXPECT_TRUE(h[48].is_array());
  EXPECT_EQ(h[48].array()->size(), 7u);
  EXPECT_EQ(rt::TRIM(h[69].text()), "Firma");
  EXPECT_EQ(h[81].text(), "526-000-12-46");
  // The template name depends on the counterparties: kompens1 for one, kompens2 for two. It is
  // taken from the install directory unless the firm directory has its own copy, as the next lines
  // show.
  EXPECT_EQ(offsets::sciezka_wzorca("000001", "000001"), db::install_dir() + "/kompens1.txt");

  rt::Array h2;
  ASSERT_TRUE(
      offsets::przygotuj_hashe(h2, "000001", "000002", "KOM", "7", day(20), kw("10"), "", l1, l2));
  EXPECT_EQ(rt::TRIM(h2[62].text()), "123456785");  // REGON for an empty NIP
  EXPECT_EQ(offsets::sciezka_wzorca("000001", "000002"), db::install_dir() + "/kompens2.txt");
  std::ofstream(data_->firm_dir() + "kompens2.txt") << "x\r\n";
  EXPECT_EQ(offsets::sciezka_wzorca("000001", "000002"), data_->firm_dir() + "kompens2.txt");

  // An offset in a currency says its amount in that currency, not in zloty.
  rt::Array h4;
  Lista u1{dok("FE", "14", "6449.78", day(1), "s", "USD")},
      u2{dok("FI", "1", "6449.78", day(1), "z", "USD")};
  ASSERT_TRUE(offsets::przygotuj_hashe(h4, "000001", "000002", "KOM", "4", day(20), kw("6449.78"),
                                       "", u1, u2));
  EXPECT_EQ(h4[3].text(), "6 449.78 USD");
  EXPECT_EQ(rt::cp852_to_utf8(h4[4].text()),
            "sześć tysięcy czterysta czterdzieści dziewięć USD 78/100");

  // An unknown counterparty makes the slot preparation fail.
  rt::Array h3;
  EXPECT_FALSE(
      offsets::przygotuj_hashe(h3, "000001", "000009", "KOM", "7", day(20), kw("10"), "", l1, l2));
}

// The demo's form filled: the enterprise sends it with its branch named; values fill their
// places trimmed, postal codes read 00-950, and a flat number or a tax number a party lacks
// leaves neither its "/" nor its label.
TEST_F(PrintoutTest, TheFormNamesTheEnterpriseAndLeavesOutWhatAPartyLacks) {
  data_->add("PRZEDS",
             {{"przeds", "01 "},
              {"nazwa", "Handel Demo Sp. z o.o."},
              {"ulica", "Dluga"},
              {"nr_d", "100"},
              {"kod", "00950"},
              {"miasto", "Warszawa"},
              {"nip", "5261040828"}},
             true);
  add("KONTRAHE", {{"przeds", "01 "},
                   {"kontrahent", "000003"},
                   {"skrot", "GAMMA"},
                   {"nazwa", "Gamma"},
                   {"ulica", "Morska"},
                   {"nr_d", "34"},
                   {"kod", "81001"},
                   {"miasto", "Gdynia"}});
  rt::Array h;
  // The number is left-padded to 50 characters, yet the form prints it trimmed as "nr 1".
  ASSERT_TRUE(offsets::przygotuj_hashe(h, "000003", "000003", "KOM", rt::PADL("1", 50), day(20),
                                       kw("10"), "", {}, {}));
  // The postal code "81001" is stored without a dash and shown in slot 32 as "81-001".
  EXPECT_EQ(h[31].text(), "81-001");
  std::string form;
  // Both sides are the same counterparty, so the one-party template kompens1.txt is the one
  // filled.
  for (const auto& [name, text] : app::demo_firm_templates())
    if (name == "kompens1.txt") form = text;
  std::string out;
  for (const auto& l : print::fill_template(form, h)) out += l + "\n";
  EXPECT_EQ(out.substr(0, out.find("\n\n")),
            "Handel Demo Sp. z o.o.\nFirma\nDluga 100\n00-950 Warszawa\nNIP: 526-104-08-28")
      << out;
  EXPECT_NE(out.find("DOKUMENT KOMPENSATY KOM nr 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Kontrahent: Gamma\n            Morska 34, 81-001 Gdynia\n"),
            std::string::npos)
      << out;
}

class CopiesTest : public OffsetTest {
 protected:
  void SetUp() override {
    OffsetTest::SetUp();
    // Two different counterparties select kompens2.txt, and this firm-directory copy wins. Each
    // copy then prints one "K KOM 7" line from slots 1 and 2.
    std::ofstream(data_->firm_dir() + "kompens2.txt") << "K #01 #02\r\n#49\r\n";
  }
  void drukuj() {
    offsets::wydrukuj_kompensate("000001", "000002", "KOM", "7", day(20), kw("10"), "",
                                 {dok("FV", "N1", "10", day(1), "s")}, {}, false);
  }
  print::CaptureScope capture_;
};

TEST_F(CopiesTest, NineCopiesPrintNineTimesInOneJobAndNoneNothing) {
  // Keys typed ahead: 9 as the copy count, then two Enters.
  screen_.vb().push_keys({'9', term::K_ENTER, term::K_ENTER});
  drukuj();
  ASSERT_EQ(capture_.jobs().size(), 1u);
  const std::string& s = capture_.last();
  size_t n = 0;
  // Counting "K KOM 7" counts the copies. All nine are inside the single captured job.
  for (size_t at = s.find("K KOM 7"); at != std::string::npos; at = s.find("K KOM 7", at + 1)) ++n;
  EXPECT_EQ(n, 9u);
  // A copy count of 0, and Esc on the question, each add no job, so the count stays at one.
  screen_.vb().push_keys({'0', term::K_ENTER});
  drukuj();
  screen_.vb().push_keys({term::K_ESC});
  drukuj();
  EXPECT_EQ(capture_.jobs().size(), 1u);
}

TEST_F(CopiesTest, AMissingCounterpartyIsToldAndNothingPrints) {
  screen_.vb().push_keys({'1', term::K_ENTER, term::K_ENTER});
  offsets::wydrukuj_kompensate("000001", "000009", "KOM", "7", day(20), kw("10"), "", {}, {},
                               false);
  EXPECT_TRUE(capture_.jobs().empty());
  // The message box has closed by now, so the search relies on the recorded pictures.
  EXPECT_TRUE(screen_.vb().contains("Brak danych kontrahenta"));
}

}  // namespace
}  // namespace offtest

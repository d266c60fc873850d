// The demand memo: written from the work table and read back into it, its fixed widths,
// and what a damaged or foreign memo does.
#include "demands/memo.h"

#include "demands_fixture.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"

namespace demtest {
namespace {

// Fixture for the memo tests; both helpers work on the work table named tymczas.
class MemoTest : public DemandsTest {
 protected:
  // Loads three entries of counterparty "     1" into the work table, handed over as c, b, a. A/2
  // has no document date, and the Kr entry has no due date and a 26-character number.
  void three_documents() {
    kontr("     1", "ALFA", "Alfa");
    const uint32_t a = entry("s", "     1", "Fv ", "A/1", "100.00", "40.50", day(1), day(9));
    const uint32_t b = entry("s", "     1", "Fv ", "A/2", "20.00", "20.00", rt::Date(), day(9));
    const uint32_t c = entry("s", "     1", "Kr ", "12345678901234567890123456", "5.00", "5.00",
                             day(3), rt::Date());
    ASSERT_TRUE(db::_OPEN_SET("DELMOTA | KONTRAHE", "SS"));
    ASSERT_TRUE(demands::open_wezw("WEZTEST"));
    ASSERT_TRUE(demands::rob_r_w({c, b, a}));
    db::find_area("tymczas")->go_top();
  }
  // Renders each work-table row as one pipe-joined string of the eight fields the memo carries,
  // with the number trimmed, dates as DTOS and amounts at width 10 with 2 decimals, so one vector
  // comparison checks a whole round trip.
  static std::vector<std::string> rows() {
    std::vector<std::string> out;
    db::WorkArea* t = db::find_area("tymczas");
    for (t->go_top(); !t->eof(); t->skip())
      out.push_back(t->get("dokument").text() + "|" + rt::TRIM(t->get("nr_dowodu").text()) + "|" +
                    rt::DTOS(t->get("d_dok").date()) + "|" + rt::DTOS(t->get("d_plat").date()) +
                    "|" + rt::STR(t->get("wartosc").num(), 10, 2) + "|" +
                    rt::STR(t->get("kwota").num(), 10, 2) + "|" + t->get("waluta").text() + "|" +
                    t->get("kontrahent").text());
    return out;
  }
};

TEST_F(MemoTest, ThreeDocumentsWriteAndReadBack) {
  three_documents();
  const uint32_t top = db::find_area("tymczas")->recno();
  rt::Decimal total;
  std::string tytulem = "x", opis;
  // With lacz true every row goes into the memo. The total is the sum of kwota: 40.50 + 20.00 +
  // 5.00 = 65.50. tytulem goes in as "x" and comes back empty, so it is written, not appended to.
  demands::ustal_dane(true, "     1", "PLN", "delmwez2.txt", total, tytulem, opis);
  EXPECT_EQ(total, dec("65.50"));
  EXPECT_EQ(tytulem, "");
  EXPECT_EQ(db::find_area("tymczas")->recno(), top) << "the work table stays on its row";
  std::vector<size_t> lengths;
  // Splits opis at each CR LF and keeps the length of every line.
  for (size_t p = 0, q; (q = opis.find("\r\n", p)) != std::string::npos; p = q + 2)
    lengths.push_back(q - p);
  // Each document line is 77 characters. The first also carries the 12-character template name, so
  // it is 89.
  EXPECT_EQ(lengths, (std::vector<size_t>{89, 77, 77}));
  EXPECT_EQ(opis.substr(77, 12), "delmwez2.txt");
  // The type is padded to 3 and the number to 25, then the document date, then the due date as
  // YYYYMMDD.
  EXPECT_NE(opis.find("Fv " + rt::PADR("A/2", 25) + std::string(8, ' ') + "20260309"),
            std::string::npos)
      << "an empty date is eight blanks";

  std::vector<std::string> before = rows();
  // The number field holds 25 characters, so the expected row after reading back has the 26th
  // digit dropped.
  before[2].replace(before[2].find("12345678901234567890123456"), 26, "1234567890123456789012345");
  // Emptying the table means the rows compared next can only come from rob_b_w.
  db::find_area("tymczas")->zap();
  std::string waluta = "USD";
  // rob_b_w returns the template name from the first line and overwrites waluta with the memo's
  // currency.
  EXPECT_EQ(demands::rob_b_w(opis, "     1", waluta), "delmwez2.txt");
  EXPECT_EQ(waluta, "PLN");
  EXPECT_EQ(rows(), before) << "a 26-character number comes back cut to 25";

  // With lacz false the memo is the current row alone, with the template on it.
  db::find_area("tymczas")->go_top();
  // The current row alone gives 77 + 12 for the template + 2 for CR LF = 91.
  demands::ustal_dane(false, "     1", "PLN", "delmwezw.txt", total, tytulem, opis);
  EXPECT_EQ(opis.size(), 91u);
}

TEST_F(MemoTest, DamagedAndForeignMemos) {
  const std::string l89 =
      demands::memo_line({"Fv ", "A/1", day(1), day(9), dec("10.00"), dec("10.00"), "PLN"},
                         nullptr) +
      "delmwez5.txt";
  const std::string l77 =
      demands::memo_line({"Fv ", "A/2", day(1), day(9), dec("1.00"), dec("2.00"), "EUR"}, nullptr);
  std::string stars = l77;
  // Stars over the 15 characters from offset 59 make a field that does not read as a number.
  stars.replace(59, 15, std::string(15, '*'));
  struct {
    const char* name;
    std::string memo;
    size_t docs;
    std::string tmpl;
  } cases[] = {
      {"tail without CR LF is the last line", l89 + "\r\n" + l77, 2, "delmwez5.txt"},
      {"tail of another length ends the reading", l89 + "\r\nxyz", 1, "delmwez5.txt"},
      {"lines of other lengths are skipped", "krotka\r\n" + l77 + "x\r\n" + l77 + "\r\n", 1, ""},
      {"nothing readable", "\r\n\r\n  ", 0, ""},
  };
  // Each memo is parsed alone; the count of documents read and the template name show where the
  // reading stopped or skipped.
  for (const auto& c : cases) {
    auto m = demands::parse_memo(c.memo);
    EXPECT_EQ(m.docs.size(), c.docs) << c.name;
    EXPECT_EQ(m.template_name, c.tmpl) << c.name;
  }
  // The unreadable amount comes back as a zero Decimal rather than stopping the parse.
  EXPECT_EQ(demands::parse_memo(stars + "\r\n").docs.at(0).kwota, rt::Decimal());
  // A stored name is a file name only when it is one of the demand templates.
  EXPECT_EQ(demands::checked_template("delmwez5.txt"), "delmwez5.txt");
  // A known name in another case is accepted and returned in lower case.
  EXPECT_EQ(demands::checked_template("DELMWEZW.TXT"), "delmwezw.txt");
  // A path outside the templates and an unknown name both give an empty string.
  EXPECT_EQ(demands::checked_template("../hasla.txt"), "");
  EXPECT_EQ(demands::checked_template("wezwanie.txt"), "");
}

// No counterparty exists here, so "     8" is absent from KONTRAHE. rob_b_w then returns no
// template, leaves waluta as it was and adds no row.
TEST_F(MemoTest, ACounterpartyGoneReadsNothing) {
  ASSERT_TRUE(db::_OPEN_SET("DELMOTA | KONTRAHE", "SS"));
  ASSERT_TRUE(demands::open_wezw("WEZTEST"));
  std::string waluta = "PLN";
  const std::string memo =
      demands::memo_line({"Fv ", "A/1", day(1), day(9), dec("1"), dec("1"), "EUR"}, nullptr) +
      "\r\n";
  EXPECT_EQ(demands::rob_b_w(memo, "     8", waluta), "");
  EXPECT_EQ(waluta, "PLN");
  EXPECT_EQ(db::find_area("tymczas")->lastrec(), 0u);
}

}  // namespace
}  // namespace demtest

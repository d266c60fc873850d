// The demand template interpreter, byte for byte: the document table, the codes, the end
// marker, the frame characters and the closing line at a page break.
#include "demands/templates.h"

#include "demands_fixture.h"
#include "platform/rt/text.h"

namespace demtest {
namespace {

// Fixture with two counterparties: "     1" has three entries and "     2" has one. It builds the
// demand work table from all four entries and leaves it on its first row, so each test prints the
// demand of "     1" from the same starting point.
class TemplatesTest : public DemandsTest {
 protected:
  void SetUp() override {
    DemandsTest::SetUp();
    zaklad();
    // The name "Alfa #06 sp." carries a code. The codes case shows that #05 puts the name in and
    // the #06 inside it is then replaced by the address, so replaced text is scanned again.
    kontr("     1", "ALFA", "Alfa #06 sp.", "Dluga", "7", "2", "Krakow", "30001");
    kontr("     2", "BETA", "Beta");
    // A/1 owes 40.50 of its 100.00, while A/2 and A/3 owe all of theirs. The table's sums are
    // therefore 100.00+20.00+5.00 = 125.00 and 40.50+20.00+5.00 = 65.50.
    a1_ = entry("s", "     1", "Fv ", "A/1", "100.00", "40.50", day(1), day(9));
    a2_ = entry("s", "     1", "Fv ", "A/2", "20.00", "20.00", day(2), day(9));
    a3_ = entry("s", "     1", "Fv ", "A/3", "5.00", "5.00", day(3), day(10));
    // B/1 belongs to the other counterparty, so it is in the work table but never in the printed
    // demand of "     1".
    b1_ = entry("s", "     2", "Fv ", "B/1", "1.00", "1.00", day(3), day(10));
    ASSERT_TRUE(db::_OPEN_SET("DELMOTA | KONTRAHE | ZAKLAD", "SSS"));
    ASSERT_TRUE(demands::open_wezw("WEZTEST"));
    ASSERT_TRUE(demands::rob_r_w({a1_, a2_, a3_, b1_}));
    // Printing starts from the current work table row, and the first test checks that it comes
    // back to row 1 afterwards.
    db::find_area("tymczas")->go_top();
  }
  // Writes the template to delmwezw.txt and prints the demand of "     1" with day(3, 4) as the
  // demand's date and PLN as currency. lacz is passed straight through, and graf picks the frame
  // characters. The capture is kept in last_ so tests can look at page heads and feet.
  std::vector<std::string> print(const std::string& tmpl, bool lacz = true, bool graf = false) {
    write_file("delmwezw.txt", tmpl);
    CaptureOutput out;
    EXPECT_TRUE(demands::druk_wezw(out, lacz, "     1", "delmwezw.txt", day(3, 4), "PLN",
                                   demands::frame_chars(graf)));
    last_ = out;
    return out.texts();
  }
  CaptureOutput last_;
  uint32_t a1_ = 0, a2_ = 0, a3_ = 0, b1_ = 0;
};

TEST_F(TemplatesTest, TheDocumentTableOfThreeRows) {
  const std::string dashes(102, '-');
  const std::vector<std::string> want = {
      "/" + dashes + "\\",
      "|        Symb. i nr dok.        |  D. wyst.  |  D. plat.  |     " + rt::_P("Wartos`c`") +
          "     |   " + rt::_P("Do zapl`aty") + "    | Waluta |",
      "|-------------------------------+------------+------------+-----------------+---------------"
      "--+--------|",
      "| Fv  A/1                       | 01.03.2026 | 09.03.2026 |          100.00 |           "
      "40.50 |  PLN   |",
      "| Fv  A/2                       | 02.03.2026 | 09.03.2026 |           20.00 |           "
      "20.00 |  PLN   |",
      "| Fv  A/3                       | 03.03.2026 | 10.03.2026 |            5.00 |            "
      "5.00 |  PLN   |",
      "|---------------------------------------------------------+-----------------+---------------"
      "--+--------|",
      "| " + std::string(49, ' ') + "Suma:  |          125.00 |           65.50 |  PLN   |",
      "\\" + dashes + "/",
      "<EJECT>"};
  // #15 alone on a line expands to the whole table, one line for each document of the
  // counterparty.
  auto got = print("#15\r\n");
  EXPECT_EQ(got, want);
  for (size_t i = 0; i + 1 < got.size(); ++i) EXPECT_EQ(got[i].size(), 104u) << i;
  EXPECT_EQ(db::find_area("tymczas")->recno(), 1u) << "back on the first row of the demand";

  // With lacz false, only the current row's document is printed. That gives 3 head lines, 1 row,
  // the separator, the sum line, the bottom line and the eject, 8 in all, and the sum line repeats
  // the one row's amounts.
  auto one = print("#15\r\n", false);
  ASSERT_EQ(one.size(), 8u);
  EXPECT_EQ(one[3], want[3]);
  EXPECT_NE(one[5].find("100.00 |           40.50"), std::string::npos) << one[5];
}

TEST_F(TemplatesTest, PrefixSuffixAndTheClosingLineAtAPageBreak) {
  // Text before and after #15 is repeated on every line the table produces. The #05 after it is
  // replaced on each of those lines, giving 9 table lines plus the eject.
  auto got = print("  >#15<#05\r\n");
  ASSERT_EQ(got.size(), 10u);
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(got[i].substr(0, 3), "  >") << i;
    const std::string tail = "<Alfa 30-001 Krakow ul. Dluga nr domu 7 m. 2 sp.";
    EXPECT_EQ(got[i].substr(got[i].size() - tail.size()), tail)
        << "#05 then #06 scans it: " << got[i];
  }
  // The page head is the first three lines; the foot closes the table without codes.
  const Printed& row = last_.printed[4];
  // The fifth printed line carries a page break. Its head repeats the frame top, the column titles
  // and their separator. Its one foot line closes the frame and keeps the prefix and the raw
  // "#05", because codes are not replaced in the foot.
  EXPECT_EQ(row.head, std::vector<std::string>(got.begin(), got.begin() + 3));
  ASSERT_EQ(row.foot.size(), 1u);
  EXPECT_EQ(row.foot[0].substr(0, 4), "  >\\");
  EXPECT_EQ(row.foot[0].substr(row.foot[0].size() - 5), "/<#05");
  // The eject at the end starts no new page, so it carries no head.
  EXPECT_TRUE(last_.printed.at(9).head.empty());
}

TEST_F(TemplatesTest, CodesEndMarkerAndBlankLines) {
  // In the codes case, #12 gives the demand's date and #00 adds nothing. Unknown codes such as
  // #07, the one-digit #1 and #9, and a bare # are printed as written.
  struct {
    const char* name;
    std::string tmpl;
    std::vector<std::string> want;
  } cases[] = {
      {"codes",
       "#01, #02\r\n#03 #04\r\n#05 #06\r\n#12#00x #07 #1 #9 #\r\n",
       {"Tarnow, 20.03.2026", "Hurtownia Wisla 33-100 Tarnow ul. Krakowska nr domu 5",
        "Alfa 30-001 Krakow ul. Dluga nr domu 7 m. 2 sp. 30-001 Krakow ul. Dluga nr domu 7 m. 2",
        "03.04.2026x #07 #1 #9 #", "<EJECT>"}},
      {"end marker", "A\r\n~~ koniec\r\nB\r\n", {"A", "<EJECT>"}},
      {"not an end marker", " ~~\r\n~\r\nC", {" ~~", "~", "C", "<EJECT>"}},
      {"blank lines inside kept, at the end dropped",
       "A\r\n\r\nB\r\n\r\n\r\n\r\n",
       {"A", "", "B", "<EJECT>"}},
  };
  // Each case overwrites delmwezw.txt, so no template carries over to the next case.
  for (const auto& c : cases) EXPECT_EQ(print(c.tmpl), c.want) << c.name;
}

TEST_F(TemplatesTest, PlainFrameCharactersAndOverflow) {
  // A value of 999999999999.99 is 15 characters and still fits its column. Two rows of it sum to
  // 1999999999999.98, which is 16 characters and does not fit.
  db::WorkArea* d = db::find_area("DELMOTA");
  d->go_to(a1_);
  ASSERT_TRUE(d->lock_record());
  d->put("wartosc", rt::Value(dec("999999999999.99")));
  d->unlock();
  // The work table is emptied and rebuilt with A/1 twice, so the demand has exactly two rows and 9
  // lines in all.
  db::find_area("tymczas")->zap();
  ASSERT_TRUE(demands::rob_r_w({a1_, a1_}));
  db::find_area("tymczas")->go_top();
  auto got = print("#15\r\n", true, true);
  ASSERT_EQ(got.size(), 9u);
  // b turns a byte value into a one-character string for the frame checks.
  auto b = [](int c) { return std::string(1, static_cast<char>(c)); };
  EXPECT_EQ(got[0].substr(0, 1), b(218));
  EXPECT_EQ(got[0].substr(32, 1), b(194));
  EXPECT_EQ(got[0].substr(103, 1), b(191));
  EXPECT_EQ(got[2].substr(0, 1), b(195));
  EXPECT_EQ(got[2].substr(32, 1), b(197));
  EXPECT_EQ(got[2].substr(103, 1), b(180));
  EXPECT_EQ(got[5].substr(32, 1), b(193));
  EXPECT_EQ(got[7].substr(0, 1), b(192));
  EXPECT_EQ(got[7].substr(103, 1), b(217));
  // The sum line's value column is filled with 15 asterisks instead of the number.
  EXPECT_NE(got[6].find(b(179) + " " + std::string(15, '*') + " " + b(179) + " "),
            std::string::npos)
      << "a sum too wide for its column";
}

TEST_F(TemplatesTest, MissingRowsAndMissingTemplate) {
  // No branch: only #00 and #12 are replaced, the table still prints.
  db::WorkArea* z = db::find_area("ZAKLAD");
  // Deleting the only ZAKLAD row leaves the branch codes with nothing to put in.
  z->go_top();
  ASSERT_TRUE(z->lock_record());
  z->delete_record();
  z->unlock();
  // #05 stays as written and #12 still gives the date. Only the first #15 on a line expands: after
  // the 104-character table line, the rest of that line, the second #15, is printed as text.
  auto got = print("#05#12\r\n#15#15\r\n");
  EXPECT_EQ(got[0], "#0503.04.2026");
  EXPECT_EQ(got[1].substr(104), "#15");
  // A missing template: one message, an empty page, and the caller is told.
  vb().push_keys({13});
  CaptureOutput out;
  EXPECT_FALSE(demands::druk_wezw(out, true, "     1", "delmwez4.txt", day(3, 4), "PLN",
                                  demands::frame_chars(false)));
  EXPECT_EQ(out.texts(), std::vector<std::string>{"<EJECT>"});
}

TEST_F(TemplatesTest, TemplatesOnOffer) {
  // The files are written as 7 then 3 but are offered in name order, after delmwezw.txt, which
  // always comes first.
  write_file("delmwez7.txt", "x");
  write_file("delmwez3.txt", "x");
  EXPECT_EQ(demands::ustal_pliki(),
            (std::vector<std::string>{"delmwezw.txt", "delmwez3.txt", "delmwez7.txt"}));
}

}  // namespace
}  // namespace demtest

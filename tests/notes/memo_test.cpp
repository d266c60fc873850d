// The calculation lines of a note: their layout, and a reader that survives edited memos.
#include "notes/memo.h"

#include <gtest/gtest.h>

#include "platform/rt/date.h"
#include "platform/rt/text.h"

namespace {

using notes::kSep;

// The tests pass only well-formed literals here, so the parsed value is taken without a check.
rt::Decimal dec(const char* s) {
  return *rt::Decimal::parse(s);
}

// The register's marked-list element: fields 1 to 3 with their blanks.
std::string element(const std::string& sym, const std::string& nr) {
  // Padding the number to 50 puts the first separator at a fixed column: blank at 0, symbol at 1
  // to 3, blank at 4, number at 5 to 54, blank at 55 and separator at 56.
  std::string nr50 = nr;
  nr50.resize(50, ' ');
  return " " + sym + " " + nr50 + " " + kSep + " 10.01.2022 " + kSep + " 31.01.2022 ";
}

TEST(LiniaNoty, LayoutOfOneLine) {
  const std::string l =
      notes::linia_noty(element("Fv ", "F/1"), dec("10000"), dec("1234.5"), dec("97.54"), 7);
  // The line has a fixed width of 153, with CR LF at 151 and 152.
  ASSERT_EQ(l.size(), 153u);
  EXPECT_EQ(l.substr(151), "\r\n");
  EXPECT_EQ(l.substr(0, 5), " Fv  ");
  EXPECT_EQ(l[56], kSep);
  // The value is written with grouped thousands and two decimals, right-aligned in 18 columns, so
  // 1234.5 reads 1 234.50.
  EXPECT_EQ(l.substr(84, 18), "         10 000.00");
  EXPECT_EQ(l.substr(105, 18), "          1 234.50");
  EXPECT_EQ(l[145], kSep);
  EXPECT_EQ(l.substr(146, 5), "    7");
  int seps = 0;
  // The element brings two separators, so the line itself adds four around its values.
  for (char c : l) seps += c == kSep;
  EXPECT_EQ(seps, 6);
}

TEST(LiniaNoty, FiftyCharacterNumberKeepsItsBlankBeforeTheSeparator) {
  const std::string nr(50, '9');
  const std::string l = notes::linia_noty(element("Fv ", nr), dec("1"), dec("1"), dec("1"), 1);
  EXPECT_EQ(l.substr(5, 50), nr);
  // Even a number that fills all 50 columns leaves the blank at 55, and reading the line back
  // returns the number untrimmed.
  EXPECT_EQ(l.substr(55, 2), std::string(" ") + kSep);
  const auto r = notes::czytaj_linie_noty(l);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].numer, nr);
}

TEST(LiniaNoty, ReadsBackWhatWasWrittenAndTotals) {
  const std::string memo =
      notes::linia_noty(element("Fv ", "F/1"), dec("10000"), dec("10000"), dec("97.54"), 43) +
      notes::linia_noty(element("Fk ", "K/2"), dec("2000"), dec("-150.25"), dec("76.17"), 43) +
      notes::linia_noty(element("Fv ", "F/3"), dec("0.10"), dec("0.10"), dec("1234567.89"), 5);
  const auto r = notes::czytaj_linie_noty(memo);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[1].symbol, "Fk ");
  EXPECT_EQ(rt::ALLTRIM(r[1].numer), "K/2");
  EXPECT_EQ(r[0].data_dok, rt::Date::from_ymd(2022, 1, 10));
  EXPECT_EQ(r[0].data_plat, rt::Date::from_ymd(2022, 1, 31));
  EXPECT_EQ(r[1].niezaplacone, dec("-150.25"));
  EXPECT_EQ(r[2].odsetki, dec("1234567.89"));
  EXPECT_EQ(r[2].dni, 5);
  // The totals trace as 10000 + 2000 + 0.10 = 12000.10, 10000 - 150.25 + 0.10 = 9849.85 and 97.54
  // + 76.17 + 1234567.89 = 1234741.60.
  const auto s = notes::sumy_noty(r);
  EXPECT_EQ(s.wartosc, dec("12000.10"));
  EXPECT_EQ(s.niezaplacone, dec("9849.85"));
  EXPECT_EQ(s.odsetki, dec("1234741.60"));
}

// Memos are table data: an edited memo must read what it can and never run past a line.
TEST(LiniaNoty, DamagedMemoReadsWhatItCan) {
  const std::string good =
      notes::linia_noty(element("Fv ", "F/1"), dec("100"), dec("100"), dec("5.00"), 9);
  const std::string memo = std::string("a note typed by hand\r\n") + "\r\n" + std::string(" Fv ") +
                           kSep + "x" + kSep + kSep + " 12a.00 " + kSep + "\r\n" +
                           std::string(1, kSep) + "\r\n" +
                           good.substr(0, good.size() - 2);  // last line without CR LF
  // The typed line and the empty line have no separator and give no record. The two broken lines
  // still give records whose unreadable fields stay empty or zero, and the last line is read
  // without its CR LF.
  const auto r = notes::czytaj_linie_noty(memo);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].symbol, "Fv ");
  EXPECT_EQ(r[0].numer, "");
  EXPECT_TRUE(r[0].data_dok.empty());
  EXPECT_EQ(r[0].wartosc, rt::Decimal());  // "12a.00" is no number
  EXPECT_EQ(r[1].symbol, "");
  EXPECT_EQ(r[2].odsetki, dec("5.00"));
  EXPECT_EQ(r[2].dni, 9);
}

}  // namespace

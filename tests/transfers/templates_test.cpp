// Placeholder layout, text fitting, title lines and account forms, as tables of cases.
#include "transfers/templates.h"

#include <gtest/gtest.h>

#include "platform/rt/text.h"
#include "transfers/titles.h"

namespace transfers {
namespace {

rt::Decimal dec(const char* s) {
  return *rt::Decimal::parse(s);
}

// A placeholder lists the field number and the kind, then optional width, decimals, line number
// and alignment. "N" pads to the width, and "T" trims the result. A missing or unset field gives
// blanks under "N" and nothing under "T".
TEST(Placeholders, LayOutEachKindOfValue) {
  TransferData d;
  d[1] = rt::Date::from_ymd(2026, 12, 14);
  d[2] = rt::Value(rt::Decimal(950));
  d[3] = rt::Value(dec("9.5"));
  d[55] = "123";
  d[4] = rt::Date();
  d[22] = "ALFA BETA GAMMA";
  struct Case {
    const char* tpl;
    std::string want;
  } cases[] = {
      {"{55,N,10}", "       123"},   // a text without alignment: right
      {"{3,N,10,2}", "9.50      "},  // a number without alignment: left
      {"{3,T,15,2}", "9.50"},
      {"{3,N,15,2,X,P}", "           9.50"},
      {"{2,T,15}", "950"},
      {"{28,N,20,X,X,L}", std::string(20, ' ')},
      {"\"{18,T,35}\"", "\"\""},
      {"{1,N,8}", "20261214"},
      {"{1,T,3}", "20261214"},  // a date stays whole under "T"
      {"{4,N,8}", "        "},
      {"{22,T,8}", "ALFA"},
      {"{22,N,9,X,X,C}", "  ALFA   "},  // the odd blank on the right
      {"{22,T,9,0,1}", "ALFA BETA"},
      {"{22,T,9,0,2}", "GAMMA"},
      {"{22,T,9,0,3}", ""},
      {"{22,N,20,X,X,L}|{22,T}", "ALFA BETA GAMMA     |"},  // two parts: empty
      {"a{22,T,4", "a{22,T,4"},  // no closing brace: the rest as it stands
      {"x{22,T,15,0,0,Q}y", "xALFA BETA GAMMAy"},
  };
  for (const auto& c : cases) EXPECT_EQ(przek_ciag(c.tpl, d), c.want) << c.tpl;
}

TEST(Placeholders, ANumberTooWideIsReported) {
  TransferData d;
  d[3] = rt::Value(dec("123456.78"));
  LayoutIssues issues;
  // 123456.78 with two decimals needs 9 characters, so a width of 6 raises the flag and a width of
  // 9 does not.
  przek_ciag("{3,T,6,2}", d, &issues);
  EXPECT_TRUE(issues.number_too_wide);
  LayoutIssues fits;
  przek_ciag("{3,T,9,2}", d, &fits);
  EXPECT_FALSE(fits.number_too_wide);
}

TEST(Fitting, OneLineAndWrappedLines) {
  struct Case {
    const char* text;
    int width;
    int line;  // 0: one line
    const char* want;
  } cases[] = {
      {"ALFA BETA GAMMA", 8, 0, "ALFA "},
      {"ABCDEFGHIJKLMN", 10, 0, "ABCDEF ..."},
      {"ALFA,BETA GAMMA", 5, 0, "ALFA,"},  // the last character that fits is a break
      {"  short  ", 20, 0, "short"},
      {"ALFA BETA GAMMA", 9, 1, "ALFA BETA"},
      {"ALFA BETA GAMMA", 9, 2, " GAMMA"},  // begins with the break that ended line 1
      {"ALFA BETA GAMMA", 9, 3, ""},
      {"ABCDEFGHIJKLMN", 10, 1, "ABCDEF ..."},
      {"ABCDEFGHIJKLMN", 10, 2, "GHIJKLMN"},
      // each line breaks at the last break of its own first characters
      {"ONE TWO THREEFOUR.X FIVESIXSEVEN", 12, 1, "ONE TWO "},
      {"ONE TWO THREEFOUR.X FIVESIXSEVEN", 12, 2, "THREEFOUR.X "},
      {"ONE TWO THREEFOUR.X FIVESIXSEVEN", 12, 3, "FIVESIXSEVEN"},
      {"short", 9, 2, ""},
  };
  for (const auto& c : cases) {
    std::optional<int> k;
    if (c.line) k = c.line;
    // Without a line number, the text is cut after the last break within the width. With no break
    // at all, it keeps width - 4 characters and appends " ...", so "ABCDEF ..." is 10 characters.
    // A text that fits comes back trimmed. A line number picks that line of the wrapped text, and
    // lines past the end are empty.
    EXPECT_EQ(przygotuj(c.text, c.width, k), c.want)
        << c.text << " / " << c.width << " / " << c.line;
  }
}

TEST(Fitting, TitleLineSlices) {
  const std::string t = "AB  DEF GH";  // lines of 3 separated by one character
  EXPECT_EQ(daj_szczeg(t, 3), "AB");
  EXPECT_EQ(daj_szczeg(t, 3, 2), "DEF");
  EXPECT_EQ(daj_szczeg(t, 3, 3), "GH");
  EXPECT_EQ(daj_szczeg(t, 3, 4), "");
}

TEST(Accounts, SplitIntoParts) {
  struct Case {
    const char* konto;
    AccountParts want;
  } cases[] = {
      {"pl61 1090 1014 0000 0712 1981 2874",
       {"10901014", "PL61109010140000071219812874", "0000071219812874", "00000712"}},
      {"61109010140000071219812874",
       {"10901014", "61109010140000071219812874", "0000071219812874", "00000712"}},
      {"61-1090-1014-0000-0712-1981-2874",  // 26 digits with hyphens: an NRB
       {"10901014", "61109010140000071219812874", "0000071219812874", "00000712"}},
      {"12-10901014-1234-5678", {"10901014", "12-10901014-1234-5678", "1234-5678", "1234"}},
      {"10901014-1234", {"10901014", "10901014-1234", "1234", "1234"}},
      {"", {"", "", "", ""}},
  };
  for (const auto& c : cases) {
    const AccountParts r = rozloz_konto(c.konto);
    EXPECT_EQ(r.bank, c.want.bank) << c.konto;
    EXPECT_EQ(r.full, c.want.full) << c.konto;
    EXPECT_EQ(r.in_bank, c.want.in_bank) << c.konto;
    EXPECT_EQ(r.in_bank8, c.want.in_bank8) << c.konto;
  }
}

TEST(Accounts, NrbOrIbanByLength) {
  struct Case {
    const char* konto;
    bool want;
    const char* normalised;
  } cases[] = {
      {" pl61 1090 1014 0000 0712 1981 2874 ", true, "pl61109010140000071219812874"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"61-1090.1014-0000.0712-1981-2874", true, "61109010140000071219812874"},
      {"DE61109010140000071219812874", false, "DE61109010140000071219812874"},
      {"6110901014000007121981287", false, "6110901014000007121981287"},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    std::string k = c.konto;
    // Blanks, hyphens and dots are removed in place, and case is kept. Only the length then
    // decides: 26 characters, even letters, count as an NRB, and so do 28 characters starting with
    // "pl". "DE" at 28 or 25 digits do not.
    EXPECT_EQ(czy_iban(k), c.want) << c.konto;
    EXPECT_EQ(k, c.normalised);
  }
}

TEST(Titles, GeometryOfEachFormat) {
  struct Case {
    int format;
    bool split;
    TitleGeometry want;
  } cases[] = {{1, false, {4, 35}}, {2, false, {1, 150}}, {3, false, {6, 70}}, {4, false, {4, 35}},
               {5, false, {4, 35}}, {6, false, {4, 35}},  {7, false, {4, 35}}, {0, false, {4, 35}},
               {9, false, {4, 35}}, {1, true, {1, 33}},   {3, true, {1, 33}},  {7, true, {1, 33}}};
  for (const auto& c : cases) {
    // Format 2 gives one line of 150, and format 3 gives six lines of 70. Every other format
    // shown, unknown ones included, gives four lines of 35. A split payment always gives one line
    // of 33.
    const TitleGeometry g = opis_rozm(c.format, c.split);
    EXPECT_EQ(g.lines, c.want.lines) << c.format << c.split;
    EXPECT_EQ(g.width, c.want.width) << c.format << c.split;
  }
}

std::string lines35(std::initializer_list<const char*> l) {
  std::string out;
  // This builds the expected form of the title: each line padded to 35 and joined with one blank,
  // so four lines make 143 characters.
  for (const char* s : l) out += (out.empty() ? "" : " ") + rt::PADR(rt::_P(s), 35);
  return out;
}

TEST(Titles, CutIntoLines) {
  const std::string lead = "Zapl`ata za dokumenty: ";
  struct Case {
    std::string title;
    std::string want;
  } cases[] = {
      {"", lines35({"", "", "", ""})},
      {"FV-1/2026", lines35({"FV-1/2026", "", "", ""})},
      // the first ", " at 43: the words up to the colon alone on line 1
      {lead + "ABCDEFGHIJKLMNOPQRST, FV-2",
       lines35({"Zapl`ata za dokumenty:", "ABCDEFGHIJKLMNOPQRST, FV-2", "", ""})},
      {lead + "FV-1/2026, FV-2/2026, FV-3/2026",
       lines35({"Zapl`ata za dokumenty: FV-1/2026", "FV-2/2026, FV-3/2026", "", ""})},
      // a later line whose first document does not fit ends the title
      {lead + "FV-1, " + std::string(40, 'A') + ", FV-3",
       lines35({"Zapl`ata za dokumenty: FV-1", "", "", ""})},
      // no leading words and no colon: the title runs on from line 1
      {std::string(40, 'B'), lines35({"BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB", "BBBBB", "", ""})},
  };
  for (const auto& c : cases) EXPECT_EQ(dzieltekst(rt::_P(c.title), 1), c.want) << c.title;
  // An empty title under format 2 is 150 blanks, and under format 3 it is six lines of 70 with a
  // blank between each, giving 425 characters.
  EXPECT_EQ(dzieltekst("", 2), std::string(150, ' '));
  EXPECT_EQ(dzieltekst("", 3).size(), 6u * 70 + 5);
}

TEST(Titles, EditLines) {
  // Given lines are padded or cut to the width, and the rest, up to six, are blank. The picture is
  // 35 X's when lines are given. It is "@S35" for an empty list under both 6x70 and 1x150, and
  // "@S33" for a split payment.
  const EditLines two = zrob_opisy({"ALFA", "BETA"}, 2, 4, 8);
  EXPECT_EQ(two.lines[0], "ALFA    ");
  EXPECT_EQ(two.lines[1], "BETA    ");
  for (int k = 2; k < 6; ++k) EXPECT_EQ(two.lines[static_cast<size_t>(k)], "        ");
  EXPECT_EQ(two.obraz, std::string(35, 'X'));
  EXPECT_EQ(zrob_opisy({std::string(70, 'Z')}, 1, 4, 35).lines[0], std::string(35, 'Z'));
  EXPECT_EQ(zrob_opisy({}, 0, 6, 70).obraz, "@S35");
  EXPECT_EQ(zrob_opisy({}, 0, 1, 150).obraz, "@S35");
  EXPECT_EQ(zrob_opisy({}, 0, 1, 33, true).obraz, "@S33");

  // Blank lines are dropped and words flow on across lines of 8, so "GAMMA" moves to the next
  // line.
  const EditLines packed = kompr_opis({"ALFA", "  ", "BETA GAMMA"}, 3, 4, 8);
  EXPECT_EQ(packed.lines[0], "ALFA    ");
  EXPECT_EQ(packed.lines[1], "BETA    ");
  EXPECT_EQ(packed.lines[2], "GAMMA   ");
  EXPECT_EQ(packed.lines[3], "        ");
  EXPECT_EQ(packed.lines[4], "        ");

  std::string word = "ABCDEFGHIJ KL";
  // kompr1 returns the first line of width 4 and leaves the rest in its argument. A word with no
  // break inside the width is cut after 4 characters, and an empty text gives a line of blanks.
  EXPECT_EQ(kompr1(word, 4), "ABCD");  // a word longer than the line is cut hard
  EXPECT_EQ(word, "EFGHIJ KL");
  std::string empty;
  EXPECT_EQ(kompr1(empty, 3), "   ");
}

}  // namespace
}  // namespace transfers

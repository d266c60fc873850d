// Titles of the register's entries and the document lines of a demand's memo.
#include "transfers/register_titles.h"

#include <gtest/gtest.h>

#include "platform/rt/text.h"

namespace transfers {
namespace {

// A document line of the current layout (77 characters, 89 with the template name).
std::string current(const char* sym, const char* nr, const char* cur, bool first = false) {
  // The fields are the symbol padded to 3, the number padded and cut to 25, two 8-character dates,
  // and two amounts right-aligned in 15, followed by the 3-character currency. That gives
  // 3+25+8+8+15+15+3 = 77. The 12-character template name follows on the first line only, giving
  // 89.
  return rt::PADR(sym, 3) + rt::PADR(nr, 25).substr(0, 25) + "20261101" + "20261115" +
         rt::PADL("123.45", 15) + rt::PADL("100.00", 15) + cur +
         (first ? rt::PADR("wezw.txt", 12) : std::string());
}
// The same document in the older layout (66 characters, 78 with the template name).
std::string older(const char* sym, const char* nr, const char* cur, bool first = false) {
  // The symbol takes 2 and the number 15 instead of 3 and 25, so 2+15+8+8+15+15+3 = 66, or 78 when
  // the 12-character template name follows.
  return rt::PADR(sym, 2) + rt::PADR(nr, 15) + "20261101" + "20261115" + rt::PADL("123.45", 15) +
         rt::PADL("100.00", 15) + cur + (first ? rt::PADR("wezw.txt", 12) : std::string());
}

TEST(RegisterTitles, MemoLinesAndDemandTitles) {
  // Every case naming both documents expects them joined by ", " after the fixed lead words.
  const std::string two = "Wezwanie za dok.: FV 12/2026, KR 3";
  // The lines of 76 and 90 characters sit next to the two valid lengths of the current layout and
  // are not taken as documents. A number longer than 25 is cut to its first 25 characters.
  struct Case {
    const char* what;
    std::string memo;
    std::string title;
  } cases[] = {
      {"current layout",
       current("FV", "12/2026", "PLN", true) + "\r\n" + current("KR", "3", "PLN") + "\r\n", two},
      {"older layout",
       older("FV", "12/2026", "PLN", true) + "\r\n" + older("KR", "3", "PLN") + "\r\n", two},
      {"one document", current("FV", "12/2026", "PLN", true) + "\r\n",
       "Wezwanie za dok.: FV 12/2026"},
      {"76 and 90 skipped",
       current("FV", "12/2026", "PLN", true) + "\r\n" + std::string(76, 'x') + "\r\n" +
           std::string(90, 'y') + "\r\n" + current("KR", "3", "PLN") + "\r\n",
       two},
      {"no final CR LF", current("FV", "12/2026", "PLN", true) + "\r\n" + current("KR", "3", "PLN"),
       two},
      {"a long number cut to 25",
       current("FV", "ABCDEFGHIJKLMNOPQRSTUVWXYZ123", "PLN", true) + "\r\n",
       "Wezwanie za dok.: FV ABCDEFGHIJKLMNOPQRSTUVWXY"},
      {"no document line", "uwagi\r\n", ""},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(daj_wezw(c.memo), c.title) << c.what;
    // With kind "2" and a field of blanks, tytulem falls back to the memo and must give exactly
    // what daj_wezw gives.
    EXPECT_EQ(tytulem("2", "   ", c.memo), c.title) << c.what;
  }
  // The older layout is scanned into its fields.
  const auto docs = scan_memo(older("FV", "12/2026", "EUR", true) + "\r\n");
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(docs[0].dokument, "FV");
  // The number keeps the blanks of its 15-character slot, while the amounts are compared trimmed.
  EXPECT_EQ(docs[0].nr_dowodu, rt::PADR("12/2026", 15));
  EXPECT_EQ(docs[0].d_dok, "20261101");
  EXPECT_EQ(docs[0].d_plat, "20261115");
  EXPECT_EQ(rt::ALLTRIM(docs[0].wartosc), "123.45");
  EXPECT_EQ(rt::ALLTRIM(docs[0].kwota), "100.00");
  EXPECT_EQ(docs[0].waluta, "EUR");
}

TEST(RegisterTitles, FieldKindAndShortTitle) {
  const std::string memo = current("FV", "1", "PLN", true) + "\r\n";
  // A non-blank field of kind "2" is returned as it is, trailing blanks included, and the memo is
  // not read.
  EXPECT_EQ(tytulem("2", "Tytul  ", memo), "Tytul  ");  // the field wins, as stored
  // Kinds "1" and "4" with an empty field give an empty title even though the memo holds a
  // document line.
  EXPECT_EQ(tytulem("1", "", memo), "");
  EXPECT_EQ(tytulem("4", "", memo), "");

  // These titles are 56 and 57 characters long, and they fall on either side of the length at
  // which skr_tytulem starts to abbreviate.
  const std::string w56 = std::string(50, 'a') + " bbbbb";
  const std::string w57 = std::string(50, 'a') + " bbbbbb";
  struct Case {
    std::string title;
    std::string want;
  } cases[] = {
      {"  " + w56 + "  ", rt::PADR(w56, 60)},
      {w57, rt::PADR(std::string(50, 'a') + " ...", 60)},
      {"", std::string(60, ' ')},
  };
  // Outer blanks are trimmed before measuring. The 57-character title keeps its 50 a's and gets "
  // ..." instead of its last word. An empty title gives 60 blanks.
  for (const auto& c : cases) EXPECT_EQ(skr_tytulem("1", c.title, ""), c.want) << c.title;
  // With kind "2" and an empty field, the short title comes from the memo, padded to 60.
  EXPECT_EQ(skr_tytulem("2", "", memo), rt::PADR("Wezwanie za dok.: FV 1", 60));
}

}  // namespace
}  // namespace transfers

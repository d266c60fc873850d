// Reading report descriptions: type codes, layouts, extensions, titles, cells.
#include "platform/report/description.h"

#include <gtest/gtest.h>

#include "platform/rt/date.h"
#include "platform/rt/expr.h"
#include "platform/rt/vars.h"

namespace {

// The letter's case is folded. For 'n' the last digit is the decimals ("0n152" → width 15, 2
// decimals). For 's' and 'p' the digit is a dictionary number and the width is 0. Blanks may stand
// between letter and width. Text after ';' is the pick call, "$" sets currencies, and a quoted
// text is the picture.
TEST(TypeSpecTest, CatalogueForms) {
  struct Case {
    const char* spec;
    int level;
    char letter;
    int width, decimals, dictionary;
    const char* picture;
    const char* pick;
    bool currencies;
  } cases[] = {
      {"1c10 ;DajKontr ( 1 )", 1, 'c', 10, 0, 0, "", "DajKontr ( 1 )", false},
      {"1c25 ;", 1, 'c', 25, 0, 0, "", "", false},
      {"1c3  ;_daj_dokum ()", 1, 'c', 3, 0, 0, "", "_daj_dokum ()", false},
      {"1c  2;DajKontr(40)", 1, 'c', 2, 0, 0, "", "DajKontr(40)", false},
      {"0c 25;", 0, 'c', 25, 0, 0, "", "", false},
      {"1C120", 1, 'c', 120, 0, 0, "", "", false},
      {"0n152", 0, 'n', 15, 2, 0, "", "", false},
      {"1N182", 1, 'n', 18, 2, 0, "", "", false},
      {"0n152;$", 0, 'n', 15, 2, 0, "", "", true},
      {"1d8", 1, 'd', 8, 0, 0, "", "", false},
      {"1D8", 1, 'd', 8, 0, 0, "", "", false},
      {"0d8;", 0, 'd', 8, 0, 0, "", "", false},
      {"0l1", 0, 'l', 1, 0, 0, "", "", false},
      {"1s1", 1, 's', 0, 0, 1, "", "", false},
      {"1p1", 1, 'p', 0, 0, 1, "", "", false},
      {"1s2", 1, 's', 0, 0, 2, "", "", false},
      {"1c6 \"99-999\";", 1, 'c', 6, 0, 0, "99-999", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spec);
    std::optional<report::TypeSpec> t = report::try_parse_type_spec(c.spec);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->level, c.level);
    EXPECT_EQ(t->letter, c.letter);
    EXPECT_EQ(t->width, c.width);
    EXPECT_EQ(t->decimals, c.decimals);
    EXPECT_EQ(t->dictionary, c.dictionary);
    EXPECT_EQ(t->picture, c.picture);
    EXPECT_EQ(t->pick, c.pick);
    EXPECT_EQ(t->currencies, c.currencies);
  }
  // Rejected specs: an empty spec, a level other than 0 or 1, an unknown letter, no width or a
  // non-digit width, an unclosed picture, and trailing text without ';'. parse_type_spec throws
  // where try_parse_type_spec returns nothing.
  for (const char* bad : {"", "1", "2c10", "1x10", "1c", "1cab", "1c10 \"99-999", "1c10 x"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(report::try_parse_type_spec(bad));
  }
  EXPECT_THROW(report::parse_type_spec("1q"), report::DescriptionError);
}

TEST(LayoutTest, SlotsGivePositionsAndOrder) {
  // Slots are three characters wide. Each holds the print position of its column, with 0 meaning
  // not printed, and the list is padded with zeros up to 12.
  std::vector<int> p = report::parse_layout("  2  3  4  1  0  0  0  5  6", 12);
  EXPECT_EQ(p, (std::vector<int>{2, 3, 4, 1, 0, 0, 0, 5, 6, 0, 0, 0}));
  // printed_columns lists column indices in position order: position 1 is column 3, position 2 is
  // column 0, and so on up to position 6, column 8.
  EXPECT_EQ(report::printed_columns(p), (std::vector<size_t>{3, 0, 1, 2, 7, 8}));
  EXPECT_EQ(report::layout_text(p).substr(0, 27), "  2  3  4  1  0  0  0  5  6");
  // "xx " is not a number and the last slot " 2" is shorter than three characters; both give 0.
  EXPECT_EQ(report::parse_layout("  1xx  2", 3), (std::vector<int>{1, 0, 0}));  // a short last slot
}

// Trailing blanks are accepted (".P "), but a dot followed only by blanks is not. A null pointer
// is refused.
TEST(ExtensionTest, DotAndUpToThreeLettersOrDigits) {
  for (const char* ok : {".Z02", ".ss5", ".kib", ".P ", ".E1"}) {
    rt::Value v(ok);
    EXPECT_TRUE(report::valid_extension(&v)) << ok;
  }
  for (const char* bad : {".   ", "", "Z02", ".Z0/", ".ABCD", "..Z"}) {
    rt::Value v(bad);
    EXPECT_FALSE(report::valid_extension(&v)) << bad;
  }
  EXPECT_FALSE(report::valid_extension(nullptr));
}

// A single value gives one line. A non-empty mk_dod_tyt is added after the given lines, as the
// second call shows.
TEST(TitleTest, LinesAndTheStateDateLine) {
  rt::clear_all_vars();
  EXPECT_EQ(report::title_lines(rt::Value("R")), (std::vector<std::string>{"R"}));
  rt::declare_public("mk_dod_tyt", rt::Value("Stan na dzien`: 01.02.2026"));
  EXPECT_EQ(report::title_lines(rt::Value(rt::Array{rt::Value("R"), rt::Value("P: F")})),
            (std::vector<std::string>{"R", "P: F", "Stan na dzien`: 01.02.2026"}));
  rt::clear_all_vars();
}

// Each T_glob entry is a code letter followed by its text. Dictionary cells ('s', 'p') print the
// text for the code and pad it to the longest text of that dictionary: "Aktywny" is padded to the
// 11 characters of "Zablokowany".
TEST(CellTest, ValuesFittedToTheirColumns) {
  rt::clear_all_vars();
  rt::PrivateFrame f;
  f.declare("T_glob", rt::Value(rt::Array{
                          rt::Value(rt::Array{rt::Value("TTak"), rt::Value("NNie")}),
                          rt::Value(rt::Array{rt::Value("AAktywny"), rt::Value("BZablokowany")})}));
  // A cell alone, and the same appended to a line already begun.
  auto cell = [](const char* spec, rt::Value v) {
    // The lambda checks that append_cell adds exactly what format_cell returns alone.
    const report::TypeSpec t = report::parse_type_spec(spec);
    const std::string alone = report::format_cell(t, v);
    std::string line = "x|";
    report::append_cell(line, t, v);
    EXPECT_EQ(line, "x|" + alone) << spec;
    return alone;
  };
  EXPECT_EQ(cell("1c5", rt::Value("abcdefg")), "abcde");
  EXPECT_EQ(cell("1c5", rt::Value("ab")), "ab   ");
  EXPECT_EQ(cell("1n102", rt::Value(rt::Decimal::parse("-12.5").value())), "    -12.50");
  EXPECT_EQ(cell("1d10", rt::Value(rt::Date::from_ymd(2026, 3, 7))), "07.03.2026");
  EXPECT_EQ(cell("1d8", rt::Value(rt::Date::from_ymd(2026, 3, 7))), "07.03.26");
  EXPECT_EQ(cell("1l1", rt::Value(false)), "N");
  EXPECT_EQ(cell("1p1", rt::Value("T")), "Tak");
  EXPECT_EQ(cell("1s2", rt::Value("B")), "Zablokowany");
  EXPECT_EQ(cell("1s2", rt::Value("A")), "Aktywny    ");
  EXPECT_EQ(cell("1c6 \"99-999\"", rt::Value("00950")), "00-950");
  // A postal code field of five characters takes the width of its picture, never cut.
  EXPECT_EQ(cell("1c5  \"99-999\";", rt::Value("00950")), "00-950");
  EXPECT_EQ(cell("1c5  \"99-999\";", rt::Value("61174")), "61-174");
  EXPECT_EQ(cell("1c5  \"99-999\";", rt::Value("")), "  -   ");
  EXPECT_EQ(cell("1n102", rt::Value()), "          ");  // no value: blanks
  // A number too wide for its 10 columns prints as ten asterisks.
  EXPECT_EQ(cell("1n102", rt::Value(rt::Decimal::parse("123456789.5").value())), "**********");
  // A number in a text column is formatted, then cut to the width.
  EXPECT_EQ(cell("1c3", rt::Value(rt::Decimal::parse("12.5").value())), "12.");
  EXPECT_EQ(cell("1c4", rt::Value(rt::Date())), "    ");
}

TEST(PickListTest, RegisteredNamesOnly) {
  // The procedure echoes its first argument, so the result shows the " 2 " from the spec was
  // passed as the number 2.
  rt::register_procedure("TestPick", [](std::span<rt::Value> a) {
    return rt::Value("picked " + std::to_string(a.empty() ? 0 : a[0].num().to_int64()));
  });
  report::TypeSpec t = report::parse_type_spec("1c10 ;TestPick ( 2 )");
  ASSERT_TRUE(report::has_pick_list(t));
  EXPECT_EQ(report::run_pick_list(t)->text(), "picked 2");
  // An unregistered procedure name counts as no pick list, and running it gives nothing. So does
  // an empty text after ';'.
  EXPECT_FALSE(report::has_pick_list(report::parse_type_spec("1c10 ;NoSuchPick ( 2 )")));
  EXPECT_FALSE(report::run_pick_list(report::parse_type_spec("1c10 ;NoSuchPick ( 2 )")));
  EXPECT_FALSE(report::has_pick_list(report::parse_type_spec("1c10 ;")));
}

}  // namespace

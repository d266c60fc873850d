// The column set of the cash report by code and counterparty choice, and the width and shape
// of its lines in both forms.
#include "reports/cash_report_lines.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using reports::Rule;

// Collects each column's no in order, so a computed column set can be compared with a plain list
// of numbers.
std::vector<int> numbers(const std::vector<reports::ReportColumn>& cols) {
  std::vector<int> out;
  for (const auto& c : cols) out.push_back(c.no);
  return out;
}

// Items 0 to 9 map to their digits, and 10 and 11 continue with 'A' and 'B'. The cases cover both
// ends of the digit range and the step across 10.
TEST(CashReportLines, ColumnCodeOfTheMenuItem) {
  const std::vector<std::pair<int, char>> cases = {
      {0, '0'}, {1, '1'}, {9, '9'}, {10, 'A'}, {11, 'B'}};
  for (const auto& [item, code] : cases) EXPECT_EQ(reports::report_column_code(item), code);
}

// Each case pairs a code and the counterparty flag with the expected column numbers in order. With
// all true, 1 to 7 are always present and the code adds a subset of 8 to 11. With all false,
// column 4 drops out, and '3' yields 9 and 10 rather than 11.
TEST(CashReportLines, ColumnsByCodeAndCounterparty) {
  struct Case {
    char code;
    bool all;
    std::vector<int> cols;
  };
  const std::vector<Case> cases = {
      {'0', true, {1, 2, 3, 4, 5, 6, 7}},
      {'1', true, {1, 2, 3, 4, 5, 6, 7, 9}},
      {'2', true, {1, 2, 3, 4, 5, 6, 7, 10}},
      {'3', true, {1, 2, 3, 4, 5, 6, 7, 11}},
      {'4', true, {1, 2, 3, 4, 5, 6, 7, 9, 11}},
      {'5', true, {1, 2, 3, 4, 5, 6, 7, 9, 10}},
      {'6', true, {1, 2, 3, 4, 5, 6, 7, 10, 11}},
      {'7', true, {1, 2, 3, 4, 5, 6, 7, 9, 10, 11}},
      {'8', true, {1, 2, 3, 4, 5, 6, 7, 8}},
      {'9', true, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {'A', true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11}},
      {'B', true, {1, 2, 3, 4, 5, 6, 7, 8, 11}},
      {'0', false, {1, 2, 3, 5, 6, 7}},
      {'1', false, {1, 2, 3, 5, 6, 7, 9}},
      {'2', false, {1, 2, 3, 5, 6, 7, 10}},
      {'3', false, {1, 2, 3, 5, 6, 7, 9, 10}},
  };
  // Widths are passed empty, so this test checks only which columns appear and in what order, not
  // their sizes.
  const auto form = reports::ReportForm::of(1, reports::CashFrame::of(false));
  for (const auto& c : cases)
    EXPECT_EQ(numbers(reports::report_columns(c.code, c.all, {}, form)), c.cols)
        << c.code << (c.all ? " all" : " one");
}

// Each case gives the expected width of a text line. The same width is then required of the top,
// separator and bottom rules, so every line of a table lines up. In the trailing sums, form 2
// narrows the shared columns: 8 to 6, 13 to 11, 22 to 20, 30 to 28 and 24 to 18. For example,
// 1+8+13+22+30+24+24 gives 122, and adding 13 gives 135.
TEST(CashReportLines, LineWidthsInBothForms) {
  const auto frame = reports::CashFrame::of(true);
  struct Case {
    int kas_raport;
    char code;
    bool all;
    reports::ReportWidths w;
    size_t width;
  };
  const std::vector<Case> cases = {
      {1, '0', false, {15, 27, 5, 5}, 122},  // 1 + 8 + 13 + 22 + 30 + 24 + 24
      {1, '0', true, {15, 27, 5, 5}, 135},   // + the short name's 13
      {2, '0', false, {15, 27, 5, 5}, 102},  // 1 + 6 + 11 + 20 + 28 + 18 + 18
      // every optional column: account 18, remarks 30, external 54, name 40, number 50
      {1, '7', true, {50, 40, 30, 40}, 1 + 8 + 13 + 57 + 13 + 43 + 24 + 24 + 33 + 57 + 43},
      {2, 'A', true, {15, 27, 6, 7}, 1 + 6 + 11 + 20 + 11 + 28 + 18 + 18 + 19 + 7 + 8},
  };
  for (const auto& c : cases) {
    const auto form = reports::ReportForm::of(c.kas_raport, frame);
    const auto cols = reports::report_columns(c.code, c.all, c.w, form);
    // Values are passed empty, so the line is made of padding and bars only, and only its length
    // matters.
    EXPECT_EQ(reports::report_text_line(cols, {}, form, frame).size(), c.width) << c.code;
    for (Rule r : {Rule::Top, Rule::Separator, Rule::Bottom})
      EXPECT_EQ(reports::report_rule(cols, r, form, frame).size(), c.width) << c.code;
  }
}

// Two columns of widths 2 and 3 show the layout. In form 1 each cell has one space on either side
// and text is left-aligned, so "1" fills width 2 as "1 ", and the line is 1+4+1+5+1 = 12
// characters. The top and bottom rules span the same 12 with corner characters and no join mark.
// Only the separator marks the column join with '+'.
TEST(CashReportLines, ShapeOfTheLines) {
  const auto frame = reports::CashFrame::of(false);
  const std::vector<reports::ReportColumn> cols = {{1, 2}, {5, 3}};
  const auto normal = reports::ReportForm::of(1, frame);
  EXPECT_EQ(reports::report_text_line(cols, {"1", "abc"}, normal, frame), "| 1  | abc |");
  EXPECT_EQ(reports::report_rule(cols, Rule::Top, normal, frame), "/----------\\");
  EXPECT_EQ(reports::report_rule(cols, Rule::Separator, normal, frame), "|----+-----|");
  EXPECT_EQ(reports::report_rule(cols, Rule::Bottom, normal, frame), "\\----------/");
  // Form 2 drops the cell padding, so the same two columns give 8 characters.
  const auto condensed = reports::ReportForm::of(2, frame);
  EXPECT_EQ(reports::report_text_line(cols, {"1", "abc"}, condensed, frame), "|1 |abc|");
  EXPECT_EQ(reports::report_rule(cols, Rule::Separator, condensed, frame), "|--+---|");
}

// In form 2 with a plain frame, each heading cell's text sits between the bold start and end
// markers inside the bars. The middle heading is centred with 11 spaces on each side, and the
// currency string is inserted into both amount headings.
TEST(CashReportLines, HeadingAndCarryLines) {
  const auto frame = reports::CashFrame::of(false);
  const auto form = reports::ReportForm::of(2, frame);
  const reports::Bold bold{"<", ">"};
  const reports::ReportWidths w{15, 27, 5, 5};
  auto sp = [](int n) { return std::string(static_cast<size_t>(n), ' '); };

  const auto one = reports::report_columns('0', false, w, form);
  EXPECT_EQ(reports::report_heading_line(one, w, form, frame, "PLN", bold),
            "|< Poz.>|<   Data   >|< Dokument i numer  >|<" + sp(11) + "Tre\x98\x86" + sp(11) +
                ">|< Przych\xA2"
                "d w PLN  >|<  Rozch\xA2"
                "d w PLN  >|");

  // The shade stays in plain frames too.
  const auto all = reports::report_columns('8', true, w, form);
  // Columns before the label and after the amounts are filled with this shade character. The label
  // is right-aligned after four spaces. The two amounts are bold and right-aligned to the same
  // cell size: "1234.50" takes ten leading spaces and "0.00" takes thirteen, and a zero prints
  // with two decimals.
  auto shade = [](int n) { return std::string(static_cast<size_t>(n), '\xB0'); };
  EXPECT_EQ(reports::report_carry_line(all, form, frame,
                                       "kwota do przeniesienia:", *rt::Decimal::parse("1234.50"),
                                       *rt::Decimal::parse("0"), bold),
            "|" + shade(5) + "|" + shade(10) + "|" + shade(19) + "|" + shade(10) + "|" + sp(4) +
                "kwota do przeniesienia:|<" + sp(10) + "1234.50>|<" + sp(13) + "0.00>|" +
                shade(18) + "|");
}

TEST(CashReportLines, DocumentLine) {
  const auto frame = reports::CashFrame::of(false);
  const auto form = reports::ReportForm::of(1, frame);
  const reports::ReportWidths w{15, 27, 5, 5};
  const auto cols = reports::report_columns('7', true, w, form);
  auto sp = [](int n) { return std::string(static_cast<size_t>(n), ' '); };
  // Pads an amount on the left to 21 characters, the cell text size of the amount columns in this
  // form.
  auto amt = [&sp](const std::string& a) { return sp(21 - static_cast<int>(a.size())) + a; };

  reports::ReportDocument d;
  d.nr_poz = 101;
  d.data_ksg = rt::Date::from_ymd(2026, 3, 5);
  d.dokument = "KP ";
  d.nr_dowodu = "12";
  d.tresc = "Wplata";
  d.kwota = *rt::Decimal::parse("100.00");
  d.kierunek = "s";
  d.uwagi = "uwagi dlugie";
  d.dok_zewn = "FV ";
  // The marker '<' appears where the start of the number is cut away.
  d.nr_zewn = "FV/2026/12/000123456";  // longer than N: its end is kept
  d.kontr_skrot = "ABC";
  d.kontr_nazwa = "Firma ABC";
  // The position is right-aligned and the date prints as day, month and year separated by dots.
  // The description is padded to 27. In the tail, the remarks and the name are both cut to five
  // characters.
  const std::string head =
      "|   101 | 05.03.2026 | KP  12" + sp(13) + " | ABC" + sp(7) + " | Wplata" + sp(21) + " | ";
  const std::string tail = " | uwagi | FV  <6/12/000123456 | Firma |";
  EXPECT_EQ(reports::report_document_line(cols, w, form, frame, d),
            head + amt("100.00") + " | " + amt("0.00") + tail);
  // The direction picks the amount column: "s" puts the sum in the first, and "z" puts it in the
  // second with zero in the other.
  d.kierunek = "z";
  EXPECT_EQ(reports::report_document_line(cols, w, form, frame, d),
            head + amt("0.00") + " | " + amt("100.00") + tail);
  d.kierunek = "";  // a missing type: zero in both, the line still printed
  EXPECT_EQ(reports::report_document_line(cols, w, form, frame, d),
            head + amt("0.00") + " | " + amt("0.00") + tail);
}

// For each form and column set, rows 1 to 5 must match the top rule's width once the bold markers
// are removed. The markers are added text that takes no print width. The block has seven entries:
// the separator rule first, five rows, and the footer text as passed last.
TEST(CashReportLines, ClosingBlockKeepsTheTableWidth) {
  const auto frame = reports::CashFrame::of(true);
  const reports::Bold bold{"<", ">"};
  reports::Turnover t;
  t.kasa_ma = *rt::Decimal::parse("150.00");
  t.il_ma = 2;
  t.kasa_wn = *rt::Decimal::parse("30.00");
  t.il_wn = 1;
  struct Case {
    int kas_raport;
    char code;
    bool all;
  };
  for (const Case& c :
       std::vector<Case>{{1, '0', false}, {1, '7', true}, {2, 'A', true}, {2, '3', false}}) {
    const reports::ReportWidths w{20, 30, 6, 8};
    const auto form = reports::ReportForm::of(c.kas_raport, frame);
    const auto cols = reports::report_columns(c.code, c.all, w, form);
    const size_t width = reports::report_rule(cols, Rule::Top, form, frame).size();
    const auto block = reports::report_closing_block(
        cols, w, form, frame, t, *rt::Decimal::parse("10.00"), bold, false, "stopka");
    ASSERT_EQ(block.size(), 7u);
    EXPECT_EQ(block[0], reports::report_rule(cols, Rule::Separator, form, frame));
    for (size_t i = 1; i < 6; ++i) {
      std::string paper = block[i];
      std::erase(paper, '<');
      std::erase(paper, '>');
      EXPECT_EQ(paper.size(), width) << c.code << " row " << i;
    }
    EXPECT_EQ(block[6], "stopka");
  }
}

// The turnover totals 150.00 with a count of 2 on one side and 30.00 with a count of 1 on the
// other. The current balance row shows 10.00 + 150.00 - 30.00 = 130.00.
TEST(CashReportLines, ClosingBlockRows) {
  const auto frame = reports::CashFrame::of(false);
  const auto form = reports::ReportForm::of(1, frame);
  const reports::ReportWidths w{15, 27, 5, 5};
  const auto cols = reports::report_columns('0', false, w, form);
  reports::Turnover t;
  t.kasa_ma = *rt::Decimal::parse("150.00");
  t.il_ma = 2;
  t.kasa_wn = *rt::Decimal::parse("30.00");
  t.il_wn = 1;
  auto sp = [](int n) { return std::string(static_cast<size_t>(n), ' '); };
  auto dash = [](int n) { return std::string(static_cast<size_t>(n), '-'); };
  auto amt = [&sp](const std::string& a) { return sp(21 - static_cast<int>(a.size())) + a; };
  const auto block = reports::report_closing_block(
      cols, w, form, frame, t, *rt::Decimal::parse("10.00"), {"<", ">"}, true, "");
  ASSERT_EQ(block.size(), 6u);  // no separator rule with a rule after every document
  // The first row carries the two turnover sums in bold, in the same columns as the document
  // amounts. The count rows below pair each count with its balance label.
  EXPECT_EQ(block[0], "| " + sp(16) + "Podpisy" + sp(17) + " | " + " Liczba  |" + sp(10) +
                          "Obroty: | <" + amt("150.00") + "> | <" + amt("30.00") + "> |");
  EXPECT_EQ(block[1], "| " + sp(4) +
                          "sporz\xA5"
                          "dzaj\xA5"
                          "cego  sprawdzaj\xA5"
                          "cego" +
                          sp(5) + " | dokument.|" + dash(17) + "-+-" + dash(21) + "---" + dash(21) +
                          "-|");
  EXPECT_EQ(block[2], "| " + sp(40) + " | Wp\x88<    2> |  Stan poprzedni: | <" + sp(12) +
                          amt("10.00") + sp(12) + "> |");
  EXPECT_EQ(block[3], "| " + sp(40) + " | Wyp<    1> |     Stan obecny: | <" + sp(12) +
                          amt("130.00") + sp(12) + "> |");
  // The closing bottom rule has no join marks, and its dash runs add up to the table width.
  EXPECT_EQ(block[4], "\\" + dash(7) + "-" + dash(12) + "-" + dash(21) + "-" + dash(10) + "-" +
                          dash(17) + "-" + "-" + dash(23) + "-" + dash(23) + "/");
}

TEST(CashReportLines, TitleBlock) {
  const auto frame = reports::CashFrame::of(false);
  auto sp = [](int n) { return std::string(static_cast<size_t>(n), ' '); };
  // Builds one framed title row: the left margin, a bar, the text padded with spaces to 70
  // characters, and a closing bar.
  auto framed = [](const std::string& left, const std::string& s) {
    return left + "|" + s + std::string(70 - s.size(), ' ') + "|";
  };
  // Every row except the one with the stamp label uses a 20-space margin. That label plus ten
  // spaces is also 20 characters, so the frame stays aligned.
  const std::string in = sp(20);
  const std::vector<std::string> want = {
      "P: Firma",
      "Z: Oddzial",
      in + "/" + std::string(70, '-') + "\\",
      framed(in, "  RAPORT BANKOWY - RB  Nr 12/2026        "),
      framed(in, ""),
      framed(in, " za okres od: 01.03.2026  do: 31.03.2026"),
      framed("   piecz\xA9\x86" + sp(10), " Skr\xA2t: 0002      "),
      framed(in, " Nazwa: Rachunek"),
      in + "\\" + std::string(70, '-') + "/",
  };
  EXPECT_EQ(reports::report_title_block(
                frame, false, "12/2026        ", rt::Date::from_ymd(2026, 3, 1),
                rt::Date::from_ymd(2026, 3, 31), "0002      ", "Rachunek", "Firma", "Oddzial"),
            want);
  // Setting the flag switches the title text. Default dates and empty names still yield the
  // heading row, with the number text placed as given.
  const auto desk =
      reports::report_title_block(frame, true, sp(15), rt::Date(), rt::Date(), "", "", "", "");
  EXPECT_EQ(desk[3], framed(in, "  RAPORT KASOWY - RK  Nr " + sp(15)));
}

}  // namespace

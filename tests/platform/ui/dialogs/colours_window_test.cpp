// Colour sets, colour texts and windows that restore the screen under them.
#include <set>

#include "dialog_fixture.h"
#include "platform/ui/browsesup.h"
#include "platform/ui/window.h"

namespace {

// Each case is parsed to an attribute and written back; lower-case input comes back upper case,
// "+" brightens the foreground (W+ gives 15, 7 plus 8) and "*" brightens the background (R/W*
// gives background 15).
TEST(ColourText, ParsesAndWritesBackTheRuntimeNotation) {
  struct Case {
    const char* text;
    int fg, bg;
    const char* back;
  } cases[] = {
      {"W/B", 7, 1, "W/B"},        {"W+/B", 15, 1, "W+/B"}, {"N/BG", 0, 3, "N/BG"},
      {"GR+/RB", 14, 5, "GR+/RB"}, {"n/w", 0, 7, "N/W"},    {"R/W*", 4, 15, "R/W*"},
      {"rb+/gr", 13, 6, "RB+/GR"},
  };
  for (const auto& c : cases) {
    term::Attr a = ui::parse_colour(c.text);
    EXPECT_EQ(a, term::make_attr(c.fg, c.bg)) << c.text;
    EXPECT_EQ(ui::colour_text(a), c.back) << c.text;
  }
}

TEST(ColourText, MalformedTextStaysReadable) {
  for (const char* bad : {"", "   ", "Q/Z", "W/B/G"}) {
    term::Attr a = ui::parse_colour(bad);
    // The low four bits are read as foreground and the next four as background, so unreadable text
    // would show here as two equal nibbles.
    EXPECT_NE(a & 15, (a >> 4) & 15) << "invisible text for '" << bad << "'";
  }
  // A comma-separated list keeps its order, so the second entry is N/BG.
  auto list = ui::parse_colour_list("W/B,N/BG,GR+/B");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1], term::make_attr(0, 3));
}

// Seven positions of set 35 must give seven different colour texts, and each must parse to a
// readable attribute.
TEST(ColourSets, RegisterPositionsAreDistinctAndReadable) {
  ui::reset_colours();
  std::set<std::string> seen;
  for (int n : {1, 3, 7, 13, 15, 17, 19}) {
    std::string t = ui::K_SET_KOLOR(0, 35, n);
    EXPECT_TRUE(seen.insert(t).second) << "colour " << n << " repeats " << t;
    term::Attr a = ui::parse_colour(t);
    EXPECT_NE(a & 15, (a >> 4) & 15) << t;
  }
  EXPECT_FALSE(ui::K_SET_KOLOR(0, 32, 11).empty());
  EXPECT_NE(ui::K_SET_KOLOR(0, 38, 5), ui::K_SET_KOLOR(0, 38, 1));
  // An unknown set draws like the dialog set rather than failing.
  EXPECT_EQ(ui::K_SET_KOLOR(0, 99, 1), ui::K_SET_KOLOR(0, 38, 1));
}

TEST(ColourSets, SelectAnswersPreviousAndNormBoldSetTheDrawingColour) {
  ui::reset_colours();
  // K_SET_ZESTAW answers the set selected before it, which after reset_colours is 38.
  EXPECT_EQ(ui::K_SET_ZESTAW(35), 38);
  EXPECT_EQ(ui::current_set(), 35);
  EXPECT_EQ(ui::K_SET_ZESTAW(38), 35);

  ui::K_BOLD(0, 38);  // mode 0 only answers the colour
  EXPECT_EQ(ui::current_attr(), ui::set_attr(38, ui::kNormal));
  // Mode -1 makes the bold colour the drawing colour and answers its text; a second call answers
  // the same text.
  std::string bold = ui::K_BOLD(-1, 38);
  EXPECT_EQ(bold, ui::colour_text(ui::current_attr()));
  EXPECT_NE(bold, ui::K_NORM(0, 38));
  EXPECT_EQ(ui::K_BOLD(-1, 38), bold);
  ui::K_NORM();
  EXPECT_EQ(ui::current_attr(), ui::set_attr(38, ui::kNormal));
  ui::K_NORM(-1, 35);
  EXPECT_EQ(ui::current_attr(), ui::set_attr(35, ui::kNormal));

  {
    // The guard selects set 32 for its scope; leaving it brings back set 38 and the drawing
    // attribute held before, though K_BOLD changed it inside.
    ui::ColourGuard g(32);
    EXPECT_EQ(ui::current_set(), 32);
    ui::K_BOLD(-1, 32);
  }
  EXPECT_EQ(ui::current_set(), 38);
  EXPECT_EQ(ui::current_attr(), ui::set_attr(35, ui::kNormal));
}

using WindowTest = DialogTest;

TEST_F(WindowTest, TitledDialogDrawsDoubleFrameTitleAndClearedInterior) {
  // Style -2 draws a double frame from row 4, column 10 to row 10, column 50; a positive handle
  // means the window opened.
  int h = ui::_ROZWIN(-2, 4, 10, 10, 50, "Parametry przelewo`w", 38);
  ASSERT_GT(h, 0);
  auto& s = term::screen();
  EXPECT_EQ(s.at(4, 10).ch, 201);
  EXPECT_EQ(s.at(4, 50).ch, 187);
  EXPECT_EQ(s.at(10, 10).ch, 200);
  EXPECT_EQ(s.at(10, 50).ch, 188);
  EXPECT_EQ(s.at(7, 10).ch, 186);
  // The top edge spans columns 10 to 50 inclusive, which is 41 cells.
  std::string top = s.text(4, 10, 41);
  std::string title = " " + rt::_P("Parametry przelewo`w") + " ";
  auto at = top.find(title);
  ASSERT_NE(at, std::string::npos) << rt::cp852_to_utf8(top);
  // Centred: the blank frame on both sides differs by at most one cell.
  int left_gap = static_cast<int>(at), right_gap = 41 - static_cast<int>(at + title.size());
  EXPECT_LE(std::abs(left_gap - right_gap), 1);
  // The cell after the title's leading space, its first letter, is drawn in the set's title
  // colour.
  EXPECT_EQ(s.at(4, 10 + left_gap + 1).attr, ui::set_attr(38, ui::kTitle));
  // The background text under the window is gone; the interior is in the set's colour.
  EXPECT_EQ(s.text(5, 11, 39), std::string(39, ' '));
  EXPECT_EQ(s.at(5, 20).attr, ui::set_attr(38, ui::kNormal));
  ui::ZWIN(h);
  expect_screen_restored();
}

TEST_F(WindowTest, FrameStyleAndNestedWindowsRestoreInReverse) {
  // Style 1 gives a single-line frame, with corner 218, edge 196 and side 179.
  int outer = ui::_ROZWIN(1, 2, 1, 20, 78, "", 35);
  EXPECT_EQ(term::screen().at(2, 1).ch, 218);
  EXPECT_EQ(term::screen().at(2, 2).ch, 196);
  EXPECT_EQ(term::screen().at(3, 1).ch, 179);
  // The snapshot includes the outer window, so the inner one's closing can be compared cell for
  // cell.
  term::Region with_outer = term::screen().save(0, 0, 24, 79);
  {
    // The window closes itself when the scope ends.
    ui::Window inner(-2, 5, 5, 9, 40, "Edycja", 38);
    EXPECT_TRUE(ui::window_open(inner.handle()));
  }
  EXPECT_EQ(term::screen().save(0, 0, 24, 79).cells, with_outer.cells);
  ui::ZWIN(outer);
  // Repeated closes and handle 0 leave the screen and window count unchanged.
  ui::ZWIN(outer);  // closing twice changes nothing
  ui::ZWIN(0);
  expect_screen_restored();
  EXPECT_EQ(ui::open_windows(), 0);
}

TEST_F(WindowTest, RectangleOutsideTheScreenIsClipped) {
  // The rectangle reaches past the screen, so its bottom right corner is drawn clipped at row 24,
  // column 79.
  int h = ui::_ROZWIN(-2, -3, 70, 40, 200, "Za duzy", 38);
  EXPECT_EQ(term::screen().at(0, 70).ch, 201);
  EXPECT_EQ(term::screen().at(24, 79).ch, 188);
  ui::ZWIN(h);
  expect_screen_restored();
}

// A full-screen list writes its search line under its frame, outside its window: the window
// gives that line back when it closes, and a dialog over the list gives back the list's line.
TEST_F(WindowTest, TheSearchLineUnderAFrameGoesWithItsWindow) {
  // Two rows above the bottom, just under a frame whose bottom row is DefRows() - 3.
  const int line = term::DefRows() - 2;
  term::screen().put(line, 0, "MENU BORDER", term::make_attr(15, 1));
  before_ = term::screen().save(0, 0, term::DefRows() - 1, term::DefCols() - 1);
  {
    ui::Window frame(ui::kStyleTitled, 0, 0, term::DefRows() - 3, term::DefCols() - 1, "Lista", 32);
    ui::DAJ_WZORZEC(std::string("20"), "Wg daty");
    {
      ui::Window dialog(ui::kStyleTitled, 5, 5, 9, 40, "Szukaj", 38);
      ui::DAJ_WZORZEC(std::string("2024"), "Wg daty");
      ui::DAJ_WZORZEC(std::string("20240"), "Wg daty");
    }
    // Once the dialog closes, the list's own pattern "20" is back rather than the dialog's
    // "20240".
    EXPECT_EQ(term::screen().text(line, 0, 12), " Wg daty: 20");
    ui::DAJ_WZORZEC(std::string("2024"), "Wg daty");
  }
  expect_screen_restored();
  EXPECT_EQ(term::screen().text(line, 0, 11), "MENU BORDER");

  // With no window open nothing restores the line, so it is left blank.
  ui::DAJ_WZORZEC(std::nullopt, "");  // no window: nothing to give it back to
  EXPECT_EQ(term::screen().text(line, 0, 11), std::string(11, ' '));
}

}  // namespace

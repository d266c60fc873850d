// A resized terminal: the window stack drawn again at the new size, compared with the same
// screen opened at that size.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/arraybrowse.h"
#include "platform/ui/browse.h"
#include "platform/ui/browsesup.h"
#include "platform/ui/colours.h"
#include "platform/ui/list_frame.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace {

using namespace term;
using namespace ui;

// A screen like the register: a frame and a browse laid out from the screen's size, the
// search line under the frame, its key help; and, when asked, a question of fixed size over it.
struct ListScreen {
  int index = 1;
  std::vector<std::string> items;
  std::unique_ptr<Window> frame;
  std::unique_ptr<Browse> list;
  std::unique_ptr<Window> question;

  ListScreen() {
    for (int i = 1; i <= 60; ++i) items.push_back("Dokument " + std::to_string(i));
    STATLINE("Enter-Wybo`r,Esc-Koniec");
    frame = std::make_unique<Window>(kStyleTitled, 0, 0, DefRows() - 3, DefCols() - 1, "Rejestr",
                                     kSetFrame);
    auto place = [](int rows, int cols) { return Place{3, 2, rows - 5, cols - 3}; };
    const Place p = place(DefRows(), DefCols());
    list = std::make_unique<Browse>(p.top, p.left, p.bottom, p.right);
    list->screenPlace = place;
    bind_array(*list, index, [this] { return static_cast<int>(items.size()); });
    list->addColumn(_TBCOLUMNNEW("Dokument", [this] { return items[index - 1]; }));
    list->goTop();
    list->stabilize();
    DAJ_WZORZEC(std::string("2026"), "Data dok. (RRRRMMDD)");
  }
  void ask() {
    question = std::make_unique<Window>(kStyleTitled, 9, 20, 13, 59, "Pytanie", kSetDialog);
    put_text(11, 22, "Czy kontynuowac ?", set_attr(kSetDialog, kNormal));
    STATLINE("Enter-Tak,Esc-Nie");
  }
  void answer() {
    question.reset();
    STATLINE(-1);
  }
};

// What the terminal shows after the key that follows a resize was read.
Screen shown_after_resize(VirtualScreenScope& scope, int rows, int cols) {
  scope.vb().resize(rows, cols);
  scope.vb().push_key('x');
  EXPECT_EQ(INKEY(kWaitForever), 'x');
  return scope.vb().shown();
}

// The same screen opened at rows x cols, optionally with the question over it.
Screen opened_at(int rows, int cols, bool asked) {
  reset_statline();
  VirtualScreenScope scope(rows, cols);
  ListScreen s;
  if (asked) s.ask();
  refresh();
  return scope.vb().shown();
}

void expect_same(const Screen& got, const Screen& want) {
  ASSERT_EQ(got.rows(), want.rows());
  ASSERT_EQ(got.cols(), want.cols());
  for (int r = 0; r < want.rows(); ++r) {
    EXPECT_EQ(got.text(r), want.text(r)) << "row " << r;
    for (int c = 0; c < want.cols(); ++c)
      if (got.at(r, c).attr != want.at(r, c).attr) {
        ADD_FAILURE() << "colour differs at row " << r << ", column " << c;
        return;
      }
  }
}

class ResizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_colours();
    reset_statline();
  }
  void TearDown() override { reset_statline(); }
};

TEST_F(ResizeTest, AListLaidOutFromTheScreenTakesTheNewSizeLargerAndSmaller) {
  const Screen wide = opened_at(43, 132, false), middle = opened_at(30, 100, false),
               small = opened_at(25, 80, false);
  reset_statline();
  VirtualScreenScope scope(25, 80);
  ListScreen s;
  expect_same(shown_after_resize(scope, 43, 132), wide);
  expect_same(shown_after_resize(scope, 30, 100), middle);
  expect_same(shown_after_resize(scope, 25, 80), small);
}

TEST_F(ResizeTest, InsideADialogTheListUnderItAndTheDialogAreDrawnAgain) {
  const Screen asked = opened_at(30, 100, true), after = opened_at(30, 100, false);
  reset_statline();
  VirtualScreenScope scope(25, 80);
  ListScreen s;
  s.ask();
  expect_same(shown_after_resize(scope, 30, 100), asked);
  // The dialog gives back the screen at the new size, and its key help goes with it.
  s.answer();
  refresh();
  expect_same(scope.vb().shown(), after);
}

// A list that gave the cursor to another keeps its row marked on the resized screen.
TEST_F(ResizeTest, AListThatGaveTheCursorAwayKeepsItsRowMarked) {
  auto marked = [](int rows, int cols, bool resized) {
    reset_statline();
    VirtualScreenScope scope(resized ? 25 : rows, resized ? 80 : cols);
    ListScreen s;
    s.list->hiliteRow(3);
    if (resized) return shown_after_resize(scope, rows, cols);
    refresh();
    return scope.vb().shown();
  };
  expect_same(marked(43, 132, true), marked(43, 132, false));
}

// A screen whose frame reaches down to the search line, with a list framed in the list's own
// colour and a panel under it: after a resize the frame, the panel and the caption in the
// frame's border stand where the screen opened at that size has them.
TEST_F(ResizeTest, AListFrameInItsOwnColourAndItsPanelFollowTheScreen) {
  auto shown = [](int rows, int cols, bool resized) {
    reset_statline();
    VirtualScreenScope scope(resized ? 25 : rows, resized ? 80 : cols);
    STATLINE("Esc-Koniec");
    Window frame(kStyleTitled, 0, 0, DefRows() - 2, DefCols() - 1, "Lista", kSetFrame);
    int index = 1;
    Browse list(3, 2, DefRows() - 10, DefCols() - 3);
    list.screenPlace = [](int r, int c) { return Place{3, 2, r - 10, c - 3}; };
    bind_array(list, index, [] { return 3; });
    list.addColumn(
        _TBCOLUMNNEW("Pozycja", [&index] { return "Pozycja " + std::to_string(index); }));
    const term::Attr normal = set_attr(kSetBrowse, kNormal);
    const ListFrame list_frame(list, normal,
                               [normal] { put_text(DefRows() - 6, 2, "Panel pod lista", normal); });
    put_text(DefRows() - 6, 2, "Panel pod lista", normal);
    list.stabilize();
    DAJ_WZORZEC(std::string("2026"), "Numer");
    if (resized) return shown_after_resize(scope, rows, cols);
    refresh();
    return scope.vb().shown();
  };
  for (auto [rows, cols] : {std::pair{43, 132}, std::pair{30, 100}})
    expect_same(shown(rows, cols, true), shown(rows, cols, false));
}

// A question centred on the screen stands centred on the resized one, and its buttons are
// drawn where it stands now.
TEST_F(ResizeTest, AQuestionStaysCentredAndItsButtonsFollowIt) {
  auto shown = [](int rows, int cols, const std::vector<int>& keys, bool resized) {
    reset_statline();
    VirtualScreenScope scope(resized ? 25 : rows, resized ? 80 : cols);
    ListScreen s;
    for (int k : keys) {
      if (k == K_RESIZE)
        scope.vb().push_resize(rows, cols);
      else
        scope.vb().push_key(k);
    }
    EXPECT_THROW(DECYZJA(true, "Czy kontynuowac` ?"), ScriptUsedUp);
    return scope.vb().rows_utf8();
  };
  EXPECT_EQ(shown(30, 100, {K_RESIZE}, true), shown(30, 100, {}, false));
  EXPECT_EQ(shown(43, 132, {K_RESIZE, K_RIGHT}, true), shown(43, 132, {K_RIGHT}, false));
}

// A screen that kept its own copy of the whole screen and puts it back when it closes, as the
// register does: after a resize the copy is stale, and the program's frame drawn at the new
// size stays.
TEST_F(ResizeTest, AScreensCopyOfTheWholeScreenTakenBeforeAResizeIsNotPutBack) {
  auto program_frame = [] {
    draw_frame(0, 0, DefRows() - 2, DefCols() - 1, true, set_attr(kSetFrame, kFrame));
  };
  set_screen_painter(program_frame);
  struct Forget {
    ~Forget() { set_screen_painter(nullptr); }
  } forget;
  STATLINE("Enter-Wybo`r");
  Screen want(0, 0);
  {
    VirtualScreenScope scope(30, 100);
    program_frame();
    draw_statline();
    want = screen();
  }
  VirtualScreenScope scope(25, 80);
  program_frame();
  draw_statline();
  const Region whole = screen().save(0, 0, DefRows() - 1, DefCols() - 1);
  {
    ListScreen s;
    shown_after_resize(scope, 30, 100);
    s.answer();  // the list's key help goes
  }
  screen().restore(whole);
  expect_same(screen(), want);
}

// A screen's frame with nothing laid out to draw in it again keeps what was written inside,
// on a smaller screen too.
TEST_F(ResizeTest, AFrameWithoutBrowsesKeepsItsTextWhenTheScreenShrinks) {
  VirtualScreenScope scope(30, 100);
  Window frame(kStyleTitled, 0, 0, DefRows() - 3, DefCols() - 1, "Dane", kSetFrame);
  put_text(2, 3, "Przedsiebiorstwo: 01", set_attr(kSetFrame, kNormal));
  shown_after_resize(scope, 25, 80);
  EXPECT_EQ(screen().text(2, 3, 20), "Przedsiebiorstwo: 01");
  EXPECT_EQ(static_cast<unsigned char>(screen().at(22, 79).ch), frame_chars(true).br);
}

TEST_F(ResizeTest, ADialogOpenedOnALargeScreenMovesInWhenItShrinks) {
  reset_statline();
  VirtualScreenScope scope(43, 132);
  Window w(kStyleTitled, 30, 100, 36, 125, "Pytanie", kSetDialog);
  put_text(33, 102, "Tak", set_attr(kSetDialog, kNormal));
  shown_after_resize(scope, 25, 80);
  EXPECT_EQ(screen().text(18, 54, 26).find("Pytanie"), 9u) << screen().text(18);
  EXPECT_EQ(screen().text(21, 56, 3), "Tak");
}

}  // namespace

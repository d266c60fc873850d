// platform/ui/window.h: framed windows that save the screen under them (_ROZWIN/ZWIN), an
// RAII Window, and the frame drawing that browses reuse.
// Not here: colour sets (colours.h), the status line (statline.h), the cell buffer itself
// (platform/term/screen.h).
//
// A window saves the rectangle it covers when it opens and puts it back when it closes.
// Overlapping windows give the screen back exactly when they are closed in the reverse
// order of opening, which the RAII Window does by itself.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/term/screen.h"

namespace ui {

// Window styles the program uses.
enum WindowStyle : int {
  kStyleTitled = -2,        // dialog: double frame, title centred in the top line, interior cleared
  kStyleTitledSingle = -1,  // the same with a single frame
  kStyleNone = 0,           // no frame, interior cleared
  kStyleFrame = 1,          // single frame around a browse, interior cleared
  kStyleDouble = 2,         // double frame, interior cleared
};

// Opens a window in colour set `set` (0: the current set) and answers its handle (> 0).
// The title is a stored text (converted with rt::_P); empty or absent for none. The
// rectangle is clipped to the screen. The current colour set is not changed.
int _ROZWIN(int style, int top, int left, int bottom, int right, std::string_view title = {},
            int set = 0);
// Closes the window: the screen under it is restored. An unknown or closed handle (0
// included) does nothing, so closing twice is harmless.
void ZWIN(int handle);
// Before drawing outside the window opened last (the search line under a full-screen frame):
// what the rectangle holds now is saved with that window and put back when it closes, so the
// screen leaves nothing behind it. A rectangle within the window, within the screen's frame
// it stands in, or one it already keeps, is not saved again; with no window open nothing is
// kept.
void keep_under_last_window(int top, int left, int bottom, int right);
// True when the screen's frame opened last (the last window from the left edge; a list's
// frame inside it does not count) has its bottom line on `row`.
bool screen_frame_ends_on(int row);
// Draws the top line of an open window again (its frame and its title) between the columns
// `from` and `to`: what a label written over it leaves when the label goes. Nothing for a
// window without a frame or an unknown handle.
void draw_top_line(int handle, int from, int to);
bool window_open(int handle);
// Number of windows open (tests).
int open_windows();

// A rectangle of the screen.
struct Place {
  int top, left, bottom, right;
};

// A resized screen drawn again (the terminal's resize handler, set when a window opens):
// what lies under every window first (the screen painter's, else what was there), then each
// window from the bottom one up. A screen's frame (a window across the whole width that
// reaches down to the last three rows) takes the new size and its painters draw its content
// again; a window given a place (place_window) stands where it says for the new size with
// its picture; any other keeps its place and its picture, moved in only where a smaller
// screen would cut it. Then the key help on the new last row.
void redraw_after_resize(const term::Screen& before);
// For a window laid out from the screen's size (a centred dialog): where it stands on a
// screen of rows x cols.
void place_window(int handle, std::function<Place(int rows, int cols)> place);
// Where an open window stands now (a resize may have moved it); nullopt for a closed one.
std::optional<Place> window_place(int handle);
// What the screen shows under every window (the program's frame), drawn again on a resize.
void set_screen_painter(std::function<void()> paint);
// Content laid out from the screen's size that a resize draws again in the window opened
// last (a browse). `token` names the painter: while it is still held by an open window the
// call does nothing, so it can be made on every drawing.
void keep_window_painter(int& token, std::function<void()> paint);
void forget_window_painter(int token);

// The frame characters, code page 852: single ─│┌┐└┘ and double ═║╔╗╚╝.
struct FrameChars {
  unsigned char h, v, tl, tr, bl, br;
};
FrameChars frame_chars(bool double_line);
// Draws a frame on the global screen without saving anything (browses mark their frame
// active or inactive by redrawing it).
void draw_frame(int top, int left, int bottom, int right, bool double_line, term::Attr attr);
// Writes a title centred in the row `row` between columns left and right (" title ").
void draw_title(int row, int left, int right, std::string_view display_title, term::Attr attr);

// Writes display text (code page 852) at a position of the global screen in `attr`.
void put_text(int row, int col, std::string_view cp852, term::Attr attr);
// Converts a stored text with rt::_P and writes it in the current drawing colour.
void say(int row, int col, std::string_view stored);

// Hides the cursor for a dialog that draws its own bar, and puts position and visibility
// back when it ends.
class CursorGuard {
 public:
  explicit CursorGuard(bool visible = false);
  ~CursorGuard();
  CursorGuard(const CursorGuard&) = delete;
  CursorGuard& operator=(const CursorGuard&) = delete;

 private:
  int row_, col_;
  bool visible_;
};

// A window closed by its destructor.
class Window {
 public:
  Window(int style, int top, int left, int bottom, int right, std::string_view title = {},
         int set = 0);
  ~Window() { close(); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  Window(Window&& o) noexcept
      : handle_(o.handle_), top_(o.top_), left_(o.left_), bottom_(o.bottom_), right_(o.right_) {
    o.handle_ = 0;
  }

  int handle() const { return handle_; }
  // Where the window stands now: a resized screen may have moved it.
  int top() const { return now().top; }
  int left() const { return now().left; }
  int bottom() const { return now().bottom; }
  int right() const { return now().right; }
  void close();
  // Gives up ownership (the caller will ZWIN the handle).
  int release();

 private:
  Place now() const;

  int handle_ = 0;
  int top_, left_, bottom_, right_;
};

}  // namespace ui

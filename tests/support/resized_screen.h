// tests/support/resized_screen.h: a screen resized while it runs, compared with the same screen
// opened at the new size: the text of every row and the colour of every cell.
// Not here: the screen's rows and settings (each test's fixture), the window layer's own
// resize tests (tests/platform/ui/forms/resize_test.cpp).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/term/terminal.h"
#include "platform/ui/statline.h"

namespace testing_support {

// A key script in which term::K_RESIZE stands for the resize to the size under test.
using ResizeScript = std::vector<int>;

// What the terminal shows where the script ends. `open` runs the screen, which must still be
// waiting for a key then (it ends by term::ScriptUsedUp). Resized: opened at 25x80 and resized
// to rows x cols where the script says; otherwise opened at rows x cols with the other keys.
inline term::Screen shown_where_script_ends(int rows, int cols, const ResizeScript& keys,
                                            bool resized, const std::function<void()>& open) {
  ui::reset_statline();
  term::VirtualScreenScope scope(resized ? 25 : rows, resized ? 80 : cols);
  for (int k : keys) {
    if (k != term::K_RESIZE)
      scope.vb().push_key(k);
    else if (resized)
      scope.vb().push_resize(rows, cols);
  }
  EXPECT_THROW(open(), term::ScriptUsedUp);
  return scope.vb().shown();
}

// For each size, the screen resized at the script's term::K_RESIZE shows what it shows opened
// at that size, row by row and colour by colour.
inline void expect_resized_as_opened(const std::function<void()>& open, const ResizeScript& keys,
                                     const std::vector<std::pair<int, int>>& sizes = {{43, 132},
                                                                                      {30, 100}}) {
  for (auto [rows, cols] : sizes) {
    SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(cols));
    const term::Screen got = shown_where_script_ends(rows, cols, keys, true, open);
    const term::Screen want = shown_where_script_ends(rows, cols, keys, false, open);
    ASSERT_EQ(got.rows(), want.rows());
    ASSERT_EQ(got.cols(), want.cols());
    EXPECT_EQ(got.dump_utf8(), want.dump_utf8());
    for (int r = 0; r < want.rows(); ++r)
      for (int c = 0; c < want.cols(); ++c)
        if (got.at(r, c).attr != want.at(r, c).attr) {
          ADD_FAILURE() << "colour differs at row " << r << ", column " << c;
          return;
        }
  }
}

}  // namespace testing_support

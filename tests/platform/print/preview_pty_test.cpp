// The preview once on a real terminal: a program in a pseudo-terminal, read back through
// a terminal emulator.
#include <gtest/gtest.h>

#include "platform/term/keys.h"
#include "platform/term/pty_harness.h"

namespace {

TEST(PreviewPtyTest, PagesRuledControlTextsHiddenAndSidewaysScroll) {
  term::PtyProcess app(PRINT_PREVIEW_APP, {});
  ASSERT_TRUE(app.wait_for_text("Podgląd wydruku"));
  // The title comes first; the page is whole once the preview waits for a key.
  ASSERT_TRUE(app.wait_idle());
  EXPECT_TRUE(app.contains("Pogrubiony"));
  EXPECT_FALSE(app.contains("EPogrubiony"));
  EXPECT_TRUE(app.contains(" Strona 2 "));
  EXPECT_TRUE(app.contains("Druga strona"));
  EXPECT_FALSE(app.contains("KONIEC"));
  app.send_keys({term::K_DOWN, term::K_DOWN, term::K_END});
  EXPECT_TRUE(app.wait_for_text("KONIEC"));
  app.send_key(term::K_ESC);
  ASSERT_TRUE(app.wait_exit());
  EXPECT_EQ(app.exit_code(), 0);
}

}  // namespace

// End to end: a small program on the terminal back end, run in a pseudo-terminal.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "platform/term/keys.h"
#include "platform/term/pty_harness.h"

namespace term {
namespace {

class EchoApp : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<PtyProcess>(TERM_ECHO_APP, std::vector<std::string>{});
    ASSERT_TRUE(app_->wait_for_text("Gotowe")) << dump();
  }
  std::string dump() const {
    std::string s;
    for (const auto& r : app_->rows_utf8()) s += r + "\n";
    return s;
  }
  void expect_restored() {
    EXPECT_FALSE(app_->alt_screen());
    EXPECT_TRUE(app_->cursor_visible());
    // The terminal's modes are back too: an emulator left in the alternate screen or with
    // the cursor hidden would show it here.
    EXPECT_NE(app_->output().find("\x1b[?1049l"), std::string::npos);
    // The user's window title comes back from the terminal's title stack.
    EXPECT_NE(app_->output().find("\x1b[23;0t"), std::string::npos);
  }
  std::unique_ptr<PtyProcess> app_;
};

TEST_F(EchoApp, DrawsPolishLettersBoxesAndColours) {
  EXPECT_TRUE(app_->alt_screen());
  EXPECT_TRUE(app_->contains("Zażółć gęślą jaźń")) << dump();
  EXPECT_EQ(app_->row_utf8(0).substr(0, 9), "┌──");
  int r, c;
  ASSERT_TRUE(app_->find("gęślą", &r, &c));
  VtCell cell = app_->cell(r, c);
  EXPECT_EQ(cell.utf8, "g");
  EXPECT_EQ(cell.fg, 14);  // yellow
  EXPECT_EQ(cell.bg, 4);   // red
  EXPECT_EQ(app_->cell(0, 0).fg, 15);
  EXPECT_EQ(app_->cell(0, 0).bg, 1);
  EXPECT_EQ(app_->cell(24, 0).fg, 0);
  EXPECT_EQ(app_->cell(24, 0).bg, 7);
  EXPECT_EQ(app_->title(), "Próba");
  EXPECT_NE(app_->row_utf8(5).find("  ←]0;zly•←[2J  "), std::string::npos) << dump();
  EXPECT_EQ(app_->cursor_row(), 3);
  EXPECT_EQ(app_->cursor_col(), 2);
}

TEST_F(EchoApp, DecodesWhatTheTerminalSends) {
  struct Typed {
    std::string bytes;
    std::string shown;
  };
  const Typed typed[] = {
      {"\x1bOQ", "-1 F2"},
      {"\x1b[17;2~", "-15 Shift+F6"},
      {"\x1b[5;5~", "31 Ctrl+PgUp"},
      {"\x1b[2;5~", "402 Ctrl+Ins"},
      {"\n", "10 Ctrl+Enter"},
      {"\r", "13 Enter"},
      {"\x7f", "8 Backspace"},
      {"ż", "190 "},
      {"\x1b=", "400 Ctrl+Plus"},
      {"\x1b"
       "c5",
       "-24 Ctrl+F5"},
  };
  for (const Typed& t : typed) {
    app_->send(t.bytes);
    EXPECT_TRUE(app_->wait_for_text("Klawisz: " + t.shown, 3000)) << t.shown << "\n" << dump();
  }
  // Esc alone ends the program at once, with the terminal given back.
  app_->send_key(K_ESC);
  ASSERT_TRUE(app_->wait_exit());
  EXPECT_EQ(app_->exit_code(), 0);
  expect_restored();
}

TEST_F(EchoApp, RestoresTheTerminalWhenKilled) {
  app_->kill(SIGTERM);
  ASSERT_TRUE(app_->wait_exit());
  EXPECT_EQ(app_->term_signal(), SIGTERM);
  expect_restored();
}

TEST_F(EchoApp, LongWorkSeesEscTypedMeanwhile) {
  app_->set_type_when_idle(false);
  app_->send("W");
  ASSERT_TRUE(app_->wait_for_text("Praca..."));
  app_->send_key(K_ESC);
  EXPECT_TRUE(app_->wait_for_text("Klawisz: Przerwano 27")) << dump();
}

// Work that only looks at the keyboard (no key_waiting first) sees what the terminal holds:
// Esc stops it; of two keys typed at once the look takes the first and the second waits for
// the screen after the work.
TEST_F(EchoApp, ALookWithoutWaitingReadsTheTerminal) {
  app_->set_type_when_idle(false);
  app_->send("N");
  ASSERT_TRUE(app_->wait_for_text("Praca..."));
  app_->send_key(K_ESC);
  EXPECT_TRUE(app_->wait_for_text("Klawisz: Przerwano 27", 10000)) << dump();
  ASSERT_TRUE(app_->wait_idle());
  app_->send("N");
  ASSERT_TRUE(app_->wait_for_text("Praca..."));
  app_->send("xy");
  EXPECT_TRUE(app_->wait_for_text("Kody: N N 121", 10000)) << dump();
  EXPECT_TRUE(app_->contains("Klawisz: 121")) << dump();
}

// Waiting for the program to wait for a key: not while it works (sleeping between looks at
// the keyboard), and once it does, its answer to the key is on the screen without a further
// wait.
TEST_F(EchoApp, WaitIdleAnswersWhenTheProgramWaitsForAKey) {
  app_->set_type_when_idle(false);
  app_->send("W");
  EXPECT_FALSE(app_->wait_idle(1000)) << dump();
  EXPECT_TRUE(app_->contains("Praca...")) << dump();
  app_->send("x");
  ASSERT_TRUE(app_->wait_idle());
  EXPECT_TRUE(app_->contains("Klawisz: Przerwano 120")) << dump();
  for (int k : {K_F2, K_ENTER, K_DOWN}) {
    app_->send_key(k);
    ASSERT_TRUE(app_->wait_idle());
  }
  EXPECT_TRUE(app_->contains("Klawisz: 24 Down")) << dump();
}

// A file grown past the size limit is a write error the program can report (the typed work
// is still there), not a signal that ends it.
TEST_F(EchoApp, WritePastTheFileSizeLimitFailsWithoutKillingTheProgram) {
  app_->send("L");
  ASSERT_TRUE(app_->wait_for_text("Klawisz: zapis 1024 -1 EFBIG")) << dump();
  app_->send_key(K_ESC);
  ASSERT_TRUE(app_->wait_exit());
  EXPECT_EQ(app_->exit_code(), 0);
}

TEST_F(EchoApp, RestoresTheTerminalOnExit) {
  app_->send("Q");
  ASSERT_TRUE(app_->wait_exit());
  EXPECT_EQ(app_->exit_code(), 3);
  expect_restored();
}

TEST_F(EchoApp, TooSmallTerminalWaitsUntilItGrows) {
  app_->resize(20, 60);
  EXPECT_TRUE(app_->wait_for_text("za małe")) << dump();
  app_->send("x");  // typed at the message: dropped
  ASSERT_TRUE(app_->wait_idle()) << dump();
  app_->resize(30, 100);
  EXPECT_TRUE(app_->wait_for_text("Kody:"));
  EXPECT_FALSE(app_->contains("Kody: 120")) << "a key typed at the message was kept";
  EXPECT_TRUE(app_->wait_for_text("Rozmiar 30x100")) << dump();
  EXPECT_TRUE(app_->contains("Klawisz: resize"));
  EXPECT_FALSE(app_->contains("za małe"));
  EXPECT_TRUE(app_->wait_for_text("Gotowe"));
  int r, c;
  ASSERT_TRUE(app_->find("Gotowe", &r, &c));
  EXPECT_EQ(r, 29);
}

// Terminals with 8 colours show bright colours bold; monochrome ones show highlighted text
// reversed.
TEST(EchoAppFewerColours, DegradesGracefully) {
  {
    PtyProcess::Options o;
    o.env = {"TERM=xterm"};
    PtyProcess app(TERM_ECHO_APP, {}, o);
    ASSERT_TRUE(app.wait_for_text("Gotowe"));
    VtCell frame = app.cell(0, 0);
    EXPECT_EQ(frame.fg, 7);
    EXPECT_TRUE(frame.bold);
    EXPECT_EQ(frame.bg, 1);
    EXPECT_TRUE(app.contains("Zażółć"));
  }
  {
    PtyProcess::Options o;
    o.env = {"TERM=vt100"};
    PtyProcess app(TERM_ECHO_APP, {}, o);
    ASSERT_TRUE(app.wait_for_text("Gotowe"));
    EXPECT_TRUE(app.cell(24, 0).reverse);
    EXPECT_FALSE(app.cell(1, 0).reverse);
    EXPECT_TRUE(app.cell(0, 0).bold);
    app.send_key(K_ESC);
    ASSERT_TRUE(app.wait_exit());
    EXPECT_EQ(app.exit_code(), 0);
  }
}

}  // namespace
}  // namespace term

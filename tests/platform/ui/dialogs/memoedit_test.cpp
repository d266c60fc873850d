// The text editor window, its read-only form, the field form and the file viewer.
#include "platform/ui/memoedit.h"

#include <filesystem>
#include <fstream>

#include "dialog_fixture.h"
#include "platform/rt/files.h"
#include "platform/term/keys.h"
#include "platform/ui/keyhelp.h"
#include "platform/ui/viewer.h"
#include "platform/ui/window.h"

namespace {

using namespace term;

using MemoTest = DialogTest;

TEST_F(MemoTest, TypingAndEnterSaveWithCrLf) {
  std::string text = "pierwsza\r\ndruga";
  keys({K_END});
  type(" linia");
  keys({K_ENTER});
  type("nowa");
  keys({K_CTRL_PGDN, K_BS, K_BS, K_CTRL_W});
  ASSERT_TRUE(ui::EDYT_OPIS(text, "Kontrahent: ABC"));
  EXPECT_EQ(text, "pierwsza linia\r\nnowa\r\ndru");
  EXPECT_TRUE(shown_contains("Kontrahent: ABC"));
  EXPECT_TRUE(shown_contains("pierwsza linia"));
  expect_screen_restored();
  EXPECT_EQ(ui::statline_depth(), 0);
}

TEST_F(MemoTest, JoiningAndSplittingLinesAndOverwrite) {
  std::string text = "ab\ncd";  // LF alone stays LF
  keys({K_END, K_DEL});         // joins the next line: "abcd"
  keys({K_HOME, K_INS});
  type("X");  // overwrite: "Xbcd"
  keys({K_RIGHT, K_ENTER, K_CTRL_W});
  ASSERT_TRUE(ui::EDYT_OPIS(text, "t"));
  EXPECT_EQ(text, "Xb\ncd");
  std::string empty;
  keys({K_BS, K_DEL, K_ENTER, K_CTRL_W});  // edits at the edges never underflow
  ASSERT_TRUE(ui::EDYT_OPIS(empty, "t"));
  EXPECT_EQ(empty, "\r\n");
}

TEST_F(MemoTest, EscAsksBeforeDroppingChanges) {
  std::string text = "opis";
  type("zz");
  keys({K_ESC, K_ENTER});  // question, default No: back to the editor
  keys({K_ESC, 't'});      // Yes: leave without saving
  EXPECT_FALSE(ui::EDYT_OPIS(text, "t"));
  EXPECT_EQ(text, "opis");
  keys({K_ESC});  // nothing changed: leaves at once
  EXPECT_FALSE(ui::EDYT_OPIS(text, "t"));
  EXPECT_EQ(scope_.vb().keys_left(), 0u);
  expect_screen_restored();
}

// The window sits inside the frame of a full-screen screen under it (the print preview over
// a list), so that frame's bottom line stays whole.
TEST_F(MemoTest, WindowStaysInsideTheFrameOfTheScreenUnderIt) {
  const int under = term::DefRows() - 3;
  ui::draw_frame(0, 0, under, term::DefCols() - 1, true, term::make_attr(15, 1));
  std::string text = "wydruk";
  keys({K_ESC});
  ui::MemoEditArgs args;
  args.editable = false;
  EXPECT_FALSE(ui::EDYT_OPIS(text, "Podgla`d wydruku", args));
  EXPECT_EQ(shown_row(under).substr(0, 3), "\xC8\xCD\xCD");
  EXPECT_EQ(shown_row(under - 1).substr(0, 3), "\xBA\xC8\xCD");
}

TEST_F(MemoTest, ReadOnlyFormIgnoresTypingAndLineLimitHolds) {
  std::string text = "tylko do odczytu";
  ui::MemoEditArgs ro;
  ro.editable = false;
  type("xyz");
  keys({K_ENTER, K_CTRL_W});
  EXPECT_FALSE(ui::EDYT_OPIS(text, "t", ro));
  EXPECT_EQ(text, "tylko do odczytu");
  EXPECT_FALSE(scope_.vb().shown().cursor_visible());

  ui::MemoEditArgs narrow;
  narrow.max_line = 5;
  std::string t2;
  type("1234567");
  keys({K_CTRL_W});
  ASSERT_TRUE(ui::EDYT_OPIS(t2, "t", narrow));
  EXPECT_EQ(t2, "12345");
}

// The read-only form has no cursor to move: its keys move the view, sideways from any line
// and a page at a time from the first PgDn.
TEST_F(MemoTest, ReadOnlyFormMovesTheViewFromTheFirstKey) {
  std::string text;
  for (int i = 1; i <= 60; ++i)
    text += "wiersz " + std::to_string(i) +
            (i == 30 ? " " + std::string(100, 'x') + "KONIEC" : "") + (i < 60 ? "\r\n" : "");
  ui::MemoEditArgs ro;
  ro.editable = false;
  // The window's text starts on row 3, column 3, and shows 18 lines of 74 characters.
  struct Case {
    std::vector<int> keys;
    const char* first_row;  // what the first line of the window begins with
    const char* anywhere;   // and a text seen in the window
  };
  const Case cases[] = {
      {{K_PGDN}, "wiersz 19", "wiersz 36"},
      {{K_PGDN, K_PGUP}, "wiersz 1", "wiersz 18"},
      {{K_DOWN}, "wiersz 2", "wiersz 19"},
      {{K_PGDN, K_END}, "", "xxKONIEC"},
      {{K_PGDN, K_END, K_PGUP}, "wiersz 1", "wiersz 18"},  // short lines: back at the left
      {{K_PGDN, K_END, K_HOME}, "wiersz 19", "wiersz 30 xxx"},
      {{K_PGDN, K_RIGHT, K_RIGHT}, "ersz 19", "ersz 36"},
      {{K_PGDN, K_RIGHT, K_LEFT}, "wiersz 19", "wiersz 36"},
      {{K_RIGHT}, "wiersz 1", "wiersz 18"},  // every line in view shown whole: no farther
      {{K_CTRL_PGDN}, "wiersz 43", "wiersz 60"},
      {{K_UP, K_LEFT}, "wiersz 1", "wiersz 18"},  // nothing beyond the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anywhere);
    for (int k : c.keys) keys({k});
    keys({K_ESC});
    EXPECT_FALSE(ui::EDYT_OPIS(text, "t", ro));
    EXPECT_EQ(shown_row(3).substr(3, std::string(c.first_row).size()), c.first_row) << shown_row(3);
    EXPECT_TRUE(shown_contains(c.anywhere));
  }
  // End shows the end of the longest line in view at the window's right, from any line.
  keys({K_PGDN, K_END, K_ESC});
  ui::EDYT_OPIS(text, "t", ro);
  const auto [row, col] = shown_find("KONIEC");
  EXPECT_EQ(col + 6, 3 + 74);
  EXPECT_EQ(row, 3 + 30 - 19);
}

TEST_F(MemoTest, ControlBytesInStoredTextShowAsBlanks) {
  std::string text = std::string("a\tb\x1b") + "c";
  keys({K_ESC});
  ui::EDYT_OPIS(text, "t");
  EXPECT_TRUE(shown_contains("a b c"));
  EXPECT_EQ(text, std::string("a\tb\x1b") + "c");
}

TEST_F(MemoTest, FieldFormWritesBackAndReopensAfterAFailedWrite) {
  std::string stored = "stary opis";
  int writes = 0;
  std::string seen_alias, seen_field;
  ui::set_memo_field_access({[&](std::string_view alias, std::string_view field, std::string& t) {
                               seen_alias = alias;
                               seen_field = field;
                               t = stored;
                               return true;
                             },
                             [&](std::string_view, std::string_view, const std::string& t) {
                               if (++writes == 1)
                                 return false;  // the record is locked the first time
                               stored = t;
                               return true;
                             }});
  keys({K_END});
  type("!");
  keys({K_CTRL_W, K_ENTER, K_CTRL_W});  // failed write, message, editor again, save
  EXPECT_TRUE(ui::EDYT_OPIS_FIELD("kontrahe->opis", "Skro`t kontrahenta: ABC"));
  EXPECT_EQ(seen_alias, "kontrahe");
  EXPECT_EQ(seen_field, "opis");
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(stored, "stary opis!");

  type("zmiana");
  keys({K_CTRL_W});
  EXPECT_FALSE(ui::EDYT_OPIS_FIELD("kontrahe->opis", "t", true));  // read-only: no write
  EXPECT_EQ(writes, 2);

  ui::set_memo_field_access({});
  keys({K_ENTER});
  EXPECT_FALSE(ui::EDYT_OPIS_FIELD("delmota->opis", "t"));
  expect_screen_restored();
}

TEST_F(MemoTest, ViewerShowsAFileAndReportsAMissingOne) {
  // Unique to this process: another checkout may run the same test at the same time.
  auto path =
      std::filesystem::temp_directory_path() / (rt::process_unique_name("uid_viewer_") + ".txt");
  {
    std::ofstream f(path, std::ios::binary);
    for (int i = 1; i <= 100; ++i) f << "wiersz " << i << "\r\n";
  }
  keys({K_PGDN, K_PGDN, K_CTRL_PGDN, K_ESC});
  EXPECT_TRUE(ui::MK_VIEWER(path.string()));
  EXPECT_TRUE(shown_contains("wiersz 100"));
  EXPECT_FALSE(shown_contains("wiersz 1 "));
  std::filesystem::remove(path);
  keys({K_ENTER});
  EXPECT_FALSE(ui::MK_VIEWER(path.string()));
  EXPECT_TRUE(shown_contains(rt::_P("Nie mox`na odczytac` pliku:")));
  expect_screen_restored();
}

TEST_F(MemoTest, KeyHelpListsTheAlternatives) {
  std::string t = ui::key_help_text();
  EXPECT_NE(t.find("Ctrl+Plus"), std::string::npos);
  // The help is read by Polish users: no English joining words between the keys.
  for (const char* english : {" or ", " then "})
    EXPECT_EQ(t.find(english), std::string::npos) << english;
  EXPECT_NE(t.find("Alt+C, potem F1..F10 lub 1..9, 0"), std::string::npos);
  keys({K_ESC});
  ui::KEY_HELP();
  EXPECT_TRUE(shown_contains(rt::_P("Klawisze zaste`pcze")));
  expect_screen_restored();
}

}  // namespace

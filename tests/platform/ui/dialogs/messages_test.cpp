// Message boxes, questions, the legend and the status line.
#include "platform/ui/messages.h"

#include <cerrno>
#include <functional>
#include <system_error>

#include "dialog_fixture.h"
#include "platform/db/dbf.h"
#include "platform/db/dblib.h"
#include "platform/term/keys.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"

namespace {

using term::K_DOWN;
using term::K_ENTER;
using term::K_ESC;
using term::K_LEFT;
using term::K_RIGHT;
using term::K_TAB;

using MessageTest = DialogTest;

TEST_F(MessageTest, Kom3ShowsConvertedLinesWaitsForAKeyAndRestores) {
  ui::K_SET_ZESTAW(35);
  ui::STATLINE("Esc-Wyjs`cie");
  keys({'x'});
  int k = ui::KOM3({"Dokument jest w cal`os`ci zapl`acony !", "druga linia"}, 0, 0, 3);
  EXPECT_EQ(k, 'x');
  auto first = shown_find(rt::_P("Dokument jest w cal`os`ci zapl`acony !"));
  auto second = shown_find("druga linia");
  ASSERT_GE(first.first, 0);
  EXPECT_EQ(second.first, first.first + 1);
  // Both lines are centred on one axis.
  int w1 = rt::display_len("Dokument jest w cal`os`ci zapl`acony !");
  EXPECT_LE(std::abs((first.second + w1 / 2) - (second.second + 11 / 2)), 1);
  EXPECT_EQ(scope_.vb().shown().at(first.first, first.second).attr, ui::set_attr(38, ui::kMessage));
  expect_screen_restored();
  EXPECT_EQ(ui::current_set(), 35);
  EXPECT_EQ(ui::statline_text(), rt::_P("Esc-Wyjs`cie"));
}

// A line wider than the box goes on under itself, broken between words: on 80 columns no part
// of a message or a question stands beyond the screen's edge.
TEST_F(MessageTest, LinesWiderThanTheBoxWrapBetweenWords) {
  const std::string longer = "Dokument FV " + std::string(40, ' ') +
                             "2026/000123 z dnia 05.03.2026 nie zostal` " +
                             "zapisany, poniewax` inny ux`ytkownik zmienil` go w tym czasie.";
  struct Case {
    std::function<void()> open;
    bool second_line;  // a further line of the message follows the wrapped one
  };
  const Case cases[] = {
      {[&] {
         ui::KOM3({longer, "Druga linia"});
       },
       true},
      {[&] { ui::DECYZJA(false, longer); }, false},
  };
  for (const Case& c : cases) {
    keys({K_ENTER});
    c.open();
    const auto first = shown_find("Dokument FV 2026/000123");
    ASSERT_GE(first.first, 0) << shown_row(10);
    const auto end = shown_find(rt::_P("w tym czasie."));
    EXPECT_GT(end.first, first.first);
    if (c.second_line) {
      EXPECT_EQ(shown_find("Druga linia").first, end.first + 1);
    }
    expect_screen_restored();
  }
}

TEST_F(MessageTest, TimedKom3ClosesByItself) {
  EXPECT_EQ(ui::KOM3("Brak danych", 0, 0, 3), term::K_NONE);  // no key came within the time
  EXPECT_EQ(scope_.vb().exhausted(), 0);
  expect_screen_restored();
}

TEST_F(MessageTest, Kom4StaysUntilClosedByHandle) {
  int h = ui::KOM4("przygotowanie danych ...");
  EXPECT_TRUE(ui::window_open(h));
  EXPECT_TRUE(shown_contains("przygotowanie danych ..."));  // shown without waiting
  EXPECT_EQ(scope_.vb().keys_left(), 0u);
  ui::ZWIN(h);
  expect_screen_restored();
}

TEST_F(MessageTest, DecyzjaAnswersFromDefaultAndKeys) {
  struct Case {
    bool def;
    std::initializer_list<int> k;
    bool yes;
  } cases[] = {
      {true, {K_ENTER}, true},
      {false, {K_ENTER}, false},
      {false, {K_LEFT, K_ENTER}, true},
      {true, {K_RIGHT, K_ENTER}, false},
      {true, {K_TAB, K_TAB, K_ENTER}, true},
      {false, {'t'}, true},
      {true, {'N'}, false},
      {true, {K_ESC}, false},
      {true, {K_DOWN, term::K_CTRL_W}, false},
      {true, {K_LEFT, K_ENTER}, true},  // the arrows stop at the ends
      {false, {K_RIGHT, K_RIGHT, K_ENTER}, false},
      {false, {K_LEFT, K_LEFT, K_LEFT, K_ENTER}, true},
  };
  for (const auto& c : cases) {
    scope_.vb().push_keys(c.k);
    EXPECT_EQ(ui::DECYZJA(c.def, "Czy kontynuowac` ?"), c.yes) << "default " << c.def;
    expect_screen_restored();
  }
}

TEST_F(MessageTest, DecyzjaShowsQuestionDetailsAndDefaultButtonHighlighted) {
  keys({K_ESC});
  ui::DECYZJA(false, "Czy wys`wietlic` przedpl`aty ?", 0, 0,
              {"Nie dokonano zapl`aty dla wybranego dokumentu."});
  auto q = shown_find(rt::_P("Czy wys`wietlic` przedpl`aty ?"));
  auto d = shown_find(rt::_P("Nie dokonano zapl`aty dla wybranego dokumentu."));
  ASSERT_GE(q.first, 0);
  EXPECT_EQ(d.first, q.first + 1);
  auto tak = shown_find(" Tak ");
  ASSERT_GT(tak.first, d.first);
  std::pair<int, int> nie{tak.first, static_cast<int>(shown_row(tak.first).find(" Nie "))};
  EXPECT_GT(nie.second, tak.second);
  const auto& s = scope_.vb().shown();
  EXPECT_EQ(s.at(nie.first, nie.second + 1).attr, ui::set_attr(38, ui::kBar));
  EXPECT_NE(s.at(tak.first, tak.second + 1).attr, ui::set_attr(38, ui::kBar));
}

TEST_F(MessageTest, AlertAnswersButtonNumberOrZeroOnEsc) {
  std::vector<std::string> buttons{"Tak", "Nie", "Powro`t do edycji"};
  struct Case {
    int def;
    std::initializer_list<int> k;
    int answer;
  } cases[] = {
      {1, {K_ENTER}, 1},
      {1, {K_RIGHT, K_RIGHT, K_ENTER}, 3},
      {3, {K_RIGHT, K_ENTER}, 3},
      {3, {K_TAB, K_ENTER}, 1},
      {1, {K_LEFT, K_ENTER}, 1},
      {2, {K_ESC}, 0},
      {1, {'p'}, 3},
      {1, {'x', 'n'}, 2},
  };
  for (const auto& c : cases) {
    scope_.vb().push_keys(c.k);
    EXPECT_EQ(ui::_ALERT("Czy usuna`c` stary zapis ?", buttons, c.def), c.answer);
    expect_screen_restored();
  }
}

TEST_F(MessageTest, AlertSplitsPromptAtSemicolonAndShowsDetails) {
  keys({K_ESC});
  ui::_ALERT("Pierwsza;Druga", {"Kasy", "Banku"}, 1, {"szczegol"});
  auto a = shown_find("Pierwsza");
  auto b = shown_find("Druga");
  auto c = shown_find("szczegol");
  ASSERT_GE(a.first, 0);
  EXPECT_EQ(b.first, a.first + 1);
  EXPECT_EQ(c.first, a.first + 2);
  EXPECT_TRUE(shown_contains(" Kasy "));
  EXPECT_FALSE(shown_contains("Pierwsza;Druga"));
}

TEST_F(MessageTest, LegendaDrawsEachTextInItsColourOfSet35) {
  keys({K_ESC});
  ui::LEGENDA({{13, "Dokumenty przeterminowane"}, {19, "Nadpl`aty"}});
  auto a = shown_find("Dokumenty przeterminowane");
  auto b = shown_find(rt::_P("Nadpl`aty"));
  ASSERT_GE(a.first, 0);
  ASSERT_GE(b.first, 0);
  const auto& s = scope_.vb().shown();
  EXPECT_EQ(s.at(a.first, a.second).attr, ui::set_attr(35, 13));
  EXPECT_EQ(s.at(b.first, b.second).attr, ui::set_attr(35, 19));
  expect_screen_restored();
}

// A message, a question, the legend and a list lie over a screen whose keys do not work under
// them: while each waits for a key the last row names its own keys and none of the screen's,
// and the screen's line comes back (its stack as deep as before) however it closes.
TEST_F(MessageTest, EachDialogShowsItsOwnKeysAndGivesTheScreensBack) {
  const char* const screen = "F2-Lista,Ins-Dodanie,Esc-Wyjs`cie";
  ui::MenuArgs with_help;
  with_help.items = {"Kasy", "Banki"};
  with_help.help = "\x18\x19-Urza`dzenie,Enter-Wybo`r,Esc-Rezygnacja";
  struct Case {
    const char* name;
    std::function<void()> open;
    std::initializer_list<int> keys;
    const char* help;
  };
  const Case cases[] = {
      {"message",
       [] { ui::KOM3("Niezgodnos`c` walut. Wybierz inny dokument !"); },
       {'x'},
       "Dowolny klawisz-Dalej"},
      {"timed message", [] { ui::KOM3("Brak danych !", 0, 0, 3); }, {}, "Dowolny klawisz-Dalej"},
      {"yes/no",
       [] { ui::DECYZJA(false, "Czy kontynuowac` ?"); },
       {K_RIGHT, 'N'},
       "T-Tak,N-Nie,Enter/Ctrl_W-Potwierdzenie,Esc-Nie"},
      {"buttons",
       [] {
         ui::_ALERT("Kwoty przesyl`ac` do: ", {"Kasy", "Banku", "Nie przesyl`ac`"});
       },
       {K_ESC},
       "Enter-Wybo`r,Esc-Rezygnacja"},
      {"legend",
       [] {
         ui::LEGENDA({{13, "Dokumenty przeterminowane"}});
       },
       {K_ENTER},
       "Dowolny klawisz-Dalej"},
      {"list",
       [] {
         ui::MENU({"Symbol", "Numer"});
       },
       {K_DOWN, K_ESC},
       "Enter-Wybo`r,Esc-Rezygnacja"},
      {"list with its help",
       [&] { ui::MENU(with_help); },
       {K_ESC},
       "\x18\x19-Urza`dzenie,Enter-Wybo`r,Esc-Rezygnacja"},
  };
  const int last = term::DefRows() - 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::reset_statline();
    ui::STATLINE(screen);
    ui::STATLINE("Enter-Dokumenty,Esc-Wyjs`cie");  // the screen's line over its caller's
    const int depth = ui::statline_depth();
    scope_.vb().push_keys(c.keys);
    c.open();
    const std::string shown = shown_row(last);
    EXPECT_NE(shown.find(rt::_P(c.help)), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Dokumenty"), std::string::npos) << shown;
    EXPECT_EQ(ui::statline_text(), rt::_P("Enter-Dokumenty,Esc-Wyjs`cie"));
    EXPECT_NE(term::screen().text(last).find(ui::statline_text()), std::string::npos);
    EXPECT_EQ(ui::statline_depth(), depth);
    expect_screen_restored();
  }
}

using StatLineTest = DialogTest;

TEST_F(StatLineTest, StackGivesPreviousLinesBack) {
  int last = term::DefRows() - 1;
  ui::STATLINE("Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
  EXPECT_NE(term::screen().text(last).find("Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja"),
            std::string::npos);
  ui::STATLINE(std::vector<std::string>{"F2-Lista", "Esc-Wyjs`cie"});
  EXPECT_EQ(ui::statline_text(), rt::_P("F2-Lista,Esc-Wyjs`cie"));
  ui::SavedStatLine saved = ui::SAVESTATLINE();
  ui::STATLINE("a");
  ui::STATLINE("b");
  ui::RESTSTATLINE(saved);
  EXPECT_EQ(ui::statline_text(), rt::_P("F2-Lista,Esc-Wyjs`cie"));
  ui::STATLINE(-1);
  EXPECT_EQ(ui::statline_text(), "Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
  ui::STATLINE(-1);
  ui::STATLINE(-1);  // more pops than pushes leave an empty line, never a crash
  EXPECT_EQ(ui::statline_text(), "");
  EXPECT_EQ(term::screen().text(last), std::string(80, ' '));
  EXPECT_EQ(term::screen().at(last, 0).attr, ui::set_attr(32, ui::kStatusLine));
}

// A help line wider than the screen shows every key: in pages of whole keys that F1 turns
// (through the ordinary key read), and F1 goes back to the screen once the line fits.
TEST_F(StatLineTest, LongLineShowsEveryKeyInPagesTurnedByF1) {
  const int last = term::DefRows() - 1;
  std::string stored;
  for (int i = 1; i <= 12; ++i)
    stored += "F" + std::to_string(i) + "-Operacja numer " + std::to_string(i) + ",";
  stored += "Esc-Koniec";
  ui::STATLINE(stored);
  const size_t pages = ui::statline_pages(ui::statline_text(), 80).size();
  ASSERT_GT(pages, 1u);
  std::string seen;
  std::vector<std::string> lines;
  for (size_t turn = 0; turn <= pages; ++turn) {
    const std::string line = term::screen().text(last);
    lines.push_back(line);
    EXPECT_NE(line.find("F1-Dalej"), std::string::npos) << line;
    seen += line;
    // E_INKEY runs the F1 action and waits on for the next key.
    term::KEYBOARD({term::K_F1, 'y'});
    EXPECT_EQ(term::E_INKEY(), 'y');
  }
  for (int i = 1; i <= 12; ++i) {
    const std::string key = "F" + std::to_string(i) + "-Operacja numer " + std::to_string(i) + ",";
    EXPECT_NE(seen.find(key), std::string::npos) << key;
  }
  EXPECT_NE(seen.find("Esc-Koniec"), std::string::npos);
  EXPECT_NE(lines[0], lines[1]);
  EXPECT_EQ(lines[pages], lines[0]) << "after the last page the first again";
  for (const std::string& page : ui::statline_pages(ui::statline_text(), 80))
    EXPECT_LE(page.size(), 80u) << page;
  // One key too long for the line has no second page to turn to: it is shown cut.
  EXPECT_EQ(ui::statline_pages(std::string(100, 'x'), 80),
            std::vector<std::string>{std::string(100, 'x')});
  // A line that fits gives F1 back: it reaches the screen as a key.
  ui::STATLINE(-1);
  term::KEYBOARD({term::K_F1});
  EXPECT_EQ(term::E_INKEY(), term::K_F1);
}

}  // namespace

// Failures of the lower layers read as one Polish sentence naming the file in one form of
// path; the technical words never reach it.
TEST(FailureText, KindAndFileMakeOnePolishSentence) {
  db::set_install_dir("/srv/dane");
  struct Case {
    std::function<void()> thrower;
    const char* expected;
  } cases[] = {
      {[] {
         throw db::DbfError(
             "/srv/dane/01/DELMOTA.dbf: this is no dBASE III table (version byte 7F)");
       },
       "Plik 01/DELMOTA.dbf jest uszkodzony."},
      {[] {
         throw db::DbfError("/srv/dane/Moje dane/WALUTY.dbf: record 8: field KURS: not a number");
       },
       "Plik Moje dane/WALUTY.dbf jest uszkodzony."},
      {[] {
         throw db::DbfBusy("/srv/dane/01/DELMOTA.dbf: the table is in use by another workstation");
       },
       "Plik 01/DELMOTA.dbf jest ux`ywany przez inne stanowisko."},
      {[] { throw std::system_error(EACCES, std::generic_category(), "/srv/dane/01/DELMOTA.cdx"); },
       "Brak uprawnien` do zapisu lub odczytu: 01/DELMOTA.cdx."},
      {[] { throw rt::FileFault(rt::Fault::NotDirectory, "/srv/dane/01/MEM\\DM01_01.mem", "x"); },
       "S`ciex`ka 01/MEM/DM01_01.mem prowadzi przez plik, a nie katalog."},
      {[] { throw std::system_error(ENOSPC, std::generic_category(), "write"); },
       "Brak miejsca na dysku."},
      {[] { throw rt::FileFault(rt::fault_of_errno(ENOENT), "/inny/KONTRAHE.dbf", "x"); },
       "Brak pliku lub katalogu /inny/KONTRAHE.dbf."},
      {[] { throw std::logic_error("row 3: a field was replaced at the end of the table"); },
       "Wysta`pil` nieoczekiwany bl`a`d programu."},
  };
  for (const auto& c : cases) {
    try {
      c.thrower();
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::exception& e) {
      EXPECT_EQ(ui::failure_text(e), c.expected) << e.what();
    }
  }
  db::set_install_dir("");
}

TEST(FailureText, LongSentencesWrapBetweenWordsByScreenWidth) {
  EXPECT_EQ(ui::wrap_text("Brak uprawnien` do zapisu", 12),
            (std::vector<std::string>{"Brak", "uprawnien` do", "zapisu"}));
  EXPECT_EQ(ui::wrap_text("abcdefghij", 4), (std::vector<std::string>{"abcd", "efgh", "ij"}));
  EXPECT_EQ(ui::wrap_text("", 10), std::vector<std::string>{""});
}

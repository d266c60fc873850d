// The screens on the virtual screen with scripted keys: the list of imported statements
// (its first-import offer, the import through the file choice, the deletion), the file
// choice's entries, and the operations browse with the automatic matching; a deletion refused
// by another workstation.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "import_support.h"
#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/files.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/choosers.h"
#include "platform/ui/colours.h"
#include "platform/ui/statline.h"
#include "statements/import_write.h"
#include "statements/matching.h"
#include "statements/operations.h"
#include "statements/statements.h"
#include "tests/support/datadir_fixture.h"
#include "tests/support/enterprise_fixture.h"
#include "tests/support/held_locks.h"
#include "tests/support/holder.h"
#include "tests/support/resized_screen.h"
#include "tests/support/workstation.h"

namespace statements {
namespace {

namespace fs = std::filesystem;

// Its texts are asked for as the program writes its messages, with a backtick after the base
// letter of a Polish letter.
class Recording : public testing_support::RecordingBackend {
 public:
  int read_key(int timeout_ms) override {
    helps.push_back(ui::statline_text());
    return RecordingBackend::read_key(timeout_ms);
  }
  std::vector<std::string> helps;
  bool ever_shown(std::string_view stored) const {
    return RecordingBackend::ever_shown(rt::cp852_to_utf8(rt::_P(stored)));
  }
};

class ScreensTest : public ::testing::Test {
 protected:
  testing_support::LocksAtStart locks_at_start_;
  void SetUp() override {
    testing_support::declare_enterprise_publics({{"p_query", 2},
                                                 {"p_pol", 2},
                                                 {"p_nazwa_z", "ODDZIAL"},
                                                 {"dm_kolory", 1},
                                                 {"dm_kat_wyc", "C:\\STA"}});
    rt::set_drive_root(dd_.root());
    fs::create_directories(dd_.root() + "/C/STA");
    std::ofstream(dd_.root() + "/C/STA/ing.sta", std::ios::binary) << testing::fixture("ing.sta");
    screen_ = testing_support::open_recording_screen<Recording>(scope_);
    db::WorkArea& kasa = dd_.open("KASA");
    kasa.go_to(dd_.add("KASA", {{"przeds", "01 "},
                                {"zaklad", "01"},
                                {"typ", "b"},
                                {"numer_ks", "B1"},
                                {"skrot", "BANK"},
                                {"konto", testing::kKonto},
                                {"typwycbank", 1}}));
    dd_.add("KONTRAHE", {{"przeds", "01 "},
                         {"kontrahent", "000002"},
                         {"skrot", "ALFA"},
                         {"konto", "11111111111111111111111111"}});
    dd_.open("KONTRAHE");
    dd_.open("WYCIAG");
    locks_at_start_.mark();
  }
  void TearDown() override {
    locks_at_start_.check();
    db::close_all_areas();
    scope_.reset();
    rt::clear_all_vars();
  }
  void keys(std::initializer_list<int> k) { screen_->push_keys(k); }
  // A directory of the machine holding the statement file, chosen with the picker (Ctrl+W on
  // the directory it opens in), as the settings screen's F2 does; then the offer of a first
  // import, the file, yes, and the list is left. Answers the directory picked.
  std::string import_through_the_picker(const std::string& dir, const std::string& file) {
    fs::create_directories(dir);
    std::ofstream(dir + "/" + file, std::ios::binary) << testing::fixture("ing.sta");
    std::string picked = dir;
    keys({term::K_CTRL_W});
    EXPECT_TRUE(ui::WYB_KATALOG(picked, -1));
    rt::set_var("dm_kat_wyc", picked);
    keys({'T', term::K_ENTER, 'T', term::K_ESC, 'N'});
    EXPECT_TRUE(ShImpWyc());
    EXPECT_EQ(screen_->keys_left(), 0u);
    EXPECT_EQ(live("WYC_BANK"), 1u);
    return picked;
  }
  size_t live(const char* table) {
    db::WorkArea& a = dd_.open(table);
    size_t n = 0;
    for (a.go_top(); !a.eof(); a.skip()) ++n;
    return n;
  }
  // Every screen row, in every picture, that `offset` rows below a row holding all the texts
  // of `heading` (stored form) held a part of the browse: its 76 columns inside the frame.
  std::set<std::string> rows_below(const std::vector<std::string>& heading, int offset) const {
    std::set<std::string> out;
    for (const std::string& picture : screen_->pictures) {
      std::vector<std::string> rows;
      std::istringstream in(rt::utf8_to_cp852(picture));
      for (std::string row; std::getline(in, row);) rows.push_back(row);
      for (size_t r = 0; r + static_cast<size_t>(offset) < rows.size(); ++r) {
        bool all = true;
        for (const std::string& h : heading)
          all = all && rows[r].find(rt::_P(h)) != std::string::npos;
        if (all) out.insert(rows[r + static_cast<size_t>(offset)].substr(2, 76));
      }
    }
    return out;
  }
  // A heading separator line: runs of horizontal lines of these lengths, joined by a tee.
  static std::string heading_line(const std::vector<int>& runs) {
    std::string out;
    for (size_t i = 0; i < runs.size(); ++i)
      out += (i > 0 ? "\xC2" : "") + std::string(static_cast<size_t>(runs[i]), '\xC4');
    return out;
  }
  static constexpr const char* bar = "\xB3";
  testing_support::DataDir dd_;
  std::unique_ptr<term::VirtualScreenScope> scope_;
  Recording* screen_ = nullptr;
};

TEST_F(ScreensTest, AnEmptyListOffersAnImportAndClosesOnNo) {
  keys({'N'});
  EXPECT_TRUE(ShImpWyc());
  EXPECT_TRUE(screen_->ever_shown("Czy zaimportowac` nowy wycia`g bankowy?"));
  EXPECT_TRUE(screen_->ever_shown("Brak zaimportowanych wycia`go`w bankowych dla banku!"));
  EXPECT_FALSE(db::find_area("WYC_BANK"));  // the list closes its own tables
}

TEST_F(ScreensTest, ADamagedLineTableIsReportedAndTheListDoesNotOpen) {
  {
    std::fstream f(dd_.firm_dir() + "WYC_B_PO.dbf",
                   std::ios::in | std::ios::out | std::ios::binary);
    f.put('\x7f');  // a first byte no table version has
  }
  keys({term::K_ENTER});
  EXPECT_FALSE(ShImpWyc());
  EXPECT_EQ(screen_->keys_left(), 0u);  // the message waited for its key
  EXPECT_TRUE(screen_->ever_shown("WYC_B_PO.dbf jest uszkodzony."));
  EXPECT_FALSE(db::find_area("WYC_BANK"));
}

TEST_F(ScreensTest, ImportThroughTheFileChoiceThenMatchAllThenDelete) {
  // Offer: yes; the choice: Enter on the file, yes; then the list: Enter into the
  // operations; Ctrl+F2 "Wszystkie", the message; Esc, No (leave); Del, yes; the list is
  // empty again and offers the import: No.
  keys({'T', term::K_ENTER, 'T', term::K_ENTER, term::K_CTRL_F2, 'W', term::K_ENTER, term::K_ESC,
        'N', term::K_DEL, 'T', 'N'});
  // The matching makes the six index files of the account orders in the data directory.
  std::vector<std::string> order_files;
  for (int n = 0; n < 6; ++n) order_files.push_back(account_order_file(db::PRZEDS_PATH(), n));
  int made = 0;
  screen_->while_shown(rt::cp852_to_utf8(rt::_P("Zakon`czono kojarzenie kontrahento`w")), [&] {
    for (const std::string& f : order_files) made += fs::exists(f) ? 1 : 0;
  });
  EXPECT_TRUE(ShImpWyc());
  EXPECT_EQ(made, 6);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("Wybo`r pliku z wycia`giem bankowym"));
  EXPECT_TRUE(screen_->ever_shown("Saldo kon`cowe:           1 055.50"));
  EXPECT_TRUE(screen_->ever_shown("Wycia`g nr: 00012 - lista transakcji"));
  EXPECT_TRUE(screen_->ever_shown("Zakon`czono kojarzenie kontrahento`w"));
  EXPECT_TRUE(screen_->ever_shown("Liczba przypisanych operacji:      1"));
  EXPECT_EQ(live("WYC_BANK"), 0u);
  EXPECT_EQ(live("WYC_B_PO"), 0u);
  // The account orders of the matching are gone with the list: closed, and their files
  // erased from the disk.
  db::WorkArea& k = dd_.open("KONTRAHE");
  EXPECT_EQ(k.order_count(), k.own_order_count());
  for (const std::string& f : order_files) EXPECT_FALSE(fs::exists(f)) << f;
}

TEST_F(ScreensTest, MarksAndTheRemovalOfAssociationsInTheBrowse) {
  // Import, then in the operations: Ctrl+F2 "Wszystkie" (one line matched), its message;
  // the browse stays on the last line: Ctrl+PgUp to the first, Plus on lines 1 and 2; Del, yes: the
  // count names only the one real association; its message; Alt+Minus; Esc, No; Esc, No out of the
  // list.
  keys({'T', term::K_ENTER, 'T', term::K_ENTER, term::K_CTRL_F2, 'W', term::K_ENTER,
        term::K_CTRL_PGUP, '+', '+', term::K_DEL, 'T', term::K_ENTER, term::K_ALT_KP_MINUS,
        term::K_ESC, 'N', term::K_ESC, 'N'});
  EXPECT_TRUE(ShImpWyc());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("Liczba zaznaczonych operacji:   2"));
  EXPECT_TRUE(screen_->ever_shown("Liczba usunie`tych skojarzen`:   1"));
  db::WorkArea& w = dd_.open("WYC_B_PO");
  for (w.go_top(); !w.eof(); w.skip()) EXPECT_EQ(rt::TRIM(w.get("kontrahent").text()), "");
  EXPECT_EQ(live("WYC_B_PO"), 4u);
}

TEST_F(ScreensTest, F2AssociatesTheCurrentLineWithACounterpartyByShortName) {
  // Import, Enter into the operations; F2, the short name typed, Enter; the question, yes;
  // the message; Esc, No; Esc, No.
  keys({'T', term::K_ENTER, 'T', term::K_ENTER, term::K_F2});
  screen_->push_text("ALFA");
  keys({term::K_ENTER, 'T', term::K_ENTER, term::K_ESC, 'N', term::K_ESC, 'N'});
  EXPECT_TRUE(ShImpWyc());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("Skojarzyc` operacje` bankowa` z kontrahentem?"));
  EXPECT_TRUE(screen_->ever_shown("powiodl`o sie`!"));
  db::WorkArea& w = dd_.open("WYC_B_PO");
  w.set_order(1);
  w.go_top();
  EXPECT_EQ(w.get("kontrahent").text(), "000002");
  // The form's key help names every key apart, Esc after the association's keys.
  EXPECT_NE(std::find(screen_->helps.begin(), screen_->helps.end(),
                      rt::_P("F2/F3/F4-Sl`ownik kontrahento`w,Enter/Ctrl+W/Ctrl+Enter-Skojarzenie "
                             "kontrahenta,Esc-Wyjs`cie")),
            screen_->helps.end());
}

TEST_F(ScreensTest, TheDetailsWindowAndTheLegend) {
  // Import, Enter; Down to line 2, F4: the details; a key; Ctrl+K: the legend; a key; Esc,
  // No; Esc, No.
  keys({'T', term::K_ENTER, 'T', term::K_ENTER, term::K_DOWN, term::K_F4, term::K_ENTER,
        term::K_CTRL_K, term::K_ENTER, term::K_ESC, 'N', term::K_ESC, 'N'});
  EXPECT_TRUE(ShImpWyc());
  EXPECT_EQ(screen_->keys_left(), 0u);
  std::string details;
  for (const auto& p : screen_->pictures)
    if (p.find("Informacja o transakcji nr : 2") != std::string::npos) details = p;
  ASSERT_FALSE(details.empty());
  std::vector<std::string> rows;
  for (size_t at = 0, next; (next = details.find('\n', at)) != std::string::npos; at = next + 1)
    rows.push_back(details.substr(at, next - at));
  ASSERT_GE(rows.size(), 22u);
  EXPECT_NE(rows[12].find("Informacja o transakcji nr : 2"),
            std::string::npos);  // two parts: top row 12
  EXPECT_NE(rows[19].find("Za towar"), std::string::npos);
  EXPECT_NE(rows[20].find("cz.2"), std::string::npos);
  EXPECT_TRUE(screen_->ever_shown("Kontrahent nieprzypisany"));
}

TEST_F(ScreensTest, TypedOperationNumberFindsItsLine) {
  // Import, Enter into the operations; "3" typed, F4 shows that line's details, a key; the
  // search emptied with F10 and "2" typed, F4 again, a key; Esc, No; Esc, No.
  keys({'T', term::K_ENTER, 'T', term::K_ENTER, '3', term::K_F4, term::K_ENTER, term::K_F10, '2',
        term::K_F4, term::K_ENTER, term::K_ESC, 'N', term::K_ESC, 'N'});
  EXPECT_TRUE(ShImpWyc());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("Informacja o transakcji nr : 3"));
  EXPECT_TRUE(screen_->ever_shown("Informacja o transakcji nr : 2"));
  EXPECT_FALSE(screen_->ever_shown("Informacja o transakcji nr : 4"));
}

// Del refused because another workstation holds the statement or its lines' table: the list
// says so and nothing is deleted.
TEST_F(ScreensTest, ADeletionRefusedByAnotherWorkstationIsToldAndChangesNothing) {
  const uint32_t header = dd_.add("WYC_BANK", {{"przeds", "01 "},
                                               {"zaklad", "01"},
                                               {"numer_ks", "B1"},
                                               {"numer", "00012"},
                                               {"nazwa", "00012"},
                                               {"typ", 1}});
  dd_.add("WYC_B_PO", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"numer_ks", "B1"},
                       {"numer", "00012"},
                       {"lp", "    1"}});
  db::close_area(dd_.open("WYC_BANK"));
  db::close_area(dd_.open("WYC_B_PO"));
  using testing_support::Holder;
  const Holder::TablePath headers{dd_.firm_dir() + "WYC_BANK"};
  const Holder::TablePath lines{dd_.firm_dir() + "WYC_B_PO"};
  const std::string row = "Aktualna pozycja jest zablokowana przez innego ux`ytkownika w sieci !";
  const std::string tables = "Tabele wycia`gu sa` ux`ywane na innym stanowisku.";
  struct Case {
    const char* held;
    std::function<std::unique_ptr<Holder>()> hold;
    std::string told;
  };
  const std::vector<Case> cases = {
      {"the header's semaphore", [&] { return std::make_unique<Holder>(headers, header, true); },
       row},
      {"the header's record lock", [&] { return std::make_unique<Holder>(headers, header); }, row},
      {"the lines' table", [&] { return std::make_unique<Holder>(lines, Holder::WholeTable{}); },
       tables},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    screen_->pictures.clear();
    const std::unique_ptr<Holder> other = c.hold();
    ASSERT_TRUE(other->held());
    // Del, yes; the message and its key; Esc, No (leave).
    keys({term::K_DEL, 'T', term::K_ENTER, term::K_ESC, 'N'});
    EXPECT_TRUE(ShImpWyc());
    EXPECT_EQ(screen_->keys_left(), 0u);
    EXPECT_TRUE(screen_->ever_shown(c.told));
    EXPECT_FALSE(screen_->ever_shown(c.told == row ? tables : row));
    EXPECT_EQ(live("WYC_BANK"), 1u);
    EXPECT_EQ(live("WYC_B_PO"), 1u);
    db::close_area(dd_.open("WYC_BANK"));
    db::close_area(dd_.open("WYC_B_PO"));
  }
}

// Another workstation deletes the statement and imports its file again while the user is
// asked: the user is told, and the new statement keeps its lines.
TEST_F(ScreensTest, AStatementDeletedAndImportedElsewhereWhileAskedIsTold) {
  // The first import through the offer, then Del.
  keys({'T', term::K_ENTER, 'T', term::K_DEL, 'T', term::K_ENTER, term::K_ESC, 'N'});
  testing_support::Workstation other({[&] {
    db::open_area(dd_.firm_dir() + "WYC_BANK", "WYC_BANK").go_top();
    db::open_area(dd_.firm_dir() + "WYC_B_PO", "WYC_B_PO");
    std::string nazwa;
    return usun_wyc_b(nazwa, true) &&
           import_statement_file(dd_.root() + "/C/STA/ing.sta", AccountKey{"01", "01", "B1"},
                                 testing::context(kIng))
               .ok;
  }});
  screen_->while_shown(rt::cp852_to_utf8(rt::_P("Czy usuna`c` wycia`g bankowy?")),
                       [&] { EXPECT_TRUE(other.step()); });
  EXPECT_TRUE(ShImpWyc());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("Wycia`g zostal` jux` usunie`ty na innym stanowisku!"));
  EXPECT_EQ(live("WYC_BANK"), 1u);
  EXPECT_EQ(live("WYC_B_PO"), 4u);
}

// The list's headings stand over their columns, at the same places whether the list is empty
// (the first-import offer) or holds a statement; the last column is reached by panning.
TEST_F(ScreensTest, TheListsHeadingsStandOverTheirColumnsWithRowsOrWithout) {
  // The offer, the file, yes; the list with the statement; Right to the last column; Esc, No.
  keys({'T', term::K_ENTER, 'T', term::K_RIGHT, term::K_RIGHT, term::K_RIGHT, term::K_RIGHT,
        term::K_RIGHT, term::K_ESC, 'N'});
  EXPECT_TRUE(ShImpWyc());
  EXPECT_EQ(screen_->keys_left(), 0u);
  const std::vector<std::string> heading = {"Numer ", "Data pocz.", "Saldo pocza`t."};
  EXPECT_EQ(
      rows_below(heading, 0),
      (std::set<std::string>{rt::_P(
          "Numer         Data pocz.   Data konc.   Typ wycia`gu          Saldo pocza`t.  ")}));
  EXPECT_EQ(rows_below(heading, 1), (std::set<std::string>{heading_line({12, 12, 12, 20, 16})}));
  EXPECT_TRUE(rows_below(heading, 2)
                  .count(std::string("00012       ") + bar + " 01.01.2023 " + bar + " 05.01.2023 " +
                         bar + "  MT940 - ING       " + bar + "         1000.00"));
  // Panned: the last four columns, each heading still over its column.
  const std::vector<std::string> panned = {"Saldo pocza`t.", "Saldo kon`cowe"};
  EXPECT_EQ(
      rows_below(panned, 0),
      (std::set<std::string>{rt::PADR(
          rt::_P("Data konc.   Typ wycia`gu          Saldo pocza`t.     Saldo kon`cowe"), 76)}));
  EXPECT_EQ(
      rows_below(panned, 2),
      (std::set<std::string>{rt::PADR(std::string("05.01.2023 ") + bar + "  MT940 - ING       " +
                                          bar + "         1000.00 " + bar + "         1055.50",
                                      76)}));
}

// The operations browse keeps its headings over its columns with no operation to show too.
TEST_F(ScreensTest, TheOperationsHeadingsStandOverTheirColumnsWithRowsOrWithout) {
  std::ofstream(dd_.root() + "/C/STA/empty.sta", std::ios::binary)
      << ":20:MT940\r\n:25:" << testing::kKonto << "\r\n:28C:9\r\n:60F:C230101PLN1,00\r\n"
      << ":62F:C230101PLN1,00\r\n";
  // The offer, the empty statement (first of the files), yes; Enter: its operations, the
  // message; Ins, yes, the ING file, yes; Enter on its statement (listed first): its
  // operations; Esc, No; Esc, No.
  keys({'T', term::K_ENTER, 'T', term::K_ENTER, term::K_ENTER, term::K_INS, 'T', term::K_DOWN,
        term::K_ENTER, 'T', term::K_HOME, term::K_ENTER, term::K_ESC, 'N', term::K_ESC, 'N'});
  EXPECT_TRUE(ShImpWyc());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("Brak operacji dla wycia`gu!"));
  EXPECT_TRUE(screen_->ever_shown("Wycia`g nr: 00012 - lista transakcji"));
  const std::vector<std::string> heading = {"Lp ", "Data ksg.", "Kontrahent"};
  EXPECT_EQ(rows_below(heading, 0),
            (std::set<std::string>{"    Lp      Data ksg.    Kwota             Kontrahent" +
                                   std::string(23, ' ')}));
  EXPECT_EQ(rows_below(heading, 1), (std::set<std::string>{heading_line({2, 7, 12, 17, 34})}));
  EXPECT_TRUE(rows_below(heading, 2)
                  .count(std::string("  ") + bar + "     1 " + bar + " 02.01.2023 " + bar +
                         "          100.00 " + bar + " ALFA" + std::string(29, ' ')));
}

// A terminal resized on the list of imported statements, or on the operations of one, shows
// what the screen opened at that size shows, its panel under the list.
TEST_F(ScreensTest, AResizedTerminalShowsTheListsAsOpenedAtThatSize) {
  keys({'T', term::K_ENTER, 'T', term::K_ESC, 'N'});
  ASSERT_TRUE(ShImpWyc());
  ASSERT_EQ(live("WYC_BANK"), 1u);
  for (const testing_support::ResizeScript& script :
       {testing_support::ResizeScript{term::K_RESIZE},
        testing_support::ResizeScript{term::K_ENTER, term::K_RESIZE},
        testing_support::ResizeScript{term::K_ENTER, term::K_RESIZE, term::K_DOWN}}) {
    SCOPED_TRACE(script.size());
    testing_support::expect_resized_as_opened([] { ShImpWyc(); }, script);
  }
}

// The disk refuses the import's first write once the file is chosen (a file-size limit set
// then, in a child, so that the list itself opens): the disk's refusal is told, no part of the
// statement is stored, and the list of statements stands for its next key (empty, it offers
// the import again: No leaves it).
TEST_F(ScreensTest, AnImportTheDiskRefusesIsToldAndStoresNothing) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    screen_->while_shown(
        rt::cp852_to_utf8(rt::_P("Przeprowadzic` import danych z wybranego pliku ?")), [this] {
          rlimit limit{100, RLIM_INFINITY};
          setrlimit(RLIMIT_FSIZE, &limit);
          keys({'T'});
        });
    screen_->while_shown(rt::cp852_to_utf8(rt::_P("Wycia`g nie zostal` zaimportowany.")), [this] {
      keys({term::K_ENTER, 'N'});
    });
    // Import; Enter on the file; then the hooks.
    keys({'T', term::K_ENTER});
    int code = 0;
    try {
      ShImpWyc();
    } catch (const std::exception&) {
      code |= 1;  // the failure left the list
    }
    if (!screen_->ever_shown("Wycia`g nie zostal` zaimportowany.")) code |= 2;
    if (!screen_->RecordingBackend::ever_shown("Brak miejsca na dysku dla pliku")) code |= 4;
    if (screen_->keys_left() != 0) code |= 8;
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  db::close_all_areas();
  db::settle_orphans(db::PRZEDS_PATH());
  EXPECT_EQ(live("WYC_BANK"), 0u);
  EXPECT_EQ(live("WYC_B_PO"), 0u);
}

// Del of a statement the disk refuses once it is confirmed (the limit set then, in a child):
// the disk's refusal is told, the list stands for its next key, and the header and its line
// stay.
TEST_F(ScreensTest, ADeletionTheDiskRefusesIsToldAndLeavesTheStatementWhole) {
  dd_.add("WYC_BANK", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"numer_ks", "B1"},
                       {"numer", "00012"},
                       {"nazwa", "00012"},
                       {"typ", 1}});
  dd_.add("WYC_B_PO", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"numer_ks", "B1"},
                       {"numer", "00012"},
                       {"lp", "    1"}});
  db::close_area(dd_.open("WYC_BANK"));
  db::close_area(dd_.open("WYC_B_PO"));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    screen_->while_shown(rt::cp852_to_utf8(rt::_P("Czy usuna`c` wycia`g bankowy?")), [this] {
      rlimit limit{100, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &limit);
      keys({'T'});
    });
    screen_->while_shown(rt::cp852_to_utf8(rt::_P("Wycia`g nie zostal` usunie`ty.")), [this] {
      keys({term::K_ENTER, term::K_ESC, 'N'});
    });
    keys({term::K_DEL});
    int code = 0;
    try {
      ShImpWyc();
    } catch (const std::exception&) {
      code |= 1;  // the failure left the list
    }
    if (!screen_->RecordingBackend::ever_shown("Brak miejsca na dysku dla pliku")) code |= 2;
    if (screen_->keys_left() != 0) code |= 4;
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  db::close_all_areas();
  db::settle_orphans(db::PRZEDS_PATH());
  EXPECT_EQ(live("WYC_BANK"), 1u);
  EXPECT_EQ(live("WYC_B_PO"), 1u);
}

TEST_F(ScreensTest, AStatementWithoutOperationsClosesItsBrowse) {
  fs::remove(dd_.root() + "/C/STA/ing.sta");
  std::ofstream(dd_.root() + "/C/STA/empty.sta", std::ios::binary)
      << ":20:MT940\r\n:25:" << testing::kKonto << "\r\n:28C:9\r\n:60F:C230101PLN1,00\r\n"
      << ":62F:C230101PLN1,00\r\n";
  // Import; Enter: the message, its key, back in the list; Esc, No.
  keys({'T', term::K_ENTER, 'T', term::K_ENTER, term::K_ENTER, term::K_ESC, 'N'});
  EXPECT_TRUE(ShImpWyc());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("Brak operacji dla wycia`gu!"));
  EXPECT_EQ(live("WYC_BANK"), 1u);
}

TEST_F(ScreensTest, TheFileChoiceListsFilesOnlyEachRowLeadingToItsOwnFile) {
  const std::string dir = dd_.root() + "/C/STA/";
  const std::string long_a = std::string(50, 'x') + "A.sta",
                    long_b = std::string(50, 'x') + "B.sta";
  std::ofstream(dir + long_b) << "b";
  std::ofstream(dir + long_a) << "a";
  fs::create_directories(dir + "subdir");
  std::vector<DirRow> rows = statement_files("C:\\STA\\");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].long_name, "ing.sta");  // " ing" sorts before " xxx"
  EXPECT_EQ(rows[1].long_name, long_a);
  EXPECT_EQ(rows[2].long_name, long_b);
  EXPECT_EQ(rows[1].row, rows[2].row);  // alike in 50 characters, yet each its own file
}

TEST_F(ScreensTest, DelInTheFileChoiceErasesItsOwnEntryAfterTheQuestion) {
  const std::string dir = dd_.root() + "/C/STA/";
  const std::string long_a = std::string(50, 'x') + "A.sta",
                    long_b = std::string(50, 'x') + "B.sta";
  std::ofstream(dir + long_a) << "a";
  std::ofstream(dir + long_b) << "b";
  // Row 3 (the B file): Del, No (the default) keeps it; Del, yes erases it; the list comes
  // back on row 3, past the end now; Esc.
  keys({term::K_DOWN, term::K_DOWN, term::K_DEL, term::K_ENTER, term::K_DEL, 'T', term::K_ESC});
  ChosenFile chosen;
  EXPECT_FALSE(fdaj_plik("C:\\STA\\", chosen));
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("Usuna`c` wybrany plik ?"));
  EXPECT_TRUE(fs::exists(dir + long_a));
  EXPECT_FALSE(fs::exists(dir + long_b));
  EXPECT_TRUE(fs::exists(dir + "ing.sta"));
}

TEST_F(ScreensTest, AnEmptyDirectoryHasNoFiles) {
  rt::set_var("dm_kat_wyc", "C:\\PUSTY");
  keys({term::K_ENTER});
  EXPECT_FALSE(WycImport());
  EXPECT_TRUE(screen_->ever_shown("W katalogu: C:\\PUSTY\\ brak pliko`w !"));
  EXPECT_EQ(rt::var_text("dm_kat_wyc"), "C:\\PUSTY\\");
}

TEST_F(ScreensTest, AnEmptySettingListsTheDrivesRootNotTheMachines) {
  rt::set_var("dm_kat_wyc", "");
  std::ofstream(dd_.root() + "/C/root.sta") << "x";
  // The drive's root holds one file: it is listed; Esc.
  keys({term::K_ESC});
  EXPECT_FALSE(WycImport());
  EXPECT_EQ(rt::var_text("dm_kat_wyc"), "\\");
  EXPECT_TRUE(screen_->ever_shown("root.sta"));
}

TEST_F(ScreensTest, ADirectoryFromThePickerIsTheDirectoryTheImportReads) {
  const std::string picked = import_through_the_picker(dd_.root() + "/firma/wyc", "ing.sta");
  EXPECT_FALSE(screen_->ever_shown("brak pliko`w !"));
  EXPECT_EQ(rt::var_text("dm_kat_wyc"), picked);
}

// Names on disk are UTF-8: the list shows them with their Polish letters and the file chosen
// is the one read, in a directory picked with Polish letters in its name too.
TEST_F(ScreensTest, AStatementFileWithAPolishNameIsListedAndImported) {
  import_through_the_picker(dd_.root() + "/firma/wyci\xC4\x85gi", "wyci\xC4\x85g \xC5\xBC.sta");
  EXPECT_TRUE(screen_->ever_shown("wycia`g x`.sta"));
}

TEST(OperationsRules, WhatTheBrowseShows) {
  EXPECT_EQ(DajNazK(std::string(32, 'a')), std::string(32, 'a'));
  EXPECT_EQ(DajNazK(std::string(33, 'a')), std::string(29, 'a') + "...");
  EXPECT_EQ(DajNazK("  x  ").size(), 32u);
  EXPECT_EQ(fit_with_dots(std::string(63, 'n'), 63), std::string(63, 'n'));
  EXPECT_EQ(fit_with_dots(std::string(64, 'n'), 63), std::string(60, 'n') + "...");
  EXPECT_EQ(fit_with_dots(std::string(47, 'o'), 46), std::string(43, 'o') + "...");

  struct Case {
    std::string szczegoly;
    size_t parts;
    int top;
  };
  std::string twenty;
  for (int i = 1; i <= 20; ++i) twenty += "p" + std::to_string(i) + "|";
  for (const auto& c : std::vector<Case>{{"", 0, 13},
                                         {"a| |b|", 2, 12},
                                         {"1|2|3|4|5|6|7|8|9|10|11|12|13", 13, 1},
                                         {twenty, 13, 1}}) {
    std::vector<std::string> p = detail_parts(c.szczegoly);
    EXPECT_EQ(p.size(), c.parts) << c.szczegoly;
    EXPECT_EQ(detail_top(p.size()), c.top) << c.szczegoly;
  }
  EXPECT_EQ(detail_parts(twenty).back(), "p13...");
  EXPECT_EQ(detail_parts("1|2|3|4|5|6|7|8|9|10|11|12|13").back(), "13");

  EXPECT_EQ(wyc_kolory("FAK 1", "000001", 1).row, 15);
  EXPECT_EQ(wyc_kolory("", "000001", 1).row, 17);
  EXPECT_EQ(wyc_kolory("", "", 1).row, 1);
  EXPECT_EQ(wyc_kolory("FAK 1", "000001", 2).row, 1);
  EXPECT_EQ(wyc_kolory("", "", 1).cursor, 3);
}

TEST(OperationsRules, TypedOperationNumberIsAlignedAsStored) {
  const std::string st = "01 01B1   00012";
  const struct {
    const char* typed;
    std::string key;
  } cases[] = {{"", st},
               {"3", st + "    3"},
               {"12", st + "   12"},
               {"1234", st + " 1234"},
               {"12345", st + "12345"},
               {"123456", st + "123456"}};
  for (const auto& c : cases) EXPECT_EQ(operation_search_key(st, c.typed), c.key) << c.typed;
}

TEST(OperationsRules, DialectTexts) {
  EXPECT_EQ(dialect_text(0), std::string(18, ' '));
  EXPECT_EQ(dialect_text(1), " MT940 - ING      ");
  EXPECT_EQ(dialect_text(5), " MT940 - Pekao SA ");
  EXPECT_EQ(dialect_text(7), " MT940 - PKO BP   ");
  EXPECT_EQ(dialect_text(9), std::string(18, ' '));
}

TEST(OperationsRules, Marks) {
  Selection s;
  for (uint32_t r = 1; r <= 98; ++r) ASSERT_TRUE(s.toggle(r));
  s.add_all({50, 200, 201, 202});  // 50 is marked already; the limit stops at 100
  EXPECT_EQ(s.size(), 100u);
  EXPECT_TRUE(s.has(201));
  EXPECT_FALSE(s.has(202));
  EXPECT_FALSE(s.toggle(300));  // the limit
  EXPECT_TRUE(s.toggle(5));     // unmarking is always possible
  EXPECT_EQ(s.size(), 99u);
  EXPECT_TRUE(s.toggle(300));
  EXPECT_EQ(s.items().back(), 300u);
  s.clear();
  EXPECT_EQ(s.size(), 0u);
}

}  // namespace
}  // namespace statements

// End to end: the real program in a pseudo-terminal on the demo data: the bank list from the
// main menu, F2 on the demo bank, a statement added over the demo documents, Enter on it; and
// in the JPK mode of the list, F6 on such a statement writing a well-formed JPK_WB file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/term/keys.h"
#include "platform/term/pty_harness.h"
#include "tests/support/pty_program.h"

namespace statements {
namespace {

namespace fs = std::filesystem;
using testing_support::dump;

class StatementsProgramTest : public testing_support::ProgramDirTest {
 protected:
  StatementsProgramTest() : ProgramDirTest("e2e_wyc_") {}
};

// The cash desks and banks come after the settings, the switch, the counterparties, the
// registers and the payments.
constexpr int kCashAndBanks = 5;

// A bank's list of statements is up: F2 adds the statement "Demo" from 01.01.2000 to the day
// typed as `last_digits`, and it is saved.
::testing::AssertionResult add_demo_statement(term::PtyProcess& p, const std::string& last_digits) {
  p.send_key(term::K_F2);
  if (!p.wait_for_text("Czy dodać nowy wyciąg bankowy?"))
    return ::testing::AssertionFailure() << dump(p);
  p.send_text("T");
  if (!p.wait_for_text("Wybór pozycji")) return ::testing::AssertionFailure() << dump(p);
  p.send_text("Demo");
  p.send_keys({term::K_ENTER, term::K_ENTER});
  p.send_text("01012000");
  p.send_text(last_digits);
  p.send_key(term::K_CTRL_W);
  if (!p.wait_for_text("Chcesz wyjść i zapisać dane?"))
    return ::testing::AssertionFailure() << dump(p);
  p.send_text("T");
  return ::testing::AssertionSuccess();
}

TEST_F(StatementsProgramTest, AStatementOverTheDemoDocumentsListsThem) {
  {
    term::PtyProcess p(DELMOTA_BIN, {dir_.string()});
    ASSERT_TRUE(testing_support::wait_for_main_menu(p));
    // The group's second item is the banks.
    testing_support::open_main_menu_item(p, kCashAndBanks);
    ASSERT_TRUE(p.wait_for_text("Banki")) << dump(p);
    p.send_key(term::K_DOWN);
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("RACH. PLN")) << dump(p);
    ASSERT_TRUE(add_demo_statement(p, "31122099"));
    ASSERT_TRUE(p.wait_for_text("Enter-Dokumenty")) << dump(p);
    ASSERT_TRUE(p.wait_for_text("Demo")) << dump(p);
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("Dzień, symbol i nr")) << dump(p);
    EXPECT_TRUE(p.wait_for_text("BP -BP/1/")) << dump(p);
    EXPECT_TRUE(p.contains("BW -BW/")) << dump(p);
  }
}

TEST_F(StatementsProgramTest, CtrlF2OnTheBankListOpensItsImportedStatements) {
  {
    term::PtyProcess p(DELMOTA_BIN, {(dir_ / "inst").string()});
    ASSERT_TRUE(testing_support::wait_for_main_menu(p));
    testing_support::open_main_menu_item(p, kCashAndBanks);
    ASSERT_TRUE(p.wait_for_text("Banki")) << dump(p);
    p.send_key(term::K_DOWN);
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("Ctrl+F2-Import")) << dump(p);
    p.send_key(term::K_CTRL_F2);
    ASSERT_TRUE(p.wait_for_text("lista zaimportowanych wyciągów")) << dump(p);
    EXPECT_TRUE(p.contains("Ins-Import nowego wyciągu")) << dump(p);
    p.send_key(term::K_ESC);
    ASSERT_TRUE(p.wait_for_text("Ctrl+F2-Import")) << dump(p);
    // Out of the list, its group and the menu; the list may ask before it is left.
    for (int i = 0; i < 5 && !p.contains("Czy zakończyć pracę z programem ?"); ++i) {
      if (p.contains("Czy kontynuować przegląd ?")) p.send_text("N");
      p.send_key(term::K_ESC);
      p.wait_for_text("Czy zakończyć pracę z programem ?", 1000);
    }
    ASSERT_TRUE(p.contains("Czy zakończyć pracę z programem ?")) << dump(p);
    p.send_text("T");
    ASSERT_TRUE(p.wait_exit(10000)) << dump(p);
    EXPECT_EQ(p.exit_code(), 0);
  }
}

TEST_F(StatementsProgramTest, JpkModeWritesTheFileOfAStatementOverTheDemoDocuments) {
  {
    term::PtyProcess p(DELMOTA_BIN, {dir_.string()});
    ASSERT_TRUE(testing_support::wait_for_main_menu(p));
    testing_support::open_main_menu_item(p, kCashAndBanks);
    ASSERT_TRUE(p.wait_for_text("Banki - JPK_WB")) << dump(p);
    p.send_keys({term::K_DOWN, term::K_DOWN, term::K_ENTER});
    ASSERT_TRUE(p.wait_for_text("F2-Wyciągi bankowe (JPK)")) << dump(p);
    // The last day the file's date type takes.
    ASSERT_TRUE(add_demo_statement(p, "31122030"));
    ASSERT_TRUE(p.wait_for_text("Saldo początkowe:")) << dump(p);
    p.send_key(term::K_F6);
    ASSERT_TRUE(p.wait_for_text("Chcesz wygenerować jednorodny plik kontrolny?")) << dump(p);
    p.send_text("T");
    ASSERT_TRUE(p.wait_for_text("Parametry pliku JPK")) << dump(p);
    p.send_key(term::K_CTRL_W);
    ASSERT_TRUE(p.wait_for_text("Plik JPK_WB zapisano:", 30000)) << dump(p);
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("Raport JPK_WB został wykonany!")) << dump(p);
  }
  fs::path xml;
  for (const auto& e : fs::recursive_directory_iterator(dir_))
    if (e.path().filename() == "JPK_WB_2000_01.xml") xml = e.path();
  ASSERT_FALSE(xml.empty());
  const std::string x = testing_support::read_file(xml);
  // One line per demo document of the bank, and the totals over them.
  size_t lines = 0;
  for (size_t at = x.find("<WyciagWiersz"); at != std::string::npos;
       at = x.find("<WyciagWiersz", at + 1))
    ++lines;
  EXPECT_GT(lines, 0u) << x;
  EXPECT_NE(x.find("<LiczbaWierszy>" + std::to_string(lines) + "</LiczbaWierszy>"),
            std::string::npos)
      << x;
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("xmllint --noout '" + xml.string() + "'").c_str()), 0);
  }
}

}  // namespace
}  // namespace statements

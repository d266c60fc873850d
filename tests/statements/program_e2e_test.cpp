// End to end: the real program in a pseudo-terminal on the demo data: the bank list from the
// main menu, F2 on the demo bank, a statement added over the demo documents, Enter on it; a
// statement file in the demo's own accounts imported, matched and made into documents; and
// in the JPK mode of the list, F6 on such a statement writing a well-formed JPK_WB file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "data/accounts.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/text.h"
#include "platform/suite/tables/table_files.h"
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
// typed as `last_digits`, with its balances counted from the start (F3 in each) when
// `balances`, and it is saved.
::testing::AssertionResult add_demo_statement(term::PtyProcess& p, const std::string& last_digits,
                                              bool balances = false) {
  p.send_key(term::K_F2);
  if (!p.wait_for_text("Czy dodać nowy wyciąg bankowy?"))
    return ::testing::AssertionFailure() << dump(p);
  p.send_text("T");
  if (!p.wait_for_text("Wybór pozycji")) return ::testing::AssertionFailure() << dump(p);
  p.send_text("Demo");
  p.send_keys({term::K_ENTER, term::K_ENTER});
  p.send_text("01012000");
  p.send_text(last_digits);
  if (balances) p.send_keys({term::K_F3, term::K_ENTER, term::K_F3});
  p.send_key(term::K_CTRL_W);
  if (!p.wait_for_text("Chcesz wyjść i zapisać dane?"))
    return ::testing::AssertionFailure() << dump(p);
  p.send_text("T");
  return ::testing::AssertionSuccess();
}

// Esc, one screen at a time, until the question of the end of work is up (within `keys`
// keys); a browse's question whether to go on is answered No instead.
bool escape_to_end_of_work(term::PtyProcess& p, int keys) {
  for (int i = 0; i < keys; ++i) {
    if (!p.wait_idle()) return false;
    if (p.contains("Czy zakończyć pracę z programem ?")) return true;
    if (p.contains("Czy kontynuować przegląd ?"))
      p.send_text("N");
    else
      p.send_key(term::K_ESC);
  }
  return p.wait_idle() && p.contains("Czy zakończyć pracę z programem ?");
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
    ASSERT_TRUE(p.wait_idle()) << dump(p);
    EXPECT_TRUE(p.contains("BW -BW/")) << dump(p);
  }
}

// A table of the demo enterprise opened beside the running program; the rows of `fields`
// (trimmed, joined by "|") of the rows that `keep` accepts.
std::vector<std::string> demo_rows(const fs::path& inst, const char* table,
                                   std::vector<const char*> fields,
                                   const std::function<bool(db::WorkArea&)>& keep = {}) {
  suite::register_all_table_indexes();
  db::WorkArea& a = db::open_area(db::find_file_nocase((inst / "01" / table).string() + ".dbf"),
                                  std::string("E2E_") + table, db::OpenMode::Shared);
  std::vector<std::string> out;
  a.set_order(0);
  for (a.go_top(); !a.eof(); a.skip()) {
    if (keep && !keep(a)) continue;
    std::string row;
    for (const char* f : fields) {
      const rt::Value v = a.get(f);
      row += (row.empty() ? "" : "|") + (v.is_number() ? v.num().round(2).to_string()
                                         : v.is_date() ? rt::DTOS(v.date())
                                                       : rt::ALLTRIM(v.text()));
    }
    out.push_back(row);
  }
  db::close_area(a);
  return out;
}

TEST_F(StatementsProgramTest, AStatementInTheDemosAccountsBecomesDocumentsOfItsCounterparties) {
  const fs::path inst = dir_ / "inst";
  term::PtyProcess p(DELMOTA_BIN, {inst.string()});
  ASSERT_TRUE(testing_support::wait_for_main_menu(p));
  // The demo keeps its accounts as people write them, in groups; the bank sends "PL" and the
  // digits. The file comes by mail: its lines end with LF, in the SWIFT envelope.
  const std::vector<std::string> bank = demo_rows(inst, "KASA", {"konto"}, [](db::WorkArea& a) {
    return a.text("typ") == "b" && a.text("waluta") == "PLN";
  });
  const std::vector<std::string> kontr =
      demo_rows(inst, "KONTRAHE", {"kontrahent", "konto", "konto1", "konto2"},
                [](db::WorkArea& a) { return !rt::ALLTRIM(a.text("konto")).empty(); });
  ASSERT_EQ(bank.size(), 1u);
  ASSERT_GE(kontr.size(), 2u);
  const auto pln_bank = [](db::WorkArea& a) {
    return a.text("typ") == "b" && a.text("waluta") == "PLN";
  };
  const std::vector<std::string> stan_before = demo_rows(inst, "KASA", {"stan"}, pln_bank);
  ASSERT_NE(bank[0].find(' '), std::string::npos) << bank[0];
  auto field = [](const std::string& row, int n) {
    size_t from = 0;
    for (int i = 0; i < n; ++i) from = row.find('|', from) + 1;
    return row.substr(from, row.find('|', from) - from);
  };
  // The operations' day, taken once: a run that passes midnight still looks for this day.
  const std::string today = rt::DTOS(rt::DATE());
  const std::string day = today.substr(2);
  const std::string file =
      "\x01\n:20:MT940\n:25:/PL" + data::account_key(bank[0]) + "\n:28C:00001\n:60F:C" + day +
      "PLN1000,00\n:61:" + day + day.substr(2) +
      "C100,00S03412345//R1\n:86:034\n:86:034~00VE02PRZELEW\n~20FV 1\n~32PIERWSZY\n~38PL" +
      data::account_key(field(kontr[0], 1)) + "\n:61:" + day + day.substr(2) +
      "D50,00S07312346//R2\n:86:073\n:86:073~00VE02ZAPLATA\n~20FZ 2\n~32DRUGI\n~38PL" +
      data::account_key(field(kontr[1], 1)) + "\n:62F:C" + day + "PLN1050,00\n-\n\x03\n";
  std::ofstream(inst / "WYCIAGI" / "wyciag.sta", std::ios::binary) << file;

  testing_support::open_main_menu_item(p, kCashAndBanks);
  ASSERT_TRUE(p.wait_for_text("Banki")) << dump(p);
  p.send_key(term::K_DOWN);
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_for_text("Ctrl+F2-Import")) << dump(p);
  p.send_key(term::K_CTRL_F2);
  // The empty list offers the import; the file of the proposed directory; yes.
  ASSERT_TRUE(p.wait_for_text("Czy zaimportować nowy wyciąg bankowy?")) << dump(p);
  p.send_text("T");
  ASSERT_TRUE(p.wait_for_text("wyciag.sta")) << dump(p);
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_for_text("Przeprowadzić import danych z wybranego pliku ?")) << dump(p);
  p.send_text("T");
  ASSERT_TRUE(p.wait_for_text("00001")) << dump(p);
  // Its operations; Ctrl+F2 matches all by account.
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_for_text("Wyciąg nr: 00001 - lista transakcji")) << dump(p);
  p.send_key(term::K_CTRL_F2);
  ASSERT_TRUE(p.wait_for_text("Wszystkie")) << dump(p);
  p.send_text("W");
  ASSERT_TRUE(p.wait_for_text("Zakończono kojarzenie kontrahentów")) << dump(p);
  ASSERT_TRUE(p.wait_idle()) << dump(p);
  EXPECT_TRUE(p.contains("Liczba przypisanych operacji:      2")) << dump(p);
  p.send_key(term::K_ENTER);
  // Ctrl+Enter: the account's document types as proposed; yes.
  ASSERT_TRUE(p.wait_for_no_text("Zakończono kojarzenie kontrahentów")) << dump(p);
  p.send_key(term::K_CTRL_ENTER);
  ASSERT_TRUE(p.wait_for_text("Bankowy dokument przyjęcia:")) << dump(p);
  p.send_key(term::K_CTRL_W);
  ASSERT_TRUE(p.wait_for_text("Chcesz utworzyć dokumenty?")) << dump(p);
  p.send_text("T");
  ASSERT_TRUE(p.wait_for_no_text("Bankowy dokument przyjęcia:", 30000)) << dump(p);
  ASSERT_TRUE(escape_to_end_of_work(p, 12)) << dump(p);
  ASSERT_TRUE(testing_support::answer_end_of_work(p));

  // The statement is in the register, the imported one gone, one document per operation
  // with its counterparty, and no account learned twice in another form.
  EXPECT_EQ(demo_rows(inst, "WYCIAG", {"numer_ks", "nazwa", "typ"}),
            (std::vector<std::string>{"0002|00001|1.00"}));
  EXPECT_TRUE(demo_rows(inst, "WYC_BANK", {"numer"}).empty());
  EXPECT_TRUE(demo_rows(inst, "WYC_B_PO", {"numer"}).empty());
  EXPECT_EQ(demo_rows(inst, "KASA_OBR", {"dokument", "kontrahent", "kwota"},
                      [&](db::WorkArea& a) {
                        return a.text("numer_ks") == "0002" &&
                               rt::DTOS(a.date("data_ksg")) == today;
                      }),
            (std::vector<std::string>{"BP|" + field(kontr[0], 0) + "|100.00",
                                      "BW|" + field(kontr[1], 0) + "|50.00"}));
  // The bank's stored balance moved with its documents: + 100.00 - 50.00.
  EXPECT_EQ(
      demo_rows(inst, "KASA", {"stan"}, pln_bank),
      (std::vector<std::string>{
          (*rt::Decimal::parse(stan_before.at(0)) + *rt::Decimal::parse("50.00")).to_string()}));
  const std::vector<std::string> after =
      demo_rows(inst, "KONTRAHE", {"kontrahent", "konto", "konto1", "konto2"},
                [](db::WorkArea& a) { return !rt::ALLTRIM(a.text("konto")).empty(); });
  EXPECT_EQ(after[0], kontr[0]);
  EXPECT_EQ(after[1], kontr[1]);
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
    ASSERT_TRUE(p.wait_idle()) << dump(p);
    // The empty list asks at once whether to import, with the question's own keys below it.
    EXPECT_TRUE(p.contains("Czy zaimportować nowy wyciąg bankowy?")) << dump(p);
    EXPECT_TRUE(p.contains("T-Tak,N-Nie,Enter/Ctrl_W-Potwierdzenie,Esc-Nie")) << dump(p);
    EXPECT_FALSE(p.contains("Ins-Import nowego wyciągu")) << dump(p);
    p.send_key(term::K_ESC);
    ASSERT_TRUE(p.wait_for_text("Ctrl+F2-Import")) << dump(p);
    // Out of the list, its group and the menu; the list may ask before it is left.
    ASSERT_TRUE(escape_to_end_of_work(p, 8)) << dump(p);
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
    // The last day the file's date type takes; the balances the documents give, which the
    // run checks.
    ASSERT_TRUE(add_demo_statement(p, "31122030", true));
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
    if (e.path().filename() == "JPK_WB_2000_01_0002_Demo.xml") xml = e.path();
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

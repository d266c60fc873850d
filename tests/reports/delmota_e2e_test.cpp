// End to end: the flat list of receivables from the settlement reports' entry of the main
// menu of the real program, with its state date, and the sums of receipts and payouts by
// counterparty from the payment reports' entry, each printed to a file on the demo data.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/term/keys.h"
#include "platform/term/pty_harness.h"
#include "tests/support/pty_program.h"

namespace {

namespace fs = std::filesystem;
using term::PtyProcess;
using testing_support::dump;

// The program runs on its own installation below the test's directory, beside the printouts.
class DelmotaReportProgram : public testing_support::ProgramDirTest {
 protected:
  DelmotaReportProgram() : ProgramDirTest("delmota_e2e_") {}
};

class PlatnoscReportProgram : public testing_support::ProgramDirTest {
 protected:
  PlatnoscReportProgram() : ProgramDirTest("platnosc_e2e_") {}
};

TEST_F(DelmotaReportProgram, FlatReceivablesListToAFileFromTheMenu) {
  const fs::path out_dir = print_dir();
  {
    PtyProcess p(DELMOTA_BIN, {(dir_ / "inst").string()});
    ASSERT_TRUE(testing_support::wait_for_main_menu(p));
    // The first item of the reports' group is the settlement reports.
    testing_support::open_reports_group(p);
    ASSERT_TRUE(p.wait_for_text("Raporty delmotaunków")) << dump(p);
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("Lista delmotaunków")) << dump(p);
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("Zobowiązania")) << dump(p);
    p.send_key(term::K_ENTER);  // receivables
    ASSERT_TRUE(p.wait_for_text("Symbol dok. i nr")) << dump(p);
    p.send_key(term::K_F6);
    ASSERT_TRUE(p.wait_for_text("Podaj datę")) << dump(p);
    p.send_key(term::K_ENTER);  // the state date as offered: the end of the working year
    ASSERT_TRUE(testing_support::print_to_file(p, out_dir));
    ASSERT_TRUE(p.wait_for_text("Symbol dok. i nr")) << dump(p);
    p.send_key(term::K_ESC);  // the generator left, after its question
    ASSERT_TRUE(p.wait_for_text("Czy kontynuować przegląd ?")) << dump(p);
    p.send_text("N");
    ASSERT_TRUE(testing_support::leave_from_submenu(p));
    EXPECT_EQ(p.exit_code(), 0);

    const std::string text = testing_support::read_file(out_dir / "wydruk.txt");
    EXPECT_NE(text.find("-delmotaunki"), std::string::npos) << text;
    EXPECT_NE(text.find("Stan na dzie\xe4: 31.12."), std::string::npos) << text;
    EXPECT_NE(text.find("FV/1/2026"), std::string::npos) << text;  // an entry of the demo data
  }
}

TEST_F(PlatnoscReportProgram, SumsByCounterpartyToAFileFromTheMenu) {
  const fs::path out_dir = print_dir();
  {
    PtyProcess p(DELMOTA_BIN, {(dir_ / "inst").string()});
    ASSERT_TRUE(testing_support::wait_for_main_menu(p));
    testing_support::open_reports_group(p);
    ASSERT_TRUE(p.wait_for_text("Raporty płatności")) << dump(p);
    p.send_keys({term::K_DOWN, term::K_ENTER});
    ASSERT_TRUE(p.wait_for_text("Suma wpłat i wypłat według kontrahentów")) << dump(p);
    p.send_keys({term::K_END, term::K_ENTER});
    ASSERT_TRUE(p.wait_for_text("Jednokrotni kontrahenci")) << dump(p);
    p.send_key(term::K_ENTER);  // all counterparties
    ASSERT_TRUE(p.wait_for_text("Wybierz okres")) << dump(p);
    p.send_key(term::K_CTRL_W);  // the working year
    ASSERT_TRUE(p.wait_for_text("Skrót kontrahenta")) << dump(p);
    p.send_key(term::K_F6);
    ASSERT_TRUE(testing_support::print_to_file(p, out_dir));
    ASSERT_TRUE(p.wait_for_text("Skrót kontrahenta")) << dump(p);
    p.send_key(term::K_ESC);
    ASSERT_TRUE(p.wait_for_text("Czy kontynuować przegląd ?")) << dump(p);
    p.send_text("N");
    ASSERT_TRUE(testing_support::leave_from_submenu(p));
    EXPECT_EQ(p.exit_code(), 0);

    const std::string text = testing_support::read_file(out_dir / "wydruk.txt");
    EXPECT_NE(text.find("Kontrahenci wszyscy, suma wp\x88"
                        "at i wyp\x88"
                        "at od 01.01."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("PLN"), std::string::npos) << text;  // a counterparty's sums row
    // The sums table belonged to the report: nothing of it is left in the data directory.
    for (const auto& f : fs::recursive_directory_iterator(dir_ / "inst"))
      EXPECT_EQ(f.path().filename().string().find("B.dbf"), std::string::npos) << f.path();
  }
}

}  // namespace

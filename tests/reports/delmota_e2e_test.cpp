// End to end: the flat list of receivables from the settlement reports' entry of the main
// menu of the real program, with its state date, and the sums of receipts and payouts by
// counterparty from the payment reports' entry, each printed to a file on the demo data.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/rt/files.h"
#include "platform/term/keys.h"
#include "platform/term/pty_harness.h"
#include "tests/support/pty_program.h"

namespace {

namespace fs = std::filesystem;
using term::PtyProcess;
using testing_support::dump;

TEST(DelmotaReportProgram, FlatReceivablesListToAFileFromTheMenu) {
  const fs::path dir = fs::temp_directory_path() / rt::process_unique_name("delmota_e2e_");
  const fs::path out_dir = dir / "wydruki";
  fs::create_directories(out_dir);
  {
    PtyProcess p(DELMOTA_BIN, {(dir / "inst").string()});
    ASSERT_TRUE(p.wait_for_text("Kontrahenci", 60000)) << dump(p);
    // The reports' group is the last group, above the key help and the end of work; its
    // first item is the settlement reports.
    p.send_keys({term::K_END, term::K_UP, term::K_UP, term::K_ENTER});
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
    ASSERT_TRUE(testing_support::choose_file_device(p));
    p.send_text(out_dir.string());
    p.send_key(term::K_CTRL_W);
    const fs::path file = out_dir / "wydruk.txt";
    testing_support::wait_for_file(p, file, 10000);
    ASSERT_TRUE(fs::exists(file)) << dump(p);
    ASSERT_TRUE(p.wait_for_text("Symbol dok. i nr")) << dump(p);
    p.send_key(term::K_ESC);  // the generator left, after its question
    ASSERT_TRUE(p.wait_for_text("Czy kontynuować przegląd ?")) << dump(p);
    p.send_text("N");
    ASSERT_TRUE(testing_support::leave_from_submenu(p));
    EXPECT_EQ(p.exit_code(), 0);

    const std::string text = testing_support::read_file(file);
    EXPECT_NE(text.find("-delmotaunki"), std::string::npos) << text;
    EXPECT_NE(text.find("Stan na dzie\xe4: 31.12."), std::string::npos) << text;
    EXPECT_NE(text.find("FV/1/2026"), std::string::npos) << text;  // an entry of the demo data
  }
  fs::remove_all(dir);
}

TEST(PlatnoscReportProgram, SumsByCounterpartyToAFileFromTheMenu) {
  const fs::path dir = fs::temp_directory_path() / rt::process_unique_name("platnosc_e2e_");
  const fs::path out_dir = dir / "wydruki";
  fs::create_directories(out_dir);
  {
    PtyProcess p(DELMOTA_BIN, {(dir / "inst").string()});
    ASSERT_TRUE(p.wait_for_text("Kontrahenci", 60000)) << dump(p);
    p.send_keys({term::K_END, term::K_UP, term::K_UP, term::K_ENTER});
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
    ASSERT_TRUE(testing_support::choose_file_device(p));
    p.send_text(out_dir.string());
    p.send_key(term::K_CTRL_W);
    const fs::path file = out_dir / "wydruk.txt";
    testing_support::wait_for_file(p, file, 10000);
    ASSERT_TRUE(fs::exists(file)) << dump(p);
    ASSERT_TRUE(p.wait_for_text("Skrót kontrahenta")) << dump(p);
    p.send_key(term::K_ESC);
    ASSERT_TRUE(p.wait_for_text("Czy kontynuować przegląd ?")) << dump(p);
    p.send_text("N");
    ASSERT_TRUE(testing_support::leave_from_submenu(p));
    EXPECT_EQ(p.exit_code(), 0);

    const std::string text = testing_support::read_file(file);
    EXPECT_NE(text.find("Kontrahenci wszyscy, suma wp\x88"
                        "at i wyp\x88"
                        "at od 01.01."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("PLN"), std::string::npos) << text;  // a counterparty's sums row
    // The sums table belonged to the report: nothing of it is left in the data directory.
    for (const auto& f : fs::recursive_directory_iterator(dir / "inst"))
      EXPECT_EQ(f.path().filename().string().find("B.dbf"), std::string::npos) << f.path();
  }
  fs::remove_all(dir);
}

}  // namespace

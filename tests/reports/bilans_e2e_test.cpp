// End to end: the balance of settlements from the main menu of the real program, printed to
// a file on the demo data.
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
class BilansProgram : public testing_support::ProgramDirTest {
 protected:
  BilansProgram() : ProgramDirTest("bilans_e2e_") {}
};

TEST_F(BilansProgram, AllCounterpartiesToAFileFromTheMenu) {
  const fs::path out_dir = print_dir();
  {
    PtyProcess p(DELMOTA_BIN, {(dir_ / "inst").string()});
    ASSERT_TRUE(testing_support::wait_for_main_menu(p));
    testing_support::open_reports_group(p);
    ASSERT_TRUE(p.wait_for_text("Bilans delmotaunków")) << dump(p);
    p.send_text("B");
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("Wszyscy kontrahenci")) << dump(p);
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("Podaj okres rozliczeniowy")) << dump(p);
    p.send_key(term::K_CTRL_W);
    ASSERT_TRUE(testing_support::print_to_file(p, out_dir));
    p.send_key(term::K_ESC);  // back from the reports' group to the main menu
    p.send_key(term::K_ESC);
    ASSERT_TRUE(testing_support::answer_end_of_work(p));
    EXPECT_EQ(p.exit_code(), 0);

    const std::string text = testing_support::read_file(out_dir / "wydruk.txt");
    EXPECT_NE(text.find("Bilans wg: "), std::string::npos) << text;
    EXPECT_NE(text.find("Dla wszystkich kontrahent\xa2w\r\n"), std::string::npos) << text;
    // The table's frame (the demo enterprise prints with box characters) and the PLN row.
    const std::string h = std::string(20, '\xc4');
    const std::string border =
        "\xda" + h + "\xc2" + h + "\xc2" + h + "\xc2" + std::string(8, '\xc4') + "\xbf\r\n";
    const size_t top = text.find(border);
    ASSERT_NE(top, std::string::npos) << text;
    EXPECT_NE(text.find("  PLN   \xb3\r\n", top), std::string::npos) << text;
    EXPECT_NE(text.find("\xc0" + h + "\xc1" + h + "\xc1" + h + "\xc1" + std::string(8, '\xc4') +
                            "\xd9\r\n",
                        top),
              std::string::npos)
        << text;
  }
}

}  // namespace

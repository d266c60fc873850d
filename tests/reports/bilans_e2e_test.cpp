// End to end: the balance of settlements from the main menu of the real program, printed to
// a file on the demo data.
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

TEST(BilansProgram, AllCounterpartiesToAFileFromTheMenu) {
  const fs::path dir = fs::temp_directory_path() / rt::process_unique_name("bilans_e2e_");
  const fs::path out_dir = dir / "wydruki";
  fs::create_directories(out_dir);
  {
    PtyProcess p(DELMOTA_BIN, {(dir / "inst").string()});
    ASSERT_TRUE(p.wait_for_text("Kontrahenci", 60000)) << dump(p);
    // The reports' group is the last group, above the key help and the end of work.
    p.send_keys({term::K_END, term::K_UP, term::K_UP, term::K_ENTER});
    ASSERT_TRUE(p.wait_for_text("Bilans delmotaunków")) << dump(p);
    p.send_text("B");
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("Wszyscy kontrahenci")) << dump(p);
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("Podaj okres rozliczeniowy")) << dump(p);
    p.send_key(term::K_CTRL_W);
    ASSERT_TRUE(testing_support::choose_file_device(p));
    p.send_text(out_dir.string());
    p.send_key(term::K_CTRL_W);
    const fs::path file = out_dir / "wydruk.txt";
    testing_support::wait_for_file(p, file, 10000);
    ASSERT_TRUE(fs::exists(file)) << dump(p);
    p.send_key(term::K_ESC);  // back from the reports' group to the main menu
    p.send_key(term::K_ESC);
    ASSERT_TRUE(testing_support::answer_end_of_work(p));
    EXPECT_EQ(p.exit_code(), 0);

    const std::string text = testing_support::read_file(file);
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
  fs::remove_all(dir);
}

}  // namespace

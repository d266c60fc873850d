// End to end: the cash reports menu opened from the list of cash desks of the real program,
// its report generator printed to a file on the demo desk.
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

TEST(CashMenuProgram, ReportGeneratorOfTheDemoDeskToAFile) {
  const fs::path dir = fs::temp_directory_path() / rt::process_unique_name("cash_menu_e2e_");
  const fs::path out_dir = dir / "wydruki";
  fs::create_directories(out_dir);
  {
    PtyProcess p(DELMOTA_BIN, {(dir / "inst").string()});
    ASSERT_TRUE(p.wait_for_text("Kontrahenci", 60000)) << dump(p);
    // "Kasy i banki" is the sixth item of the main menu, "Kasy" the first of its group.
    p.send_keys(
        {term::K_DOWN, term::K_DOWN, term::K_DOWN, term::K_DOWN, term::K_DOWN, term::K_ENTER});
    ASSERT_TRUE(p.wait_for_text("Wykaz kas")) << dump(p);
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("KASA GL.")) << dump(p);
    p.send_key(term::K_F7);
    ASSERT_TRUE(p.wait_for_text("Raporty. Kasa: KASA GL.")) << dump(p);
    ASSERT_TRUE(p.wait_for_text("Generator raportów")) << dump(p);
    p.send_keys({term::K_DOWN, term::K_ENTER});
    ASSERT_TRUE(p.wait_for_text("Symbol i nr dok.")) << dump(p);
    p.send_key(term::K_F6);
    ASSERT_TRUE(testing_support::choose_file_device(p));
    p.send_text(out_dir.string());
    p.send_key(term::K_CTRL_W);
    const fs::path file = out_dir / "wydruk.txt";
    testing_support::wait_for_file(p, file, 10000);
    ASSERT_TRUE(fs::exists(file)) << dump(p);

    const std::string text = testing_support::read_file(file);
    EXPECT_NE(text.find("Obroty dla kasy: KASA GL."), std::string::npos) << text;
    EXPECT_NE(text.find("P: "), std::string::npos) << text;
    // The demo desk's documents are listed by their symbols.
    EXPECT_NE(text.find("KP "), std::string::npos) << text;
    EXPECT_NE(text.find("KW "), std::string::npos) << text;
  }
  fs::remove_all(dir);
}

}  // namespace

// End to end: the cash reports menu opened from the list of cash desks of the real program,
// its report generator and the printed cash report written to a file on the demo desk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/rt/date.h"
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

// A date as the program shows it, and as its digits are typed into a date field.
std::string shown_date(rt::Date d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day(), d.month(), d.year());
  return buf;
}
std::string date_digits(rt::Date d) {
  std::string s = shown_date(d);
  s.erase(std::remove(s.begin(), s.end(), '.'), s.end());
  return s;
}

TEST(CashMenuProgram, CashReportOfTheDemoDeskToAFile) {
  const fs::path dir = fs::temp_directory_path() / rt::process_unique_name("cash_report_e2e_");
  const fs::path out_dir = dir / "wydruki";
  fs::create_directories(out_dir);
  {
    PtyProcess p(DELMOTA_BIN, {(dir / "inst").string()});
    ASSERT_TRUE(p.wait_for_text("Kontrahenci", 60000)) << dump(p);
    p.send_keys(
        {term::K_DOWN, term::K_DOWN, term::K_DOWN, term::K_DOWN, term::K_DOWN, term::K_ENTER});
    ASSERT_TRUE(p.wait_for_text("Wykaz kas")) << dump(p);
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("KASA GL.")) << dump(p);
    p.send_key(term::K_F6);
    ASSERT_TRUE(p.wait_for_text("Raporty. Kasa: KASA GL.")) << dump(p);
    ASSERT_TRUE(p.wait_for_text("Obliczenia")) << dump(p);

    // The demo desk's documents lie in the last two months: the period starts before them
    // and keeps its end at the end of the working month.
    p.send_keys({term::K_DOWN, term::K_ENTER});
    ASSERT_TRUE(p.wait_for_text("Podaj okres")) << dump(p);
    const rt::Date start = rt::DATE() - 70;
    p.send_text(date_digits(start));
    p.send_key(term::K_CTRL_W);
    ASSERT_TRUE(p.wait_for_text("od:  " + shown_date(start))) << dump(p);

    p.send_keys({term::K_DOWN, term::K_DOWN, term::K_ENTER});  // "  Raport  "
    ASSERT_TRUE(p.wait_for_text("Stan ostatniego raportu:")) << dump(p);
    p.send_keys({term::K_ENTER, term::K_ENTER});  // to the report number
    p.send_text("KR/7");
    p.send_key(term::K_CTRL_W);
    ASSERT_TRUE(p.wait_for_text("Na raporcie drukowa")) << dump(p);
    p.send_key(term::K_ENTER);  // "1 - Uwagi"
    ASSERT_TRUE(testing_support::choose_file_device(p));
    p.send_text(out_dir.string());
    p.send_key(term::K_CTRL_W);
    const fs::path file = out_dir / "wydruk.txt";
    testing_support::wait_for_file(p, file, 10000);
    ASSERT_TRUE(fs::exists(file)) << dump(p);

    const std::string text = testing_support::read_file(file);
    // The title block, with the number typed in the dialog.
    EXPECT_NE(text.find("RAPORT KASOWY - RK  Nr KR/7"), std::string::npos) << text;
    EXPECT_NE(text.find(" za okres od: "), std::string::npos) << text;
    EXPECT_NE(text.find(" Nazwa: "), std::string::npos) << text;
    // The page heading and the demo desk's documents.
    EXPECT_NE(text.find("Kontrahent:  Wszyscy"), std::string::npos) << text;
    EXPECT_NE(text.find("KP/"), std::string::npos) << text;
    EXPECT_NE(text.find("KW/"), std::string::npos) << text;
    // The closing block.
    EXPECT_NE(text.find("Podpisy"), std::string::npos) << text;
    EXPECT_NE(text.find("Obroty:"), std::string::npos) << text;
    EXPECT_NE(text.find("Stan poprzedni:"), std::string::npos) << text;
    EXPECT_NE(text.find("Stan obecny:"), std::string::npos) << text;
  }
  fs::remove_all(dir);
}

}  // namespace

// End to end: the cash reports menu opened from the list of cash desks of the real program,
// its report generator and the printed cash report written to a file on the demo desk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "platform/term/pty_harness.h"
#include "tests/support/pty_program.h"

namespace {

namespace fs = std::filesystem;
using term::PtyProcess;
using testing_support::dump;

// The program runs on its own installation below the test's directory, beside the printouts.
class CashMenuProgram : public testing_support::ProgramDirTest {
 protected:
  CashMenuProgram() : ProgramDirTest("cash_menu_e2e_") {}
};

// The main menu is up: the list of cash desks is opened and the demo desk is on it. "Kasy i
// banki" is the sixth item of the main menu, "Kasy" the first of its group.
::testing::AssertionResult open_demo_desk(PtyProcess& p) {
  testing_support::open_main_menu_item(p, 5);
  if (!p.wait_for_text("Wykaz kas")) return ::testing::AssertionFailure() << dump(p);
  p.send_key(term::K_ENTER);
  if (!p.wait_for_text("KASA GL.")) return ::testing::AssertionFailure() << dump(p);
  return ::testing::AssertionSuccess();
}

TEST_F(CashMenuProgram, ReportGeneratorOfTheDemoDeskToAFile) {
  const fs::path out_dir = print_dir();
  {
    PtyProcess p(DELMOTA_BIN, {(dir_ / "inst").string()});
    ASSERT_TRUE(testing_support::wait_for_main_menu(p));
    ASSERT_TRUE(open_demo_desk(p));
    p.send_key(term::K_F7);
    ASSERT_TRUE(p.wait_for_text("Raporty. Kasa: KASA GL.")) << dump(p);
    ASSERT_TRUE(p.wait_for_text("Generator raportów")) << dump(p);
    p.send_keys({term::K_DOWN, term::K_ENTER});
    ASSERT_TRUE(p.wait_for_text("Symbol i nr dok.")) << dump(p);
    p.send_key(term::K_F6);
    ASSERT_TRUE(testing_support::print_to_file(p, out_dir));

    const std::string text = testing_support::read_file(out_dir / "wydruk.txt");
    EXPECT_NE(text.find("Obroty dla kasy: KASA GL."), std::string::npos) << text;
    EXPECT_NE(text.find("P: "), std::string::npos) << text;
    // The demo desk's documents are listed by their symbols.
    EXPECT_NE(text.find("KP "), std::string::npos) << text;
    EXPECT_NE(text.find("KW "), std::string::npos) << text;
  }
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

TEST_F(CashMenuProgram, CashReportOfTheDemoDeskToAFile) {
  const fs::path out_dir = print_dir();
  {
    PtyProcess p(DELMOTA_BIN, {(dir_ / "inst").string()});
    ASSERT_TRUE(testing_support::wait_for_main_menu(p));
    ASSERT_TRUE(open_demo_desk(p));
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
    ASSERT_TRUE(testing_support::print_to_file(p, out_dir));

    const std::string text = testing_support::read_file(out_dir / "wydruk.txt");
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
}

// Both dates typed full: the period dialog waits for Enter, which would otherwise fall on the
// menu that follows and start what it stands on unseen.
TEST_F(CashMenuProgram, PeriodTypedFullWaitsForEnter) {
  PtyProcess p(DELMOTA_BIN, {(dir_ / "inst").string()});
  ASSERT_TRUE(testing_support::wait_for_main_menu(p));
  ASSERT_TRUE(open_demo_desk(p));
  p.send_key(term::K_F6);
  ASSERT_TRUE(p.wait_for_text("Obliczenia")) << dump(p);
  p.send_keys({term::K_DOWN, term::K_ENTER});
  ASSERT_TRUE(p.wait_for_text("Podaj okres")) << dump(p);
  const rt::Date start = rt::DATE() - 70, end = rt::DATE() - 1;
  p.send_text(date_digits(start));
  p.send_text(date_digits(end));
  ASSERT_TRUE(p.wait_idle()) << dump(p);
  EXPECT_TRUE(p.contains("Podaj okres")) << dump(p);
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_for_text("od:  " + shown_date(start))) << dump(p);
  EXPECT_FALSE(p.contains("Podaj okres")) << dump(p);
}

TEST_F(CashMenuProgram, FormsOfTwoMarkedDocumentsToAFile) {
  const fs::path out_dir = print_dir();
  {
    PtyProcess p(DELMOTA_BIN, {(dir_ / "inst").string()});
    ASSERT_TRUE(testing_support::wait_for_main_menu(p));
    ASSERT_TRUE(open_demo_desk(p));
    p.send_key(term::K_F7);
    ASSERT_TRUE(p.wait_for_text("Wydruki dokumentów")) << dump(p);
    p.send_keys({term::K_DOWN, term::K_DOWN, term::K_ENTER});
    ASSERT_TRUE(p.wait_for_text("Symbol i nr dok.")) << dump(p);
    p.send_text("+");
    p.send_key(term::K_DOWN);
    p.send_text("+");
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(testing_support::print_to_file(p, out_dir));

    // The installation's receipt and payout forms, one for each marked document.
    const std::string text = testing_support::read_file(out_dir / "wydruk.txt");
    size_t forms = 0;
    for (size_t at = text.find("Kwota:    "); at != std::string::npos;
         at = text.find("Kwota:    ", at + 1))
      ++forms;
    EXPECT_EQ(forms, 2u) << text;
    EXPECT_NE(text.find("Kasa: "), std::string::npos) << text;
  }
}

// The demo cash desk's documents still present and its stored state.
struct DemoDesk {
  int documents = 0;
  rt::Decimal from_documents;  // the opening balance, receipts added, payouts taken off
  rt::Decimal stan;
};
DemoDesk read_demo_desk(const fs::path& firm) {
  DemoDesk d;
  db::WorkArea& k = db::open_area((firm / "KASA").string(), "E2EK", db::OpenMode::Shared);
  k.go_top();
  d.stan = k.get("stan").num();
  d.from_documents = k.get("otwarcie").num();
  db::close_area(k);
  db::WorkArea& o = db::open_area((firm / "KASA_OBR").string(), "E2EO", db::OpenMode::Shared);
  for (uint32_t r = 1; r <= o.lastrec(); ++r) {
    o.go_to(r);
    if (o.deleted() || o.get("typ").text() != "k" || o.get("numer_ks").text() != "0001") continue;
    ++d.documents;
    const std::string symbol = rt::TRIM(o.get("dokument").text());
    if (symbol == "KP") d.from_documents = d.from_documents + o.get("kwota").num();
    if (symbol == "KW") d.from_documents = d.from_documents - o.get("kwota").num();
  }
  db::close_area(o);
  return d;
}

class CashMenuDeletionProgram : public testing_support::ProgramDirTest {
 protected:
  CashMenuDeletionProgram() : ProgramDirTest("cash_delete_e2e_") {}
};

TEST_F(CashMenuDeletionProgram, DeletionMenuDeletesTheMarkedDocumentAndKeepsTheBalance) {
  DemoDesk before;
  {
    PtyProcess p(DELMOTA_BIN, {dir_.string()});
    ASSERT_TRUE(testing_support::wait_for_main_menu(p));
    before = read_demo_desk(dir_ / "01");
    ASSERT_TRUE(open_demo_desk(p));
    p.send_key(term::K_F8);
    ASSERT_TRUE(p.wait_for_text("Kasowanie")) << dump(p);
    p.send_keys({term::K_DOWN, term::K_ENTER});
    ASSERT_TRUE(p.wait_for_text("Symbol i nr dok.")) << dump(p);
    // The last document, a payout, marked: taking a payout off raises every later day,
    // where a receipt's deletion may leave a day of the demo desk below zero and is refused.
    p.send_key(term::K_CTRL_PGDN);
    p.send_text("+");
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("Skasować dokumenty ?")) << dump(p);
    p.send_text("T");
    ASSERT_TRUE(p.wait_for_no_text("Skasować dokumenty ?")) << dump(p);
    ASSERT_TRUE(p.wait_for_text("Symbol i nr dok.")) << dump(p);
    testing_support::leave_browse(p);  // the list of documents
    ASSERT_TRUE(p.wait_for_text("Kasowanie")) << dump(p);
    p.send_key(term::K_ESC);  // the menu
    ASSERT_TRUE(p.wait_for_no_text("Raporty. Kasa")) << dump(p);
    testing_support::leave_browse(p);  // the list of desks
    ASSERT_TRUE(testing_support::leave_from_submenu(p));
  }
  const DemoDesk after = read_demo_desk(dir_ / "01");
  EXPECT_EQ(after.documents, before.documents - 1);
  EXPECT_EQ(before.stan, before.from_documents);
  EXPECT_EQ(after.stan, after.from_documents);
  EXPECT_NE(after.stan, before.stan);
}

}  // namespace

// End to end: the real program in a pseudo-terminal on new and damaged directories.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/datadir.h"
#include "app/demo_data.h"
#include "platform/db/workarea.h"
#include "platform/rt/files.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/term/pty_harness.h"
#include "tests/support/pty_program.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using term::PtyProcess;
using testing_support::dump;
using testing_support::wait_for_main_menu;

constexpr const char* kTitle = "System WELTA - program DELMOTAUNKI";
// A first start writes the demo enterprise before the menu shows.
constexpr int kStartMs = 60000;

bool wait_for_row(PtyProcess& p, int row, const std::string& text, int ms = 5000) {
  for (int waited = 0; waited < ms; waited += 50) {
    if (p.row_utf8(row).find(text) != std::string::npos) return true;
    p.pump(50);
  }
  return false;
}

// The program has ended of itself with the terminal given back.
void expect_clean_end(const PtyProcess& p) {
  EXPECT_EQ(p.exit_code(), 0);
  EXPECT_FALSE(p.alt_screen());
  EXPECT_TRUE(p.cursor_visible());
}

// Esc on the menu, then Yes to the question; the program ends with the terminal given back.
void leave(PtyProcess& p) {
  p.send_key(term::K_ESC);
  ASSERT_TRUE(testing_support::answer_end_of_work(p));
  expect_clean_end(p);
}

uint32_t rows_of(const fs::path& file) {
  db::WorkArea& a = db::open_area(file.string(), "COUNTED", db::OpenMode::Shared);
  uint32_t n = a.lastrec();
  db::close_area(a);
  return n;
}

// Rows of one table in a fresh demo enterprise.
class CountingSink : public DemoSink {
 public:
  explicit CountingSink(std::string table) : table_(std::move(table)) {}
  void add(std::string_view table, const DemoRow&) override { n += table == table_ ? 1 : 0; }
  uint32_t n = 0;

 private:
  std::string table_;
};

class ProgramTest : public testing_support::ProgramDirTest {
 protected:
  ProgramTest() : ProgramDirTest("e2e_") {}
};

TEST_F(ProgramTest, FirstStartShowsTheMenuSwitchesBranchAndLeaves) {
  PtyProcess p(DELMOTA_BIN, {dir_.string()});
  ASSERT_TRUE(wait_for_main_menu(p));
  EXPECT_TRUE(p.contains(kTitle)) << dump(p);
  EXPECT_EQ(p.title(), kTitle);
  EXPECT_TRUE(p.contains("Koniec pracy"));
  EXPECT_TRUE(wait_for_row(p, 3, "01  Centrala Warszawa")) << dump(p);

  // The settings come first in the menu; the enterprise and branch switch follows them.
  testing_support::open_main_menu_item(p, 1);
  ASSERT_TRUE(p.wait_for_text("DEMO Sp. z o.o.")) << dump(p);
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_for_text("02  Oddział Kraków")) << dump(p);
  p.send_key(term::K_DOWN);
  p.send_key(term::K_ENTER);
  EXPECT_TRUE(wait_for_row(p, 3, "02  Oddział Kraków")) << dump(p);
  leave(p);
  EXPECT_TRUE(fs::exists(dir_ / "01" / "MEM"));
}

TEST_F(ProgramTest, TheRegisterOfReceivablesOpensFromTheMenuOnTheDemoData) {
  PtyProcess p(DELMOTA_BIN, {dir_.string()});
  ASSERT_TRUE(wait_for_main_menu(p));
  // The registers' submenu, after the settings, the switch and the counterparties; its first
  // item is the register of receivables.
  testing_support::open_main_menu_item(p, 3);
  ASSERT_TRUE(p.wait_for_text("Delmotaunki kontrahenta")) << dump(p);
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_for_text("Delmotaunki - Należności")) << dump(p);
  ASSERT_TRUE(p.wait_for_text("Symbol i nr dok.")) << dump(p);
  ASSERT_TRUE(p.wait_idle()) << dump(p);
  EXPECT_TRUE(p.contains("FV/")) << dump(p);
  EXPECT_TRUE(p.contains("Status: Wszystkie dok.")) << dump(p);
  p.send_key(term::K_ESC);  // leaving asks whether to go on browsing; No leaves
  ASSERT_TRUE(p.wait_for_text("Czy kontynuować przegląd ?")) << dump(p);
  p.send_text("N");
  ASSERT_TRUE(testing_support::leave_from_submenu(p));
  expect_clean_end(p);
}

TEST_F(ProgramTest, TheCounterpartyListOpensTheMenuOfOneCounterparty) {
  PtyProcess p(DELMOTA_BIN, {dir_.string()});
  ASSERT_TRUE(wait_for_main_menu(p));
  testing_support::open_main_menu_item(p, 2);
  ASSERT_TRUE(p.wait_for_text("F4-Delmotaunki kontrahenta")) << dump(p);
  p.send_key(term::K_F4);
  ASSERT_TRUE(p.wait_for_text("Przedpłaty - Zobowiązania")) << dump(p);
  p.send_key(term::K_ENTER);  // the counterparty's receivables
  ASSERT_TRUE(p.wait_for_text("Symbol i nr dok.")) << dump(p);
  ASSERT_TRUE(p.wait_idle()) << dump(p);
  EXPECT_TRUE(p.contains("Należności. K: ")) << dump(p);
  p.send_key(term::K_ESC);
  ASSERT_TRUE(p.wait_for_text("Czy kontynuować przegląd ?")) << dump(p);
  p.send_text("N");
  ASSERT_TRUE(p.wait_for_text("Przedpłaty - Zobowiązania")) << dump(p);
  p.send_key(term::K_ESC);  // the menu of the counterparty, then the list
  ASSERT_TRUE(p.wait_for_text("F4-Delmotaunki kontrahenta")) << dump(p);
  p.send_key(term::K_ESC);
  ASSERT_TRUE(p.wait_for_text("Enter-Wybór,Esc-Koniec pracy")) << dump(p);
  leave(p);
}

TEST_F(ProgramTest, TwoProgramsStartedAtOnceOnANewDirectoryCreateItOnce) {
  PtyProcess a(DELMOTA_BIN, {dir_.string()});
  PtyProcess b(DELMOTA_BIN, {dir_.string()});
  ASSERT_TRUE(wait_for_main_menu(a));
  ASSERT_TRUE(wait_for_main_menu(b));
  leave(a);
  leave(b);
  CountingSink entries("DELMOTA");
  make_demo_data(entries, rt::DATE());
  EXPECT_EQ(rows_of(dir_ / "01" / "DELMOTA"), entries.n);
  EXPECT_EQ(rows_of(dir_ / "PRZEDS"), 1u);
}

TEST_F(ProgramTest, WithoutAnArgumentTheDefaultDirectoryLiesUnderHome) {
  PtyProcess::Options o;
  o.env = {"HOME=" + dir_.string()};
  fs::create_directories(dir_);
  PtyProcess p(DELMOTA_BIN, {}, o);
  ASSERT_TRUE(wait_for_main_menu(p));
  leave(p);
  EXPECT_TRUE(fs::exists(dir_ / ".delmota" / "C" / "TALV_ORN" / "PRZEDS.dbf"));
  EXPECT_TRUE(fs::exists(dir_ / ".delmota" / "C" / "TALV_ORN" / "01" / "DELMOTA.dbf"));
}

TEST_F(ProgramTest, ARelativeDirectoryIsTakenFromWhereTheProgramStarted) {
  fs::create_directories(dir_);
  PtyProcess::Options o;
  o.cwd = dir_.string();
  PtyProcess p(DELMOTA_BIN, {"dane"}, o);
  ASSERT_TRUE(wait_for_main_menu(p));
  leave(p);
  EXPECT_TRUE(fs::exists(dir_ / "dane" / "01" / "DELMOTA.dbf"));
  EXPECT_FALSE(fs::exists(dir_ / "dane" / "dane"));
}

TEST_F(ProgramTest, AMissingTableEndsTheProgramWithAMessage) {
  register_table_indexes();
  prepare_installation(dir_.string());
  db::close_all_areas();
  fs::remove(dir_ / "01" / "PLATNOSC.dbf");
  PtyProcess p(DELMOTA_BIN, {dir_.string()});
  ASSERT_TRUE(p.wait_for_text("Brak tabeli PLATNOSC", kStartMs)) << dump(p);
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_exit(10000)) << dump(p);
  EXPECT_EQ(p.exit_code(), 1);
  EXPECT_FALSE(p.alt_screen());
  EXPECT_TRUE(p.cursor_visible());
  EXPECT_FALSE(fs::exists(dir_ / "01" / "PLATNOSC.dbf"));
}

// The suite's enterprise program has added firm 02 (its directory not made yet) and firm 03,
// whose directory cannot be made: the program starts on the demo firm, says once what it made
// and what it left out, and offers 02 but not 03 in the enterprise switch.
TEST_F(ProgramTest, AFirmAddedToTheListDoesNotStopTheStart) {
  register_table_indexes();
  prepare_installation(dir_.string());
  {
    db::WorkArea& p = db::open_area((dir_ / "PRZEDS").string(), "PRZEDS");
    for (auto [code, name] : {std::pair{"02 ", "NOWA Sp. z o.o."}, std::pair{"03 ", "ZLA S.A."}}) {
      rt::Array row(p.fields().size());
      row[static_cast<size_t>(p.field_index("przeds"))] = rt::Value(code);
      row[static_cast<size_t>(p.field_index("nazwa"))] = rt::Value(name);
      ASSERT_TRUE(p.append_record(row));
    }
    db::close_all_areas();
  }
  ASSERT_TRUE(rt::WRITEFILE((dir_ / "03").string(), "a file, not a directory"));
  {
    PtyProcess p(DELMOTA_BIN, {dir_.string()});
    ASSERT_TRUE(p.wait_for_text("Utworzono puste tabele przedsiębiorstwa 02", kStartMs)) << dump(p);
    EXPECT_TRUE(p.contains("Nie można utworzyć tabel przedsiębiorstwa 03")) << dump(p);
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(wait_for_main_menu(p));
    EXPECT_TRUE(wait_for_row(p, 3, "01  Centrala Warszawa")) << dump(p);
    testing_support::open_main_menu_item(p, 1);
    ASSERT_TRUE(p.wait_for_text("02   NOWA Sp. z o.o.")) << dump(p);
    ASSERT_TRUE(p.wait_idle()) << dump(p);
    EXPECT_TRUE(p.contains("01   Przedsiębiorstwo Handlowe DEMO")) << dump(p);
    EXPECT_FALSE(p.contains("ZLA S.A.")) << dump(p);
    p.send_key(term::K_ESC);
    ASSERT_TRUE(p.wait_for_no_text("NOWA Sp. z o.o.")) << dump(p);
    leave(p);
  }
  EXPECT_TRUE(fs::exists(dir_ / "02" / "DELMOTA.dbf"));
  EXPECT_TRUE(fs::is_directory(dir_ / "02" / "MEM"));
  // Told once: the next start says only what still cannot be made.
  PtyProcess p(DELMOTA_BIN, {dir_.string()});
  ASSERT_TRUE(p.wait_for_text("Nie można utworzyć tabel przedsiębiorstwa 03", kStartMs)) << dump(p);
  EXPECT_FALSE(p.contains("Utworzono")) << dump(p);
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(wait_for_main_menu(p));
  leave(p);
}

}  // namespace
}  // namespace app

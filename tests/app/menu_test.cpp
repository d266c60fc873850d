// The main screen and menu, and the enterprise switch with the real chooser, on the virtual
// screen with scripted keys.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/datadir.h"
#include "app/frame.h"
#include "app/library.h"
#include "app/mainmenu.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/oslock.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/expr.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/enterprise.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/start/firm_tables.h"
#include "platform/suite/start/settings.h"
#include "platform/suite/tables/table_files.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/statline.h"
#include "tests/support/enterprise_fixture.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace term;

// A virtual screen that keeps every picture it showed.
using RecordingBackend = ::testing_support::RecordingBackend;

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::clear_all_vars();
    for (const MenuEntry& e : menu_table()) rt::unregister_procedure(e.procedure);
    register_procedures();
    calls().clear();
  }
  void TearDown() override {
    db::close_all_areas();
    rt::clear_all_vars();
  }
  static std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
  }
  // Every procedure the table names answers by name, recording its call.
  void register_everything() {
    for (const MenuEntry& e : menu_table())
      if (!rt::has_procedure(e.procedure)) stub(e.procedure);
  }
  void stub(const std::string& name) {
    rt::register_procedure(name, [name](std::span<rt::Value> a) {
      std::string c = name;
      for (const rt::Value& v : a) c += " " + (v.is_char() ? v.text() : std::string("?"));
      calls().push_back(c);
      return rt::Value();
    });
  }
  static std::vector<std::string> labels(const std::vector<MenuRow>& rows) {
    std::vector<std::string> out;
    for (const MenuRow& r : rows) out.push_back(r.label);
    return out;
  }
  void leave() { screen_.vb().push_keys({K_ESC, 'T'}); }
  void run_menu() {
    FEKRAN(kProgramId, rt::Value::block([](std::span<rt::Value>) { return FORMATKA(); }));
  }
  VirtualScreenScope screen_;
};

TEST_F(MenuTest, OnlyRegisteredEntriesAndGroupsWithOneOfThemAreOffered) {
  // The frame alone: its settings group, the switch, the counterparties and the key help.
  const std::vector<MenuRow> frame = menu_rows();
  EXPECT_EQ(labels(frame),
            (std::vector<std::string>{"Parametry", "Zmiana przedsie`biorstwa / zakl`adu",
                                      "Kontrahenci", "Klawisze zaste`pcze"}));
  EXPECT_EQ(frame[0].entries.size(), 6u);
  // Offsets registered before payments: the payments group shows with that one entry, in
  // its own place of the table's order.
  stub("kompensaty");
  const std::vector<MenuRow> rows = menu_rows();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[3].label, "Zapl`aty i kompensaty");
  ASSERT_EQ(rows[3].entries.size(), 1u);
  EXPECT_STREQ(rows[3].entries[0]->procedure, "kompensaty");
}

// A terminal resized at the main menu shows the frame and the menu as they open at that size.
TEST_F(MenuTest, AResizedTerminalShowsTheFrameAndMenuAsOpenedAtThatSize) {
  auto shown = [this](int rows, int cols, bool resized) {
    VirtualScreenScope scope(resized ? 25 : rows, resized ? 80 : cols);
    if (resized) scope.vb().push_resize(rows, cols);
    EXPECT_THROW(run_menu(), ScriptUsedUp);
    return scope.vb().rows_utf8();
  };
  EXPECT_EQ(shown(43, 132, true), shown(43, 132, false));
  EXPECT_EQ(shown(30, 100, true), shown(30, 100, false));
}

TEST_F(MenuTest, EverythingRegisteredFitsTheScreenInSubmenus) {
  register_everything();
  const std::vector<MenuRow> rows = menu_rows();
  EXPECT_EQ(labels(rows), (std::vector<std::string>{
                              "Parametry", "Zmiana przedsie`biorstwa / zakl`adu", "Kontrahenci",
                              "Delmotaunki", "Zapl`aty i kompensaty", "Kasy i banki",
                              "Przelewy i wezwania", "Zestawienia", "Klawisze zaste`pcze"}));
  // The last item of the main menu and of the longest submenu are on the screen at once.
  size_t longest = 0;
  for (size_t i = 1; i < rows.size(); ++i)
    if (rows[i].entries.size() > rows[longest].entries.size()) longest = i;
  // Into that group's submenu and out again, without moving inside it, then leave.
  auto recorder = std::make_unique<RecordingBackend>();
  RecordingBackend& r = *recorder;
  for (size_t i = 0; i < longest; ++i) r.push_key(K_DOWN);
  r.push_keys({K_ENTER, K_ESC, K_ESC, 'T'});
  term::install(std::move(recorder));
  run_menu();
  EXPECT_TRUE(r.ever_shown("Koniec pracy"));
  const std::string last = rt::cp852_to_utf8(rt::_P(rows[longest].entries.back()->label));
  EXPECT_TRUE(r.ever_shown(last)) << last;
  EXPECT_EQ(r.keys_left(), 0u);
}

TEST_F(MenuTest, AnEntryOfASubmenuCallsItsProcedureWithItsArguments) {
  stub("zaplata");
  // Down three times to the payments, Enter; down to payables, Enter; Esc back to the main
  // menu; Esc, No, Esc, Yes.
  screen_.vb().push_keys({K_DOWN, K_DOWN, K_DOWN, K_ENTER, K_DOWN, K_ENTER, K_ESC, K_ESC, 'N'});
  leave();
  run_menu();
  EXPECT_EQ(calls(), (std::vector<std::string>{"zaplata Zob"}));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  EXPECT_TRUE(screen_.vb().contains("System WELTA - program DELMOTAUNKI"));
}

TEST_F(MenuTest, AnErrorInsideAnEntryIsShownAndTheMenuGoesOn) {
  rt::register_procedure("kompensaty", [](std::span<rt::Value>) -> rt::Value {
    throw std::runtime_error("DELMOTA.DBF: rekord 3 uszkodzony");
  });
  // To the payments group, Enter, Enter on its entry, a key for the message, Esc, leave.
  screen_.vb().push_keys({K_DOWN, K_DOWN, K_DOWN, K_ENTER, K_ENTER, K_ENTER, K_ESC});
  leave();
  run_menu();
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
}

class SwitchTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    register_table_indexes();
    dir_ = fs::temp_directory_path() / rt::process_unique_name("switch_");
    PrepareOptions o;
    o.today = rt::Date::from_ymd(2026, 6, 15);
    prepare_installation(dir_.string(), o);
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);  // the suite file "welta" is looked up here
    suite::WELTA("36.05a", false);
    // The second branch has a setting of its own.
    suite::INI_DELMOTA("01 ", "02", false);
    rt::set_var("dm_dni", 5);
    ASSERT_TRUE(suite::save_family(suite::dm_file("01 ", "02"), "dm_*"));
    suite::INI_DELMOTA("01 ", "01", false);
    suite::INI_KASA("01 ", "01", false);
  }
  void TearDown() override {
    MenuTest::TearDown();
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
  }
  fs::path dir_, old_cwd_;
};

TEST_F(SwitchTest, ChoosingTheOtherBranchLoadsItsSettings) {
  ASSERT_EQ(rt::get_var("dm_dni").num(), rt::Decimal(14));
  screen_.vb().push_keys({K_ENTER, K_DOWN, K_ENTER});
  _wyb_zakl();
  EXPECT_EQ(rt::get_var("p_przds").text(), "01 ");
  EXPECT_EQ(rt::get_var("p_zkld").text(), "02");
  EXPECT_EQ(rt::get_var("dm_dni").num(), rt::Decimal(5));
  EXPECT_EQ(rt::cp852_to_utf8(rt::get_var("p_nazwa_z").text()), "Oddział Kraków");
}

TEST_F(SwitchTest, EscInTheChooserChangesNothing) {
  rt::set_var("dm_dni", 77);  // a value in memory that a reload would replace
  for (auto keys : {std::vector<int>{K_ESC}, std::vector<int>{K_ENTER, K_ESC}}) {
    for (int k : keys) screen_.vb().push_key(k);
    _wyb_zakl();
    EXPECT_EQ(rt::get_var("p_zkld").text(), "01");
    EXPECT_EQ(rt::get_var("dm_dni").num(), rt::Decimal(77));
  }
}

TEST_F(SwitchTest, TheSameBranchChosenAgainReloadsNothing) {
  rt::set_var("dm_dni", 77);
  screen_.vb().push_keys({K_ENTER, K_ENTER});
  _wyb_zakl();
  EXPECT_EQ(rt::get_var("p_zkld").text(), "01");
  EXPECT_EQ(rt::get_var("dm_dni").num(), rt::Decimal(77));
}

// The real library, with the table set's answer kept for the test.
class WatchingLibrary : public Library {
 public:
  Library& real = real_library();
  int opened = 0, closed = 0;
  void TFontEkran_New() override { real.TFontEkran_New(); }
  void OknoStart(const std::string& t) override { real.OknoStart(t); }
  void RysOknoZPliku() override { real.RysOknoZPliku(); }
  void _KAT_INI(const std::string& d) override { real._KAT_INI(d); }
  void K_ZMIEN_PALETE() override { real.K_ZMIEN_PALETE(); }
  void E_POLZNAK(bool on) override { real.E_POLZNAK(on); }
  int STATION_NR() override { return real.STATION_NR(); }
  void WELTA(const std::string& v) override { real.WELTA(v); }
  void INI_DELMOTA(const std::string& p, const std::string& z) override { real.INI_DELMOTA(p, z); }
  void INI_KASA(const std::string& p, const std::string& z) override { real.INI_KASA(p, z); }
  void INI_ORGPRZEL() override { real.INI_ORGPRZEL(); }
  void FEKRAN(const std::string& id, const rt::Value& b) override { real.FEKRAN(id, b); }
  rt::Value FORMATKA() override { return real.FORMATKA(); }
  void MFKONIEC(const std::string& h) override { real.MFKONIEC(h); }
  void WYB_ZAKL() override { real.WYB_ZAKL(); }
  int KOM4(const std::string& t) override { return real.KOM4(t); }
  void ZWIN(int h) override { real.ZWIN(h); }
  bool _OPEN_SET(const std::string& l, const std::string& m) override {
    bool ok = real._OPEN_SET(l, m);
    opened += ok ? static_cast<int>(db::open_areas().size()) : 0;
    return ok;
  }
  void _CLOSE_SET(const std::string& a) override {
    real._CLOSE_SET(a);
    ++closed;
  }
  void report_set_not_opened() override { real.report_set_not_opened(); }
  bool F1_KONTRAH() override { return real.F1_KONTRAH(); }
  bool F_KONTRAH(const std::vector<rt::Value>& a) override { return real.F_KONTRAH(a); }
};

TEST_F(SwitchTest, CounterpartyListOpensItsTenTablesAndClosesThemAgain) {
  WatchingLibrary lib;
  LibraryScope scope(lib);
  size_t before = db::open_areas().size();
  screen_.vb().push_keys({K_ESC, K_ESC});
  Ktr_delmota(rt::Value(""));
  EXPECT_EQ(lib.opened, static_cast<int>(before) + 10);
  EXPECT_EQ(lib.closed, 1);
  EXPECT_EQ(db::open_areas().size(), before);
}

// A damaged table of the set: the list is not shown, the user reads which file and why in
// Polish, and the engine's own words go to the operations log only.
// Gives the table file of the enterprise a first byte that no table version has.
void damage_table(const fs::path& dir, const std::string& name) {
  fs::path file;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (rt::UPPER(e.path().filename().string()) == name + ".DBF") file = e.path();
  ASSERT_FALSE(file.empty()) << name;
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.put('\x7f');
}

TEST_F(SwitchTest, CounterpartyListWithADamagedTableSaysWhichAndWhy) {
  damage_table(dir_, "DELMOTA");
  const size_t before = db::open_areas().size();
  screen_.vb().push_keys({K_ENTER});
  Ktr_delmota(rt::Value(""));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);  // the message waited for its key
  EXPECT_EQ(screen_.vb().exhausted(), 0);
  EXPECT_TRUE(screen_.vb().contains("Nie można otworzyć tabel danych."));
  EXPECT_TRUE(screen_.vb().contains("Plik 01/DELMOTA.dbf jest uszkodzony."));
  EXPECT_FALSE(screen_.vb().contains("dBASE"));
  EXPECT_EQ(db::open_areas().size(), before);

  db::WorkArea& log =
      db::open_area(db::PRZEDS_PATH() + "DZIENNIK", "DZIENNIK", db::OpenMode::Shared);
  ASSERT_GE(log.lastrec(), 1u);
  // A long entry takes several rows of the log: the Polish sentence first, the details after.
  std::string logged;
  for (uint32_t r = 1; r <= log.lastrec(); ++r) {
    log.go_to(r);
    if (log.get("kod").num() == rt::Decimal(suite::kKodAwarii)) logged += log.get("tekst").text();
  }
  EXPECT_EQ(logged.find("Plik 01/DELMOTA.dbf jest uszkodzony. Szczego`l`y: "), 0u) << logged;
  EXPECT_NE(logged.find("dBASE"), std::string::npos);
}

TEST_F(SwitchTest, AMenuFunctionOfOneCounterpartyWithADamagedTableSaysWhichAndWhy) {
  damage_table(dir_, "DELMOTA");
  screen_.vb().push_keys({K_ENTER});
  bool ran = false;
  for_chosen_counterparty([&](const std::string&) { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  EXPECT_TRUE(screen_.vb().contains("Nie można otworzyć tabel danych."));
  EXPECT_TRUE(screen_.vb().contains("Plik 01/DELMOTA.dbf jest uszkodzony."));
}

TEST_F(SwitchTest, ABranchTableThatCannotBeReadIsReportedNotLeftBlank) {
  damage_table(dir_, "ZAKLAD");
  screen_.vb().push_keys({K_ENTER});
  suite::refresh_unit_names();
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  EXPECT_TRUE(screen_.vb().contains("Nie można odczytać nazwy zakładu:"));
  EXPECT_TRUE(screen_.vb().contains("Plik 01/ZAKLAD.dbf jest uszkodzony."));
}

// The menu of one counterparty, as a stub that notes where it was started and then moves the
// counterparty table as the register would.
struct CounterpartyMenuStub {
  std::vector<std::string> numbers, skrots, helps;
  bool all_tables = true;
  void install() {
    suite::proc::K_delmota.provide([this](std::string nr) {
      numbers.push_back(nr);
      db::WorkArea* k = db::find_area("KONTRAHE");
      skrots.push_back(k ? rt::TRIM(k->get("skrot").text()) : "?");
      helps.push_back(ui::statline_text());
      all_tables = all_tables && db::find_area("BAD_OPIS") && db::find_area("DELMOTA") && k &&
                   db::selected_area() == k && k->get("kontrahent").text() == nr;
      if (k) {
        k->set_order(1);
        k->go_top();
      }
    });
  }
};

// The short names of the first counterparties in the list's order.
std::vector<std::string> listed_skrots(const fs::path& dir, size_t n) {
  db::WorkArea& k = db::open_area((dir / "KONTRAHE").string(), "KLISTA", db::OpenMode::Shared);
  k.set_order(2);
  k.seek(rt::Value("01 "));
  std::vector<std::string> out;
  for (; out.size() < n && !k.eof(); k.skip(1)) out.push_back(rt::TRIM(k.get("skrot").text()));
  db::close_area(k);
  return out;
}

TEST_F(SwitchTest, F4OnTheCounterpartyListOpensThatCounterpartysMenu) {
  // Not built yet: F4 does nothing.
  screen_.vb().push_keys({K_F4, K_ESC});
  Ktr_delmota(rt::Value(""));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);

  CounterpartyMenuStub menu;
  menu.install();
  const size_t before = db::open_areas().size();
  // The second counterparty, back in the list, the third: the list kept its order and row.
  screen_.vb().push_keys({K_DOWN, K_F4, K_DOWN, K_F4, K_ESC});
  Ktr_delmota(rt::Value(""));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  EXPECT_EQ(db::open_areas().size(), before);
  const std::vector<std::string> listed = listed_skrots(dir_ / "01", 3);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(menu.skrots, (std::vector<std::string>{listed[1], listed[2]}));
  EXPECT_TRUE(menu.all_tables) << "the register's tables open, KONTRAHE selected on the row";
  ASSERT_FALSE(menu.helps.empty());
  EXPECT_NE(menu.helps[0].find(rt::_P("F4-Delmotaunki kontrahenta")), std::string::npos);
}

TEST_F(SwitchTest, TheMainMenuChoosesTheCounterpartyBeforeItsMenu) {
  CounterpartyMenuStub menu;
  menu.install();
  const size_t before = db::open_areas().size();
  // To the registers group, its one entry, the second counterparty of the list; back out.
  screen_.vb().push_keys({'D', K_ENTER, K_ENTER, K_DOWN, K_ENTER, K_ESC, K_ESC, 'T'});
  FEKRAN(kProgramId, rt::Value());
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  EXPECT_EQ(menu.skrots, (std::vector<std::string>{listed_skrots(dir_ / "01", 2)[1]}));
  EXPECT_TRUE(menu.all_tables);
  EXPECT_EQ(db::open_areas().size(), before);
}

// The suite's enterprise program adds an enterprise while this program runs: a row of PRZEDS.
void add_firm(const fs::path& dir, const char* code, const char* name) {
  db::WorkArea& p = db::open_area((dir / "PRZEDS").string(), "NOWE_P", db::OpenMode::Shared);
  rt::Array row(p.fields().size());
  row[static_cast<size_t>(p.field_index("przeds"))] = rt::Value(code);
  row[static_cast<size_t>(p.field_index("nazwa"))] = rt::Value(name);
  ASSERT_TRUE(p.append_record(row));
  db::close_area(p);
}

// Branch 01 of the enterprise, in the suite's table of branches (made when missing).
void add_branch(const fs::path& dir, const char* code) {
  const fs::path firm = dir / std::string(code, 2);
  fs::create_directories(firm);
  if (!fs::exists(firm / "ZAKLAD.dbf"))
    suite::create_table(*data::find_table("ZAKLAD"), firm.string() + "/");
  db::WorkArea& z = db::open_area((firm / "ZAKLAD").string(), "NOWE_Z", db::OpenMode::Shared);
  rt::Array b(z.fields().size());
  b[static_cast<size_t>(z.field_index("przeds"))] = rt::Value(code);
  b[static_cast<size_t>(z.field_index("zaklad"))] = rt::Value("01");
  b[static_cast<size_t>(z.field_index("nazwa"))] = rt::Value("Centrala");
  ASSERT_TRUE(z.append_record(b));
  db::close_area(z);
}

// The table set the counterparty list opens: what every screen of an enterprise needs.
bool firm_tables_open() {
  const bool ok = db::_OPEN_SET(
      "DOKUMENT | DELMOTA | WALUTY | PLATNOSC | ODSETKI | KSIEGA | ZAKLAD_S | KONTRAHE | OPIS | "
      "ZAKLAD",
      "SSSSSSSSSS");
  if (ok) db::_CLOSE_SET("DOKUMENT");
  return ok;
}

// An enterprise added while the program runs is offered by the switch and, once chosen, has
// its tables: made there and then, told once, and usable by every screen at once.
TEST_F(SwitchTest, AFirmAddedWhileTheProgramRunsGetsItsTablesWhenChosen) {
  add_firm(dir_, "07 ", "Nowa firma");
  add_branch(dir_, "07 ");
  std::unique_ptr<VirtualScreenScope> scope;
  RecordingBackend* ekran = testing_support::open_recording_screen(scope);
  const std::string told = "Utworzono puste tabele przedsiębiorstwa 07 Nowa firma w katalogu 07/.";
  // 07 below the current 01; the message read; branch 01.
  ekran->push_keys({K_DOWN, K_ENTER, K_ENTER, K_ENTER});
  _wyb_zakl();
  EXPECT_EQ(ekran->keys_left(), 0u);
  EXPECT_EQ(rt::var_text("p_przds"), "07 ");
  EXPECT_EQ(rt::var_text("p_zkld"), "01");
  EXPECT_EQ(ekran->pictures_with(told), 1);
  for (const auto& t : data::enterprise_tables())
    EXPECT_TRUE(rt::file_exists(db::find_file_nocase((dir_ / "07" / t.name).string() + ".dbf")))
        << t.name;
  EXPECT_TRUE(fs::is_directory(dir_ / "07" / "MEM"));
  EXPECT_TRUE(firm_tables_open());
  // Back to 01 and to 07 again: nothing more to make or tell.
  ekran->push_keys({K_UP, K_ENTER, K_ENTER, K_DOWN, K_ENTER, K_ENTER});
  _wyb_zakl();
  _wyb_zakl();
  EXPECT_EQ(ekran->keys_left(), 0u);
  EXPECT_EQ(rt::var_text("p_przds"), "07 ");
  EXPECT_EQ(ekran->pictures_with(told), 1);
}

// Two programs choose the new enterprise at once, while a third prepares the installation:
// both wait for its lock, one makes the tables and tells it, the other finds them whole and
// tells nothing; both can work in it.
TEST_F(SwitchTest, TwoProgramsChoosingANewFirmAtOnceMakeItsTablesOnceAndTellItOnce) {
  add_firm(dir_, "07 ", "Nowa firma");
  add_branch(dir_, "07 ");
  db::close_all_areas();
  const std::string lock_path = (dir_ / suite::kInstallLockFile).string();
  int fd = rt::FOPEN(lock_path, rt::FO_READWRITE);
  if (fd < 0) fd = rt::FCREATE(lock_path);
  ASSERT_GE(fd, 0);
  auto held = std::make_unique<db::RangeLock>(fd, 0, 1, db::LockMode::Exclusive, 0);
  ASSERT_TRUE(held->held());
  const std::string told = "Utworzono puste tabele przedsiębiorstwa 07";
  std::vector<pid_t> programs;
  for (int i = 0; i < 2; ++i) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      rt::FCLOSE(fd);  // the lock stays the first program's
      std::unique_ptr<VirtualScreenScope> scope;
      RecordingBackend* ekran = testing_support::open_recording_screen(scope);
      ekran->while_shown(told, [ekran] { ekran->push_keys({K_ENTER}); });
      int code = 0;
      try {
        if (!suite::firm_ready_for_work(suite::Unit{"07 ", "Nowa firma"})) code |= 1;
        if (!firm_tables_open()) code |= 2;
      } catch (const std::exception&) {
        code |= 4;
      }
      if (ekran->pictures_with(told) > 0) code |= 8;
      _exit(code);
    }
    programs.push_back(child);
  }
  // Both are waiting by now, or come to the lock after it is free: either way one makes.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  held.reset();
  rt::FCLOSE(fd);
  int tellers = 0;
  for (pid_t p : programs) {
    int status = 0;
    ASSERT_EQ(waitpid(p, &status, 0), p);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status) & 7, 0) << "1 unusable, 2 tables not opened, 4 thrown";
    if (WEXITSTATUS(status) & 8) ++tellers;
  }
  EXPECT_EQ(tellers, 1);
  EXPECT_FALSE(fs::exists(dir_ / "07" / suite::kMakingMark));
}

// The switch to a new enterprise waits for another program that prepares the installation:
// the wait is shown and Esc gives it up, nothing is made and the switch stays where it was.
TEST_F(SwitchTest, EscGivesUpTheWaitForTheInstallationLockAtTheSwitch) {
  add_firm(dir_, "07 ", "Nowa firma");
  add_branch(dir_, "07 ");
  const std::string lock_path = (dir_ / suite::kInstallLockFile).string();
  int fd = rt::FOPEN(lock_path, rt::FO_READWRITE);
  if (fd < 0) fd = rt::FCREATE(lock_path);
  ASSERT_GE(fd, 0);
  // Held on a descriptor of its own, as another program would hold it; let go after a while,
  // so that a wait that does not answer Esc ends by making the tables.
  auto held = std::make_unique<db::RangeLock>(fd, 0, 1, db::LockMode::Exclusive, 0);
  ASSERT_TRUE(held->held());
  std::jthread other([&held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    held.reset();
  });
  std::unique_ptr<VirtualScreenScope> scope;
  RecordingBackend* ekran = testing_support::open_recording_screen(scope);
  ekran->while_shown("Inny program przygotowuje katalog danych", [ekran] {
    ekran->push_keys({K_ESC, K_ENTER});
  });
  ekran->push_keys({K_DOWN, K_ENTER});  // 07, below the current 01
  _wyb_zakl();
  other.join();
  rt::FCLOSE(fd);
  EXPECT_EQ(ekran->keys_left(), 0u);
  EXPECT_TRUE(ekran->ever_shown("Czekam ... (Esc-Rezygnacja)"));
  EXPECT_EQ(ekran->pictures_with("Zrezygnowano z czekania: inny program przygotowuje katalog"), 1);
  EXPECT_EQ(rt::var_text("p_przds"), "01 ");
  EXPECT_EQ(rt::var_text("p_zkld"), "01");
  EXPECT_FALSE(fs::exists(dir_ / "07" / "DELMOTA.dbf"));
  EXPECT_FALSE(fs::exists(dir_ / "07" / suite::kMakingMark));
  EXPECT_TRUE(firm_tables_open());
}

// A start that finds another program preparing the data directory shows its wait, and Esc
// gives it up: the start ends on its message with nothing made or checked.
TEST_F(SwitchTest, EscGivesUpTheStartsWaitForTheInstallationLock) {
  db::close_all_areas();
  const std::string lock_path = (dir_ / suite::kInstallLockFile).string();
  int fd = rt::FOPEN(lock_path, rt::FO_READWRITE);
  if (fd < 0) fd = rt::FCREATE(lock_path);
  ASSERT_GE(fd, 0);
  auto held = std::make_unique<db::RangeLock>(fd, 0, 1, db::LockMode::Exclusive, 0);
  ASSERT_TRUE(held->held());
  std::jthread other([&held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    held.reset();
  });
  std::unique_ptr<VirtualScreenScope> scope;
  RecordingBackend* ekran = testing_support::open_recording_screen(scope);
  ekran->while_shown("Inny program przygotowuje katalog danych",
                     [ekran] { ekran->push_keys({K_ESC}); });
  ekran->while_shown("Zrezygnowano z czekania", [ekran] { ekran->push_keys({K_ENTER}); });
  EXPECT_THROW(real_library()._KAT_INI(dir_.string()), StartError);
  other.join();
  rt::FCLOSE(fd);
  EXPECT_EQ(ekran->keys_left(), 0u);
  EXPECT_TRUE(ekran->ever_shown("Czekam ... (Esc-Rezygnacja)"));
  EXPECT_TRUE(ekran->ever_shown("Zrezygnowano z czekania: inny program przygotowuje katalog"));
  EXPECT_EQ(ekran->pictures_with("Program zostanie zakończony."), 1);
}

// A start that finds an enterprise lacking one table (its other tables there) does not make
// it, which would hide the rows lost with it: it names the enterprise and the table, leaves it
// out of the chooser and works on with the others.
TEST_F(SwitchTest, AFirmLackingATableIsNamedAndLeftOutWhileTheOthersWork) {
  add_firm(dir_, "02 ", "Druga firma");
  Library& lib = real_library();
  std::unique_ptr<VirtualScreenScope> scope;
  RecordingBackend* ekran = testing_support::open_recording_screen(scope);
  ekran->push_keys({K_ENTER});  // the tables of 02 made, told
  lib._KAT_INI(dir_.string());
  add_branch(dir_, "02 ");
  db::close_all_areas();
  const fs::path kasa = dir_ / "01" / "KASA.dbf";
  ASSERT_TRUE(fs::remove(kasa));
  ekran->pictures.clear();
  // The start: the missing table told; the start moved off enterprise 01, told.
  ekran->push_keys({K_ENTER, K_ENTER});
  lib._KAT_INI(dir_.string());
  lib.WELTA(kVersion);
  EXPECT_EQ(ekran->keys_left(), 0u);
  EXPECT_EQ(ekran->pictures_with("Brak tabeli KASA przedsiębiorstwa 01"), 1);
  EXPECT_FALSE(fs::exists(kasa));
  EXPECT_EQ(rt::var_text("p_przds"), "02 ");
  EXPECT_TRUE(firm_tables_open());
  // The chooser offers 02 alone: its one row, then its branch.
  ekran->pictures.clear();
  ekran->push_keys({K_ENTER, K_ENTER});
  _wyb_zakl();
  EXPECT_EQ(ekran->keys_left(), 0u);
  EXPECT_EQ(rt::var_text("p_przds"), "02 ");
  for (const std::string& p : ekran->pictures)
    EXPECT_EQ(p.find("01  Przedsiębiorstwo"), std::string::npos) << p;
  suite::set_left_out_enterprises({});
}

}  // namespace
}  // namespace app

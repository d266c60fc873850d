// The main screen and menu, and the enterprise switch with the real chooser, on the virtual
// screen with scripted keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/datadir.h"
#include "app/frame.h"
#include "app/library.h"
#include "app/mainmenu.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/expr.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/enterprise.h"
#include "platform/suite/failures.h"
#include "platform/suite/settings.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace term;

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::clear_all_vars();
    register_frame_procedures();
    reset_menu_entries();
    register_frame_menu();
  }
  void TearDown() override {
    db::close_all_areas();
    rt::clear_all_vars();
  }
  VirtualScreenScope screen_;
};

TEST_F(MenuTest, OnlyRegisteredProceduresAreOffered) {
  register_menu_entry("Nie zbudowane", "brak_takiej_procedury");
  std::vector<std::string> labels;
  for (const auto& e : menu_entries()) labels.push_back(e.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Zmiana przedsie`biorstwa / zakl`adu", "Kontrahenci",
                                              "Klawisze zaste`pcze"}));
}

TEST_F(MenuTest, AChoiceCallsItsProcedureByNameAndEscAsksBeforeLeaving) {
  std::vector<std::string> got;
  rt::register_procedure("proba_menu", [&got](std::span<rt::Value> a) {
    got.push_back(a.size() == 2 ? a[0].text() + "/" + a[1].text() : "?");
    return rt::Value();
  });
  register_menu_entry("Pro`ba", "proba_menu", {rt::Value("Nal"), rt::Value("x")});
  // Down three times to the fourth item, Enter; then Esc, No, Esc, Yes.
  screen_.vb().push_keys({K_DOWN, K_DOWN, K_DOWN, K_ENTER, K_ESC, 'N', K_ESC, 'T'});
  FEKRAN(kProgramId, rt::Value::block([](std::span<rt::Value>) { return FORMATKA(); }));
  EXPECT_EQ(got, (std::vector<std::string>{"Nal/x"}));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  EXPECT_TRUE(screen_.vb().contains("System WELTA - program DELMOTAUNKI"));
}

TEST_F(MenuTest, AnErrorInsideAnEntryIsShownAndTheMenuGoesOn) {
  rt::register_procedure("psuje_sie", [](std::span<rt::Value>) -> rt::Value {
    throw std::runtime_error("DELMOTA.DBF: rekord 3 uszkodzony");
  });
  register_menu_entry("Zepsute", "psuje_sie");
  // To the fourth item, Enter, a key for the message, then leave.
  screen_.vb().push_keys({K_DOWN, K_DOWN, K_DOWN, K_ENTER, K_ENTER, K_ESC, 'T'});
  FEKRAN(kProgramId, rt::Value());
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
  log.go_to(log.lastrec());
  EXPECT_EQ(log.get("kod").num(), rt::Decimal(suite::kKodAwarii));
  EXPECT_NE(log.get("tekst").text().find("dBASE"), std::string::npos);
}

TEST_F(SwitchTest, ABranchTableThatCannotBeReadIsReportedNotLeftBlank) {
  damage_table(dir_, "ZAKLAD");
  screen_.vb().push_keys({K_ENTER});
  suite::refresh_unit_names();
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  EXPECT_TRUE(screen_.vb().contains("Nie można odczytać nazwy zakładu:"));
  EXPECT_TRUE(screen_.vb().contains("Plik 01/ZAKLAD.dbf jest uszkodzony."));
}

}  // namespace
}  // namespace app

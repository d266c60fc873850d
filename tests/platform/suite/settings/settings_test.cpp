// Settings families: file names, defaults, save and restore, damaged files, the suite start.
#include "platform/suite/start/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/db/dblib.h"
#include "platform/rt/date.h"
#include "platform/rt/files.h"
#include "platform/rt/memfile.h"
#include "platform/rt/vars.h"
#include "platform/suite/start/framechars.h"
#include "platform/term/terminal.h"

namespace suite {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::clear_all_vars();
    dir_ = fs::temp_directory_path() /
           ("settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
    db::_KAT_INI(dir_.string());
    rt::set_clock([] { return rt::Date::from_ymd(2026, 3, 15); });
  }
  void TearDown() override {
    rt::set_clock(nullptr);
    rt::set_working_date(rt::Date());
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
    rt::clear_all_vars();
  }
  static std::string native(const std::string& program_path) {
    return rt::native_path(rt::mem_file_name(program_path));
  }
  fs::path dir_, old_cwd_;
  term::VirtualScreenScope screen_;  // a damaged file is reported in a message box
};

TEST_F(SettingsTest, FileNamesReplaceOnlyTheEnterpriseBlanks) {
  const std::string base = db::PRZEDS_PATH("01 ", false) + "MEM\\";
  EXPECT_EQ(dm_file("01 ", "02"), base + "DM01_02.mem");
  EXPECT_EQ(kas_file("01 ", "02"), base + "KAS01_02");
  EXPECT_EQ(odm_file("01 ", "02"), base + "DM01_02.mmm");
  // A blank in the branch code stays; blanks inside the enterprise code become "_".
  EXPECT_EQ(dm_file("01 ", "0 "), base + "DM01_0 .mem");
  EXPECT_EQ(kas_file("0 1", "0 "), db::PRZEDS_PATH("0 1") + "MEM\\KAS0_10 ");
  // On disk the separators are the system's and the cash file takes the default extension.
  EXPECT_EQ(native(kas_file("01 ", "02")), (dir_ / "01" / "MEM" / "KAS01_02.mem").string());
  EXPECT_EQ(native(dm_file("01 ", "0 ")), (dir_ / "01" / "MEM" / "DM01_0 .mem").string());
}

TEST_F(SettingsTest, DefaultsExistAndLieWithinTheirRanges) {
  LoadResult dm = INI_DELMOTA("01 ", "01");
  LoadResult kas = INI_KASA("01 ", "01");
  EXPECT_TRUE(dm.ok && dm.missing);
  EXPECT_TRUE(kas.ok && kas.missing);
  EXPECT_EQ(dm_settings().size(), 40u);
  EXPECT_EQ(kas_settings().size(), 13u);
  for (const auto* list : {&dm_settings(), &kas_settings()})
    for (const auto& d : *list) {
      ASSERT_TRUE(rt::var_exists(d.name)) << d.name;
      EXPECT_TRUE(setting_valid(d.name, rt::get_var(d.name))) << d.name;
      EXPECT_EQ(rt::type_letter(rt::get_var(d.name).type()), d.type) << d.name;
    }
}

TEST_F(SettingsTest, RangesRejectWhatTheScreensWouldRefuse) {
  struct Case {
    const char* name;
    rt::Value v;
    bool ok;
  } cases[] = {
      {"dm_szer_nr", 14, false},
      {"dm_szer_nr", 15, true},
      {"dm_szer_nr", 50, true},
      {"dm_szer_nr", 51, false},
      {"dm_order", 0, true},
      {"dm_order", 11, false},
      {"dm_przelew", 3, true},
      {"dm_przelew", 4, false},
      {"dm_przel_p", 8, true},
      {"dm_dni", -1, false},
      {"dm_dni", "7", false},
      {"dm_uwz_kor", 1, false},
      {"kas_tresc", 26, false},
      {"kas_tresc", 27, true},
      {"kas_margin", 99, true},
      {"dm_przel_k", "C:\\PRZELEWY\\", true},
      // Stored with the separator the screen adds.
      {"dm_przel_k", "C:\\PRZELEWY", true},
      {"dm_przel_k", "", true},
      // A full 60-character directory keeps its closing separator.
      {"dm_przel_k", std::string(59, 'D') + "\\", true},
      {"dm_przel_k", std::string(60, 'D') + "\\", true},
      {"dm_przel_k", std::string(61, 'D') + "\\", false},
      // Letters are allowed: only one file format asks for digits, and its screen checks that.
      {"dm_przel_d", "AB123456", true},
      {"dm_przel_d", "20260315", true},
      {"dm_przel_d", "AB1234567", false},
      // The picture "9999" takes a minus in its first place.
      {"dm_pl_kas", -999, true},
      {"dm_pl_kas", 9999, true},
      {"dm_pl_kas", -1000, false},
      {"dm_pl_kas", 10000, false},
      {"dm_slo_1", "ABCDEFGHIJK", false},
      // Directories stay where they belong: no ".." component, no control byte; absolute
      // directories and names that merely hold two dots are fine.
      {"dm_przel_k", "C:\\..\\..\\..\\escape\\", false},
      {"dm_przel_k", "..\\PRZELEWY\\", false},
      {"dm_przel_k", "/dane/../etc/", false},
      {"dm_przel_k", "C:\\PRZEL\x01EWY\\", false},
      {"dm_przel_k", "/dane/przelewy..stare/", true},
      {"dm_kat_wyc", "C:\\..\\escape", false},
      {"dm_kat_wyc", "/home/ksiegowa/wyciagi\t", false},
      {"dm_kat_wyc", "/home/ksiegowa/wyciagi", true},
      {"dm_dni", rt::Value(rt::Decimal::from_units(15, 1)), false},
  };
  for (const auto& c : cases) EXPECT_EQ(setting_valid(c.name, c.v), c.ok) << c.name;
}

TEST_F(SettingsTest, SaveAndRestoreRoundTripPerBranch) {
  rt::declare_public("p_przds", "01 ");
  rt::declare_public("p_zkld", "02");
  INI_DELMOTA("01 ", "02");
  INI_KASA("01 ", "02");
  rt::set_var("dm_order", 7);
  rt::set_var("dm_kat_wyc", "/home/ksiegowa/wyciagi");
  rt::set_var("dm_czastki", true);
  rt::set_var("kas_szernr", 33);
  rt::declare_public("odm_opis", "Zakup materialow");
  ASSERT_TRUE(save_dm());
  ASSERT_TRUE(save_kas());
  ASSERT_TRUE(save_odm());
  EXPECT_TRUE(fs::exists(dir_ / "01" / "MEM" / "DM01_02.mem"));
  EXPECT_TRUE(fs::exists(dir_ / "01" / "MEM" / "KAS01_02.mem"));
  EXPECT_TRUE(fs::exists(dir_ / "01" / "MEM" / "DM01_02.mmm"));

  // The other branch has no file: its defaults stand.
  INI_DELMOTA("01 ", "01");
  EXPECT_EQ(rt::get_var("dm_order").num(), rt::Decimal(1));
  EXPECT_FALSE(rt::get_var("dm_czastki").logical());

  LoadResult r = INI_DELMOTA("01 ", "02");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.restored, 40);
  EXPECT_EQ(rt::get_var("dm_order").num(), rt::Decimal(7));
  EXPECT_EQ(rt::get_var("dm_kat_wyc").text(), "/home/ksiegowa/wyciagi");
  EXPECT_TRUE(rt::get_var("dm_czastki").logical());
  INI_KASA("01 ", "02");
  EXPECT_EQ(rt::get_var("kas_szernr").num(), rt::Decimal(33));
}

TEST_F(SettingsTest, ValuesTheScreensAcceptComeBackAtTheNextStart) {
  rt::declare_public("p_przds", "01 ");
  rt::declare_public("p_zkld", "01");
  INI_DELMOTA("01 ", "01");
  const std::pair<const char*, rt::Value> saved[] = {
      {"dm_przel_d", rt::Value("AB123456")},  // a head-office number of the third file format
      {"dm_pl_kas", rt::Value(-123)},         // a cash-plan symbol typed with its minus
      {"dm_przel_k", rt::Value("/dane/przelewy/")},
  };
  for (const auto& [name, value] : saved) rt::set_var(name, value);
  ASSERT_TRUE(save_dm());
  rt::clear_all_vars();
  LoadResult r = INI_DELMOTA("01 ", "01");
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.refused.empty());
  for (const auto& [name, value] : saved) EXPECT_TRUE(rt::get_var(name).identical(value)) << name;
  EXPECT_EQ(screen_.vb().exhausted(), 0);  // nothing to report
}

TEST_F(SettingsTest, RefusedSettingIsNamedToTheUser) {
  std::string bytes, error;
  ASSERT_TRUE(rt::encode_mem({{"dm_przelew", 9}, {"dm_dni", 30}}, &bytes, &error));
  fs::create_directories(dir_ / "01" / "MEM");
  ASSERT_TRUE(rt::WRITEFILE((dir_ / "01" / "MEM" / "DM01_01.mem").string(), bytes));
  screen_.vb().push_key(term::K_ESC);
  LoadResult r = INI_DELMOTA("01 ", "01");
  EXPECT_EQ(r.refused, std::vector<std::string>{"dm_przelew = 9"});
  EXPECT_EQ(rt::get_var("dm_dni").num(), rt::Decimal(30));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);  // the message waited for a key
  EXPECT_TRUE(screen_.vb().contains("dm_przelew = 9"));
  EXPECT_TRUE(screen_.vb().contains("Obowiązują dla nich wartości domyślne."));
  // The path is shown in one form, from the installation directory.
  EXPECT_TRUE(screen_.vb().contains("01/MEM/DM01_01.mem"));
}

// The rate of exchange differences has two choices, by direction (1) and the average: a file
// holding another number is taken as the average, without a word, and not refused.
TEST_F(SettingsTest, AnyRateOfDifferencesOtherThanByDirectionIsTheAverage) {
  struct Przypadek {
    rt::Value zapisane;
    int wczytane;
  } przypadki[] = {{1, 1}, {2, 2}, {3, 2}, {0, 2}, {-1, 2}, {9, 2}};
  fs::create_directories(dir_ / "01" / "MEM");
  for (const auto& c : przypadki) {
    SCOPED_TRACE(c.zapisane.num().to_string());
    std::string bytes, error;
    ASSERT_TRUE(rt::encode_mem({{"dm_kurs", c.zapisane}}, &bytes, &error));
    ASSERT_TRUE(rt::WRITEFILE((dir_ / "01" / "MEM" / "DM01_01.mem").string(), bytes));
    LoadResult r = INI_DELMOTA("01 ", "01");
    EXPECT_TRUE(r.refused.empty());
    EXPECT_EQ(rt::get_var("dm_kurs").num(), rt::Decimal(c.wczytane));
    EXPECT_TRUE(setting_valid("dm_kurs", c.zapisane));
  }
  EXPECT_FALSE(setting_valid("dm_kurs", "1"));
}

// A settings file that sends a directory out of its place (or names the enterprise by a path)
// is taken back without those values, and the user is told which, never left to find the
// transfer file written outside the drive's directory.
TEST_F(SettingsTest, DirectoriesLeavingTheirPlaceAreRefusedAtLoadAndNamed) {
  std::string bytes, error;
  ASSERT_TRUE(rt::encode_mem({{"dm_przel_k", "C:\\..\\..\\..\\escape\\"},
                              {"dm_kat_wyc", "/dane/wyc\x1b[2J"},
                              {"dm_dni", 30}},
                             &bytes, &error));
  fs::create_directories(dir_ / "01" / "MEM");
  ASSERT_TRUE(rt::WRITEFILE((dir_ / "01" / "MEM" / "DM01_01.mem").string(), bytes));
  screen_.vb().push_key(term::K_ESC);
  LoadResult r = INI_DELMOTA("01 ", "01");
  EXPECT_EQ(r.refused.size(), 2u);
  EXPECT_EQ(rt::get_var("dm_przel_k").text(), "");
  EXPECT_EQ(rt::get_var("dm_kat_wyc").text(), "");
  EXPECT_EQ(rt::get_var("dm_dni").num(), rt::Decimal(30));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);  // the message waited for a key
  EXPECT_TRUE(screen_.vb().contains("dm_przel_k = \"C:\\..\\..\\..\\escape\\\""));
  EXPECT_TRUE(screen_.vb().contains("dm_kat_wyc = \"/dane/wyc?[2J\""));

  // The suite file: the JPK directory, and an enterprise code that would be a path.
  ASSERT_TRUE(rt::encode_mem({{"p_jpkkat", "../../jpk"}, {"p_przds", ".. "}, {"p_pol", 1}}, &bytes,
                             &error));
  ASSERT_TRUE(rt::WRITEFILE((dir_ / "welta.mem").string(), bytes));
  r = WELTA("36.05a", false);
  EXPECT_EQ(r.refused.size(), 2u);
  EXPECT_EQ(rt::get_var("p_jpkkat").text(), "");
  EXPECT_EQ(rt::get_var("p_przds").text(), "01 ");
  EXPECT_EQ(rt::get_var("p_pol").num(), rt::Decimal(1));
}

TEST_F(SettingsTest, ASaveThatCannotMakeItsDirectoryExplainsInPolish) {
  rt::declare_public("p_przds", "01 ");
  rt::declare_public("p_zkld", "01");
  INI_DELMOTA("01 ", "01");
  fs::create_directories(dir_ / "01");
  ASSERT_TRUE(rt::WRITEFILE((dir_ / "01" / "MEM").string(), "not a directory"));
  std::string why;
  EXPECT_FALSE(save_dm(&why));
  EXPECT_EQ(why, "S`ciex`ka 01/MEM prowadzi przez plik, a nie katalog.");
}

TEST_F(SettingsTest, RestoreTakesOnlyValidValuesOfTheFamily) {
  // A file written by hand or by another program: one foreign variable, one value out of
  // range, one of the wrong type, one good value.
  std::string bytes, error;
  ASSERT_TRUE(rt::encode_mem({{"dm_przelew", 9},
                              {"xx_obcy", 5},
                              {"dm_dni", "30"},
                              {"dm_kolory", 2},
                              {"dm_kat_wyc", "  /dane/wyciagi   "}},
                             &bytes, &error));
  fs::create_directories(dir_ / "01" / "MEM");
  ASSERT_TRUE(rt::WRITEFILE((dir_ / "01" / "MEM" / "DM01_01.mem").string(), bytes));
  screen_.vb().push_key(term::K_ESC);  // the refused values are named to the user
  LoadResult r = INI_DELMOTA("01 ", "01");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.restored, 2);
  EXPECT_EQ(r.rejected, 3);
  EXPECT_EQ(rt::get_var("dm_przelew").num(), rt::Decimal(2));  // default kept
  EXPECT_EQ(rt::get_var("dm_dni").num(), rt::Decimal(14));
  EXPECT_EQ(rt::get_var("dm_kolory").num(), rt::Decimal(2));
  EXPECT_EQ(rt::get_var("dm_kat_wyc").text(), "/dane/wyciagi");  // stored trimmed
  EXPECT_FALSE(rt::var_exists("xx_obcy"));
}

TEST_F(SettingsTest, DamagedFileChangesNothingAndIsReported) {
  fs::create_directories(dir_ / "01" / "MEM");
  ASSERT_TRUE(rt::WRITEFILE((dir_ / "01" / "MEM" / "DM01_01.mem").string(),
                            std::string("\x44\x4d\x5f\x44\x4e\x49\x00garbage", 14)));
  rt::declare_public("dm_dni", 33);
  LoadResult r = restore_family(dm_file("01 ", "01"), "dm_*");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("DM01_01.mem"), std::string::npos) << r.error;
  EXPECT_EQ(rt::get_var("dm_dni").num(), rt::Decimal(33));

  // Through INI_DELMOTA the defaults stand and the user sees a message in Polish; the
  // decoder's own words stay out of it.
  screen_.vb().push_key(term::K_ESC);
  r = INI_DELMOTA("01 ", "01");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(rt::get_var("dm_dni").num(), rt::Decimal(14));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);  // the message waited for a key
  EXPECT_TRUE(screen_.vb().contains("Plik 01/MEM/DM01_01.mem jest uszkodzony."));
  EXPECT_FALSE(screen_.vb().contains("byte"));
}

TEST_F(SettingsTest, SuiteStartDefaultsWithoutASettingsFile) {
  setenv("USER", "ksiegowa", 1);
  LoadResult r = WELTA("36.05a", false);
  EXPECT_TRUE(r.missing);
  EXPECT_EQ(welta_version(), "36.05a");
  EXPECT_EQ(rt::get_var("p_przds").text(), "01 ");
  EXPECT_EQ(rt::get_var("p_zkld").text(), "01");
  EXPECT_EQ(rt::get_var("p_query").num(), rt::Decimal(2));
  EXPECT_EQ(rt::get_var("qeloperator").text(), "ksiegowa");
  EXPECT_EQ(rt::get_var("qel_data").date(), rt::Date::from_ymd(2026, 3, 15));
  EXPECT_EQ(rt::get_var("qelconfig").text(), "DELMOTA");
  EXPECT_EQ(rt::get_var("tab_mies").array()->size(), 12u);
  for (const char* n : {"p_fk", "p_ksiega", "p_wcz_zap", "p_graf", "p_10_cali", "pro_tyt"})
    EXPECT_TRUE(rt::get_var(n).is_logical()) << n;
  for (const char* n : {"p_pol", "p_licz_wie", "qv_kolory", "ttr_wlacz"})
    EXPECT_TRUE(rt::get_var(n).is_number()) << n;
}

TEST_F(SettingsTest, SuiteStartTakesTheStoredEnterpriseOperatorAndDate) {
  WELTA("36.05a", false);
  rt::set_var("p_przds", "02 ");
  rt::set_var("p_zkld", "0 ");
  rt::set_var("p_query", 1);
  ASSERT_TRUE(save_p());
  EXPECT_TRUE(fs::exists(dir_ / "welta.mem"));
  // An installation may name its operator and working date in the suite file.
  std::string bytes, error;
  ASSERT_TRUE(rt::encode_mem({{"p_przds", "02 "},
                              {"p_zkld", "0 "},
                              {"qeloperator", "ANNA"},
                              {"qel_data", rt::Date::from_ymd(2025, 12, 31)}},
                             &bytes, &error));
  ASSERT_TRUE(rt::WRITEFILE((dir_ / "welta.mem").string(), bytes));
  rt::clear_all_vars();
  WELTA("36.05a", false);
  EXPECT_EQ(rt::get_var("p_przds").text(), "02 ");
  EXPECT_EQ(rt::get_var("p_zkld").text(), "0 ");
  EXPECT_EQ(rt::get_var("qeloperator").text(), "ANNA");
  EXPECT_EQ(rt::BIEZ_DATE(), rt::Date::from_ymd(2025, 12, 31));
}

TEST_F(SettingsTest, SuiteFileValueOfTheWrongTypeKeepsItsDefault) {
  // Readers take p_fk as a logical and p_pol as a number: a stored value of another type
  // would stop the program at its first use.
  std::string bytes, error;
  ASSERT_TRUE(rt::encode_mem({{"p_fk", 1},
                              {"p_pol", "dwa"},
                              {"p_wcz_zap", true},
                              {"p_nazwa_p", "Firma"},
                              {"qel_data", "jutro"}},
                             &bytes, &error));
  ASSERT_TRUE(rt::WRITEFILE((dir_ / "welta.mem").string(), bytes));
  LoadResult r = WELTA("36.05a", false);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.rejected, 3);
  ASSERT_TRUE(rt::get_var("p_fk").is_logical());
  EXPECT_FALSE(rt::get_var("p_fk").logical());
  ASSERT_TRUE(rt::get_var("p_pol").is_number());
  EXPECT_EQ(rt::get_var("p_pol").num(), rt::Decimal(2));
  EXPECT_TRUE(rt::get_var("p_wcz_zap").logical());
  EXPECT_EQ(rt::get_var("p_nazwa_p").text(), "Firma");
  EXPECT_EQ(rt::get_var("qel_data").date(), rt::Date::from_ymd(2026, 3, 15));
}

TEST_F(SettingsTest, FrameCharactersFollowPGrafAtEachCall) {
  std::string c[11];
  rt::declare_public("p_graf", false);
  ini_moj_nak(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10]);
  const char* ascii[11] = {"-", "-", "+", "-", "|", "/", "\\", "\\", "/", "|", "|"};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(c[i], ascii[i]) << i;

  rt::set_var("p_graf", true);
  ini_moj_nak(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10]);
  const unsigned char box[11] = {0xC2, 0xC1, 0xC5, 0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9, 0xC3, 0xB4};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(c[i], std::string(1, static_cast<char>(box[i]))) << i;
  // A frame line built from them is as many bytes as characters.
  std::string top = c[5] + std::string(10, c[3][0]) + c[0] + c[6];
  EXPECT_EQ(top.size(), 13u);
}

}  // namespace
}  // namespace suite

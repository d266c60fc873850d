// The JPK_WB work tables of a statement on a fixture data directory: the account number and
// the period label, the making of a table (its three failures told apart, a planted link
// never followed), the rows of WBRACH and WBWIERSZ with their running balance, the log
// entries of the gaps, an empty period, an interrupted pass, and the tables read back by an
// independent dBASE reader.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/files.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/vars.h"
#include "platform/suite/jpk/jpk.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "statements/jpk_wb.h"
#include "tests/support/datadir_fixture.h"
#include "tests/support/enterprise_fixture.h"

namespace statements {
namespace {

namespace fs = std::filesystem;
using rt::_P;

// Unlike the run tests, the year is given here, so labels of other years can be checked.
rt::Date day(int y, int m, int d) {
  return rt::Date::from_ymd(y, m, d);
}
// Only valid amount texts are passed; the parse result is dereferenced without a check.
rt::Decimal amount(const char* text) {
  return *rt::Decimal::parse(text);
}

// A keyboard on which nothing is typed however often the pass looks for Esc.
class NothingTyped : public term::VirtualBackend {
 public:
  NothingTyped() : term::VirtualBackend(25, 80) {}
  int read_key(int timeout_ms) override {
    if (keys_left() == 0 && timeout_ms >= 0) return term::K_NONE;
    return term::VirtualBackend::read_key(timeout_ms);
  }
};

// Only the year and month of the date count, and the month is padded to two digits. Day 15 and day
// 31 give the same label as day 1.
TEST(JpkRules, PeriodLabelIsTheFirstDaysYearAndMonth) {
  EXPECT_EQ(jpk_period_label(day(2024, 3, 1)), "2024_03");
  EXPECT_EQ(jpk_period_label(day(2023, 12, 15)), "2023_12");
  EXPECT_EQ(jpk_period_label(day(2025, 10, 31)), "2025_10");
}

// Spaces, hyphens, slashes and backslashes are dropped. A number that starts with digits gets PL
// in front, and one that starts with letters keeps its own. Text made only of separators gives an
// empty result, not a bare PL.
TEST(JpkRules, AccountNumberIsCleanedAndPrefixed) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"PL 61 1090-1014/0000\\0712 1981 2874", "PL61109010140000071219812874"},
      {"61 1090 1014 0000 0712 1981 2874", "PL61109010140000071219812874"},
      {"DE89 3704 0044 0532 0130 00", "DE89370400440532013000"},
      {" - -/ ", ""},
      {"", ""},
  };
  for (const auto& [konto, want] : cases) EXPECT_EQ(jpk_account_number(konto), want) << konto;
}

// The account is trimmed and joined with an underscore. In the name, letters with a backtick keep
// their base letter. A run of spaces and slashes becomes one hyphen, and leading dots and
// separators are dropped. A name left empty falls back to the trimmed statement number, 12. A name
// longer than 40 characters is cut to 40.
TEST(JpkRules, TheFilesNameTellsTheAccountAndTheStatement) {
  EXPECT_EQ(jpk_file_part("0002", "5/2026", "     3"), "0002_5-2026");
  EXPECT_EQ(jpk_file_part("B1  ", _P("Grudzien` / z`ro`dl`o"), "     1"), "B1_Grudzien-zrodlo");
  EXPECT_EQ(jpk_file_part("B1", "../..\\x", "     1"), "B1_x");
  EXPECT_EQ(jpk_file_part("B1", " // ", "    12"), "B1_12");
  EXPECT_EQ(jpk_file_part("B1", std::string(50, 'a'), "     1"), "B1_" + std::string(40, 'a'));
}

// Surrounding spaces are trimmed. A path over 70 characters is shown as "..." and its last 67, 70
// in all: the 92-character path here keeps characters 25 to 92. A path of exactly 70 characters is
// shown whole.
TEST(JpkRules, LongPathsShowTheirLastCharacters) {
  EXPECT_EQ(jpk_path_text("  /dane/01/JPKTMP_01/  "), "/dane/01/JPKTMP_01/");
  const std::string longer = "/" + std::string(80, 'k') + "/JPKTMP_01/";
  const std::string shown = jpk_path_text(longer);
  EXPECT_EQ(shown.size(), 70u);
  EXPECT_EQ(shown, "..." + longer.substr(longer.size() - 67));
  EXPECT_EQ(jpk_path_text(std::string(70, 'a')), std::string(70, 'a'));
}

class JpkTablesTest : public ::testing::Test {
 protected:
  // The tests call the table steps directly, so the fixture does what a run would have done before
  // them. It makes the work directory, which must be the firm's directory plus JPKTMP_01, and
  // opens the March log so that the entry count starts at zero.
  void SetUp() override {
    testing_support::declare_enterprise_publics();
    scope_ = std::make_unique<term::VirtualScreenScope>(25, 80);
    auto vb = std::make_unique<term::VirtualBackend>(25, 80);
    screen_ = vb.get();
    term::install(std::move(vb));
    dir_ = dd_.firm_dir() + "JPKTMP_01";
    ASSERT_EQ(suite::jpk_work_dir(), dir_);
    ASSERT_TRUE(rt::MAKEDIR(dir_));
    kasa("61 1090 1014 0000 0712 1981 2874");
    // Three kinds: WB on side "s", WY on side "z" and WI on side "i".
    for (const auto& [symbol, kier] :
         std::vector<std::pair<const char*, const char*>>{{"WB", "s"}, {"WY", "z"}, {"WI", "i"}})
      dd_.add("DOKUMENT",
              {{"przeds", "01 "}, {"zaklad", "01"}, {"dokument", symbol}, {"oper_kier", kier}});
    dd_.add("KONTRAHE",
            {{"przeds", "01 "}, {"kontrahent", "000001"}, {"nazwa", "Alfa sp. z o.o."}});
    // Counterparty 000002 exists, but its name is blank.
    dd_.add("KONTRAHE", {{"przeds", "01 "}, {"kontrahent", "000002"}, {"nazwa", "  "}});
    db::WorkArea& w = dd_.open("WYCIAG");
    w.go_to(dd_.add("WYCIAG", {{"przeds", "01 "},
                               {"zaklad", "01"},
                               {"numer_ks", "B1"},
                               {"nazwa", "Marzec"},
                               {"data_p", day(2024, 3, 1)},
                               {"data_k", day(2024, 3, 31)},
                               {"saldo_p", amount("1000.00")},
                               {"saldo_k", amount("1150.00")}}));
    // The documents are left in order 1; some tests check that the pass gives this order back.
    dd_.open("KASA_OBR").set_order(1);
    suite::JPKERRINI(dir_ + "/JPK_WB.err", "JPK_WB", day(2024, 3, 1), day(2024, 3, 31));
  }
  void TearDown() override {
    db::close_all_areas();
    scope_.reset();
    rt::clear_all_vars();
  }
  // Each call appends another B1 account and makes it current, and the current record is the one
  // read.
  void kasa(const std::string& konto) {
    db::WorkArea& k = dd_.open("KASA");
    k.go_to(dd_.add("KASA", {{"przeds", "01 "},
                             {"zaklad", "01"},
                             {"typ", "b"},
                             {"numer_ks", "B1"},
                             {"skrot", "PKO"},
                             {"nazwa", _P("Rachunek biez`a`cy")},
                             {"konto", konto}}));
  }
  void document(rt::Date d, const char* symbol, const char* nr, const char* kwota,
                const char* kontrahent = "000001", const char* tresc = "Zapl`ata",
                const char* numer_ks = "B1") {
    // By default the document is on B1 with counterparty 000001 and a description. Each test
    // varies only what it needs.
    dd_.add("KASA_OBR", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"typ", "b"},
                         {"numer_ks", numer_ks},
                         {"dokument", symbol},
                         {"nr_dowodu", nr},
                         {"data_ksg", d},
                         {"kontrahent", kontrahent},
                         {"tresc", _P(tresc)},
                         {"kwota", amount(kwota)}});
  }
  // The statement's balances as the bank gave them.
  void balances(const char* saldo_p, const char* saldo_k) {
    db::WorkArea& w = dd_.open("WYCIAG");
    // The balances go into the current statement record, under a record lock.
    db::RecordLock l(w);
    w.put("saldo_p", rt::Value(amount(saldo_p)));
    w.put("saldo_k", rt::Value(amount(saldo_k)));
  }
  // The rows of a work table in the order of its tag, as "field|field|..." texts.
  std::vector<std::string> rows(const std::string& table) {
    // The table is opened under a second alias, so it does not clash with the name the code uses.
    // Its first tag must be JEDEN. Numbers are written through STR with the field's decimals and
    // trimmed, and dates as DTOS text. The area is closed again after reading.
    db::WorkArea& a = db::open_area(dir_ + "/" + table, table + "_R");
    EXPECT_EQ(a.order_name(1), "JEDEN");
    a.set_order(1);
    std::vector<std::string> out;
    for (a.go_top(); !a.eof(); a.skip()) {
      std::string r;
      for (size_t i = 0; i < a.fields().size(); ++i) {
        const rt::Value v = a.get(static_cast<int>(i));
        const int dec = a.fields()[i].decimals;
        r += (i ? "|" : "") +
             (v.is_date() ? rt::DTOS(v.date())
                          : rt::ALLTRIM(v.is_number() ? rt::STR(v.num(), 15, dec) : v.text()));
      }
      out.push_back(r);
    }
    db::close_area(a);
    return out;
  }
  // The log in the program's letters (the file is UTF-8, for reading outside the program).
  std::string log_text() {
    std::ifstream in(dir_ + "/JPK_WB.err", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    // The log is turned back into the program's letters, so that texts written with _P can be
    // found in it.
    return rt::utf8_to_cp852(s.str());
  }

  testing_support::DataDir dd_;
  std::unique_ptr<term::VirtualScreenScope> scope_;
  term::VirtualBackend* screen_ = nullptr;
  std::string dir_;
};

TEST_F(JpkTablesTest, MadeTableIsOpenExclusiveEmptyAndInItsTag) {
  // Whatever a link planted under the table's name points to stays untouched.
  const std::string outside = dd_.root() + "/outside.dbf";
  { std::ofstream(outside) << "keep"; }
  // A link planted under the table's name points outside. Afterwards the name must no longer be a
  // link and the outside file must still hold "keep", so the table was not written through the
  // link.
  fs::create_symlink(outside, dir_ + "/WBRACH.dbf");
  const int caller = dd_.open("KASA").number();
  // The caller's area is selected first, to show that the made table becomes the selected area.
  db::select_area(caller);
  ASSERT_EQ(make_work_table(data::wbrach_table(), dir_), WorkTable::Made);
  db::WorkArea* a = db::find_area("WBRACH");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(db::selected_number(), a->number());
  EXPECT_TRUE(a->exclusive());
  EXPECT_EQ(a->order(), 1);
  EXPECT_EQ(a->lastrec(), 0u);
  EXPECT_FALSE(fs::is_symlink(dir_ + "/WBRACH.dbf"));
  std::ifstream in(outside);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "keep");
  db::close_area(*a);
}

// A directory named like the table cannot be replaced by a file, so the table is not created.
// Selection returns to the caller and no area is left.
TEST_F(JpkTablesTest, TheThreeFailuresAreToldApartAndLeaveNothingBehind) {
  const int caller = dd_.open("KASA").number();
  // A directory (not empty) under the table's name: the table cannot be made.
  fs::create_directories(dir_ + "/WBRACH.dbf/x");
  db::select_area(caller);
  EXPECT_EQ(make_work_table(data::wbrach_table(), dir_), WorkTable::NotCreated);
  EXPECT_EQ(db::selected_number(), caller);
  EXPECT_EQ(db::find_area("WBRACH"), nullptr);

  // A directory under the index's name: the table is made, its index is not.
  fs::create_directories(dir_ + "/WBWIERSZ.cdx/x");
  // When only the index fails, the table's .dbf is removed as well, and the caller stays selected.
  EXPECT_EQ(make_work_table(data::wbwiersz_table(), dir_), WorkTable::NotIndexed);
  EXPECT_EQ(db::selected_number(), caller);
  EXPECT_EQ(db::find_area("WBWIERSZ"), nullptr);
  EXPECT_FALSE(fs::exists(dir_ + "/WBWIERSZ.dbf"));

  const std::string where = jpk_path_text(dir_ + "/");
  const std::string tail = _P("Biex`a`ca operacja nie jest mox`liwa!");
  // Each failure gives three lines: the headline, the path as jpk_path_text shows it, and a
  // closing line shared by all kinds.
  EXPECT_EQ(work_table_failure(WorkTable::NotCreated, "WBRACH", where),
            (std::vector<std::string>{_P("Bl`a`d tworzenia bazy WBRACHw katalogu"), where, tail}));
  EXPECT_EQ(work_table_failure(WorkTable::NotOpened, "WBRACH", where)[0],
            _P("Bl`a`d otwarcia bazy WBRACHw katalogu"));
  EXPECT_EQ(work_table_failure(WorkTable::NotIndexed, "WBWIERSZ", where)[0],
            _P("Bl`a`d tworzenia indeksu bazy WBWIERSZw katalogu"));

  // Through zr_: the failure is one entry of the log.
  EXPECT_FALSE(zr_wbrach());
  EXPECT_EQ(suite::jpk_err_count(), 1);
  EXPECT_NE(log_text().find(_P("Bl`a`d tworzenia bazy WBRACHw katalogu")), std::string::npos);
}

TEST_F(JpkTablesTest, AccountRowCarriesTheBalancesOnlyWhileTheDataHold) {
  // The third argument decides whether the account row is written. With false the table is made
  // but stays empty. Neither case logs anything.
  EXPECT_TRUE(b_wbrach(day(2024, 3, 1), day(2024, 3, 31), true));
  EXPECT_EQ(rows("WBRACH"),
            (std::vector<std::string>{"PL61109010140000071219812874|1000.00|1150.00"}));
  EXPECT_TRUE(b_wbrach(day(2024, 3, 1), day(2024, 3, 31), false));
  EXPECT_TRUE(rows("WBRACH").empty());
  EXPECT_EQ(suite::jpk_err_count(), 0);
  EXPECT_EQ(db::find_area("WBRACH"), nullptr);  // closed at the end of its step
}

TEST_F(JpkTablesTest, MissingAccountNumberIsLoggedAndNoTableIsMade) {
  // An account number made only of separators cleans to an empty one. The log names the bank by
  // its short name and name, and no table file is made.
  kasa(" - / ");
  EXPECT_FALSE(b_wbrach(day(2024, 3, 1), day(2024, 3, 31), true));
  EXPECT_EQ(suite::jpk_err_count(), 1);
  const std::string log = log_text();
  EXPECT_NE(log.find(_P("Bank: PKO, Rachunek biez`a`cy")), std::string::npos);
  EXPECT_NE(log.find(_P("Brak numeru konta banku")), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ + "/WBRACH.dbf"));
}

// The day before, the day after and the B2 document fall outside. The WI document on side "i" is
// negative and comes after the WB of its day, even though its number is lower. Running balance: 1
// 000 + 250 = 1 250, then 1 150, 1 150 and 1 140, which equals the stored closing balance, so ok
// stays true.
TEST_F(JpkTablesTest, LinesCarrySignedAmountsAndTheRunningBalance) {
  document(day(2024, 2, 29), "WB", "1", "5.00");    // the day before
  document(day(2024, 3, 1), "WB", "2", "250.00");   // first day
  document(day(2024, 3, 15), "WY", "3", "100.00");  // payout
  document(day(2024, 3, 31), "WI", "4", "10.00");   // side "i": negative too, after "WB" of its day
  document(day(2024, 3, 31), "WB", "5", "0.00");
  document(day(2024, 4, 1), "WB", "6", "7.00");  // the day after
  document(day(2024, 3, 10), "WB", "7", "9.00", "000001", "Inny", "B2");
  balances("1000.00", "1140.00");
  // The documents browse keeps its scope in order 2 while the caller stands in order 1.
  db::WorkArea& obr = dd_.open("KASA_OBR");
  obr.set_order(2);
  obr.set_scope(0, rt::Value("01 01bB1  20240315"));
  obr.set_scope(1, rt::Value("01 01bB1  20240315"));
  obr.set_order(1);
  obr.go_top();
  const uint32_t at = obr.recno();
  bool ok = true;
  EXPECT_TRUE(b_wbwiersz(day(2024, 3, 1), day(2024, 3, 31), ok));
  EXPECT_TRUE(ok);
  EXPECT_EQ(suite::jpk_err_count(), 0);
  EXPECT_EQ(rows("WBWIERSZ"),
            (std::vector<std::string>{
                "1|20240301|Alfa sp. z o.o.|" + _P("Zapl`ata") + "|250.00|1250.00",
                "2|20240315|Alfa sp. z o.o.|" + _P("Zapl`ata") + "|-100.00|1150.00",
                "3|20240331|Alfa sp. z o.o.|" + _P("Zapl`ata") + "|0.00|1150.00",
                "4|20240331|Alfa sp. z o.o.|" + _P("Zapl`ata") + "|-10.00|1140.00"}));
  // The caller's place is kept and its table set untouched.
  EXPECT_EQ(obr.order(), 1);
  EXPECT_EQ(obr.recno(), at);
  obr.set_order(2);
  EXPECT_EQ(obr.scope(0).text(), "01 01bB1  20240315");
  EXPECT_EQ(obr.scope(1).text(), "01 01bB1  20240315");
  EXPECT_EQ(db::find_area("WBWIERSZ"), nullptr);
}

// Statements 1/2024 (14-15.03) and 2/2024 (15-16.03) share the 15th, the second opening on
// the first one's closing day. 1/2024: 117 000.00 + 1 000.00 - 372.44 = 117 627.56;
// 2/2024: 117 627.56 + 1 002.50 = 118 630.06. The lines of 2/2024 are its own document and
// one entered by hand, not the 372.44 that 1/2024 was made from (with it the lines would end
// at 118 257.62). Once 1/2024 is deleted from the register, its documents count again.
TEST_F(JpkTablesTest, StatementsSharingADayTakeOnlyTheirOwnDocuments) {
  // Statements of type 1 on B1; each call returns the new record's number.
  const auto statement = [&](const char* nazwa, int from, int to, const char* saldo_p,
                             const char* saldo_k) {
    return dd_.add("WYCIAG", {{"przeds", "01 "},
                              {"zaklad", "01"},
                              {"numer_ks", "B1"},
                              {"nazwa", nazwa},
                              {"data_p", day(2024, 3, from)},
                              {"data_k", day(2024, 3, to)},
                              {"saldo_p", amount(saldo_p)},
                              {"saldo_k", amount(saldo_k)},
                              {"typ", 1}});
  };
  const uint32_t first = statement("1/2024", 14, 15, "117000.00", "117627.56");
  const uint32_t second = statement("2/2024", 15, 16, "117627.56", "118630.06");
  // Documents made from a statement carry its name in nr_wyciagu, and a pass for another statement
  // leaves them out.
  const auto made_from = [&](const char* nazwa, int d, const char* symbol, const char* nr,
                             const char* kwota) {
    dd_.add("KASA_OBR", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"typ", "b"},
                         {"numer_ks", "B1"},
                         {"dokument", symbol},
                         {"nr_dowodu", nr},
                         {"data_ksg", day(2024, 3, d)},
                         {"kontrahent", "000001"},
                         {"tresc", "Przelew"},
                         {"kwota", amount(kwota)},
                         {"nr_wyciagu", nazwa}});
  };
  made_from("1/2024", 14, "WB", "1", "1000.00");
  made_from("1/2024", 15, "WY", "2", "372.44");
  made_from("2/2024", 16, "WB", "3", "1002.50");
  document(day(2024, 3, 15), "WB", "4", "0.00");  // entered by hand
  db::WorkArea& w = dd_.open("WYCIAG");
  w.go_to(second);
  bool ok = true;
  EXPECT_TRUE(b_wbwiersz(day(2024, 3, 15), day(2024, 3, 16), ok));
  EXPECT_TRUE(ok) << log_text();
  EXPECT_EQ(
      rows("WBWIERSZ"),
      (std::vector<std::string>{"1|20240315|Alfa sp. z o.o.|" + _P("Zapl`ata") + "|0.00|117627.56",
                                "2|20240316|Alfa sp. z o.o.|Przelew|1002.50|118630.06"}));
  // The pass leaves the current statement where it was.
  EXPECT_EQ(w.recno(), second);
  w.go_to(first);
  EXPECT_TRUE(b_wbwiersz(day(2024, 3, 14), day(2024, 3, 15), ok));
  EXPECT_TRUE(ok) << log_text();
  // The first statement's lines are 1 000.00 on the 14th, -372.44 on the 15th and the hand-entered
  // 0.00. They end at 117 627.56, so ok stays true.
  EXPECT_EQ(rows("WBWIERSZ").size(), 3u);  // its two and the one entered by hand
  {
    db::RecordLock l(w);
    // Once the first statement is deleted, the 372.44 payout counts for the second statement. Its
    // lines end at 118 257.62 against 118 630.06, so ok turns false, and the table still has three
    // lines.
    w.delete_record();
  }
  w.go_to(second);
  EXPECT_TRUE(b_wbwiersz(day(2024, 3, 15), day(2024, 3, 16), ok));
  EXPECT_FALSE(ok);
  EXPECT_EQ(rows("WBWIERSZ").size(), 3u);
}

// Three empty descriptions and one unknown counterparty, each one entry. The balances 1 000.00 +
// 4.00 = 1 004.00 agree, so only the gaps are logged.
TEST_F(JpkTablesTest, EveryGapIsOneEntryAndStopsTheRows) {
  balances("1000.00", "1004.00");
  document(day(2024, 3, 2), "WB", "1", "1.00", "000001", "");
  document(day(2024, 3, 3), "WB", "2", "1.00", "000001", "");
  document(day(2024, 3, 4), "WB", "3", "1.00", "000001", "");
  document(day(2024, 3, 5), "WB", "4", "1.00", "999999");
  bool ok = true;
  // Gaps make ok false but do not make the step fail; the entries of the later documents are still
  // written.
  EXPECT_TRUE(b_wbwiersz(day(2024, 3, 1), day(2024, 3, 31), ok));
  EXPECT_FALSE(ok);
  EXPECT_EQ(suite::jpk_err_count(), 4);
  const std::string log = log_text();
  EXPECT_NE(log.find("Dokument: WB nr: 1 z dnia: 02.03.2024"), std::string::npos);
  EXPECT_NE(log.find(_P("Brak opisu operacji!")), std::string::npos);
  EXPECT_NE(log.find("Dokument: WB nr: 4 z dnia: 05.03.2024"), std::string::npos);
  EXPECT_NE(log.find(_P("Brak kontrahenta w bazie kontrahento`w!")), std::string::npos);
  // The first line was appended before its gap was found; nothing after it.
  EXPECT_EQ(rows("WBWIERSZ"), (std::vector<std::string>{"1|20240302|Alfa sp. z o.o.||0.00|0.00"}));
}

// A document booked in the period that the bank's statement does not hold: the opening
// balance and the lines do not reach the stored closing balance. 115 592.06 + 10 065.11
// (10 000.00 and 65.11) - 5 727.85 (5 000.00 and 727.85) = 119 929.32 against 119 864.21:
// the difference -65.11 is logged as a gap, and the data no longer hold. Without the stray
// receipt, 115 592.06 + 10 000.00 - 5 727.85 = 119 864.21 holds.
TEST_F(JpkTablesTest, AClosingBalanceTheLinesDoNotReachIsAGap) {
  balances("115592.06", "119864.21");
  document(day(2024, 3, 4), "WB", "1", "10000.00");
  document(day(2024, 3, 5), "WY", "2", "5000.00");
  document(day(2024, 3, 6), "WB", "3", "65.11");
  document(day(2024, 3, 7), "WI", "4", "727.85");
  bool ok = true;
  EXPECT_TRUE(b_wbwiersz(day(2024, 3, 1), day(2024, 3, 31), ok));
  EXPECT_FALSE(ok);
  EXPECT_EQ(suite::jpk_err_count(), 1);
  const std::string log = log_text();
  for (const char* line :
       {"Wycia`g: Marzec okres: 01.03.2024 - 31.03.2024",
        "Saldo pocza`tkowe 115 592.06 + wpl`ywy 10 065.11 - wydatki 5 727.85 = 119 929.32",
        "Saldo kon`cowe wycia`gu: 119 864.21, ro`x`nica: -65.11",
        "Saldo kon`cowe nie wynika z operacji okresu!"})
    EXPECT_NE(log.find(_P(line)), std::string::npos) << line << "\n" << log;

  db::WorkArea& obr = dd_.open("KASA_OBR");
  // Order 0 is record order, so record 3 is the third document added here, the 65.11 receipt.
  obr.set_order(0);
  obr.go_to(3);
  {
    db::RecordLock l(obr);
    obr.delete_record();
  }
  // The log is opened again, so the count starts at zero for the second pass. The deleted record
  // is skipped.
  suite::JPKERRINI(dir_ + "/JPK_WB.err", "JPK_WB", day(2024, 3, 1), day(2024, 3, 31));
  ok = true;
  EXPECT_TRUE(b_wbwiersz(day(2024, 3, 1), day(2024, 3, 31), ok));
  EXPECT_TRUE(ok);
  EXPECT_EQ(suite::jpk_err_count(), 0);
  EXPECT_EQ(rows("WBWIERSZ").back(),
            "3|20240307|Alfa sp. z o.o.|" + _P("Zapl`ata") + "|-727.85|119864.21");
}

TEST_F(JpkTablesTest, TwoGapsOfOneDocumentAreTwoEntries) {
  // One document with three gaps: a counterparty without a name, a kind missing from the documents
  // table and an empty description. That makes three entries.
  document(day(2024, 3, 2), "XX", "9", "1.00", "000002", "");
  bool ok = true;
  EXPECT_TRUE(b_wbwiersz(day(2024, 3, 1), day(2024, 3, 31), ok));
  EXPECT_FALSE(ok);
  EXPECT_EQ(suite::jpk_err_count(), 3);
  const std::string log = log_text();
  EXPECT_NE(log.find(_P("Brak nazwy kontrahenta!")), std::string::npos);
  EXPECT_NE(log.find(_P("Brak dokumentu w bazie dokumento`w!")), std::string::npos);
}

// Entries are not merged per counterparty. Two documents of the unknown 999999 and two of the
// blank-named 000002 give four entries, with the later documents named too.
TEST_F(JpkTablesTest, ACounterpartyGapIsLoggedForEveryDocumentOfIt) {
  balances("1000.00", "1004.00");
  document(day(2024, 3, 2), "WB", "1", "1.00", "999999");
  document(day(2024, 3, 3), "WB", "2", "1.00", "000002");
  document(day(2024, 3, 4), "WB", "3", "1.00", "999999");
  document(day(2024, 3, 5), "WB", "4", "1.00", "000002");
  bool ok = true;
  EXPECT_TRUE(b_wbwiersz(day(2024, 3, 1), day(2024, 3, 31), ok));
  EXPECT_FALSE(ok);
  EXPECT_EQ(suite::jpk_err_count(), 4);
  const std::string log = log_text();
  EXPECT_NE(log.find("Dokument: WB nr: 3 z dnia: 04.03.2024"), std::string::npos);
  EXPECT_NE(log.find("Dokument: WB nr: 4 z dnia: 05.03.2024"), std::string::npos);
}

TEST_F(JpkTablesTest, EmptyPeriodGivesAnEmptyTable) {
  // The only document is in April. With equal balances of 1 000.00 and no lines, the data agree
  // and the table is made empty.
  document(day(2024, 4, 2), "WB", "1", "1.00");
  balances("1000.00", "1000.00");
  bool ok = true;
  EXPECT_TRUE(b_wbwiersz(day(2024, 3, 1), day(2024, 3, 31), ok));
  EXPECT_TRUE(ok);
  EXPECT_EQ(suite::jpk_err_count(), 0);
  EXPECT_TRUE(rows("WBWIERSZ").empty());
}

TEST_F(JpkTablesTest, EscStopsThePassAtItsNextCheck) {
  for (int i = 1; i <= 12; ++i) document(day(2024, 3, i), "WB", "1", "1.00");
  // The queued Esc makes the pass return false. The lines written before the check stay in the
  // table.
  screen_->push_keys({term::K_ESC});
  bool ok = true;
  EXPECT_FALSE(b_wbwiersz(day(2024, 3, 1), day(2024, 3, 31), ok));
  EXPECT_EQ(rows("WBWIERSZ").size(), 4u);  // the fifth line is where Esc is looked for
}

// 100 000 receipts of 1.00 each, spread over all 31 March days, take 1 000.00 to 101 000.00. The
// last line must be numbered 100 000 with that balance.
TEST_F(JpkTablesTest, AStatementOfAHundredThousandDocumentsNumbersEveryLine) {
  // Written straight into the table, its index made again when it opens.
  db::close_area("KASA_OBR");
  // Without its index file, KASA_OBR gets its index made again when it is opened below, so that it
  // covers the records appended straight into the .dbf.
  fs::remove(dd_.firm_dir() + "KASA_OBR.cdx");
  {
    db::Dbf t = db::Dbf::open(dd_.firm_dir() + "KASA_OBR.dbf", db::OpenMode::Exclusive);
    for (int i = 0; i < 100000; ++i) {
      std::string rec = t.blank_record();
      for (const auto& [f, v] : std::vector<std::pair<const char*, rt::Value>>{
               {"przeds", "01 "},
               {"zaklad", "01"},
               {"typ", "b"},
               {"numer_ks", "B1"},
               {"dokument", "WB "},
               {"nr_dowodu", rt::Value(rt::STRZERO(i, 6))},
               {"data_ksg", day(2024, 3, 1 + i % 31)},
               {"kontrahent", "000001"},
               {"tresc", "x"},
               {"kwota", rt::Value(rt::Decimal(1))}})
        t.put(rec, t.field_index(f), v);
      t.append(rec, false);
    }
  }
  dd_.open("KASA_OBR");
  balances("1000.00", "101000.00");
  // The keyboard that never waits is installed before the pass, so the many Esc checks return at
  // once.
  term::install(std::make_unique<NothingTyped>());
  bool ok = true;
  EXPECT_TRUE(b_wbwiersz(day(2024, 3, 1), day(2024, 3, 31), ok));
  EXPECT_TRUE(ok);
  db::WorkArea& w = db::open_area(dir_ + "/WBWIERSZ", "WBWIERSZ_R");
  EXPECT_EQ(w.lastrec(), 100000u);
  w.go_bottom();
  EXPECT_EQ(w.get("nrwiersza").num(), rt::Decimal(100000));
  EXPECT_EQ(w.get("saldooper").num(), rt::Decimal(101000));
}

// The test is skipped where the Python dbf module is missing.
TEST_F(JpkTablesTest, TablesReadBackByAnIndependentReader) {
  if (std::system("/usr/bin/python3 -c 'import dbf' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3-dbf not installed";
  document(day(2024, 3, 1), "WB", "1", "250.00");
  document(day(2024, 3, 2), "WY", "2", "100.00");
  bool ok = true;
  // ok is still true here, so the account row is written.
  ASSERT_TRUE(b_wbrach(day(2024, 3, 1), day(2024, 3, 31), ok));
  ASSERT_TRUE(b_wbwiersz(day(2024, 3, 1), day(2024, 3, 31), ok));
  const std::string out = dir_ + "/read.txt";
  const std::string script =
      "import sys, dbf\n"
      "for name in ('WBRACH', 'WBWIERSZ'):\n"
      "    t = dbf.Table(sys.argv[1] + '/' + name + '.dbf')\n"
      "    t.open(dbf.READ_ONLY)\n"
      "    for r in t:\n"
      "        print('|'.join(str(v).strip() for v in r))\n"
      "    t.close()\n";
  { std::ofstream(dir_ + "/read.py") << script; }
  // The script prints each row of WBRACH and then of WBWIERSZ, field by field, into read.txt. A
  // zero exit status means it read both tables.
  ASSERT_EQ(std::system(("/usr/bin/python3 " + dir_ + "/read.py " + dir_ + " > " + out).c_str()),
            0);
  std::ifstream in(out);
  std::vector<std::string> got;
  for (std::string line; std::getline(in, line);) got.push_back(line);
  // The reader prints numbers with one decimal and dates with hyphens. The description is compared
  // as the reader prints it, in UTF-8.
  EXPECT_EQ(got, (std::vector<std::string>{"PL61109010140000071219812874|1000.0|1150.0",
                                           "1|2024-03-01|Alfa sp. z o.o.|Zap\xc5\x82"
                                           "ata|250.0|1250.0",
                                           "2|2024-03-02|Alfa sp. z o.o.|Zap\xc5\x82"
                                           "ata|-100.0|1150.0"}));
}

}  // namespace
}  // namespace statements

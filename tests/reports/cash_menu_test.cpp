// The cash reports menu: its items and runs, the catalogue and selection of cash documents,
// the bulk ledger posting, the form printing and the deletion of a selection.
#include "reports/cash_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>

#include "cashbank/cashbank.h"
#include "platform/print/device.h"
#include "platform/print/print.h"
#include "platform/rt/expr.h"
#include "platform/rt/text.h"
#include "platform/suite/documents/dokumenty.h"
#include "platform/ui/picture_edit.h"
#include "reports/cash_batches.h"
#include "reports/cash_columns.h"
#include "reports/cash_posting.h"
#include "tests/cashbank/cash_fixture.h"
#include "tests/support/answering_backend.h"

namespace {

using cashtest::day;
using cashtest::dec;
using reports::CashMenuMode;
using reports::CashRun;

// Evaluates a code-block value with no arguments, such as the batch's positioning, caption or
// column blocks.
rt::Value eval(const rt::Value& block) {
  return block.eval();
}

// ---------------------------------------------------------------------------------------
// The rules the menu is built from.

TEST(CashMenuRules, ItemsPerModeAndLedgerLink) {
  // A blank counterparty code gives "Wszyscy". The name is padded so every item is 26 characters
  // long, "ALFA      " included.
  const std::string k = reports::counterparty_item("      ", "          ");
  EXPECT_EQ(k, "  Kontrahent: Wszyscy     ");
  EXPECT_EQ(reports::counterparty_item("000001", "ALFA      "), "  Kontrahent: ALFA        ");
  // Each case gives the inputs of the mode and the expected item count and second item; nullptr
  // means the second item is not checked.
  struct Case {
    bool generator;
    int kasuj;
    bool p_fk;
    size_t items;
    const char* second;
  } cases[] = {
      {false, 0, false, 4, nullptr},
      {false, 1, true, 4, nullptr},  // kasuj has no effect in the report menu
      {true, 0, false, 3, "  Generator raporto`w  "},
      {true, 0, true, 5, "  Generator raporto`w  "},
      {true, 1, true, 2, "  Kasowanie  "},
      {true, 7, false, 2, "  Kasowanie  "},
  };
  // Counts as the table shows: the report menu has 4 items whatever kasuj and p_fk are, and the
  // generator menu has 3, or 5 with the ledger link. Any non-zero kasuj in generator mode, 1 or 7,
  // gives the two-item deletion menu.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.generator) + "/" + std::to_string(c.kasuj));
    // The dates run from day 14 to the end of its month.
    const auto items = reports::cash_menu_items(reports::cash_menu_mode(c.generator, c.kasuj),
                                                c.p_fk, k, day(14), rt::EOM(day(14)));
    ASSERT_EQ(items.size(), c.items);
    EXPECT_EQ(items[0], k);
    if (c.second) {
      EXPECT_EQ(items[1], c.second);
    }
  }
  // With the ledger link, the two posting items are the fourth and fifth; the dates are passed
  // empty, and the generator items checked do not show them.
  const auto ledger = reports::cash_menu_items(CashMenuMode::Generator, true, k, {}, {});
  EXPECT_EQ(ledger[3], "  1. Wpl`aty  do FK  ");
  EXPECT_EQ(ledger[4], "  2. Wypl`aty do FK  ");
  // The report's date item prints both ends as dd.mm.yyyy: 14.03.2026 and the month end
  // 31.03.2026.
  const auto report =
      reports::cash_menu_items(CashMenuMode::Report, false, k, day(14), rt::EOM(day(14)));
  EXPECT_EQ(report[1], "  Daty   od:  14.03.2026  do:  31.03.2026  ");
  EXPECT_EQ(report[2], "  Obliczenia  ");
  EXPECT_EQ(report[3], "  Raport  ");
}

TEST(CashMenuRules, ExtensionsLayoutTitleAndMonthDays) {
  // Each run's extension ends in an odd digit when the flag is false; true gives the next digit,
  // so ".ss5" becomes ".ss6".
  const std::pair<CashRun, const char*> runs[] = {{CashRun::Generator, ".ss1"},
                                                  {CashRun::Deletion, ".ss3"},
                                                  {CashRun::Posting, ".ss5"},
                                                  {CashRun::Printing, ".ss7"}};
  for (const auto& [run, ext] : runs) {
    EXPECT_EQ(reports::cash_run_extension(run, false), ext);
    std::string one = ext;
    // Raises the final digit character by one to build the expected extension.
    one.back() = static_cast<char>(one.back() + 1);
    EXPECT_EQ(reports::cash_run_extension(run, true), one);
  }
  EXPECT_EQ(reports::cash_report_layout(false), "  1  2  3  4  0  0  0  0  5  6  0  0  0  0");
  // The true layout differs only by a seventh column appended at the end.
  EXPECT_EQ(reports::cash_report_layout(true), "  1  2  3  4  0  0  0  0  5  6  0  0  0  0  7");
  // The desk and counterparty shortcuts are trimmed in the title, and the firm and branch names
  // follow on "P:" and "Z:" lines.
  EXPECT_EQ(reports::cash_report_title("BANK1     ", true, "ALFA      ", "Firma", "Oddz"),
            (std::vector<std::string>{"Obroty dla kasy: BANK1 dla kontrahenta: ALFA", "P: Firma",
                                      "Z: Oddz"}));
  EXPECT_EQ(reports::month_picker_day(2, 2024, false), rt::Date::from_ymd(2024, 2, 1));
  // true asks for the last day of the month, so February of the leap year 2024 ends on the 29th.
  EXPECT_EQ(reports::month_picker_day(2, 2024, true), rt::Date::from_ymd(2024, 2, 29));
  EXPECT_EQ(reports::month_picker_day(12, 2026, true), rt::Date::from_ymd(2026, 12, 31));
}

TEST(CashMenuRules, PostingSettingsAndDates) {
  // Setting 1 or 2 is accepted whatever the flag is; setting 3 only when the flag is true.
  EXPECT_TRUE(reports::posting_settings_ok(1, false));
  EXPECT_TRUE(reports::posting_settings_ok(2, false));
  EXPECT_FALSE(reports::posting_settings_ok(3, false));
  EXPECT_TRUE(reports::posting_settings_ok(3, true));
  // With false, the refusal has four lines, speaks of payouts, and its last line asks about the
  // additional set of accounts.
  const auto lines = reports::posting_refused_lines(false);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Przesyl` \"Wypl`at\" do FK nie jest mox`liwy z powodu");
  EXPECT_EQ(lines[3], "2) Czy przesyl`ac` do FK na dodatkowy zestaw kont:  ");
  const rt::Date working = day(10, 5);
  // The proposal is the later of the working date and the last document's date, or the working
  // date when that date is empty: 20.05 wins over 10.05, but 10.05 wins over 02.05.
  EXPECT_EQ(reports::proposed_posting_date(working, day(20, 5)), day(20, 5));
  EXPECT_EQ(reports::proposed_posting_date(working, day(2, 5)), working);
  EXPECT_EQ(reports::proposed_posting_date(working, rt::Date()), working);
  // A date before the last document's date is refused and the same day passes; an empty date is
  // refused even against an empty last date.
  EXPECT_FALSE(reports::posting_date_valid(day(19, 5), day(20, 5)));
  EXPECT_TRUE(reports::posting_date_valid(day(20, 5), day(20, 5)));
  EXPECT_TRUE(reports::posting_date_valid(day(2, 5), day(2, 5)));
  EXPECT_FALSE(reports::posting_date_valid(rt::Date(), rt::Date()));
}

TEST(CashMenuRules, FormTemplatesAndPageFeed) {
  // "s" maps to the receipt form file and "z" to the payout form file; any other code, the empty
  // one included, has no form.
  EXPECT_STREQ(reports::form_template("s"), "Wplata.txt");
  EXPECT_STREQ(reports::form_template("z"), "Wyplata.txt");
  EXPECT_EQ(reports::form_template("i"), nullptr);
  EXPECT_EQ(reports::form_template(""), nullptr);
  // Read as page length and lines used, the numbers fit a feed when fewer than 34 lines are left:
  // 72−33 leaves 39 (no feed), while 72−66 leaves 6 and 30−1 leaves 29 (feed).
  EXPECT_FALSE(reports::feed_after_form(72, 33));
  EXPECT_TRUE(reports::feed_after_form(72, 66));
  EXPECT_TRUE(reports::feed_after_form(30, 1));
}

// ---------------------------------------------------------------------------------------
// A desk with documents of two counterparties, a bank with one document.

// The batch runs poll for Esc between rows, which drops keys typed ahead: the answer to a
// message waits until the message shows. Every picture is kept.
class HeldScreen : public testing_support::AnsweringBackend {
 public:
  // Keeps the base class's answering behaviour and appends every row of every flushed picture to
  // seen, so text that was shown and later overwritten is still found.
  void flush(const term::Screen& s) override {
    testing_support::AnsweringBackend::flush(s);
    for (const auto& row : s.dump_utf8()) seen += row + "\n";
  }
  bool shown(const std::string& utf8) const { return seen.find(utf8) != std::string::npos; }
  std::string seen;
};

class CashMenuTest : public cashtest::CashTest {
 protected:
  // Installs a new HeldScreen as the terminal backend. term::install takes ownership, so the
  // returned raw pointer is valid only while that backend stays installed.
  HeldScreen* answering_screen() {
    auto b = std::make_unique<HeldScreen>();
    HeldScreen* installed = b.get();
    term::install(std::move(b));
    return installed;
  }
  // Desk 0001 starts at 1 000.00 with 100.00 of VAT, the figures the deletion tests move. Its
  // documents are KP 1 (100.00, VAT 18.70), KP 2 (50.00), KW 3 (30.00, VAT 5.00), IN 4 and ZZ 5 on
  // days 2 to 6. Bank 0002 has one KP of 999.00, which no selection of the desk may include.
  void SetUp() override {
    CashTest::SetUp();
    standard_types();
    rt::declare_public("p_nazwa_p", "Firma");
    rt::declare_public("p_nazwa_z", "Oddz");
    kasa_ = desk("k", "0001", "PLN", "1000.00", "100.00");
    bank_ = desk("b", "0002", "PLN", "0");
    add("KONTRAHE", {{"przeds", "01 "},
                     {"kontrahent", "000001"},
                     {"skrot", "ALFA"},
                     {"nazwa", "Alfa sp. z o.o."},
                     {"nip", "1234563218"}});
    add("KONTRAHE",
        {{"przeds", "01 "}, {"kontrahent", "000002"}, {"skrot", "BETA"}, {"nazwa", "Beta"}});
    kp_ = cdoc("k", "0001", "KP ", "1", "100.00", "18.70", "000001", day(2));
    kp2_ = cdoc("k", "0001", "KP ", "2", "50.00", "0", "000002", day(3));
    kw_ = cdoc("k", "0001", "KW ", "3", "30.00", "5.00", "000001", day(4));
    in_ = cdoc("k", "0001", "IN ", "4", "7.00", "0", "000001", day(5));
    zz_ = cdoc("k", "0001", "ZZ ", "5", "8.00", "0", "000002", day(6));
    cdoc("b", "0002", "KP ", "6", "999.00", "0", "000001", day(2));
    // The set is opened only after every row is added; then the desk row is made current and KASA
    // selected, as the menu's caller leaves them.
    open_set();
    stand_on(kasa_);
    db::select_area("KASA");
  }
  void TearDown() override {
    // Removes the recording posting procedure so it cannot answer for a later test.
    rt::unregister_procedure("DO_EFKI");
    CashTest::TearDown();
  }
  // Adds one cash document with fixed firm, branch and status fields and returns its record
  // number.
  uint32_t cdoc(const char* typ, const char* numer, const char* symbol, const char* nr,
                const char* kwota, const char* vat, const char* kontr, rt::Date date) {
    return add("KASA_OBR", {{"przeds", "01 "},
                            {"zaklad", "01"},
                            {"typ", typ},
                            {"numer_ks", numer},
                            {"kontrahent", kontr},
                            {"dokument", symbol},
                            {"nr_dowodu", nr},
                            {"data_ksg", date},
                            {"kwota", dec(kwota)},
                            {"kwota_vat", dec(vat)},
                            {"status1", "N"},
                            {"status2", "N"},
                            {"status3", "T"}});
  }
  // The privates G_kasa declares for the length of the menu.
  void menu_privates() {
    // The privates live as long as frame_, so once this is called they stay for the rest of the
    // test. Every amount starts at zero, and extension holds ".ss5", the posting run's extension.
    frame_.emplace();
    for (const char* n :
         {"_wart_wpl", "_wart_wyp", "_wartosc", "_vat_wart", "_vat_wyp", "_vat_wpl"})
      frame_->declare(n, rt::Value(rt::Decimal()));
    frame_->declare("last_data", rt::Value(rt::Date()));
    frame_->declare("m_data_prz", rt::Value(rt::Date()));
    frame_->declare("extension", rt::Value(".ss5"));
  }
  // Builds the catalogue for the counterparty, then puts KONTRAHE on its first order and selects
  // KASA_OBR before building the batch.
  report::BatchDesc batch(const std::string& kontr) {
    rt::Array b1;
    std::vector<std::string> b2, b3;
    reports::K_Przygotuj(kontr, b1, b2, b3);
    db::find_area("KONTRAHE")->set_order(1);
    db::select_area("KASA_OBR");
    return reports::cash_batch("t", reports::cash_selection(kontr), b1, b2, b3);
  }
  void keys(std::initializer_list<int> k) { scope_->vb().push_keys(k); }
  // The batch drops keys typed while it walks: the keys of the end block's dialogs are
  // pushed when it starts.
  void then_keys(report::BatchDesc& d, std::vector<int> k) {
    d.end_block = rt::Value::block([this, k, end = d.end_block](std::span<rt::Value>) {
      for (int key : k) scope_->vb().push_keys({key});
      return end.eval();
    });
  }
  // A stand-in for the ledger posting that records its arguments and the sums it reads.
  void record_posting(bool answer = true) {
    // Stores every argument and the four privates as they stand at the call, and returns answer,
    // which decides whether the run logs "ok !" or "blad !" under code 7500.
    rt::register_procedure("DO_EFKI", [this, answer](std::span<rt::Value> a) {
      postings.emplace_back(a.begin(), a.end());
      sums.push_back({rt::var_number("_wart_wpl"), rt::var_number("_vat_wpl"),
                      rt::var_number("_wart_wyp"), rt::var_number("_vat_wyp")});
      return rt::Value(answer);
    });
  }
  // Collects the trimmed texts of every log row with the given code, in file order.
  std::vector<std::string> log_texts(int kod) {
    std::vector<std::string> out;
    db::WorkArea& log = area("DZIENNIK");
    for (log.go_top(); !log.eof(); log.skip(1))
      if (log.get("kod").num().to_int64() == kod) out.push_back(rt::TRIM(log.get("tekst").text()));
    return out;
  }

  uint32_t kasa_ = 0, bank_ = 0, kp_ = 0, kp2_ = 0, kw_ = 0, in_ = 0, zz_ = 0;
  std::optional<rt::PrivateFrame> frame_;
  std::vector<std::vector<rt::Value>> postings;
  std::vector<std::array<rt::Decimal, 4>> sums;
};

TEST_F(CashMenuTest, CatalogueHasVatLastAndCounterpartyColumnsOnlyForAll) {
  rt::Array b1;
  std::vector<std::string> b2, b3;
  reports::K_Przygotuj("      ", b1, b2, b3);
  // The catalogue for all counterparties has 36 columns, and each of the three arrays holds one
  // entry per column.
  ASSERT_EQ(b1.size(), 36u);
  ASSERT_EQ(b2.size(), 36u);
  ASSERT_EQ(b3.size(), 36u);
  EXPECT_EQ(b2[0], "1c3  ;_daj_dokum ()");
  EXPECT_EQ(b2[5], "1c3  ;_daj_dokum ()");
  EXPECT_EQ(b2[8], "1n152");
  EXPECT_EQ(b3[8], "Kasa przyje`l`a");
  EXPECT_EQ(b3[9], "Kasa wydal`a");
  EXPECT_EQ(b2[10], "1p1");
  EXPECT_EQ(b2[14], "1c10 ;DajKontr ( 1 )");
  EXPECT_EQ(b2[34], "1c  2;DajKontr(40)");
  EXPECT_EQ(b3[35], "Kwota VAT (split payment)");
  EXPECT_EQ(b2[35], "1n152");
  // A second build with the same arrays starts them anew.
  reports::K_Przygotuj("000001", b1, b2, b3);
  // Fifteen columns for one counterparty: the 21 columns that drop out match entries 14 to 34,
  // whose definitions shown here call DajKontr, and Uwagi and the VAT column stay last.
  ASSERT_EQ(b1.size(), 15u);
  ASSERT_EQ(b3.size(), 15u);
  EXPECT_EQ(b3[14], "Kwota VAT (split payment)");
  EXPECT_EQ(b3[13], "Uwagi");
}

// The amount columns read the document type row that the positioning finds. KP fills the receipt
// column and KW the payout column, while IN, or a symbol with no type row, fills neither.
TEST_F(CashMenuTest, AmountColumnsFollowTheDirectionOfThePositionedType) {
  report::BatchDesc d = batch("      ");
  struct Case {
    uint32_t row;
    const char* przyjela;
    const char* wydala;
    const char* skrot;
  } cases[] = {{kp_, "100.00", "0", "ALFA"},
               {kw_, "0", "30.00", "ALFA"},
               {in_, "0", "0", "ALFA"},   // a type of neither side
               {zz_, "0", "0", "BETA"}};  // no type row
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    area("KASA_OBR").go_to(c.row);
    // The positioning must run before the value blocks, because they read the rows it moves to.
    eval(d.positioning);
    EXPECT_EQ(eval(d.values[8]).num(), dec(c.przyjela));
    EXPECT_EQ(eval(d.values[9]).num(), dec(c.wydala));
    EXPECT_EQ(rt::TRIM(eval(d.values[14]).text()), c.skrot);
  }
  area("KASA_OBR").go_to(kp_);
  EXPECT_EQ(rt::TRIM(eval(d.caption).text()), "Dok.: KP  1");
  EXPECT_EQ(eval(d.list_blocks[4]).text(), "tak");
  EXPECT_EQ(eval(d.list_blocks[5]).text(), "nie");
}

// The bank's KP of 999.00 is in neither list. All counterparties give every document of desk 0001
// under order 1, and one counterparty gives only its three documents under the single date order.
TEST_F(CashMenuTest, SelectionCoversTheDeskAndTheChosenCounterparty) {
  report::BatchDesc all = batch("      ");
  ASSERT_EQ(all.order_names.size(), 4u);
  EXPECT_EQ(report::list_rows(all, 1), (std::vector<uint32_t>{kp_, kp2_, kw_, in_, zz_}));
  report::BatchDesc one = batch("000001");
  ASSERT_EQ(one.order_names, std::vector<std::string>{"Daty dokumentu"});
  EXPECT_EQ(report::list_rows(one, 0), (std::vector<uint32_t>{kp_, kw_, in_}));
  // With one counterparty KONTRAHE is not moved by the positioning.
  area("KONTRAHE").go_to(2);
  area("KASA_OBR").go_to(kp_);
  eval(one.positioning);
  EXPECT_EQ(area("KONTRAHE").recno(), 2u);
}

// The printing run positions KONTRAHE on the document's counterparty, BETA for ZZ 5, and DOKUMENT
// on its type row, which for ZZ is end of file.
TEST_F(CashMenuTest, PrintingRunPositionsTheRowsItsColumnsShow) {
  report::BatchDesc d = reports::printing_run(reports::cash_selection("      "), {}, {}, {});
  area("KONTRAHE").set_order(1);
  area("KONTRAHE").go_to(1);
  area("KASA_OBR").go_to(zz_);
  eval(d.positioning);
  EXPECT_EQ(rt::TRIM(area("KONTRAHE").get("skrot").text()), "BETA");
  EXPECT_TRUE(area("DOKUMENT").eof());  // the symbol has no type row
}

TEST_F(CashMenuTest, PickListOfSymbolsPutsTheAreaAndScopeBack) {
  db::select_area("KASA");
  // Enter takes the first symbol of the pick list, "FV ".
  keys({term::K_ENTER});
  EXPECT_EQ(reports::_daj_dokum(), "FV ");
  // The pick list returns to the area selected before it and leaves DOKUMENT without a scope.
  EXPECT_EQ(db::selected_area()->alias(), "KASA");
  EXPECT_TRUE(area("DOKUMENT").scope(0).is_nil());
  EXPECT_TRUE(area("DOKUMENT").scope(1).is_nil());
}

// Worked: the receipts are KP 1 and KP 2, 100.00 + 50.00 = 150.00, with VAT of 18.70 from KP 1
// only; KW, IN and ZZ add nothing to either side.
TEST_F(CashMenuTest, ReceiptsPostingSumsOnlyReceiptsAndLogsOk) {
  menu_privates();
  record_posting();
  rt::declare_public("dm_fk", 1);
  rt::declare_public("dm_dodfk", false);
  rt::declare_public("dm_na_delm", true);
  report::BatchDesc d =
      reports::posting_run(true, "      ", reports::cash_selection("      "), {}, {}, {});
  db::select_area("KASA_OBR");
  then_keys(d, {term::K_ENTER});  // the proposed posting date
  // The rows are run in the order given.
  EXPECT_EQ(report::run_batch(d, {kp_, kp2_, kw_, in_, zz_}), report::RunEnd::Done);
  ASSERT_EQ(postings.size(), 1u);
  EXPECT_EQ(sums[0][0], dec("150.00"));
  EXPECT_EQ(sums[0][1], dec("18.70"));
  EXPECT_TRUE(sums[0][2].is_zero());
  EXPECT_TRUE(sums[0][3].is_zero());
  const auto& a = postings[0];
  // DO_EFKI gets 15 arguments, among them the blank counterparty code, the date, dm_fk (1),
  // dm_dodfk and "s" for receipts.
  ASSERT_EQ(a.size(), 15u);
  EXPECT_EQ(a[0].text(), "");
  EXPECT_EQ(a[1].text(), "r");
  EXPECT_EQ(a[2].text(), "");
  EXPECT_TRUE(a[3].is_nil());
  EXPECT_EQ(a[5].date(), day(18));  // the working date: the last document is earlier
  EXPECT_FALSE(a[9].logical());     // all counterparties: false whatever dm_na_delm holds
  EXPECT_EQ(a[10].num(), rt::Decimal(1));
  EXPECT_FALSE(a[11].logical());
  EXPECT_EQ(a[12].text(), "01");
  EXPECT_EQ(a[14].text(), "s");
  EXPECT_EQ(log_texts(7500), std::vector<std::string>{"ok !"});
}

// Worked: the only payout of counterparty 000001 is KW 3, 30.00 with VAT 5.00. The counterparty
// code, dm_na_delm (true), dm_fk 3 and "z" reach DO_EFKI, and its false answer is logged as "blad
// !".
TEST_F(CashMenuTest, PayoutsPostingOfOneCounterpartyPassesItAndTheSetting) {
  menu_privates();
  record_posting(false);
  rt::declare_public("dm_fk", 3);
  rt::declare_public("dm_dodfk", true);
  rt::declare_public("dm_na_delm", true);
  report::BatchDesc d =
      reports::posting_run(false, "000001", reports::cash_selection("000001"), {}, {}, {});
  db::select_area("KASA_OBR");
  then_keys(d, {term::K_ENTER});
  report::run_batch(d, {kp_, kw_});
  ASSERT_EQ(postings.size(), 1u);
  EXPECT_EQ(sums[0][2], dec("30.00"));
  EXPECT_EQ(sums[0][3], dec("5.00"));
  EXPECT_TRUE(sums[0][0].is_zero());
  EXPECT_EQ(postings[0][2].text(), "000001");
  EXPECT_TRUE(postings[0][9].logical());
  EXPECT_EQ(postings[0][10].num(), rt::Decimal(3));
  EXPECT_TRUE(postings[0][11].logical());
  EXPECT_EQ(postings[0][14].text(), "z");
  EXPECT_EQ(log_texts(7500), std::vector<std::string>{"blad !"});
}

// A receipts run over a payout alone posts nothing and logs nothing, yet last_data still takes KW
// 3's date, day 4.
TEST_F(CashMenuTest, ReceiptsRunOverPayoutsOnlyPostsNothing) {
  menu_privates();
  record_posting();
  report::BatchDesc d =
      reports::posting_run(true, "      ", reports::cash_selection("      "), {}, {}, {});
  db::select_area("KASA_OBR");
  then_keys(d, {term::K_ENTER});  // closes the zero message
  report::run_batch(d, {kw_});
  EXPECT_TRUE(postings.empty());
  EXPECT_TRUE(log_texts(7500).empty());
  EXPECT_EQ(rt::get_var("last_data").date(), day(4));
}

TEST_F(CashMenuTest, PostingDateBeforeTheLastDocumentIsRefused) {
  // Worked: the working date is 10.05 and the last document is dated 20.05, so the field proposes
  // 20.05.
  rt::set_working_date(day(10, 5));
  rt::Date data = day(10, 5);
  rt::Decimal sum = dec("150.00");
  cashtest::RecordingBackend* vb = record_pictures();
  // 19.05 typed over the proposed 20.05 cannot leave the field, and the message says why;
  // Enter tries to leave it (typed full it waits), Esc closes the message and Esc gives up.
  vb->push_keys({'1', '9', '0', '5', '2', '0', '2', '6', term::K_ENTER, term::K_ESC, term::K_ESC});
  // Leaving the field with Esc makes Data_zaksieg return false.
  EXPECT_FALSE(reports::Data_zaksieg(data, day(20, 5), sum, "s"));
  EXPECT_TRUE(vb->ever_shown("Data przesłania nie może być wcześniejsza"));
  EXPECT_TRUE(vb->ever_shown("niż data ostatniego dokumentu (20.05.2026) !"));
  // An emptied date is refused aloud too; the date typed after the message is taken.
  data = day(10, 5);
  // Ctrl+Y empties the field. Enter on the empty field brings up the message and Esc closes it;
  // then 21.05 is typed in full and taken with the final Enter.
  vb->push_keys({ui::kKeyCtrlY, term::K_ENTER, term::K_ESC, '2', '1', '0', '5', '2', '0', '2', '6',
                 term::K_ENTER});
  EXPECT_TRUE(reports::Data_zaksieg(data, day(20, 5), sum, "s"));
  EXPECT_TRUE(vb->ever_shown("Data przesłania nie może być pusta !"));
  EXPECT_EQ(data, day(21, 5));
  // No key is left over, so none fell through to a later read.
  EXPECT_EQ(vb->keys_left(), 0u);
  data = day(10, 5);
  vb->push_keys({term::K_ENTER});
  EXPECT_TRUE(reports::Data_zaksieg(data, day(20, 5), sum, "s"));
  EXPECT_EQ(data, day(20, 5));
  // The sum passed in comes back unchanged.
  EXPECT_EQ(sum, dec("150.00"));
}

// 'N' to the start question refuses the whole run, so all six documents of both desks remain.
TEST_F(CashMenuTest, DeletionRemovesTheSelectionButADocumentHeldElsewhere) {
  cash::register_procedures();
  report::BatchDesc d = reports::deletion_run(reports::cash_selection("      "), {}, {}, {});
  db::select_area("KASA_OBR");
  keys({'N'});
  EXPECT_EQ(report::run_batch(d, {kp_, kw_}), report::RunEnd::StartRefused);
  EXPECT_EQ(area("KASA_OBR").rec_count(), 6u);

  // Holds KP 2's record by semaphore for the rest of the test.
  cashtest::Holder other(path("KASA_OBR.DBF"), kp2_, cashtest::Holder::Semaphore);
  db::select_area("KASA_OBR");
  HeldScreen* screen = answering_screen();
  // 'T' answers the start question at once; the message about KP 2 is answered with Enter only
  // once it shows.
  screen->push_key('T');
  screen->answer("Dokument KP 2 jest zablokowany przez innego użytkownika w sieci !",
                 {term::K_ENTER});
  EXPECT_EQ(report::run_batch(d, {kp_, kp2_, kw_}), report::RunEnd::Done);
  EXPECT_TRUE(screen->all_answered());
  // The payments and postings of the documents are not deleted with them: the question says so.
  EXPECT_TRUE(screen->shown("Ich zapłaty w delmotaunkach i dekrety w FK pozostaną."));
  EXPECT_TRUE(screen->shown("Dokument KP 2 nie został usunięty."));
  area("KASA").go_to(kasa_);
  // The receipt of 100.00 (VAT 18.70) lowers the balances, the payout of 30.00 (5.00)
  // raises them; the held document stays.
  EXPECT_EQ(num("KASA", "stan"), dec("930.00"));
  // The VAT moves the same way as the state: 100.00 − 18.70 + 5.00 = 86.30, beside 1 000.00 −
  // 100.00 + 30.00 = 930.00.
  EXPECT_EQ(num("KASA", "vat_stan"), dec("86.30"));
  EXPECT_EQ(area("KASA").get("data_ksg").date(), day(20));
  db::WorkArea& obr = area("KASA_OBR");
  for (uint32_t r : {kp_, kw_}) {
    obr.go_to(r);
    EXPECT_TRUE(obr.deleted()) << r;
  }
  obr.go_to(kp2_);
  EXPECT_FALSE(obr.deleted());
  // The deletion writes no entry under the posting log code 7500.
  EXPECT_TRUE(log_texts(7500).empty());
}

TEST_F(CashMenuTest, DeletionLeavesADocumentWhoseRecordIsLockedElsewhere) {
  cash::register_procedures();
  report::BatchDesc d = reports::deletion_run(reports::cash_selection("      "), {}, {}, {});
  // With KW 3's record locked, only KP 2 goes: 1 000.00 − 50.00 = 950.00.
  cashtest::Holder other(path("KASA_OBR.DBF"), kw_, cashtest::Holder::Lock);
  db::select_area("KASA_OBR");
  HeldScreen* screen = answering_screen();
  screen->push_key('T');
  screen->answer("Dokument KW 3 jest zablokowany przez innego użytkownika w sieci !",
                 {term::K_ENTER});
  report::run_batch(d, {kw_, kp2_});
  EXPECT_TRUE(screen->all_answered());
  area("KASA").go_to(kasa_);
  EXPECT_EQ(num("KASA", "stan"), dec("950.00"));  // only the receipt of 50.00 went
  area("KASA_OBR").go_to(kw_);
  EXPECT_FALSE(area("KASA_OBR").deleted());
  area("KASA_OBR").go_to(kp2_);
  EXPECT_TRUE(area("KASA_OBR").deleted());
}

// A receipt whose deletion would take a later day below zero stays, told with the lowest
// balance, and the run goes on. Worked by hand: the desk's 1 000.00 follow KP/9 1 000.00 on
// 01.03, KP 1 100.00 on 02.03, KP 2 50.00 on 03.03 and KW 3 30.00 on 04.03, so 01.03 ended
// at 880.00; without KP/9 it would end at -120.00. The payout's deletion leaves 1 030.00.
TEST_F(CashMenuTest, DeletionOfAReceiptThatEmptiesADayIsRefusedAndTheRunGoesOn) {
  cash::register_procedures();
  // KP/9 is added after the set is open and is dated day 1, so it comes before every other
  // document of the desk.
  const uint32_t kp9 = cdoc("k", "0001", "KP ", "9", "1000.00", "0", "000001", day(1));
  report::BatchDesc d = reports::deletion_run(reports::cash_selection("      "), {}, {}, {});
  db::select_area("KASA_OBR");
  HeldScreen* screen = answering_screen();
  screen->push_key('T');
  screen->answer("Stan kasy spadłby poniżej zera !", {term::K_ENTER});
  EXPECT_EQ(report::run_batch(d, {kp9, kw_}), report::RunEnd::Done);
  EXPECT_TRUE(screen->all_answered());
  // 880.00 is the lowest balance from 01.03 onward, with KP/9 still in place.
  EXPECT_TRUE(screen->shown("Najniższy stan kasy od dnia 01.03.2026: 880.00"));
  db::WorkArea& obr = area("KASA_OBR");
  obr.go_to(kp9);
  EXPECT_FALSE(obr.deleted());
  obr.go_to(kw_);
  EXPECT_TRUE(obr.deleted());
  area("KASA").go_to(kasa_);
  // Deleting KW 3 raises 1 000.00 by 30.00.
  EXPECT_EQ(num("KASA", "stan"), dec("1030.00"));
}

// The desk held elsewhere: no document of the run goes, each one saying why.
TEST_F(CashMenuTest, DeletionUnderADeskHeldElsewhereSaysSo) {
  cash::register_procedures();
  report::BatchDesc d = reports::deletion_run(reports::cash_selection("      "), {}, {}, {});
  // Locks the desk's own row, so every document of the run fails on the desk and not on its own
  // record.
  cashtest::Holder other(path("KASA.DBF"), kasa_, cashtest::Holder::Lock);
  db::select_area("KASA_OBR");
  HeldScreen* screen = answering_screen();
  screen->push_key('T');
  screen->answer("Stan kasy 0001 jest zablokowany przez innego użytkownika w sieci !",
                 {term::K_ENTER});
  report::run_batch(d, {kp_});
  EXPECT_TRUE(screen->all_answered());
  EXPECT_TRUE(screen->shown("Dokument KP 1 nie został usunięty."));
  area("KASA_OBR").go_to(kp_);
  EXPECT_FALSE(area("KASA_OBR").deleted());
}

// The forms are looked up by bare names in the program's working directory.
class CashFormsTest : public CashMenuTest {
 protected:
  // Makes a forms folder under the firm's directory the working directory and saves the old one;
  // TearDown restores it before the base teardown runs.
  void SetUp() override {
    CashMenuTest::SetUp();
    old_cwd_ = std::filesystem::current_path();
    dir_ = std::filesystem::path(data_->firm_dir()) / "forms";
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    rt::declare_public("p_licz_wie", 72);
  }
  void TearDown() override {
    std::filesystem::current_path(old_cwd_);
    CashMenuTest::TearDown();
  }
  // A form of `lines` lines, the first holding the document number.
  void form(const char* name, int lines, const char* mark) {
    std::ofstream f(dir_ / name, std::ios::binary);
    f << mark << " #02\r\n";
    for (int i = 1; i < lines; ++i) f << "x\r\n";
  }
  // Enter picks the preview. Returns the newest captured job, or an empty string when the run
  // printed nothing.
  std::string print_run(const std::vector<uint32_t>& rows) {
    print::PrintJobVars vars;
    report::BatchDesc d = reports::printing_run(reports::cash_selection("      "), {}, {}, {});
    db::select_area("KASA_OBR");
    keys({term::K_ENTER});  // the preview
    report::run_batch(d, rows);
    return capture.jobs().empty() ? std::string() : capture.last();
  }

  std::filesystem::path old_cwd_, dir_;
  print::CaptureScope capture;
};

// Worked on a 72-line page with 33-line forms: KP 1 uses 33 lines and leaves 39, so KW 3 follows
// on the same page. After it only 6 lines are left, so a feed comes before KP 2.
TEST_F(CashFormsTest, FormsFollowOnAPageWhileThirtyFourLinesAreLeft) {
  form("Wplata.txt", 33, "WPLATA");
  form("Wyplata.txt", 33, "WYPLATA");
  rt::declare_public("___przerwanie", true);  // left by an earlier stopped printout
  const std::string out = print_run({kp_, kw_, kp2_, in_});
  // Splits the output at form feeds; text after the last feed is dropped.
  const std::vector<std::string> pages = [&] {
    std::vector<std::string> p;
    size_t from = 0;
    for (size_t at; (at = out.find('\f', from)) != std::string::npos; from = at + 1)
      p.push_back(out.substr(from, at - from));
    return p;
  }();
  ASSERT_GE(pages.size(), 2u);
  EXPECT_NE(pages[0].find("WPLATA 1"), std::string::npos);
  EXPECT_NE(pages[0].find("WYPLATA 3"), std::string::npos);
  EXPECT_EQ(pages[0].find("WPLATA 2"), std::string::npos);
  EXPECT_NE(pages[1].find("WPLATA 2"), std::string::npos);
  // The document of neither direction is not printed.
  EXPECT_EQ(out.find(" 4\r\n"), std::string::npos);
}

// With only the receipt form, KW 3 is skipped, so no "3" appears anywhere. With no form at all,
// the run is refused before printing and no job is added.
TEST_F(CashFormsTest, MissingPayoutFormSkipsPayoutsAndNoFormsGivesTheMessage) {
  form("Wplata.txt", 5, "WPLATA");
  const std::string out = print_run({kp_, kw_});
  EXPECT_NE(out.find("WPLATA 1"), std::string::npos);
  EXPECT_EQ(out.find("3"), std::string::npos);
  std::filesystem::remove(dir_ / "Wplata.txt");
  const size_t jobs = capture.jobs().size();
  report::BatchDesc d = reports::printing_run(reports::cash_selection("      "), {}, {}, {});
  db::select_area("KASA_OBR");
  keys({term::K_ENTER});  // closes the message
  EXPECT_EQ(report::run_batch(d, {kp_}), report::RunEnd::StartRefused);
  EXPECT_EQ(capture.jobs().size(), jobs);
}

// Esc at the device choice refuses the run: no job is added, no print job stays open, and KASA_OBR
// is still selected.
TEST_F(CashFormsTest, DeviceChoiceLeftPrintsNothing) {
  form("Wplata.txt", 5, "WPLATA");
  print::PrintJobVars vars;
  const size_t jobs = capture.jobs().size();
  report::BatchDesc d = reports::printing_run(reports::cash_selection("      "), {}, {}, {});
  db::select_area("KASA_OBR");
  keys({term::K_ESC});  // leaves the device choice
  EXPECT_EQ(report::run_batch(d, {kp_}), report::RunEnd::StartRefused);
  EXPECT_EQ(capture.jobs().size(), jobs);
  EXPECT_FALSE(print::job_open());
  EXPECT_EQ(db::selected_area()->alias(), "KASA_OBR");
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The menu on the virtual screen.

class CashMenuScreenTest : public CashMenuTest {
 protected:
  // Replaces the screen with a recording backend that keeps every picture and the picture at each
  // key read; keys, shown and last_with all use it.
  void SetUp() override {
    CashMenuTest::SetUp();
    auto rb = std::make_unique<cashtest::RecordingBackend>();
    rec_ = rb.get();
    term::install(std::move(rb));
  }
  void keys(std::initializer_list<int> k) { rec_->push_keys(k); }
  bool shown(const char* utf8) const { return rec_->ever_shown(utf8); }
  // The last picture that showed `what`.
  std::string last_with(const char* what) const {
    for (auto it = rec_->pictures.rbegin(); it != rec_->pictures.rend(); ++it)
      if (it->find(what) != std::string::npos) return *it;
    return {};
  }
  cashtest::RecordingBackend* rec_ = nullptr;
};

TEST_F(CashMenuScreenTest, ReportMenuOfADeskAndTheCallerPutBack) {
  // KASA is put on order 2 first, so the check that the menu restores the order means something;
  // kasuj 1 has no effect in the report menu.
  area("KASA").set_order(2);
  stand_on(kasa_);
  keys({term::K_ESC});
  reports::G_kasa(false, 1);
  EXPECT_TRUE(shown("Raporty. Kasa: 0001"));
  EXPECT_TRUE(shown("Enter-Wybór,Esc-Powrót"));
  EXPECT_TRUE(shown("Kontrahent: Wszyscy"));
  // The period runs from the working date, 18.03.2026, to the end of the month.
  EXPECT_TRUE(shown("Daty   od:  18.03.2026  do:  31.03.2026"));
  EXPECT_TRUE(shown("Obliczenia"));
  EXPECT_TRUE(shown("Raport"));
  EXPECT_EQ(db::selected_area()->alias(), "KASA");
  EXPECT_EQ(area("KASA").order(), 2);
  EXPECT_EQ(area("KASA").recno(), kasa_);
  // The menu's public and private variables are gone after it closes.
  EXPECT_FALSE(rt::var_exists("T_Glob"));
  EXPECT_FALSE(rt::var_exists("_wart_wpl"));
}

TEST_F(CashMenuScreenTest, DeletionMenuOfABank) {
  stand_on(bank_);
  keys({term::K_ESC});
  // In generator mode kasuj 1 gives the deletion menu, headed for a bank because desk 0002 is of
  // type "b".
  reports::G_kasa(true, 1);
  EXPECT_TRUE(shown("Raporty. Bank: 0002"));
  EXPECT_TRUE(shown("Kasowanie"));
  EXPECT_FALSE(shown("Generator"));
}

TEST_F(CashMenuScreenTest, CounterpartyEntryLeftWithEscKeepsTheEarlierChoice) {
  // Enter on item 1, Down to "Wybrany", Enter, and ALFA is typed. Then Enter, Enter reopens the
  // entry and Esc leaves it, so the earlier ALFA must survive.
  keys({term::K_ENTER, term::K_DOWN, term::K_ENTER,  // item 1, "Wybrany"
        'A', 'L', 'F', 'A', term::K_ENTER,           // the short name
        term::K_ENTER, term::K_ENTER, term::K_ESC,   // again "Wybrany", left with Esc
        term::K_ESC});
  reports::G_kasa(false, 0);
  EXPECT_NE(last_with("Kontrahent:").find("Kontrahent: ALFA"), std::string::npos);
}

TEST_F(CashMenuScreenTest, AllCounterpartiesClearsTheChoice) {
  // Up picks "Wszyscy", which clears the ALFA chosen before.
  keys({term::K_ENTER, term::K_DOWN, term::K_ENTER, 'A', 'L', 'F', 'A', term::K_ENTER,
        term::K_ENTER, term::K_UP, term::K_ENTER,  // "Wszyscy"
        term::K_ESC});
  reports::G_kasa(false, 0);
  EXPECT_TRUE(shown("Kontrahent: ALFA"));
  EXPECT_NE(last_with("Kontrahent:").find("Kontrahent: Wszyscy"), std::string::npos);
}

TEST_F(CashMenuScreenTest, PeriodWithTheStartAfterTheEndIsRefused) {
  // A start of 01.04.2026 after the end of 31.03.2026 brings up the "Data pocz" message, and Esc
  // then restores the earlier dates.
  keys({term::K_DOWN, term::K_ENTER,                             // item 2
        '0', '1', '0', '4', '2', '0', '2', '6', term::K_CTRL_W,  // 01.04 after 31.03
        term::K_ENTER,                                           // closes the message
        term::K_ESC,                                             // gives the dates back
        term::K_ESC});
  reports::G_kasa(false, 0);
  EXPECT_TRUE(shown("Data pocz"));
  EXPECT_NE(last_with("Daty   od:").find("od:  18.03.2026  do:  31.03.2026"), std::string::npos);
}

TEST_F(CashMenuScreenTest, LedgerItemsOnlyWithTheLinkAndRefusedBySettings) {
  // Without the ledger link, the FK items are absent.
  rt::declare_public("p_fk", false);
  keys({term::K_ESC});
  reports::G_kasa(true, 0);
  EXPECT_TRUE(shown("Wydruki dokumentów"));
  EXPECT_FALSE(shown("do FK"));

  rec_->pictures.clear();
  rt::declare_public("p_fk", true);
  rt::declare_public("dm_fk", 3);
  rt::declare_public("dm_dodfk", false);
  // Three Downs reach the receipts posting item. dm_fk 3 without dm_dodfk refuses it with a
  // message about the additional set of accounts.
  keys({term::K_DOWN, term::K_DOWN, term::K_DOWN, term::K_ENTER,  // "1. Wpl`aty do FK"
        term::K_ENTER,                                            // closes the message
        term::K_ESC});
  reports::G_kasa(true, 0);
  EXPECT_TRUE(shown("Wypłaty do FK"));
  EXPECT_TRUE(shown("dodatkowy zestaw kont"));
  // Refused before the run: its batch list never opened and the menu took the last Esc.
  EXPECT_FALSE(shown("Zbiorczy przesył"));
  // Every key was consumed, the last Esc by the menu itself.
  EXPECT_EQ(rec_->keys_left(), 0u);
}

TEST_F(CashMenuScreenTest, ReportGeneratorRunLeavesKontraheOnItsFirstOrder) {
  // KONTRAHE starts on order 2 to show that the generator run leaves it on order 1.
  area("KONTRAHE").set_order(2);
  keys({term::K_DOWN, term::K_ENTER,  // "Generator raporto`w"
        term::K_ESC,                  // leaves the generator
        term::K_ESC});
  reports::G_kasa(true, 0);
  EXPECT_TRUE(shown("Obroty dla kasy: 0001"));
  EXPECT_TRUE(shown("Symbol i nr dok."));
  EXPECT_EQ(area("KONTRAHE").order(), 1);
  EXPECT_EQ(db::selected_area()->alias(), "KASA");
}

// The list of documents to print on 80 columns: the amount beside the symbol and number, the
// last of its eight columns reached by panning to the end.
TEST_F(CashMenuScreenTest, DocumentListShowsTheAmountAndPansToTheLastColumn) {
  keys({term::K_DOWN, term::K_DOWN, term::K_ENTER,  // "Wydruki dokumento`w"
        term::K_END, term::K_ESC, term::K_ESC});
  reports::G_kasa(true, 0);
  // at_key holds the picture at each key read; entries 3 and 4 are the ones read at End and at the
  // Esc after it.
  ASSERT_GE(rec_->at_key.size(), 5u);
  auto seen = [this](size_t key, const char* utf8) {
    for (const std::string& row : rec_->at_key[key])
      if (row.find(utf8) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(seen(3, "KP -1"));
  EXPECT_TRUE(seen(3, "100.00"));
  EXPECT_FALSE(seen(3, "Symbolu dok. zewn."));
  EXPECT_TRUE(seen(4, "Symbolu dok. zewn."));
}

TEST_F(CashMenuScreenTest, MonthPickerSetsTheFirstAndTheLastDay) {
  // F2 opens the month picker, and PgUp twice with Left lands on February 2024. Picked in the
  // start field it gives 01.02.2024, and picked in the end field it gives 29.02.2024.
  keys({term::K_DOWN, term::K_ENTER,                                          // item 2
        term::K_F2, term::K_PGUP, term::K_PGUP, term::K_LEFT, term::K_ENTER,  // February 2024
        term::K_ENTER,                                                        // the end field
        term::K_F2, term::K_PGUP, term::K_PGUP, term::K_LEFT, term::K_ENTER,  // the same month
        term::K_CTRL_W, term::K_ESC});
  reports::G_kasa(false, 0);
  EXPECT_NE(last_with("Daty   od:").find("od:  01.02.2024  do:  29.02.2024"), std::string::npos);
}

// Worked: the EUR desk's KP 7 of 100.00 at the average rate of 4.3000 posts 430.00, and its VAT of
// 10.00 passes unconverted. The PLZ desk posts its 20.00 without any conversion question.
TEST_F(CashMenuTest, ForeignDeskPostsTheConvertedSumAndAPlzDeskAsksNothing) {
  add("WALUTY", {{"waluta", "EUR"},
                 {"data_wal", day(2)},
                 {"data_akt", day(2)},
                 {"bank", "NBP"},
                 {"id_kurs", "0000000001"},
                 {"kurs_sred", dec("4.3000")},
                 {"kurs_wal_z", dec("4.2500")},
                 {"kurs_wal_s", dec("4.3500")},
                 {"rodzaj", "T"}});
  const uint32_t euro = desk("k", "0003", "EUR", "0");
  const uint32_t plz = desk("k", "0004", "PLZ", "0");
  const uint32_t e1 = cdoc("k", "0003", "KP ", "7", "100.00", "10.00", "000001", day(2));
  const uint32_t z1 = cdoc("k", "0004", "KP ", "8", "20.00", "0", "000001", day(2));
  menu_privates();
  record_posting();
  struct Case {
    uint32_t desk, doc;
    std::vector<int> keys;
    const char* posted;
  } cases[] = {// The date, Yes, then Yes to the rate of 02.03, older than the posting day asks for.
               {euro, e1, {term::K_ENTER, term::K_ENTER, 'T'}, "430.00"},
               {plz, z1, {term::K_ENTER}, "20.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.posted);
    stand_on(c.desk);
    report::BatchDesc d =
        reports::posting_run(true, "      ", reports::cash_selection("      "), {}, {}, {});
    // Keys are queued for the end dialogs of each run separately.
    then_keys(d, c.keys);
    db::select_area("KASA_OBR");
    report::run_batch(d, {c.doc});
    ASSERT_FALSE(sums.empty());
    EXPECT_EQ(sums.back()[0], dec(c.posted));
  }
  ASSERT_EQ(sums.size(), 2u);
  EXPECT_EQ(sums[0][1], dec("10.00"));  // the VAT part is never converted
}

// The USD desk has no WALUTY row, so the conversion stops at the missing rate: DO_EFKI is never
// called and nothing is logged.
TEST_F(CashMenuTest, ForeignDeskWithoutARatePostsNothingAndLogsNothing) {
  const uint32_t usd = desk("k", "0005", "USD", "0");
  const uint32_t doc = cdoc("k", "0005", "KP ", "9", "100.00", "0", "000001", day(2));
  menu_privates();
  record_posting();
  stand_on(usd);
  report::BatchDesc d =
      reports::posting_run(true, "      ", reports::cash_selection("      "), {}, {}, {});
  // The date, Yes to the conversion, then the message of the missing rate is closed.
  then_keys(d, {term::K_ENTER, term::K_ENTER, term::K_ENTER});
  db::select_area("KASA_OBR");
  report::run_batch(d, {doc});
  EXPECT_TRUE(postings.empty());
  EXPECT_TRUE(log_texts(7500).empty());
}

// Open_urz on the preview clears ___przerwanie once the device is open and leaves urzadzenie at
// kPreview.
TEST_F(CashMenuTest, FormRunClearsAStoppedPrintoutsFlagOnceTheDeviceIsOpen) {
  print::CaptureScope capture;
  print::PrintJobVars vars;
  const auto old = std::filesystem::current_path();
  const auto dir = std::filesystem::path(data_->firm_dir());
  // A one-line receipt form is written to the firm's directory, which is then made the working
  // directory for Open_urz.
  std::ofstream(dir / "Wplata.txt") << "#02\r\n";
  std::filesystem::current_path(dir);
  rt::declare_public("___przerwanie", true);
  keys({term::K_ENTER});  // the preview
  const bool opened = reports::Open_urz();
  // The directory is restored before any check, so a failed expectation still leaves it as it was.
  std::filesystem::current_path(old);
  EXPECT_TRUE(opened);
  EXPECT_FALSE(rt::get_var("___przerwanie").logical());
  EXPECT_EQ(rt::var_int("urzadzenie"), print::kPreview);
  // Closes the preview device opened above.
  print::DEV_CLOSE();
}

// Selection, quick search and the counterparty list's search keys; the register of one
// counterparty and the menu of one counterparty.
#include "data/tables.h"
#include "register_fixture.h"

namespace regtest {
namespace {

using namespace term;

class SearchTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    standard_data();
    set("dm_order", 2);
  }
  // One more counterparty with one receivable, and the register opening in the counterparty
  // layout.
  void counterparty_layout_with(const char* nr, const char* skrot, const char* nazwa,
                                const char* dok) {
    db::close_all_areas();
    kontr(nr, skrot, nazwa);
    entry("s", nr, "Fv ", dok, "10.00", "10.00", day(8), day(30));
    db::close_all_areas();
    set("dm_order", 6);
  }
  std::vector<std::string> pictures;
  void watch_screen() {
    handlers()[reg::proc::kPodlKor] = [this](std::span<rt::Value>) {
      std::string pic;
      for (const auto& line : term::screen().dump_utf8()) pic += line + "\n";
      pictures.push_back(pic);
      return rt::Value(0);
    };
  }
};

TEST_F(SearchTest, QuickSearchFollowsTheTypedTextAndBackspace) {
  text("Fv A/3");
  keys({K_F2, K_BS, K_BS, K_BS, K_BS, K_BS, K_BS, K_BS, K_F2});
  text("Kr");
  keys({K_F2, K_ESC});
  reg::Delm_ind("Nal");
  auto seen = calls_of(reg::proc::kPodlKor);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].recno, future_);
  EXPECT_EQ(seen[1].recno, overdue_) << "an empty text seeks the first entry";
  EXPECT_EQ(seen[2].recno, correction_);
  EXPECT_TRUE(shown("Symbol i nr dok.: Kr"));
}

// A quick search after a command (here F7, the interest menu, left with Esc) starts anew:
// the text typed before the command is not lengthened.
TEST_F(SearchTest, AQuickSearchAfterACommandStartsAnew) {
  text("Fv A");
  keys({K_F7, K_ESC});
  text("Kr");
  keys({K_F2, K_ESC});
  reg::Delm_ind("Nal");
  auto seen = calls_of(reg::proc::kPodlKor);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].recno, correction_);
  EXPECT_TRUE(shown("Symbol i nr dok.: Kr"));
  EXPECT_FALSE(shown("Symbol i nr dok.: Fv AKr"));
}

TEST_F(SearchTest, SelectionNarrowsTheListAndAMissKeepsIt) {
  watch_screen();
  keys({K_F3});
  text("Fv B");
  keys({K_ENTER, K_F2, K_F3});
  text("Xx");
  keys({K_ENTER, kDismiss, K_F2, K_F3, K_ESC, K_F2, K_ESC});
  reg::Delm_ind("Nal");
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_NE(pictures[0].find("B/1"), std::string::npos);
  EXPECT_EQ(pictures[0].find("A/1"), std::string::npos);
  EXPECT_NE(pictures[0].find("Symbol i nr dok.: Fv B"), std::string::npos) << "typing continues it";
  EXPECT_TRUE(shown("Brak danych spel`niaja`cych podany warunek selekcji !"));
  EXPECT_EQ(pictures[1].find("A/1"), std::string::npos) << "a miss keeps the selection";
  EXPECT_EQ(pictures[2], pictures[1]) << "Esc in the dialog changes nothing";
}

TEST_F(SearchTest, CounterpartySelectionWithAPolishLetterShowsWhatItFound) {
  // "ŁOŚ" in code page 852; its key in the short-name order is in plain letters.
  counterparty_layout_with("     4", "\x9DO\x97", "\x9Dos sp.j.", "L/1");
  watch_screen();
  keys({K_F3, 0x9D, K_ENTER, K_TAB, K_F2, K_ESC});
  reg::Delm_ind("Nal");
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_NE(pictures[0].find("ŁOŚ"), std::string::npos);
  EXPECT_EQ(pictures[0].find("ALFA"), std::string::npos);
  EXPECT_NE(pictures[0].find("L/1"), std::string::npos);
}

// Typing continues the selection; Backspace never takes the typed text below it, and F10 (in a
// register of one direction) puts the typed text back to it.
TEST_F(SearchTest, BackspaceStopsAtTheSelectionAndF10GoesBackToIt) {
  watch_screen();
  keys({K_F3});
  text("Fv A");
  keys({K_ENTER});
  text("/3");
  keys({K_F2, K_BS, K_BS, K_BS, K_BS, K_BS, K_F2});
  text("/3");
  keys({K_F10, K_F2, K_ESC});
  reg::Delm_ind("Nal");
  auto seen = calls_of(reg::proc::kPodlKor);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].recno, future_);
  EXPECT_NE(pictures[0].find("Symbol i nr dok.: Fv A/3"), std::string::npos);
  EXPECT_EQ(seen[1].recno, overdue_);
  EXPECT_NE(pictures[1].find("Symbol i nr dok.: Fv A "), std::string::npos);
  EXPECT_EQ(seen[2].recno, overdue_);
  EXPECT_NE(pictures[2].find("Symbol i nr dok.: Fv A "), std::string::npos);
}

// Tab leaves the counterparty list only for a counterparty with a number: on one numbered 0
// (the first by short name) the cursor stays, so Down and Tab reach the next one's entries.
TEST_F(SearchTest, TabStaysOnACounterpartyNumberedZero) {
  counterparty_layout_with("     0", "AAAZERO", "Bez numeru", "Z/0");
  keys({K_CTRL_PGUP, K_TAB, K_DOWN, K_TAB, K_F2, K_ESC});
  reg::Delm_ind("Nal");
  auto seen = calls_of(reg::proc::kPodlKor);
  ASSERT_EQ(seen.size(), 1u);
  db::WorkArea& d = open("DELMOTA");
  d.go_to(seen[0].recno);
  EXPECT_EQ(d.get("kontrahent").text(), "     1");
  EXPECT_EQ(screen_->keys_left(), 0u);
}

TEST_F(SearchTest, PlusIsASearchCharacterInTheDocumentsListOfAllCounterparties) {
  keys({'+', K_F2, K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_TRUE(calls_of(reg::proc::kSaOdsetki).empty());
  EXPECT_TRUE(shown("Symbol i nr dok.: +"));
}

class OneCounterpartyTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    open_caller_set();
    db::WorkArea& k = *db::find_area("KONTRAHE");
    k.set_order(data::kKontraheByCode);
    ASSERT_TRUE(k.seek(rt::Value("01      1")));
  }
};

TEST_F(OneCounterpartyTest, ShowsOnlyThatCounterpartyInEveryOrderAndLeavesTheTablesOpen) {
  watch_screen();
  set("dm_order", 3);  // due date: narrowed by the counterparty filter
  keys({K_F2, K_F9, '2', K_ENTER, K_F2, K_ESC});
  reg::Delm_ind("Nal", "     1");
  ASSERT_EQ(pictures.size(), 2u);
  for (const auto& pic : pictures) {
    EXPECT_NE(pic.find("Należności. K: ALFA Alfa sp. z o.o."), std::string::npos);
    EXPECT_NE(pic.find("A/1"), std::string::npos);
    EXPECT_EQ(pic.find("B/1"), std::string::npos);
    EXPECT_EQ(pic.find("Z/1"), std::string::npos);
    EXPECT_EQ(pic.find("Nazwa kontrahenta"), std::string::npos) << "no counterparty columns";
  }
  auto seen = calls_of(reg::proc::kPodlKor);
  EXPECT_EQ(seen[0].filter,
            "delmota->przeds + delmota->zaklad + delmota->kontrahent + iif ( "
            "empty ( ckier_op ), '', delmota->oper_kier ) == p_przds + p_zkld + "
            "numer_kontr + ckier_op");
  db::WorkArea* d = db::find_area("DELMOTA");
  ASSERT_NE(d, nullptr) << "the caller's tables stay open";
  EXPECT_EQ(d->order(), data::kDelmotaByDocDate);
  EXPECT_EQ(d->filter_text(), "");
}

TEST_F(OneCounterpartyTest, LeavesNoScopeOnTheCallersOrders) {
  // Orders 4 and 5 narrow DELMOTA orders 6 and 8 by a scope of the receivables; once the
  // register is closed the caller must find its payables in those orders again.
  for (int order : {4, 5}) {
    SCOPED_TRACE(order);
    set("dm_order", order);
    keys({K_ESC});
    reg::Delm_ind("Nal", "     1");
    db::WorkArea& d = *db::find_area("DELMOTA");
    for (int delm_order : {data::kDelmotaByCashDocument, data::kDelmotaByReceiptDate}) {
      d.set_order(delm_order);
      EXPECT_TRUE(d.seek(rt::Value("01 01z"))) << "DELMOTA order " << delm_order;
    }
    db::find_area("KONTRAHE")->seek(rt::Value("01      1"));
  }
}

TEST_F(OneCounterpartyTest, MenuOfOneCounterpartyRunsItsRegisterAndPutsTheAreaBack) {
  db::WorkArea& k = *db::find_area("KONTRAHE");
  k.set_order(data::kKontraheByShortName);
  const uint32_t rec = k.recno();
  db::select_area("KONTRAHE");
  // Item 1 (its receivables), then six steps down past the separators to item 10.
  keys({K_ENTER, K_ESC, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_ENTER, K_ESC});
  reg::K_delmota("     1");
  EXPECT_TRUE(shown("Nalex`nos`ci. K: ALFA Alfa sp. z o.o."));
  auto transfers = calls_of(reg::proc::kViewPrzel);
  ASSERT_EQ(transfers.size(), 1u);
  EXPECT_EQ(transfers[0].args[0].text(), "1");
  EXPECT_EQ(transfers[0].args[1].text(), "z");
  EXPECT_EQ(transfers[0].args[2].text(), "     1");
  EXPECT_EQ(db::selected_area(), &k);
  EXPECT_EQ(k.order(), data::kKontraheByShortName);
  EXPECT_EQ(k.recno(), rec);
  EXPECT_EQ(screen_->exhausted(), 0);
}

TEST_F(OneCounterpartyTest, MenuOfOneCounterpartyNamesItAndShowsItsKeys) {
  keys({K_ESC});
  reg::K_delmota("     1");
  EXPECT_TRUE(shown("Kontrahent: ALFA"));
  EXPECT_TRUE(shown("Enter-Wybo`r,Esc-Powro`t"));
}

}  // namespace
}  // namespace regtest

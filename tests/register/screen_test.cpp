// The register screen on fixture tables: its ways in, table set, layouts, orders, colours,
// leaving and closing, with scripted keys on the virtual screen.
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "platform/ui/colours.h"
#include "register_fixture.h"
#include "tests/support/resized_screen.h"

namespace regtest {
namespace {

using namespace term;
namespace fs = std::filesystem;

class ScreenTest : public RegisterTest {
 protected:
  // Row of the screen that shows a document number, -1 when none does.
  int row_of(const std::string& nr) const {
    for (int r = 0; r < 25; ++r)
      if (row(r).find(nr) != std::string::npos) return r;
    return -1;
  }
  term::Attr attr_at(int r, int c) const { return screen_->shown().at(r, c).attr; }
  // The picture while a stub runs: F2 on an ordinary entry calls the corrections view.
  std::string picture_at_stub() {
    std::string pic;
    handlers()[reg::proc::kPodlKor] = [&pic](std::span<rt::Value>) {
      for (const auto& line : term::screen().dump_utf8()) pic += line + "\n";
      return rt::Value(0);
    };
    return pic;
  }
};

TEST_F(ScreenTest, OrdinaryRegisterOfReceivablesOpensItsSetAndGivesEverythingBack) {
  standard_data();
  db::WorkArea& caller = open("WALUTY");  // the caller's own selected table
  std::string during;
  handlers()[reg::proc::kPodlKor] = [&](std::span<rt::Value>) {
    for (const auto& line : term::screen().dump_utf8()) during += line + "\n";
    return rt::Value(0);
  };
  keys({K_F2, K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_NE(during.find("Delmotaunki - Należności"), std::string::npos);
  EXPECT_NE(during.find("A/1"), std::string::npos);
  EXPECT_EQ(during.find("Z/1"), std::string::npos) << "payables are not listed";
  EXPECT_EQ(during.find("Szukanie wg."), std::string::npos);
  EXPECT_NE(during.find("[Status: Wszystkie dok."), std::string::npos);
  // Closed: the set the register opened is closed again, the caller's table selected.
  EXPECT_EQ(db::find_area("DELMOTA"), nullptr);
  EXPECT_EQ(db::selected_area(), &caller);
  EXPECT_EQ(screen_->exhausted(), 0);
}

// An operation that fails ends the register by its exception, and the screen still gives
// everything back on the way out: tables, caller's table, screen, help line, colour set.
TEST_F(ScreenTest, AFailingOperationLeavesThroughTheGuardsWithEverythingGivenBack) {
  standard_data();
  db::WorkArea& caller = open("WALUTY");
  ui::STATLINE("Help of the caller");
  const int set = ui::K_SET_ZESTAW(38);
  term::screen().put(5, 10, "CALLER TEXT", term::make_attr(14, 1));
  handlers()[reg::proc::kPodlKor] = [](std::span<rt::Value>) -> rt::Value {
    throw std::runtime_error("DELMOTA.DBF: record 2: damaged");
  };
  keys({K_F2});
  EXPECT_THROW(reg::Delm_ind("Nal"), std::runtime_error);
  EXPECT_EQ(db::find_area("DELMOTA"), nullptr);
  EXPECT_EQ(db::selected_area(), &caller);
  EXPECT_EQ(term::screen().text(5, 10, 11), "CALLER TEXT");
  EXPECT_EQ(ui::statline_text(), "Help of the caller");
  EXPECT_EQ(ui::K_SET_ZESTAW(set), 38);
}

// A terminal resized in the register, and in its leave question, shows what the register
// opened at that size shows.
TEST_F(ScreenTest, AResizedTerminalShowsTheRegisterAsOpenedAtThatSize) {
  standard_data();
  rt::set_var("p_query", rt::Value(2));
  auto open = [] { reg::Delm_ind("Nal"); };
  testing_support::expect_resized_as_opened(open, {K_RESIZE, K_DOWN});
  testing_support::expect_resized_as_opened(open, {K_DOWN, K_ESC, K_RESIZE});
}

TEST_F(ScreenTest, MissingDocumentTypesStopTheRegisterWithTheTwoLineMessage) {
  kontr("     1", "ALFA", "Alfa");
  db::close_all_areas();
  keys({kDismiss});
  reg::Delm_ind("Zob");
  EXPECT_TRUE(shown("Baza dokumento`w dla wybranego przeds. i zakl`adu jest pusta."));
  EXPECT_TRUE(shown("Nalex`y ja` uzupel`nic` w module WARDENKA (opcja \"Dokumenty\") !"));
  EXPECT_EQ(db::find_area("DELMOTA"), nullptr);
  EXPECT_FALSE(shown("Delmotaunki - Zobowia`zania"));
}

TEST_F(ScreenTest, ADamagedTableOfTheSetIsNamedAndTheRegisterStaysClosed) {
  standard_data();
  db::close_all_areas();
  fs::path delmota;
  for (const auto& e : fs::recursive_directory_iterator(dir_))
    if (rt::UPPER(e.path().filename().string()) == "DELMOTA.DBF") delmota = e.path();
  ASSERT_FALSE(delmota.empty());
  fs::resize_file(delmota, 20);  // the header breaks off
  keys({kDismiss});
  reg::Delm_ind("Nal");
  EXPECT_TRUE(shown("Nie mox`na otworzyc` tabel danych."));
  EXPECT_TRUE(shown("Plik 01/DELMOTA.dbf jest uszkodzony."));
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_EQ(db::find_area("DELMOTA"), nullptr);
  EXPECT_FALSE(shown("Delmotaunki - Nalex`nos`ci"));
}

TEST_F(ScreenTest, LeavingAsksOnlyAboveQueryLevelOne) {
  standard_data();
  set("p_query", 2);
  keys({K_ESC, 'T', K_CTRL_W, 'N'});
  reg::Delm_ind("Nal");
  EXPECT_TRUE(shown("Czy kontynuowac` przegla`d ?"));
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_EQ(screen_->exhausted(), 0);
}

TEST_F(ScreenTest, BothDirectionsListTogetherAndF10SwitchesTheSearchLabel) {
  standard_data();
  std::vector<std::string> pictures;
  handlers()[reg::proc::kPodlKor] = [&](std::span<rt::Value>) {
    std::string pic;
    for (const auto& line : term::screen().dump_utf8()) pic += line + "\n";
    pictures.push_back(pic);
    return rt::Value(0);
  };
  keys({K_F2, K_F10, K_F2, K_ESC});
  reg::Delm_ind();
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_NE(pictures[0].find("A/1"), std::string::npos);
  EXPECT_NE(pictures[0].find("Z/1"), std::string::npos);
  EXPECT_NE(pictures[0].find("[  Szukanie wg. Należności  ]"), std::string::npos);
  EXPECT_NE(pictures[1].find("[  Szukanie wg. Zobowiązań  ]"), std::string::npos);
  EXPECT_EQ(calls_of(reg::proc::kPodlKor)[1].oper_kier, "z");
}

TEST_F(ScreenTest, RowsAreColouredByAmountAndDueDate) {
  standard_data();
  set("dm_order", 1);  // by document date: A/1, A/2, A/3, B/1, B/2
  std::string pic;
  std::vector<std::pair<std::string, term::Attr>> colours;
  handlers()[reg::proc::kPodlKor] = [&](std::span<rt::Value>) {
    for (const char* nr : {"A/1", "A/2", "A/3", "B/1", "B/2"}) {
      int r = -1;
      auto rows = term::screen().dump_utf8();
      for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        if (rows[static_cast<size_t>(i)].find(nr) != std::string::npos) r = i;
      // The "Data dok." column lies right of the frozen columns; take a cell of the symbol.
      int c = static_cast<int>(rows[static_cast<size_t>(r)].find(nr));
      colours.push_back({nr, term::screen().at(r, c).attr});
    }
    return rt::Value(0);
  };
  keys({K_CTRL_PGUP, K_F2, K_ESC});
  reg::Delm_ind("Nal");
  ASSERT_EQ(colours.size(), 5u);
  EXPECT_EQ(colours[1].second, ui::set_attr(35, 1));   // settled
  EXPECT_EQ(colours[2].second, ui::set_attr(35, 15));  // unpaid, not yet due
  EXPECT_EQ(colours[3].second, ui::set_attr(35, 19));  // overpaid invoice
  EXPECT_EQ(colours[4].second, ui::set_attr(35, 17));  // negative correction
}

TEST_F(ScreenTest, OverdueStarMarksOverdueRowsWhateverTheColourSetting) {
  standard_data();
  set("dm_kolory", 2);
  std::string pic;
  handlers()[reg::proc::kPodlKor] = [&](std::span<rt::Value>) {
    for (const auto& line : term::screen().dump_utf8()) pic += line + "\n";
    return rt::Value(0);
  };
  keys({K_F2, K_ESC});
  reg::Delm_ind("Nal");
  auto line_of = [&](const std::string& nr) {
    size_t at = pic.find(nr);
    size_t start = pic.rfind('\n', at) + 1;
    return pic.substr(start, at - start);
  };
  EXPECT_NE(line_of("A/1").find(" * "), std::string::npos);
  EXPECT_EQ(line_of("A/3").find(" * "), std::string::npos);
  EXPECT_NE(line_of("B/1").find(" * "), std::string::npos) << "overpaid and overdue";
  EXPECT_EQ(line_of("A/2").find(" * "), std::string::npos) << "settled";
}

TEST_F(ScreenTest, StartingStatusSetsExactlyTheUnpaidFilterAndAltF7ChangesIt) {
  standard_data();
  set("dm_zapldok", 2);
  // Alt+F7 then "P" chooses "Przeterminowane", then again "W" for all.
  keys({K_F2, K_ALT_F7, 'P', K_F2, K_ALT_F7, 'W', K_F2, K_ESC});
  reg::Delm_ind("Nal");
  auto seen = calls_of(reg::proc::kPodlKor);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].filter, "( delmota->do_zaplaty > 0 )");
  EXPECT_EQ(seen[1].filter, "( delmota->do_zaplaty > 0 ) .and. ( delmota->data_plat < date() )");
  EXPECT_EQ(seen[2].filter, "");
}

// The first picture already obeys the stored status: under "Dok. niezapl`." no settled
// entry is listed, whatever order the settings start in.
TEST_F(ScreenTest, FirstScreenUnderTheUnpaidStatusListsNoSettledEntry) {
  standard_data();
  for (int order : {0, 1, 2, 3, 5, 7}) {
    SCOPED_TRACE(order);
    screen_->pictures.clear();
    set("dm_zapldok", 2);
    set("dm_order", order);
    keys({K_ESC});
    reg::Delm_ind("Nal");
    EXPECT_TRUE(shown("[Status: Dok. niezapl`. "));
    // A/1 is worth 100.00, the settled A/2 200.00; which of the columns shows depends on the
    // column the order starts on.
    EXPECT_TRUE(screen_->ever_shown("A/1") || screen_->ever_shown("100.00"));
    EXPECT_FALSE(screen_->ever_shown("A/2") || screen_->ever_shown("200.00"))
        << "a settled invoice on the first screen";
    EXPECT_EQ(screen_->keys_left(), 0u);
  }
}

// At 80 columns the documents list's help is longer than the line: F1 shows the rest, so
// Ctrl+K and Esc are offered too.
TEST_F(ScreenTest, KeyHelpLongerThanTheScreenShowsItsLastKeysOnF1) {
  standard_data();
  set("dm_kolory", 1);
  for (int i = 0; i < 8; ++i) keys({K_F1});
  keys({K_ESC});
  reg::Delm_ind("");
  EXPECT_TRUE(shown("F1-Dalej"));
  EXPECT_TRUE(shown("Alt+F7-Zmiana statusu wyswietlania dok.,"));
  EXPECT_TRUE(shown("Ctrl+K-Opis koloro`w,"));
  EXPECT_TRUE(shown("Esc/Ctrl_W-Koniec"));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

TEST_F(ScreenTest, CounterpartyLayoutStartsOnTheNameOrderWithItsCaptionAndHelp) {
  standard_data();
  set("dm_order", 7);
  std::string pic, help;
  handlers()[reg::proc::kPodlKor] = [&](std::span<rt::Value>) {
    for (const auto& line : term::screen().dump_utf8()) pic += line + "\n";
    help = ui::statline_text();
    return rt::Value(0);
  };
  // The counterparty list holds the cursor (first by name: ALFA); Tab enters its entries.
  keys({K_TAB, K_F2, K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_TRUE(shown("Nazwa kontr."));
  EXPECT_TRUE(shown("Tab-Przel`,F2-Dane kontrahenta"));
  EXPECT_NE(pic.find("Alfa sp. z o.o."), std::string::npos);
  EXPECT_NE(pic.find("A/1"), std::string::npos);
  EXPECT_EQ(pic.find("B/1"), std::string::npos) << "the lower browse holds one counterparty";
  EXPECT_NE(help.find(rt::_P("Tab-Przel`a`czanie,F8-Pl`atnos`ci")), std::string::npos);
}

TEST_F(ScreenTest, OrderMenuSwitchesToTheCounterpartyListAndBack) {
  standard_data();
  set("dm_order", 2);
  // F9, item 6 (short name); Down to BETA; Tab into BETA's entries; F2 there.
  keys({K_F9, '6', K_ENTER, K_DOWN, K_TAB, K_F2, K_TAB, K_F9, '1', K_ENTER, K_F2, K_ESC});
  reg::Delm_ind("Nal");
  auto seen = calls_of(reg::proc::kPodlKor);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].recno, overpaid_) << "BETA's first entry by date";
  EXPECT_TRUE(shown("Skro`t kontr."));
  EXPECT_TRUE(shown("Data dok. (RRRRMMDD)"));
}

TEST_F(ScreenTest, LowerBrowseRefilledForTheNextCounterpartyShowsItsFirstColumnsAgain) {
  standard_data();
  set("dm_order", 6);
  set("dm_pom_ord", 1);  // the lower browse by document date
  std::string heading;
  handlers()[reg::proc::kPodlKor] = [&](std::span<rt::Value>) {
    heading = term::screen().dump_utf8().at(13);
    return rt::Value(0);
  };
  // ALFA's entries by the cash document (the last column), then BETA's: by date again.
  keys({K_TAB, K_F9, '4', K_ENTER, K_TAB, K_DOWN, K_TAB, K_F2, K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_NE(heading.find("Data dok."), std::string::npos) << heading;
  EXPECT_EQ(heading.find("Symb. i nr dok. zewn."), std::string::npos) << heading;
}

TEST_F(ScreenTest, EmptyCounterpartyListReadsKeysInsteadOfLooping) {
  doc_type("Fv ", "s", "1");
  db::close_all_areas();
  set("dm_order", 6);
  keys({K_DOWN, K_INS, K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_EQ(screen_->exhausted(), 0);
}

TEST_F(ScreenTest, EmptyDocumentsListAsksToAddAtOnceAndNoCloses) {
  doc_type("Fv ", "s", "1");
  db::close_all_areas();
  keys({'N'});
  reg::Delm_ind("Nal");
  EXPECT_TRUE(shown("Czy dodac` nowy wpis do delmotaunko`w ?"));
  EXPECT_TRUE(shown("Rejestr delmotaunko`w (nalex`nos`ci) jest pusty !"));
  EXPECT_TRUE(calls_of(reg::proc::kDodajNowy).empty());
  EXPECT_EQ(screen_->exhausted(), 0);
}

TEST_F(ScreenTest, EmptyLowerBrowseAsksWithTheCounterpartyAndNoGoesBack) {
  standard_data();
  set("dm_order", 6);  // by short name: ALFA, BETA, GAMMA
  keys({K_DOWN, K_DOWN, K_TAB, 'N', K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_TRUE(shown("Kontrahent: GAMMA      Gamma" + std::string(25, ' ') + "..."));
  EXPECT_EQ(screen_->exhausted(), 0);
}

TEST_F(ScreenTest, DemandRegisterShowsItsDateMarkColumnAndHelpList) {
  standard_data();
  open_caller_set();
  std::string pic, help;
  handlers()[reg::proc::kPodlKor] = [&](std::span<rt::Value>) {
    for (const auto& line : term::screen().dump_utf8()) pic += line + "\n";
    help = ui::statline_text();
    return rt::Value(0);
  };
  keys({K_F2, K_ESC});
  reg::Delm_ind("Zob", rt::Value(), day(15));
  // The title is centred; the status label at column 1 covers its beginning.
  EXPECT_NE(pic.find("Przeterminowane. Płatność przed 15.03.2026"), std::string::npos);
  EXPECT_NE(pic.find(" Z. "), std::string::npos);
  EXPECT_NE(help.find(rt::_P("Ctrl+Minus-Odznacz wszystkie")), std::string::npos);
}

TEST_F(ScreenTest, ColourLegendOnlyWhenRowsAreColoured) {
  standard_data();
  keys({K_CTRL_K, kDismiss, K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_TRUE(shown("Niezapl`acone korekty ujemne"));
  screen_->pictures.clear();
  set("dm_kolory", 2);
  keys({K_CTRL_K, K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_FALSE(shown("Niezapl`acone korekty ujemne"));
  EXPECT_EQ(screen_->exhausted(), 0);
}

TEST_F(ScreenTest, TheMenuCallsTheRegisterByName) {
  standard_data();
  reg::register_procedures();
  keys({K_F2, K_ESC});
  std::vector<rt::Value> args{rt::Value("Zob")};
  rt::call_procedure("delm_ind", args);
  EXPECT_TRUE(shown("Delmotaunki - Zobowia`zania"));
  EXPECT_EQ(calls_of(reg::proc::kPodlKor).size(), 1u);
}

}  // namespace
}  // namespace regtest

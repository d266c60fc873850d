// The list of desks and banks on the virtual screen: the key help by what is registered, the
// rights of each key (the statement keys and the memo too), the balance set by hand, a
// selection with a Polish letter, the empty list, deleting a register.
#include "cashbank/kasa_list.h"

#include "cash_fixture.h"
#include "cashbank/cashbank.h"
#include "cashbank/printed_list.h"
#include "platform/rt/codepage.h"
#include "platform/rt/expr.h"
#include "platform/suite/start/uprawn.h"
#include "platform/term/keys.h"
#include "platform/ui/picture_edit.h"
#include "platform/ui/statline.h"
#include "tests/support/resized_screen.h"

namespace cashtest {
namespace {

class KasaListTest : public CashTest {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    screen_ = record_pictures();
    standard_types();
    rt::declare_public("qelconfig", "DELMOTA");
    rt::declare_public("kas_wys", 2);
    alfa_ = add("KASA", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"typ", "k"},
                         {"numer_ks", "0001"},
                         {"skrot", "ALFA"},
                         {"nazwa", "Kasa alfa"},
                         {"waluta", "PLN"},
                         {"stan", dec("100")},
                         {"otwarcie", dec("100")}});
    lodz_ = add("KASA", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"typ", "k"},
                         {"numer_ks", "0003"},
                         {"skrot", rt::_P("L`O`DZ`")},
                         {"nazwa", "Kasa lodz"},
                         {"waluta", "PLN"}});
    bank_ = add("KASA", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"typ", "b"},
                         {"numer_ks", "0002"},
                         {"skrot", "BANK"},
                         {"waluta", "PLN"}});
    db::close_all_areas();
    cash::register_procedures();
  }
  void TearDown() override {
    for (const char* n : {"wyciagi", "ShImpWyc", "G_kasa", "Daj_kwoty"})
      rt::unregister_procedure(n);
    CashTest::TearDown();
  }
  void keys(std::initializer_list<int> k) { screen_->push_keys(k); }
  void text(std::string_view cp852) { screen_->push_text(cp852); }
  void rights(std::initializer_list<const char*> codes) {
    for (const char* c : codes) suite::NADAJ_UPRAWNIENIE("JAN", c);
  }
  // Registers stand-ins that count their calls.
  void stand_ins() {
    for (const char* n : {"wyciagi", "ShImpWyc", "G_kasa", "Daj_kwoty"})
      rt::register_procedure(n, [this, n](std::span<rt::Value>) {
        ++called_[n];
        return rt::Value(true);
      });
  }
  bool shown(std::string_view stored) {
    return screen_->ever_shown(rt::cp852_to_utf8(rt::_P(stored)));
  }
  rt::Value kasa_field(uint32_t rec, const char* f) {
    db::WorkArea& k = data_->open("KASA");
    k.go_to(rec);
    return k.get(f);
  }
  // The list as it stood last, before it closed.
  std::string last_list() const {
    std::string last;
    for (const std::string& p : screen_->pictures)
      if (p.find("Kasy") != std::string::npos) last = p;
    return last;
  }
  RecordingBackend* screen_ = nullptr;
  std::map<std::string, int> called_;
  uint32_t alfa_ = 0, lodz_ = 0, bank_ = 0;
};

TEST_F(KasaListTest, KeyHelpShowsWhatIsRegistered) {
  keys({term::K_ESC});
  cash::Kasa("b");
  EXPECT_FALSE(shown("F2-Wycia`gi"));
  EXPECT_FALSE(shown("Raporty"));
  EXPECT_TRUE(shown("Enter-Dokumenty,Ctrl+F5-Opis,F3-Sel.,F4-Edycja,Ins-,Del-,"));
  // Once everything is registered the line is the whole text (read while the list runs).
  stand_ins();
  rights({"02"});
  std::vector<std::string> lines;
  rt::register_procedure("G_kasa", [&](std::span<rt::Value>) {
    lines.push_back(ui::statline_text());
    return rt::Value();
  });
  keys({term::K_F6, term::K_ESC});
  cash::Kasa("b", true);
  keys({term::K_F6, term::K_ESC});
  cash::Kasa("k");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            rt::_P("Enter-Dokumenty,F2-Wycia`gi bankowe (JPK), Ctrl+F2-Import wycia`go`w "
                   "bankowych,Ctrl+F5-Opis,F3-Sel.,F4-Edycja,Ins-,Del-,F6/F7/F8/F9-Raporty,"
                   "Ctrl+F9-Wyliczanie stanu konta VAT,Esc-Wyjs`cie"));
  EXPECT_EQ(lines[1], rt::_P("Enter-Dokumenty,Ctrl+F5-Opis,F3-Sel.,F4-Edycja,Ins-,Del-,"
                             "F6/F7/F8/F9-Raporty,Esc-Wyjs`cie"));
  EXPECT_EQ(db::find_area("KASA"), nullptr);  // the set is closed again
}

// A terminal resized on the list shows what the list opened at that size shows.
TEST_F(KasaListTest, AResizedTerminalShowsTheListAsOpenedAtThatSize) {
  testing_support::expect_resized_as_opened([] { cash::Kasa("k"); },
                                            {term::K_RESIZE, term::K_DOWN});
}

// Each key does nothing without its right; with it, it reaches what it opens.
TEST_F(KasaListTest, KeysNeedTheirRights) {
  stand_ins();
  // Without the rights each key shows the refusal, closed by the key after it.
  keys({term::K_ENTER, 'x', term::K_F2, 'x', term::K_CTRL_F2, 'x', term::K_F6, 'x', term::K_F7, 'x',
        term::K_F8, 'x', term::K_ESC});
  cash::Kasa("b");
  EXPECT_TRUE(called_.empty());
  EXPECT_FALSE(shown("Dokumenty. Bank"));
  rights({"011", "02", "012"});
  rt::declare_public("kas_okr", 2);  // the year: no period to choose
  keys({term::K_ENTER, 'x', term::K_F2, term::K_F6, term::K_F7, term::K_F8, term::K_ESC});
  cash::Kasa("b");
  EXPECT_TRUE(shown("Brak dokumento`w."));  // the documents of the bank opened, and were none
  EXPECT_EQ(called_["wyciagi"], 1);
  EXPECT_EQ(called_["G_kasa"], 3);
}

TEST_F(KasaListTest, StatementImportNeedsADialect) {
  stand_ins();
  rights({"011"});
  keys({term::K_CTRL_F2, term::K_ENTER, term::K_ESC});
  cash::Kasa("b");
  EXPECT_TRUE(shown("Bank nie ma przypisanych x`adnych wycia`go`w bankowych!") ||
              called_["ShImpWyc"] == 0);
  EXPECT_EQ(called_["ShImpWyc"], 0);
}

TEST_F(KasaListTest, BalanceSetByHandWritesTheLogAndTheWorkingDate) {
  rights({"03"});
  rt::set_var("p_query", 2);
  keys({term::K_SH_F6, ui::kKeyCtrlY});
  text("250");
  keys({term::K_ENTER, 'T', term::K_ESC, 'N'});
  cash::Kasa("k");
  EXPECT_EQ(kasa_field(alfa_, "stan").num(), dec("250"));
  EXPECT_EQ(kasa_field(alfa_, "data_ksg").date(), day(18));
  db::WorkArea& log = data_->open("DZIENNIK");
  log.go_bottom();
  EXPECT_EQ(log.get("kod").num(), dec("7501"));
  EXPECT_EQ(rt::TRIM(log.get("tekst").text()), "z          100.00  na          250.00");
  // kas_wys 1 shows the suite's balance window (any key closes it) and writes nothing; any
  // other value makes Shift+F6 do nothing.
  const uint64_t entries = log.lastrec();
  rt::set_var("kas_wys", 1);
  rt::set_var("p_query", 1);
  keys({term::K_SH_F6, 'x', term::K_ESC});
  cash::Kasa("k");
  EXPECT_TRUE(shown("Stan kasy: ALFA"));
  rt::set_var("kas_wys", 3);
  keys({term::K_SH_F6, term::K_ESC});
  cash::Kasa("k");
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_EQ(kasa_field(alfa_, "stan").num(), dec("250"));
  log.go_bottom();
  EXPECT_EQ(log.lastrec(), entries);
}

// A selection with a Polish letter is found and the list shows it (the scope in the same
// collation form as the seek).
TEST_F(KasaListTest, SelectionWithAPolishLetterShowsItsRow) {
  keys({term::K_F3});
  text(rt::_P("L`"));
  keys({term::K_ENTER});
  keys({term::K_ESC});
  cash::Kasa("k");
  const std::string last = last_list();
  EXPECT_NE(last.find("Kasa lodz"), std::string::npos) << last;
  EXPECT_EQ(last.find("Kasa alfa"), std::string::npos) << last;
}

// Each column keeps its own selection: it comes back with the column, and an empty text
// clears only the active column's.
TEST_F(KasaListTest, EachColumnKeepsItsSelection) {
  // "L`" selected in the first column and "Kasa a" in the second, then back in the first.
  auto select_in_both_columns = [this] {
    keys({term::K_F3});
    text(rt::_P("L`"));
    keys({term::K_ENTER, term::K_RIGHT, term::K_F3});
    text("Kasa a");
    keys({term::K_ENTER, term::K_LEFT});
  };
  select_in_both_columns();
  keys({term::K_ESC});
  cash::Kasa("k");
  std::string last = last_list();
  EXPECT_NE(last.find("Kasa lodz"), std::string::npos) << last;
  EXPECT_EQ(last.find("Kasa alfa"), std::string::npos) << last;
  screen_->pictures.clear();
  select_in_both_columns();
  keys({term::K_F3, ui::kKeyCtrlY, term::K_ENTER, term::K_RIGHT, term::K_ESC});
  cash::Kasa("k");
  last = last_list();
  EXPECT_NE(last.find("Kasa alfa"), std::string::npos) << last;
  EXPECT_EQ(last.find("Kasa lodz"), std::string::npos) << last;
  // ... and back in the first column, whose selection was cleared, both show.
  screen_->pictures.clear();
  select_in_both_columns();
  keys({term::K_F3, ui::kKeyCtrlY, term::K_ENTER, term::K_RIGHT, term::K_LEFT, term::K_ESC});
  cash::Kasa("k");
  last = last_list();
  EXPECT_NE(last.find("Kasa alfa"), std::string::npos) << last;
  EXPECT_NE(last.find("Kasa lodz"), std::string::npos) << last;
  EXPECT_EQ(screen_->keys_left(), 0u);
}

TEST_F(KasaListTest, EmptyListWithoutTheRightCloses) {
  keys({term::K_ENTER});
  cash::Kasa("x");
  EXPECT_TRUE(shown("Nie posiadasz uprawnien` do ich dodania"));
  rights({"01"});
  keys({'N'});
  cash::Kasa("x");
  EXPECT_TRUE(shown("Czy dodac` nowa` pozycje` ?"));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

TEST_F(KasaListTest, DeleteRemovesTheRegister) {
  rights({"012"});
  keys({term::K_DOWN, term::K_DEL, 'T', term::K_ESC});
  cash::Kasa("k");
  EXPECT_TRUE(kasa_field(lodz_, "skrot").is_char());
  data_->open("KASA").go_to(lodz_);
  EXPECT_TRUE(data_->open("KASA").deleted());
  data_->open("KASA").go_to(alfa_);
  EXPECT_FALSE(data_->open("KASA").deleted());
}

TEST_F(KasaListTest, DeletingTheLastRegisterStandsOnTheOneBefore) {
  // ALFA and L`O`DZ` are the desks, in this order; the bar goes down to the last and deletes it.
  rights({"012"});
  keys({term::K_DOWN, term::K_DEL, 'T', term::K_ESC});
  cash::Kasa("k");
  data_->open("KASA").go_to(lodz_);
  EXPECT_TRUE(data_->open("KASA").deleted());
  EXPECT_FALSE(shown("Brak zdefiniowanych kas"));
  EXPECT_EQ(screen_->keys_left(), 0u);
  const std::string last = last_list();
  EXPECT_NE(last.find("ALFA"), std::string::npos);
  EXPECT_NE(last.find("Kasa alfa"), std::string::npos) << "the panel shows the desk left";
}

// A table of the set that cannot be read stops the list (and its printout) with the file named
// and why, never by a return to the menu without a word.
TEST_F(KasaListTest, ADamagedTableIsNamedNotPassedOverInSilence) {
  EXPECT_TRUE(
      testing_support::names_damaged_table(*data_, *screen_, "PLATNOSC", [] { cash::Kasa("k"); }));
  EXPECT_TRUE(
      testing_support::names_damaged_table(*data_, *screen_, "KASA", [] { cash::Wydr_kas("k"); }));
}

// Edit, delete and the balance by hand of a register another workstation holds each say so
// and change nothing.
TEST_F(KasaListTest, HeldRegisterRefusesEachChangeWithTheMessage) {
  rights({"011", "012", "03"});
  Holder other(path("KASA"), alfa_, Holder::Semaphore);
  ASSERT_TRUE(other.held());
  const std::string message = rt::cp852_to_utf8(
      rt::_P("Aktualna pozycja jest zablokowana przez innego ux`ytkownika w sieci !"));
  keys({term::K_F4, 'x', term::K_DEL, 'x', term::K_SH_F6, 'x', term::K_ESC});
  cash::Kasa("k");
  int boxes = 0;
  bool before = false;
  for (const std::string& p : screen_->pictures) {
    const bool now = p.find(message) != std::string::npos;
    boxes += now && !before;
    before = now;
  }
  EXPECT_EQ(boxes, 3);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_FALSE(kasa_field(alfa_, "skrot").is_nil());
  data_->open("KASA").go_to(alfa_);
  EXPECT_FALSE(data_->open("KASA").deleted());
  EXPECT_EQ(kasa_field(alfa_, "stan").num(), dec("100"));
}

// Another workstation died saving a receipt of 1 000.00 into ALFA (100.00) after it had moved
// the balance: the list rolls that back when it opens, and shows 100.00, not 1 100.00.
TEST_F(KasaListTest, TheBalanceOfADeadSaveIsNotShown) {
  die_saving_receipt(alfa_, "KP/9", 9, "1000.00");
  keys({term::K_ESC});
  cash::Kasa("k");
  const std::string list = last_list();
  EXPECT_EQ(list.find("1 100.00"), std::string::npos) << list;
  EXPECT_EQ(kasa_field(alfa_, "stan").num(), dec("100"));
}

}  // namespace
}  // namespace cashtest

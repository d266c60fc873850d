// The demand marks and the interest-note list: marking, the running sum on the top line,
// marking all within the list, and the filters of the demand register's counterparty layout.
#include "data/tables.h"
#include "platform/suite/interest/czastki.h"
#include "register/filters.h"
#include "register_fixture.h"
#include "tests/support/holder.h"

namespace regtest {
namespace {

using namespace term;

const char* const kDemandFilter = "delmota->oper_kier == 's' .and. delmota->do_zaplaty <> 0";

class MarksTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    standard_data();
    set("dm_order", 2);
  }
  // The demand selection's way in: its table set open and DELMOTA filtered.
  void open_demand() {
    open_caller_set();
    db::find_area("DELMOTA")->set_filter(kDemandFilter);
  }
  // The running sum as shown at row 0, columns 62 to 78, when the corrections stub runs.
  std::vector<std::string> sums;
  void watch_sum() {
    handlers()[reg::proc::kPodlKor] = [this](std::span<rt::Value>) {
      sums.push_back(term::screen().text(0, 62, 17));
      return rt::Value(0);
    };
  }
  // The sum's place shows no sum: the top line (the title's end, the frame) stands there again.
  static bool no_sum(const std::string& at_sum) {
    return at_sum.find('[') == std::string::npos && at_sum.find(']') == std::string::npos;
  }
  static std::vector<long long> printed_marks() {
    std::vector<long long> out;
    auto printed = calls_of(reg::proc::kDrukPrzel);
    if (printed.empty()) return out;
    for (const rt::Value& v : *printed.back().args[1].array()) out.push_back(v.num().to_int64());
    return out;
  }
};

TEST_F(MarksTest, PlusMarksAndUnmarksWithTheSumOnTheTopLine) {
  open_demand();
  watch_sum();
  // A/1 (100) marked, A/3 (50) marked, back up to A/1 and unmark it, print, then clear all.
  keys({'+', K_F2, '+', K_F2, K_UP, K_UP, '+', K_F2, K_F6, K_CTRL_MINUS, K_F2, K_ESC});
  reg::Delm_ind("Nal", rt::Value(), day(20));
  ASSERT_EQ(sums.size(), 4u);
  EXPECT_EQ(sums[0], "[         100.00]");
  EXPECT_EQ(sums[1], "[         150.00]");
  EXPECT_EQ(sums[2], "[          50.00]");
  EXPECT_TRUE(no_sum(sums[3])) << sums[3];
  EXPECT_EQ(printed_marks(), std::vector<long long>{future_});
  EXPECT_FALSE(calls_of(reg::proc::kDrukPrzel)[0].args[0].logical());
}

TEST_F(MarksTest, UnmarkingTakesOffWhatWasAddedEvenWhenTheAmountChangedMeanwhile) {
  open_demand();
  watch_sum();
  db::WorkArea& d = *db::find_area("DELMOTA");
  handlers()[reg::proc::kPodlPlat] = [&](std::span<rt::Value>) {
    // Another workstation pays part of A/1 while it is marked.
    uint32_t here = d.recno();
    d.go_to(overdue_);
    EXPECT_TRUE(d.lock_record(overdue_));
    d.put("do_zaplaty", rt::Value(dec("30.00")));
    d.unlock();
    d.go_to(here);
    return rt::Value();
  };
  keys({'+', K_F8, K_UP, '+', K_F2, K_ESC});
  reg::Delm_ind("Nal", rt::Value(), day(20));
  ASSERT_EQ(sums.size(), 1u);
  EXPECT_TRUE(no_sum(sums[0])) << sums[0];
}

TEST_F(MarksTest, PaidEntriesCannotBeMarkedAndPrintingNeedsSomethingToPay) {
  open_caller_set();  // no demand filter: the settled A/2 is listed
  keys({K_DOWN, '+', kDismiss, K_F6, kDismiss, K_ESC});
  reg::Delm_ind("Nal", rt::Value(), day(20));
  EXPECT_TRUE(shown("Dokument jest w cal`os`ci zapl`acony !"));
  EXPECT_TRUE(calls_of(reg::proc::kDrukPrzel).empty());
  EXPECT_EQ(screen_->exhausted(), 0);
}

TEST_F(MarksTest, CtrlPlusMarksOnlyWithinTheSelection) {
  open_demand();
  // Selection "Fv A": A/1 and A/3 (A/2 is settled and filtered out); B/1 is not theirs.
  keys({K_F3});
  text("Fv A");
  keys({K_ENTER, K_CTRL_PLUS, K_F6, K_ESC});
  reg::Delm_ind("Nal", rt::Value(), day(20));
  EXPECT_EQ(printed_marks(), (std::vector<long long>{overdue_, future_}));
}

TEST_F(MarksTest, CtrlPlusInTheLowerBrowseMarksOnlyThatCounterparty) {
  open_demand();
  set("dm_order", 6);  // counterparty list by short name: ALFA first
  keys({K_TAB, K_CTRL_PLUS, K_F6, K_ESC});
  reg::Delm_ind("Nal", rt::Value(), day(20));
  EXPECT_EQ(printed_marks(), (std::vector<long long>{overdue_, future_}));
}

TEST_F(MarksTest, MovingInTheCounterpartyListEmptiesTheMarks) {
  open_demand();
  set("dm_order", 6);
  watch_sum();
  keys({K_TAB, '+', K_F2, K_TAB, K_DOWN, K_TAB, K_F2, K_F6, K_ESC});
  reg::Delm_ind("Nal", rt::Value(), day(20));
  ASSERT_EQ(sums.size(), 2u);
  EXPECT_EQ(sums[0], "[         100.00]");
  EXPECT_TRUE(no_sum(sums[1])) << sums[1];
  EXPECT_TRUE(printed_marks().empty()) << "only the current entry is printed";
}

TEST_F(MarksTest, LowerBrowseFilterKeepsTheDemandSelectionAndLeavingTheLayoutDropsIt) {
  open_demand();
  set("dm_order", 6);
  set("dm_pom_ord", 3);  // lower browse by due date, narrowed by the counterparty filter
  keys({K_TAB, K_F2, K_TAB, K_F9, '2', K_ENTER, K_F2, K_ESC});
  reg::Delm_ind("Nal", rt::Value(), day(20));
  auto seen = calls_of(reg::proc::kPodlKor);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].filter, reg::join_filters(kDemandFilter, reg::lower_refill_filter(true)));
  EXPECT_EQ(seen[0].recno, overdue_);
  EXPECT_EQ(seen[1].filter, kDemandFilter);
}

TEST_F(MarksTest, DemandRegisterWithNothingToShowSaysSoAndCloses) {
  open_caller_set();
  db::find_area("DELMOTA")->set_filter("delmota->do_zaplaty > 1000");
  keys({kDismiss});
  reg::Delm_ind("Nal", rt::Value(), day(20));
  EXPECT_TRUE(shown("Brak przeterminowanych dokumento`w !"));
  EXPECT_EQ(db::find_area("DELMOTA")->order(), data::kDelmotaByDocDate);
  EXPECT_EQ(db::find_area("DELMOTA")->filter_text(), "");
  EXPECT_EQ(screen_->exhausted(), 0);
}

class NoteMarksTest : public MarksTest {
 protected:
  void SetUp() override {
    MarksTest::SetUp();
    set("dm_order", 0);  // one counterparty, by document date: A/1, A/2, A/3
    handlers()[reg::proc::kSaOdsetki] = [](std::span<rt::Value>) { return rt::Value(true); };
    handlers()[reg::proc::kOstDokNoty] = [](std::span<rt::Value>) { return rt::Value(true); };
    handlers()[reg::proc::kDajStan] = [](std::span<rt::Value>) { return rt::Value(dec("80.00")); };
    open_caller_set();
    db::WorkArea& k = *db::find_area("KONTRAHE");
    k.set_order(data::kKontraheByCode);
    k.seek(rt::Value("01      1"));
  }
};

TEST_F(NoteMarksTest, NoteSumFollowsRemovalsInTheNoteWindow) {
  watch_sum();
  handlers()[reg::proc::kTworzNoty] = [](std::span<rt::Value> a) {
    rt::ArrayRef noty = a[2].array();
    noty->erase(noty->begin());
    a[3].array()->erase(a[3].array()->begin());
    a[4].array()->erase(a[4].array()->begin());
    return rt::Value(false);
  };
  // A/1 (100) and, past the settled A/2 ("Daj_stan" is 80 for it too), A/3 (50).
  keys({'+', K_DOWN, '+', K_F2, ctrl_fkey(7), K_F2, K_ESC});
  reg::Delm_ind("Nal", "     1");
  ASSERT_EQ(sums.size(), 2u);
  EXPECT_EQ(sums[0], "[         150.00]");
  EXPECT_EQ(sums[1], "[          50.00]");
  auto window = calls_of(reg::proc::kTworzNoty);
  ASSERT_EQ(window.size(), 1u);
  EXPECT_EQ(window[0].args[0].text(), "     1");
  EXPECT_EQ(window[0].args[1].text(), "s");
}

// The register's top line, ALFA's title under the running sum: the note window that issues
// notes for all the marked documents empties the list, and the title stands whole again where
// the sum stood.
TEST_F(NoteMarksTest, TheTitleStandsWholeAgainWhenTheNoteWindowEmptiesTheList) {
  std::vector<std::string> top;
  handlers()[reg::proc::kPodlKor] = [&](std::span<rt::Value>) {
    top.push_back(term::screen().text(0));
    return rt::Value(0);
  };
  handlers()[reg::proc::kTworzNoty] = [](std::span<rt::Value> a) {
    for (int i : {2, 3, 4}) a[static_cast<size_t>(i)].array()->clear();
    return rt::Value(true);
  };
  keys({K_F2, '+', K_F2, ctrl_fkey(7), K_F2, K_ESC});
  reg::Delm_ind("Nal", "     1");
  ASSERT_EQ(top.size(), 3u);
  EXPECT_NE(top[1], top[0]) << "the sum stands over the title's end";
  EXPECT_EQ(top[2], top[0]);
}

// An interest document of A/1 charged 11.03-20.03: a note would charge those days again, so
// "+" asks first, naming it and its days; No leaves A/1 unmarked, Yes marks it.
TEST_F(NoteMarksTest, AnInterestDocumentOfTheEntryIsNamedBeforeMarking) {
  const uint32_t oo = entry("s", "     1", "Oo ", "1/2026", "5.00", "5.00", day(20), day(30));
  db::WorkArea& d = *db::find_area("DELMOTA");
  ASSERT_TRUE(d.lock_record(oo));
  d.put("dokument_r", rt::Value("Fv "));
  d.put("nr_dow_r", rt::Value(rt::PADR("A/1", 50)));
  d.put("opis", rt::Value(suite::zapisz_czastki(
                    {{"Fv ",
                      "A/1",
                      "     1",
                      {{day(21), dec("0.00"), 10, dec("5.00"), "", "", rt::Date()}}}})));
  d.unlock();
  watch_sum();
  keys({'+', 'N', K_F2, '+', 'T', K_F2, K_ESC});
  reg::Delm_ind("Nal", "     1");
  EXPECT_TRUE(shown("Oo 1/2026 za okres 11.03.2026 - 20.03.2026 !"));
  ASSERT_EQ(sums.size(), 2u);
  EXPECT_EQ(sums[0].find('['), std::string::npos) << "nothing marked after No";
  EXPECT_EQ(sums[1], "[         100.00]");
}

// A/1 was charged by No/1/2026 before: "+" names that note as the notes themselves do, its
// number without the blanks of its field.
TEST_F(NoteMarksTest, AnEarlierNoteIsNamedByItsNumberBeforeMarking) {
  db::WorkArea& d = *db::find_area("DELMOTA");
  ASSERT_TRUE(d.lock_record(overdue_));
  d.put("dok_noty", rt::Value("No "));
  d.put("nr_noty", rt::Value(rt::PADR("No/1/2026", 50)));
  d.unlock();
  keys({'+', 'N', K_ESC});
  reg::Delm_ind("Nal", "     1");
  EXPECT_TRUE(shown("o numerze No/1/2026 !"));
}

TEST_F(NoteMarksTest, IssuedNoteEmptiesTheListAndBlanksTheSum) {
  watch_sum();
  handlers()[reg::proc::kTworzNoty] = [](std::span<rt::Value> a) {
    for (int i : {2, 3, 4}) a[i].array()->clear();
    a[5] = rt::Value("   ");
    return rt::Value(true);
  };
  keys({'+', K_DOWN, '+', K_F2, ctrl_fkey(7), K_F2, K_ESC});
  reg::Delm_ind("Nal", "     1");
  ASSERT_EQ(sums.size(), 2u);
  EXPECT_EQ(sums[0], "[         150.00]");
  EXPECT_TRUE(no_sum(sums[1])) << sums[1];
}

TEST_F(NoteMarksTest, ListedEntryRefusesEditAndUnmarkingReturnsTheSumToZero) {
  watch_sum();
  handlers()[reg::proc::kPodlPlat] = [this](std::span<rt::Value>) {
    // A payment lowers A/1 while it is on the note list.
    db::WorkArea& d = *db::find_area("DELMOTA");
    EXPECT_TRUE(d.lock_record(overdue_));
    d.put("do_zaplaty", rt::Value(dec("30.00")));
    d.unlock();
    return rt::Value();
  };
  keys({'+', K_UP, K_F8, K_ENTER, kDismiss, '+', 'T', K_F2, K_ESC});
  reg::Delm_ind("Nal", "     1");
  EXPECT_TRUE(shown("Dokument jest zaznaczony do sporza`dzenia noty."));
  EXPECT_TRUE(calls_of(reg::proc::kDodajNowy).empty());
  EXPECT_TRUE(shown("Czy odznaczyc` pozycje` ?"));
  ASSERT_EQ(sums.size(), 1u);
  EXPECT_TRUE(no_sum(sums[0])) << sums[0];
}

TEST_F(NoteMarksTest, InterestDocumentsAreRefusedAndTheCursorMovesOn) {
  db::close_all_areas();
  entry("s", "     1", "Oo ", "O/1", "5.00", "5.00", day(1, 2), day(2, 2));  // first by date
  open_caller_set();
  db::find_area("KONTRAHE")->set_order(data::kKontraheByCode);
  db::find_area("KONTRAHE")->seek(rt::Value("01      1"));
  keys({'+', kDismiss, K_F2, K_ESC});
  reg::Delm_ind("Nal", "     1");
  EXPECT_TRUE(shown("Pozycja jest dokumentem odsetek !"));
  ASSERT_EQ(calls_of(reg::proc::kPodlKor).size(), 1u);
  EXPECT_EQ(calls_of(reg::proc::kPodlKor)[0].recno, overdue_);
}

TEST_F(NoteMarksTest, F7OnAnEntryHeldElsewhereSaysSoAndComputesNothing) {
  db::close_all_areas();
  open_caller_set();
  db::find_area("KONTRAHE")->set_order(data::kKontraheByCode);
  db::find_area("KONTRAHE")->seek(rt::Value("01      1"));
  testing_support::Holder other(testing_support::Holder::TablePath{dir_ + "/01/DELMOTA"}, overdue_,
                                true);
  ASSERT_TRUE(other.held());
  keys({K_F7, K_ENTER, 'x', K_ESC});  // on A/1: menu item 1 (interest), the message, leave
  reg::Delm_ind("Nal", "     1");
  EXPECT_TRUE(shown("Aktualna pozycja jest zablokowana przez innego ux`ytkownika w sieci !"));
  EXPECT_TRUE(calls_of(reg::proc::kTworzOdsetki).empty());
  EXPECT_EQ(screen_->exhausted(), 0);
}

TEST_F(NoteMarksTest, F7ComputesInterestUnderTheSemaphoreOrPrintsANote) {
  db::close_all_areas();
  doc_type("No ", "s", "1");
  uint32_t note = entry("s", "     1", "No ", "N/1", "9.00", "9.00", day(19), day(19));
  open_caller_set();
  db::find_area("KONTRAHE")->set_order(data::kKontraheByCode);
  db::find_area("KONTRAHE")->seek(rt::Value("01      1"));
  bool held_elsewhere = false;
  handlers()[reg::proc::kTworzOdsetki] = [&](std::span<rt::Value>) {
    db::WorkArea& other = db::open_area(dir_ + "/01/DELMOTA", "OTHER");
    other.go_to(overdue_);
    held_elsewhere = !other.take_semaphore();
    db::close_area(other);
    db::find_area("DELMOTA")->go_to(future_);  // the dialog may leave the table elsewhere
    return rt::Value(true);
  };
  handlers()[reg::proc::kDajCzastki] = [](std::span<rt::Value>) { return rt::Value("czastki"); };
  // On A/1: menu item 1 (interest); then to the note N/1 (last by date): print it.
  keys({K_F7, K_ENTER, K_CTRL_PGDN, K_F7, K_ESC});
  reg::Delm_ind("Nal", "     1");
  ASSERT_EQ(calls_of(reg::proc::kTworzOdsetki).size(), 1u);
  EXPECT_EQ(calls_of(reg::proc::kTworzOdsetki)[0].recno, overdue_);
  EXPECT_TRUE(held_elsewhere) << "the entry's semaphore is held during the dialog";
  auto checks = calls_of(reg::proc::kOstDokNoty);
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_FALSE(checks[0].args[0].logical()) << "the interest document's type is checked";
  auto printed = calls_of(reg::proc::kDrukNote);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].recno, note);
  EXPECT_EQ(printed[0].args[0].text(), "czastki");
  EXPECT_EQ(printed[0].args[1].text(), "s");
  db::WorkArea& d = *db::find_area("DELMOTA");
  d.go_to(overdue_);
  EXPECT_TRUE(d.take_semaphore()) << "given back on the entry it was taken for";
  d.release_semaphore();  // the probe's own, not the screen's
  EXPECT_EQ(screen_->exhausted(), 0);
}

TEST_F(NoteMarksTest, NoteModeOnAnEmptiedListReadsKeysInsteadOfSpinning) {
  // BETA has only negative amounts: the unpaid status leaves its list empty.
  db::find_area("KONTRAHE")->seek(rt::Value("01      2"));
  int windows = 0;
  handlers()[reg::proc::kTworzNoty] = [&windows](std::span<rt::Value> a) {
    a[6] = rt::Value(++windows == 1);  // "+" in the window, then Esc
    return rt::Value(false);
  };
  // Mark B/1, into the note mode, unpaid status and to the top of the now empty list; Esc
  // back to the note window; out of the mode the empty list asks to add, No closes.
  keys({'+', ctrl_fkey(7), K_ALT_F7, 'N', K_CTRL_PGUP, K_ESC, 'N'});
  reg::Delm_ind("Nal", "     2");
  EXPECT_EQ(windows, 2);
  EXPECT_TRUE(shown("Czy dodac` nowy wpis do delmotaunko`w ?"));
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_EQ(screen_->exhausted(), 0);
}

TEST_F(MarksTest, StatusChangeInTheCounterpartyLayoutRefillsTheLowerBrowse) {
  set("dm_order", 6);
  keys({K_TAB, K_F2, K_ALT_F7, 'N', K_F2, K_ESC});
  reg::Delm_ind("Nal");
  auto seen = calls_of(reg::proc::kPodlKor);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].filter, "");
  EXPECT_EQ(seen[1].filter, "( delmota->do_zaplaty > 0 )");
  EXPECT_EQ(seen[1].recno, overdue_) << "the refill starts from the counterparty's first entry";
}

// Each refusal of "+" in the note list, on a counterparty of its own: "+" on as many entries as
// the case marks first, then "+" on the case's last entry (by date), which is refused with its
// message and leaves the running sum on the top line as it was.
TEST_F(NoteMarksTest, EachRefusalOfPlusLeavesTheListAsItWas) {
  struct Case {
    const char* name;
    int marked_first;  // entries marked before the refused one
    bool both_directions;
    const char* dir;  // of the refused entry
    const char* symbol;
    const char* waluta;
    const char* nr_noty;  // a note made for it earlier
    bool paid_by_due_date;
    int answer;  // the key that closes the message or answers the question
    const char* message;
  };
  const Case cases[] = {
      {"a hundred documents", 100, false, "s", "Fv ", "PLN", "", false, kDismiss,
       "Maksymalna liczba dokumento`w wynosi 100 !"},
      {"another direction", 1, true, "z", "Fz ", "PLN", "", false, kDismiss,
       "Pozycja nie jest dokumentem nalex`nos`ci"},
      {"another currency", 1, false, "s", "Fv ", "EUR", "", false, kDismiss,
       "Niezgodnos`c` walut."},
      {"paid by its due date", 1, false, "s", "Fv ", "PLN", "", true, kDismiss,
       "Pozycja jest cal`kowicie zapl`acona !"},
      {"a note made earlier", 1, false, "s", "Fv ", "PLN", "N/5", false, 'N',
       "Czy zaznaczyc` dokument ?"},
      {"a note itself", 1, false, "s", "No ", "PLN", "", false, kDismiss,
       "Pozycja jest dokumentem noty odsetkowej !"},
  };
  int n = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db::close_all_areas();
    const std::string nr = rt::PADL(std::to_string(++n), 6);
    kontr(nr.c_str(), "CASE", "Przypadek");
    for (int i = 0; i < c.marked_first; ++i)
      entry("s", nr.c_str(), "Fv ", ("M/" + std::to_string(i)).c_str(), "10.00", "10.00", day(1, 2),
            day(2, 2));
    doc_type("No ", "s", "1");
    const uint32_t refused = add("DELMOTA", {{"przeds", "01 "},
                                             {"zaklad", "01"},
                                             {"oper_kier", c.dir},
                                             {"kontrahent", nr},
                                             {"dokument", c.symbol},
                                             {"nr_dowodu", "R/1"},
                                             {"waluta", c.waluta},
                                             {"wartosc", dec("40.00")},
                                             {"do_zaplaty", dec("40.00")},
                                             {"data_dok", day(19)},
                                             {"data_plat", day(19)},
                                             {"dok_noty", *c.nr_noty ? "No " : "   "},
                                             {"nr_noty", c.nr_noty},
                                             {"delm_odn", "     9"}});
    handlers()[reg::proc::kDajStan] = [&c, refused](std::span<rt::Value>) {
      const bool paid = c.paid_by_due_date && db::find_area("DELMOTA")->recno() == refused;
      return rt::Value(paid ? rt::Decimal() : dec("80.00"));
    };
    open_caller_set();
    db::find_area("KONTRAHE")->set_order(data::kKontraheByCode);
    db::find_area("KONTRAHE")->seek(rt::Value("01 " + nr));
    screen_->pictures.clear();
    screen_->at_key.clear();
    for (int i = 0; i < c.marked_first; ++i) keys({'+'});
    keys({K_CTRL_PGDN, '+', c.answer, K_ESC});
    reg::Delm_ind(c.both_directions ? rt::Value() : rt::Value("Nal"), rt::Value(nr));
    EXPECT_TRUE(shown(c.message));
    EXPECT_EQ(screen_->keys_left(), 0u);
    // The top line as the refused "+" was read and as the register was left.
    ASSERT_EQ(screen_->at_key.size(), static_cast<size_t>(c.marked_first) + 4);
    const std::string before = screen_->at_key[c.marked_first + 1][0];
    EXPECT_NE(before.find(".00]"), std::string::npos) << "the case's own marks are summed";
    EXPECT_EQ(screen_->at_key.back()[0], before);
  }
}

TEST_F(MarksTest, DemandMarksStopAt250) {
  for (int i = 0; i < 251; ++i)
    entry("s", "     1", "Fv ", ("W/" + std::to_string(1000 + i)).c_str(), "1.00", "1.00", day(1),
          day(10));
  open_demand();
  // Ctrl+Plus from the top marks 250 of the 255 unpaid rows; "+" on the last row is refused.
  keys({K_CTRL_PLUS, K_CTRL_PGDN, '+', kDismiss, K_F6, K_ESC});
  reg::Delm_ind("Nal", rt::Value(), day(20));
  EXPECT_TRUE(shown("nix` 250."));
  EXPECT_EQ(printed_marks().size(), 250u);
  EXPECT_EQ(screen_->keys_left(), 0u);
}

}  // namespace
}  // namespace regtest

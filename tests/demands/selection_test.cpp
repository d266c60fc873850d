// The demand selection for the register: the filter text, the entries it lets through, its
// messages, and what is left after the register returns.
#include "demands/selection.h"

#include "demands/generation.h"
#include "demands_fixture.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/suite/registry/procedures.h"
#include "platform/ui/window.h"

namespace demtest {
namespace {

using term::K_ENTER;

// Records what the register procedure is shown, in place of the real register.
class SelectionTest : public DemandsTest {
 protected:
  void SetUp() override {
    DemandsTest::SetUp();
    seen_.clear();
    calls_ = 0;
    date_ = day(20);
    // The date dialog must be called with generator false here; date_ok_ false stands for leaving
    // the dialog.
    suite::proc::Daj_date.provide([this](rt::Date& d, bool generator) {
      EXPECT_FALSE(generator);
      d = date_;
      return date_ok_;
    });
    // Stores the direction word, the as-of date, the active filter text, the public _oper_kier,
    // and the trimmed number of every record the filter lets through.
    suite::proc::Delm_ind.provide([this](std::string kier, std::string, rt::Date d) {
      ++calls_;
      kier_ = kier;
      as_of_ = d;
      db::WorkArea* delm = db::find_area("DELMOTA");
      filter_ = delm->filter_text();
      oper_kier_ = rt::var_text("_oper_kier");
      for (delm->go_top(); !delm->eof(); delm->skip())
        seen_.push_back(rt::TRIM(delm->get("nr_dowodu").text()));
    });
  }
  // Looks for the process's order file in the data root, comparing names case-insensitively; the
  // selection must not leave it behind.
  bool order_file_left() const {
    for (const auto& e : std::filesystem::directory_iterator(data_->root()))
      if (rt::UPPER(e.path().filename().string()) == rt::UPPER(db::NAZWA_PROCESU() + "R.cdx"))
        return true;
    return false;
  }

  rt::Date date_;
  bool date_ok_ = true;
  int calls_ = 0;
  std::string kier_, filter_, oper_kier_;
  rt::Date as_of_;
  std::vector<std::string> seen_;
};

TEST_F(SelectionTest, TheFilterTextFromItsPieces) {
  // The key runs from the empty date, dtos(ctod('')), up to the as-of date inclusive; day(20) is
  // written as 20260320, and entries with nothing due are left out.
  EXPECT_EQ(
      demands::overdue_filter("s", day(20)),
      "delmota->przeds+delmota->zaklad+delmota->oper_kier+dtos(delmota->data_plat) >= "
      "p_przds+p_zkld+'s'+dtos(ctod('')) .and. delmota->przeds+delmota->zaklad+"
      "delmota->oper_kier+dtos(delmota->data_plat) <= p_przds+p_zkld+'s'+dtos(stod('20260320'))"
      " .and. delmota->do_zaplaty#0");
}

TEST_F(SelectionTest, TheRegisterSeesTheOverdueUnsettledEntries) {
  // An empty due date sorts at the lower bound and passes.
  entry("s", "     1", "Fv ", "EMPTY", "10.00", "10.00", day(1), rt::Date());
  // A due date equal to the as-of day passes, because the upper bound is <=.
  entry("s", "     1", "Fv ", "EQUAL", "10.00", "3.00", day(2), day(20));
  entry("s", "     1", "Fv ", "LATER", "10.00", "10.00", day(1), day(21));
  entry("s", "     1", "Fv ", "ZERO", "10.00", "0.00", day(1), day(5));
  // A negative amount due passes, since the filter only excludes zero.
  entry("s", "     1", "Fv ", "MINUS", "10.00", "-1.00", day(1), day(5));
  // The other direction and the other branch fall outside the key prefix of branch and 's'.
  entry("z", "     1", "Fz ", "OTHERDIR", "10.00", "10.00", day(1), day(5));
  entry("s", "     1", "Fv ", "OTHERBR", "10.00", "10.00", day(1), day(5), "PLN", "02");
  db::close_all_areas();
  EXPECT_TRUE(demands::g_wezwanie("s"));
  ASSERT_EQ(calls_, 1);
  // For direction "s" the register is given the word "Nal".
  EXPECT_EQ(kier_, "Nal");
  EXPECT_EQ(as_of_, day(20));
  EXPECT_EQ(oper_kier_, "s");
  EXPECT_EQ(filter_, demands::overdue_filter("s", day(20)));
  std::sort(seen_.begin(), seen_.end());
  EXPECT_EQ(seen_, (std::vector<std::string>{"EMPTY", "EQUAL", "MINUS"}));
  EXPECT_EQ(db::find_area("DELMOTA"), nullptr) << "the table set is closed";
  EXPECT_FALSE(order_file_left());
}

TEST_F(SelectionTest, MessagesWhenNothingIsThere) {
  entry("z", "     1", "Fz ", "Z/1", "10.00", "10.00", day(1), day(5));
  // With only a 'z' entry there is nothing for 's', and the message is dismissed with one Enter.
  vb().push_keys({K_ENTER});
  EXPECT_TRUE(demands::g_wezwanie("s"));
  EXPECT_EQ(calls_, 0);
  EXPECT_TRUE(vb().contains("(nale"));

  // Entries exist, but none is both overdue and unsettled, so the message names the as-of date.
  entry("s", "     1", "Fv ", "LATER", "10.00", "10.00", day(1), day(21));
  entry("s", "     1", "Fv ", "PAID", "10.00", "0.00", day(1), day(2));
  vb().push_keys({K_ENTER});
  EXPECT_TRUE(demands::g_wezwanie("s"));
  EXPECT_EQ(calls_, 0);
  EXPECT_TRUE(vb().contains("20.03.2026 !"));
  EXPECT_EQ(vb().keys_left(), 0u);
  EXPECT_FALSE(order_file_left());
  // Both messages close their windows.
  EXPECT_EQ(ui::open_windows(), 0);
}

TEST_F(SelectionTest, AStaleOrderFileOfThisProcessIsReplaced) {
  entry("s", "     1", "Fv ", "A/1", "10.00", "10.00", day(1), day(5));
  db::close_all_areas();
  // A leftover order file from this process must not stop the selection: the register is still
  // reached once and the file is gone afterwards.
  write_file(db::NAZWA_PROCESU() + "R.cdx", "stale");
  EXPECT_TRUE(demands::g_wezwanie("s"));
  EXPECT_EQ(calls_, 1);
  EXPECT_FALSE(order_file_left());
}

TEST_F(SelectionTest, LeavingTheDateDialogOpensNothing) {
  // Leaving the date dialog makes g_wezwanie return false before any table is opened.
  date_ok_ = false;
  EXPECT_FALSE(demands::g_wezwanie("z"));
  EXPECT_EQ(db::find_area("DELMOTA"), nullptr);
  EXPECT_EQ(calls_, 0);
}

// A table of the set that cannot be read stops the selection (and the demand run) with the
// file named and why, never by a return to the menu without a word.
TEST_F(SelectionTest, ADamagedTableIsNamedNotPassedOverInSilence) {
  auto recording = std::make_unique<testing_support::RecordingBackend>();
  testing_support::RecordingBackend& screen = *recording;
  // The recording backend becomes the terminal so that the screen text naming the damaged table
  // can be checked; both selection entry points are tried.
  term::install(std::move(recording));
  EXPECT_TRUE(testing_support::names_damaged_table(*data_, screen, "PLATNOSC",
                                                   [] { demands::g_wezwanie("s"); }));
  EXPECT_TRUE(testing_support::names_damaged_table(*data_, screen, "PLATNOSC",
                                                   [] { demands::g__wezw("s"); }));
}

}  // namespace
}  // namespace demtest

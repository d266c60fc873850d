// The period and state-date dialogs on the virtual screen, and zapl_do.
#include "reports/dialogs.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/rt/numfmt.h"
#include "platform/term/keys.h"
#include "platform/ui/picture_edit.h"
#include "reports/bilans.h"
#include "reports_fixture.h"

namespace reportstest {
namespace {

// Start, end and ordering go to Daj_okres by reference and hold what the dialog wrote back.
// Ordering starts at 1.
class PeriodDialog : public ReportsTest {
 protected:
  rt::Date od = day(1, 1), do_ = day(31, 12);
  rt::Value porz = rt::Value(1);
};

TEST_F(PeriodDialog, CtrlWAcceptsAndEscRefuses) {
  // These keys leave ordering 2. Ctrl+W accepts with true; Esc gives false.
  keys({term::K_DOWN, term::K_DOWN, term::K_RIGHT, term::K_CTRL_W});
  EXPECT_TRUE(reports::Daj_okres(od, do_, porz));
  EXPECT_EQ(porz.num().to_int64(), 2);
  EXPECT_TRUE(vb->ever_shown("Wybierz okres i uporządkowanie"));

  keys({term::K_ESC});
  EXPECT_FALSE(reports::Daj_okres(od, do_, porz));
}

TEST_F(PeriodDialog, RefusedPeriodsKeepTheDialogOpen) {
  struct Case {
    rt::Date od, do_;
    const char* message;
  };
  const Case cases[] = {
      // The end date handed in empty, its field never entered.
      {day(1, 1), rt::Date(), "Daty początkowa i końcowa nie mogą być puste !"},
      {day(1, 6), day(31, 3), "Data początkowa jest większa niż końcowa !"},
  };
  // In each case Ctrl+W is refused with the message, Enter closes it and Esc leaves with false.
  // Zero keys left shows that no key went unused. Pictures are cleared so the message check sees
  // this case only.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    od = c.od;
    do_ = c.do_;
    vb->pictures.clear();
    keys({term::K_CTRL_W, term::K_ENTER, term::K_ESC});  // the message closed, then Esc
    EXPECT_FALSE(reports::Daj_okres(od, do_, porz));
    EXPECT_TRUE(vb->ever_shown(c.message));
    EXPECT_EQ(vb->keys_left(), 0u);
  }
  // Equal start and end dates pass the start-after-end check.
  od = do_ = day(5, 5);  // one day is a period
  keys({term::K_CTRL_W});
  EXPECT_TRUE(reports::Daj_okres(od, do_, porz));
}

TEST_F(PeriodDialog, WithoutAnOrderingOnlyThePeriod) {
  // A nil ordering value leaves out the ordering field and stays nil after the dialog.
  rt::Value none;
  // Two fields: Down twice comes back to the start date, which Ctrl+W then accepts.
  keys({term::K_DOWN, term::K_DOWN, term::K_CTRL_W});
  EXPECT_TRUE(reports::Daj_okres(od, do_, none));
  EXPECT_TRUE(none.is_nil());
  EXPECT_TRUE(vb->ever_shown("Wybierz okres"));
  EXPECT_FALSE(vb->ever_shown("Uporząd:"));
}

// Each date field of the report dialogs says why it refuses a date, and keeps the cursor: the
// date typed after the message is the one taken.
TEST_F(PeriodDialog, RefusedDatesSayWhy) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::function<bool()> run;
    const char* message;
  };
  // Ctrl+Y empties the field, Enter is refused with the message, and Esc closes it. The digits
  // typed next must land in the same field.
  const int y = ui::kKeyCtrlY, e = term::K_ENTER, esc = term::K_ESC, w = term::K_CTRL_W;
  const auto digits = [](const char* t) {
    std::vector<int> k;
    for (; *t; ++t) k.push_back(*t);
    return k;
  };
  const auto join = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // The balance choice starts at 1 Jan to 31 Mar, with a third date of 15 Mar and 1.
  rt::Date stan = day(31, 3);
  reports::BilansChoice choice{day(1, 1), day(31, 3), day(15, 3), 1};
  // Each run checks that the date typed after the refusal is the one returned. An empty date
  // refuses, or, for the last case, an end of 01.01.2025 before the 01.01.2026 start.
  const Case cases[] = {
      {"period start", join({y, e, esc}, join(digits("02012026"), {w})),
       [&] { return reports::Daj_okres(od, do_, porz) && od == day(2, 1); },
       "Data nie może być pusta !"},
      {"state date", join({y, e, esc}, join(digits("30032026"), {e})),
       [&] { return reports::Daj_date(stan, false) && stan == day(30, 3); },
       "Data nie może być pusta !"},
      {"balance start", join({y, e, esc}, join(digits("02012026"), {w})),
       [&] { return reports::bilans_dialog(choice) && choice.data_od == day(2, 1); },
       "Data początkowa nie może być pusta !"},
      {"balance end empty", join({term::K_DOWN, y, e, esc}, join(digits("30032026"), {w})),
       [&] { return reports::bilans_dialog(choice) && choice.data_do == day(30, 3); },
       "Data końcowa nie może być pusta !"},
      {"balance end before start",
       join(join({term::K_DOWN}, digits("01012025")), join({esc}, join(digits("29032026"), {w}))),
       [&] { return reports::bilans_dialog(choice) && choice.data_do == day(29, 3); },
       "Data końcowa musi być większa lub równa początowej !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vb->pictures.clear();
    // Keys are queued one at a time in the case's order, so every refusal meets its closing Esc
    // before the retyped digits.
    for (int k : c.keys) vb->push_keys({k});
    EXPECT_TRUE(c.run());
    EXPECT_TRUE(vb->ever_shown(c.message));
    EXPECT_EQ(vb->keys_left(), 0u);
  }
}

class StateDateDialog : public ReportsTest {
 protected:
  rt::Date stan = day(31, 3);
};

// With the generator flag false no extra title line is set. With true the line is set from stan
// even when Esc returns false.
TEST_F(StateDateDialog, ExtraTitleLineOnlyInTheGenerator) {
  keys({term::K_ENTER});
  EXPECT_TRUE(reports::Daj_date(stan, false));
  EXPECT_FALSE(rt::var_exists("mk_dod_tyt"));

  keys({term::K_ESC});  // p_query 1: Esc leaves at once, the line is set all the same
  EXPECT_FALSE(reports::Daj_date(stan, true));
  EXPECT_EQ(rt::var_text("mk_dod_tyt"), "Stan na dzien`: 31.03.2026");
  EXPECT_EQ(vb->keys_left(), 0u);
}

// Above 1, Esc asks "Czy kontynuować ?". 'T' returns to the date and 'N' ends with false.
TEST_F(StateDateDialog, EscAsksWhetherToGoOnWhenPQueryAboveOne) {
  rt::set_var("p_query", rt::Value(2));
  keys({term::K_ESC, 'T', term::K_ENTER});  // Yes: the date again, then confirmed
  EXPECT_TRUE(reports::Daj_date(stan, false));
  EXPECT_TRUE(vb->ever_shown("Czy kontynuować ?"));
  keys({term::K_ESC, 'N'});
  EXPECT_FALSE(reports::Daj_date(stan, false));
  EXPECT_EQ(vb->keys_left(), 0u);
}

// zapl_do adds the second element of each date/amount pair: none gives 0, and 100.00 + 50.50 gives
// 150.50 after E_ROUND.
TEST(ZaplDo, SumsTheSecondElements) {
  auto pay = [](const char* amount) {
    return rt::Value(rt::Array{rt::Value(day(1, 3)), money(amount)});
  };
  EXPECT_EQ(reports::zapl_do({}).to_string(), "0");
  EXPECT_EQ(rt::E_ROUND(reports::zapl_do({pay("100.00"), pay("50.50")}, rt::Value(day(9, 9))))
                .to_string(),
            "150.50");
}

}  // namespace
}  // namespace reportstest

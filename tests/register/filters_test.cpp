// The register's filter algebra, colours, marks and texts, without a screen.
#include "register/filters.h"

#include <gtest/gtest.h>

#include "platform/rt/text.h"

namespace reg {
namespace {

using rt::Date;

// Checks the register's filter and display helpers without a screen. compose_status adds a status
// condition to a counterparty filter, and refresh_status strips that condition and adds it again
// for a new status. join_filters combines two filters, and the label, colour, mark and sum helpers
// turn values into screen text or colour numbers. The tests feed one helper's output into another,
// so round trips come back to the filter they started from.
const std::string kUnpaid = "( delmota->do_zaplaty > 0 )";
// The condition starts with " .and. ", so it is appended straight after kUnpaid; status 3 is the
// two together.
const std::string kOverdue = " .and. ( delmota->data_plat < date() )";

TEST(StatusFilter, ComposesEveryStatusAroundEveryCounterpartyFilter) {
  const std::string lower_dir =
      "delmota->przeds + delmota->zaklad + delmota->kontrahent  + delmota->oper_kier == p_przds + "
      "p_zkld + kontrahe->kontrahent + ckier_op";
  const std::string lower_both =
      "delmota->przeds + delmota->zaklad + delmota->kontrahent == p_przds + p_zkld + "
      "kontrahe->kontrahent + ckier_op";
  // The true form also compares oper_kier on the left, so the filter covers one direction only.
  EXPECT_EQ(lower_refill_filter(true), lower_dir);
  EXPECT_EQ(lower_refill_filter(false), lower_both);
  struct Case {
    int status;
    std::string counterparty;
    std::optional<std::string> composed;
  };
  const std::string one = kOneCounterpartyFilter;
  const std::string f9 = kLowerOrderFilter;
  // Status 1 gives nullopt without a counterparty filter and the filter unchanged with one.
  // Statuses 2 and 3 put the filter in parentheses and join the condition with .and.
  const Case cases[] = {
      {1, "", std::nullopt},
      {2, "", kUnpaid},
      {3, "", kUnpaid + kOverdue},
      {1, lower_dir, lower_dir},
      {2, lower_dir, "( " + lower_dir + " ) .and. " + kUnpaid},
      {3, lower_both, "( " + lower_both + " ) .and. " + kUnpaid + kOverdue},
      {2, one, "( " + one + " ) .and. " + kUnpaid},
      {3, f9, "( " + f9 + " ) .and. " + kUnpaid + kOverdue},
      {0, f9, f9},       // below 1: no condition
      {4, "", kUnpaid},  // above 3: the unpaid condition alone
  };
  for (const Case& c : cases)
    EXPECT_EQ(compose_status(c.status, c.counterparty), c.composed)
        << c.status << " " << c.counterparty;
}

// In these cases direct mode returns nullopt when the status is 1 or the filter already ends with
// the unpaid condition, so applying it twice never appends the condition again.
TEST(StatusFilter, DirectModeNeverLengthensTheFilter) {
  EXPECT_EQ(compose_status_direct(1, "X"), std::nullopt);
  const std::string once = *compose_status_direct(3, "");
  EXPECT_EQ(once, kUnpaid + kOverdue);
  EXPECT_EQ(compose_status_direct(2, once), std::nullopt);
  EXPECT_EQ(compose_status_direct(3, "( X ) .and. " + kUnpaid), std::nullopt);
}

TEST(StatusFilter, StrippingGivesBackTheOtherFilter) {
  const std::string x = "delmota->kontrahent == '     1'";
  const std::string three = *compose_status(3, x);
  // From status 3 to 2 the overdue part is dropped and the inner filter comes back in its
  // parentheses. Refreshing to 1 gives x bare, and a filter that was only the condition gives "".
  const std::string two = refresh_status(three, 2);
  EXPECT_EQ(two, "( " + x + " ) .and. " + kUnpaid);
  EXPECT_EQ(refresh_status(two, 1), x);
  EXPECT_EQ(refresh_status(three, 1), x);
  EXPECT_EQ(refresh_status(kUnpaid + kOverdue, 1), "");
  EXPECT_EQ(refresh_status(kUnpaid, 3), kUnpaid + kOverdue);
}

TEST(StatusFilter, DemandSelectionIsKeptUnderACounterpartyFilter) {
  // An empty side is dropped rather than wrapped in parentheses.
  EXPECT_EQ(join_filters("", "B"), "B");
  EXPECT_EQ(join_filters("A", ""), "A");
  EXPECT_EQ(join_filters("A", "B"), "( A ) .and. ( B )");
  // The joined demand selection survives a compose at status 3 followed by a refresh to 1.
  EXPECT_EQ(refresh_status(*compose_status(3, join_filters("A", "B")), 1), "( A ) .and. ( B )");
}

TEST(StatusLabel, IsTwentyFourColumnsWithTheLabelOfTheStatus) {
  EXPECT_EQ(status_label(1), "[Status: Wszystkie dok.]");
  EXPECT_EQ(status_label(2), "[" + rt::PADR(rt::_P("Status: Dok. niezapl`."), 22) + "]");
  EXPECT_EQ(status_label(3), "[Status: Dok. przeterm.]");
  // An unknown status keeps the 24-column frame with blank text after "Status:".
  EXPECT_EQ(status_label(7), "[Status:               ]");
  EXPECT_EQ(status_label(2).size(), 24u);
}

TEST(RowColours, EntriesByAmountDueDateAndType) {
  const Date today = Date::from_ymd(2026, 3, 20);
  const auto d = [](const char* s) { return *rt::Decimal::parse(s); };
  struct Case {
    bool on;
    const char* amount;
    Date due;
    std::optional<std::string> kind;
    int colour;
  };
  // A positive amount due before today gives 4, and due today or later gives 5. A negative one
  // gives 6 for kind "2" and 7 for kind "1". A missing kind, a zero amount or colours off give 1.
  const Case cases[] = {
      {true, "10", today - 1, "1", 4},  // overdue
      {true, "10", today, "1", 5},      // due today: unpaid, not overdue
      {true, "10", today + 1, "1", 5},
      {true, "-10", today - 5, "2", 6},           // negative correction
      {true, "-10", today - 5, "1", 7},           // overpaid
      {true, "-10", today - 5, std::nullopt, 1},  // type missing
      {true, "0", today - 5, "1", 1},             // settled
      {false, "10", today - 5, "1", 1},           // colours off
  };
  for (const Case& c : cases)
    EXPECT_EQ(entry_colour(c.on, d(c.amount), c.due, today, c.kind), c.colour) << c.amount;
}

TEST(RowColours, CounterpartiesByStatusWhenColoursAreOn) {
  // The status maps to a colour (1→5, 2→4, 3→6, 0→1) only for the argument pair that matches the
  // table. With the pair swapped the result is 1.
  EXPECT_EQ(counterparty_colour("DELMOTA", 1, 2, 1), 5);
  EXPECT_EQ(counterparty_colour("DELMOTA", 1, 2, 2), 4);
  EXPECT_EQ(counterparty_colour("DELMOTA", 1, 2, 3), 6);
  EXPECT_EQ(counterparty_colour("DELMOTA", 1, 2, 0), 1);
  EXPECT_EQ(counterparty_colour("DELMOTA", 2, 1, 2), 1);
  EXPECT_EQ(counterparty_colour("QV_HT", 2, 1, 2), 4);
  EXPECT_EQ(counterparty_colour("QV_HT", 1, 2, 2), 1);
}

TEST(Marks, OverdueStarAlsoMarksNegativeAmountsButNotSettledOnes) {
  const Date today = Date::from_ymd(2026, 3, 20);
  // The star needs a nonzero amount of either sign and a due date strictly before today.
  EXPECT_EQ(overdue_star(rt::Decimal(5), today - 1, today), " * ");
  EXPECT_EQ(overdue_star(rt::Decimal(-5), today - 1, today), " * ");
  EXPECT_EQ(overdue_star(rt::Decimal(5), today, today), "   ");
  EXPECT_EQ(overdue_star(rt::Decimal(0), today - 9, today), "   ");
  EXPECT_EQ(demand_mark(7, {3, 7}), " * ");
  EXPECT_EQ(demand_mark(8, {3, 7}), "   ");
}

TEST(Marks, NoteDescriptionKeepsTheNumberAtFullWidth) {
  const std::string nr = rt::PADR("FV/1", 50);
  const std::string d =
      note_description("Fv ", nr, Date::from_ymd(2026, 3, 1), Date::from_ymd(2026, 3, 15));
  // The 50-column number stays padded, so begins_any matches a whole description but not a
  // 10-character prefix.
  EXPECT_EQ(d, " Fv  " + nr + " \xB3 01.03.2026 \xB3 15.03.2026 ");
  EXPECT_TRUE(begins_any({d + "extra"}, d));
  EXPECT_FALSE(begins_any({d.substr(0, 10)}, d));
}

TEST(Marks, RunningSumIsBlankWhenItRoundsToZero) {
  const auto d = [](const char* s) { return *rt::Decimal::parse(s); };
  // The sum is rounded to two decimals, and zero leaves 17 blanks: 0.004 shows nothing, 1234.5
  // shows "1234.50" right-aligned in brackets.
  EXPECT_EQ(running_sum_text(rt::Decimal()), std::string(17, ' '));
  EXPECT_EQ(running_sum_text(d("20.00") + d("-20.00")), std::string(17, ' '));
  EXPECT_EQ(running_sum_text(d("0.004")), std::string(17, ' '));
  EXPECT_EQ(running_sum_text(d("1234.5")), "[        1234.50]");
  EXPECT_EQ(running_sum_text(d("-7")), "[          -7.00]");
}

}  // namespace
}  // namespace reg

// The rate date of a collected document: the latest rate of its currency by the working
// day, the day itself for PLN and PLZ and when there is no rate yet.
#include "transfers/collect.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/vars.h"
#include "tests/support/datadir_fixture.h"

namespace {

rt::Date day(int d, int m = 3) {
  return rt::Date::from_ymd(2026, m, d);
}

TEST(RateDateTest, LatestRateOfTheCurrencyByTheDay) {
  rt::clear_all_vars();
  testing_support::DataDir data;
  data.add("WALUTY", {{"waluta", "EUR"}, {"data_akt", day(1)}});
  data.add("WALUTY", {{"waluta", "EUR"}, {"data_akt", day(10)}});
  data.add("WALUTY", {{"waluta", "USD"}, {"data_akt", day(5)}});
  db::WorkArea& w = data.open("WALUTY");
  w.set_order(1);
  w.go_to(3);
  const struct {
    const char* waluta;
    rt::Date dzien, expected;
  } cases[] = {
      {"EUR", day(5), day(1)},         {"EUR", day(10), day(10)}, {"EUR", day(20), day(10)},
      {"EUR", day(28, 2), day(28, 2)}, {"USD", day(20), day(5)},  {"GBP", day(20), day(20)},
      {"PLN", day(20), day(20)},       {"PLZ", day(20), day(20)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(transfers::data_kursu(c.waluta, c.dzien), c.expected)
        << c.waluta << " " << c.dzien.day();
  EXPECT_EQ(w.order(), 1);
  EXPECT_EQ(w.recno(), 3u);
  db::close_all_areas();
}

}  // namespace

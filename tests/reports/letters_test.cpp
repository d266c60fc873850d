// The letters' options form: its checks in their order, only the first failing one told.
#include "reports/letters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

rt::Date day(int d, int m) {
  return rt::Date::from_ymd(2026, m, d);
}

TEST(LetterOptions, FirstFailingCheckOnly) {
  struct Case {
    const char* what;
    std::function<void(reports::LetterOptions&)> change;
    const char* message;
  };
  const Case cases[] = {
      {"all pass", [](auto&) {}, ""},
      // The state date after either period's end passes.
      {"state after the ends", [](auto& o) { o.stan_data = day(5, 1) + 400; }, ""},
      {"empty start, before all else",
       [](auto& o) {
         o.data_od = rt::Date();
         o.szer_nr_dok = -1;
         o.d_wpl_do = rt::Date();
       },
       "Daty pocza`tkowa i kon`cowa nie moga` byc` puste !"},
      {"reversed", [](auto& o) { o.data_do = day(1, 1) - 1; },
       "Data pocza`tkowa jest wie`ksza nix` kon`cowa !"},
      {"state before start", [](auto& o) { o.stan_data = day(1, 1) - 1; },
       "Data \"Stan na dzien`\" jest mniejsza nix` pocza`tkowa !"},
      {"negative symbol width", [](auto& o) { o.szer_sym_dok = -1; },
       "Szerokos`c` kolumny nie mox`e byc` mniejsza nix` ZERO!"},
      {"zero widths pass", [](auto& o) { o.szer_sym_dok = o.szer_nr_dok = 0; }, ""},
      {"empty receipt end", [](auto& o) { o.d_wpl_do = rt::Date(); },
       "Daty wpl`ywu pocza`tkowa i kon`cowa nie moga` byc` puste !"},
      {"receipt reversed",
       [](auto& o) {
         o.d_wpl_od = day(1, 2);
         o.d_wpl_do = day(31, 1);
       },
       "Data wpl`ywu pocza`tkowa jest wie`ksza nix` kon`cowa !"},
      {"state before receipt start",
       [](auto& o) {
         o.d_wpl_od = day(1, 6);
         o.stan_data = day(31, 5);
       },
       "Data \"Stan na dzien`\" jest mniejsza nix` data pocza`tkowa wpl`ywu !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reports::LetterOptions o;
    o.data_od = o.d_wpl_od = day(1, 1);
    o.data_do = o.d_wpl_do = o.stan_data = day(31, 12);
    c.change(o);
    EXPECT_EQ(reports::letter_options_check(o), c.message);
  }
}

// The table's width W by the three options that add columns, and the attachment box under
// the footer's cross; the dotted signature line is one character shorter than the table.
TEST(LetterFrame, WidthsByColumns) {
  struct Case {
    int sym, nr;
    bool now;
    size_t w, box;
  };
  const Case cases[] = {{0, 0, false, 84, 29},
                        {2, 15, true, 128, 52},
                        {9, 99, true, 219, 143},
                        {0, 15, false, 102, 47},
                        {2, 0, true, 110, 34}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    reports::LetterOptions o;
    o.szer_sym_dok = c.sym;
    o.szer_nr_dok = c.nr;
    o.druk_pozostalo = c.now;
    const reports::LetterFrame f = reports::letter_frame(o, reports::letter_chars());
    for (const std::string& t : f.tytul) EXPECT_EQ(t.size(), c.w);
    EXPECT_EQ(f.stopka[0].size(), c.w);
    EXPECT_EQ(f.stopka[1].size(), c.box);
    EXPECT_EQ(f.stopka[0][c.box - 1], '+');  // the box closes under the cross
    EXPECT_EQ(f.stopka[2].size(), c.w - 1);
  }
}

}  // namespace

// Filters tested row after row, as a work area tests them: comparisons of keys, amounts and
// dates answer as the language's general rules do, and follow variables, the clock and the
// types that change between rows.
#include <gtest/gtest.h>

#include <optional>

#include "fake_fields.h"
#include "platform/rt/expr.h"
#include "platform/rt/vars.h"

namespace {

using rt::Date;
using rt::Decimal;
using rt::Expr;
using rt::ExprError;
using rt::Value;

using rt_test::D;
using rt_test::N;

class FilterRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::clear_all_vars();
    rt::set_clock([this] { return today_; });
    rt::set_exact(false);
  }
  void TearDown() override {
    rt::set_clock(nullptr);
    rt::set_exact(false);
    rt::clear_all_vars();
  }
  // A source with the register's fields, empty.
  static void register_row(rt_test::FakeFields& f) {
    f.set("delmota", "przeds", Value(""));
    f.set("delmota", "zaklad", Value(""));
    f.set("delmota", "do_zaplaty", Value(0));
    f.set("delmota", "data_plat", Value(Date()));
  }
  Date today_ = Date::from_ymd(2026, 1, 15);
};

// The variables of a key may change in every way the program changes them between two rows
// of one filter; each change must show at the next row.
TEST_F(FilterRowsTest, KeysFollowVariablesChangedBetweenRows) {
  for (bool views : {true, false}) {
    SCOPED_TRACE(views ? "views" : "copies");
    rt::clear_all_vars();
    rt_test::FakeFields f;
    f.views_ = views;
    register_row(f);
    f.set("delmota", "przeds", Value("01"));
    f.set("delmota", "zaklad", Value("02"));
    rt::declare_public("p_przds", Value("01"));
    rt::declare_public("p_zkld", Value("02"));
    Expr e = Expr::compile("przeds+zaklad == p_przds+p_zkld", &f);
    EXPECT_TRUE(e.test());

    rt::set_var("p_zkld", Value("03"));  // same length, so the same bytes of the string
    EXPECT_FALSE(e.test());
    rt::declare_public("p_zkld", Value("02"));
    EXPECT_TRUE(e.test());
    // Written through the pointer handed out: a longer text whose first bytes still match.
    *rt::find_var("p_przds") = Value("01 ");
    EXPECT_FALSE(e.test());
    *rt::find_var("p_przds") = Value("01");
    EXPECT_TRUE(e.test());
    rt::Value* held = rt::find_var("p_przds");
    EXPECT_TRUE(e.test());
    *held = Value("01 ");  // a dialog editing the variable in place, then saying so
    rt::var_written();
    EXPECT_FALSE(e.test());
    rt::set_var("p_przds", Value("01"));
    EXPECT_TRUE(e.test());
    {
      rt::PrivateFrame frame;
      frame.declare("p_zkld", Value("07"));
      EXPECT_FALSE(e.test());
      frame.declare("p_zkld", Value("02"));
      EXPECT_TRUE(e.test());
      frame.declare("p_zkld", Value("05"));
      EXPECT_FALSE(e.test());
    }
    EXPECT_TRUE(e.test());  // the public shows again when the private goes
    rt::set_var("p_zkld", Value(2));
    EXPECT_THROW(e.test(), ExprError);
    rt::set_var("p_zkld", Value("02"));
    EXPECT_TRUE(e.test());
    rt::release_var("p_zkld");
    EXPECT_THROW(e.test(), ExprError);
    rt::declare_public("p_zkld", Value("02"));
    EXPECT_TRUE(e.test());
    f.set("delmota", "zaklad", Value("04"));  // and the row itself, of course
    EXPECT_FALSE(e.test());
  }
}

// Texts of different lengths (a padded field against a trimmed variable, parts that split
// one text differently) answer as the joined texts do, for =, == and <>, exact or not.
TEST_F(FilterRowsTest, PaddedKeysOfDifferentLengthsAnswerAsTheJoinedTexts) {
  struct Case {
    const char* przeds;
    const char* zaklad;
    const char* p_przds;
    const char* p_zkld;
  } cases[] = {
      {"01 ", "02", "01", "02"}, {"01", "02", "01 ", "02"},  {"01", "02 ", "01", "02"},
      {"01", "02", "", ""},      {"", "", "01", "02"},       {"0", "102", "01", "02"},
      {"01", "02", "010", "2"},  {"01", "02", "01", "02"},   {"01", "03", "01", "02"},
      {"11", "02 ", "01", "02"}, {"01 ", "02 ", "01", "02"}, {"01", "0", "01", "02"},
  };
  struct Shape {
    const char* left;
    const char* right;
  } shapes[] = {
      {"przeds+zaklad", "p_przds+p_zkld"},
      {"przeds+zaklad", "p_przds+'02'"},
      {"p_przds+p_zkld", "przeds+zaklad"},
      {"przeds", "p_przds"},
  };
  for (bool views : {true, false}) {
    rt_test::FakeFields f;
    f.views_ = views;
    register_row(f);
    for (const Shape& shape : shapes)
      for (const char* op : {"=", "==", "<>"}) {
        const std::string text = std::string(shape.left) + " " + op + " " + shape.right;
        Expr e = Expr::compile(text, &f);
        // The same comparison by the general rules: IIF hides what both sides are made of.
        Expr general = Expr::compile(std::string("iif(.t., ") + shape.left + ", '') " + op +
                                         " iif(.t., " + shape.right + ", '')",
                                     &f);
        for (const auto& c : cases) {
          f.set("delmota", "przeds", Value(c.przeds));
          f.set("delmota", "zaklad", Value(c.zaklad));
          rt::set_var("p_przds", Value(c.p_przds));
          rt::set_var("p_zkld", Value(c.p_zkld));
          for (bool exact : {false, true}) {
            rt::ExactScope scope(exact);
            SCOPED_TRACE(text + " [" + c.przeds + "|" + c.zaklad + "] [" + c.p_przds + "|" +
                         c.p_zkld + "]" + (exact ? " exact" : "") + (views ? " views" : " copies"));
            EXPECT_EQ(e.test(), general.test());
          }
        }
      }
  }
}

// Amounts of every scale against constants and variables of other scales, row after row
// (a field's decimals may differ from one row to the next), answer as the general rules do.
TEST_F(FilterRowsTest, AmountsOfDifferentScalesAnswerAsTheGeneralRules) {
  const char* amounts[] = {"12.50", "12.5",  "12.499", "12.501", "0.00", "0",     "-0.01",
                           "0.004", "0.005", "0.006",  "13",     "12",   "-12.5", "12.50"};
  const char* rights[] = {"12.5",   "0",      "0.005", "1000000000000000000000000000000",
                          "-12.50", "p_kwota"};
  rt::declare_public("p_kwota", N("12.500"));
  rt_test::FakeFields f;
  register_row(f);
  for (const char* right : rights)
    for (const char* op : {"=", "==", "<>", "<", "<=", ">", ">="}) {
      const std::string text = std::string("do_zaplaty ") + op + " " + right;
      Expr e = Expr::compile(text, &f);
      Expr general = Expr::compile(
          std::string("iif(.t., do_zaplaty, 0) ") + op + " iif(.t., " + right + ", 0)", &f);
      for (const char* a : amounts) {
        f.set("delmota", "do_zaplaty", N(a));
        EXPECT_EQ(e.test(), general.test()) << text << " with " << a;
      }
    }
  // A field far wider than the constant's scaling allows still compares by value.
  f.set("delmota", "do_zaplaty", Value(Decimal::from_units(5, 18)));
  EXPECT_TRUE(Expr::compile("do_zaplaty < 1000000000000000000000000000000", &f).test());
  EXPECT_TRUE(Expr::compile("do_zaplaty > 0", &f).test());
}

// Dates, the empty one among them, against today, constants and variables.
TEST_F(FilterRowsTest, DatesAndTheEmptyDateAnswerAsTheGeneralRules) {
  const Value days[] = {Value(Date()), D(2026, 1, 14), D(2026, 1, 15), D(2026, 1, 16),
                        D(1900, 1, 1)};
  const char* rights[] = {"date()", "stod('20260115')", "ctod('')", "p_data", "p_pusta"};
  rt::declare_public("p_data", D(2026, 1, 15));
  rt::declare_public("p_pusta", Value(Date()));
  rt_test::FakeFields f;
  register_row(f);
  for (const char* right : rights)
    for (const char* op : {"=", "<>", "<", "<=", ">", ">="}) {
      const std::string text = std::string("data_plat ") + op + " " + right;
      Expr e = Expr::compile(text, &f);
      Expr general = Expr::compile(
          std::string("iif(.t., data_plat, 0) ") + op + " iif(.t., " + right + ", 0)", &f);
      for (const Value& d : days) {
        f.set("delmota", "data_plat", d);
        EXPECT_EQ(e.test(), general.test()) << text << " with day " << d.date().days();
      }
    }
}

// A filter set once and tested again on a later day compares with that day.
TEST_F(FilterRowsTest, TodayFollowsTheClockBetweenTests) {
  rt_test::FakeFields f;
  register_row(f);
  f.set("delmota", "data_plat", D(2026, 1, 15));
  Expr overdue = Expr::compile("data_plat < date()", &f);
  EXPECT_FALSE(overdue.test());
  today_ = Date::from_ymd(2026, 1, 16);
  EXPECT_TRUE(overdue.test());
  today_ = Date::from_ymd(2026, 1, 15);
  EXPECT_FALSE(overdue.test());
}

// A field or variable that holds another type than last time (a table of an older layout, a
// variable reassigned) is compared or refused as the general rules do, and the next row of
// the usual type is compared again.
TEST_F(FilterRowsTest, OperandsThatChangeTypeBetweenRows) {
  for (bool views : {true, false}) {
    SCOPED_TRACE(views ? "views" : "copies");
    rt::clear_all_vars();
    rt_test::FakeFields f;
    f.views_ = views;
    register_row(f);
    rt::declare_public("p_przds", Value("01"));
    rt::declare_public("p_data", D(2026, 1, 15));
    Expr amount = Expr::compile("do_zaplaty <> 0", &f);
    Expr due = Expr::compile("data_plat < p_data", &f);
    Expr key = Expr::compile("przeds == p_przds", &f);
    struct Row {
      Value przeds, kwota, data;
      int key, amount, due;  // 1 true, 0 false, -1 refused
    } rows[] = {
        {Value("01"), N("1.00"), D(2026, 1, 1), 1, 1, 1},
        {Value("ab"), Value("x"), Value("x"), 0, -1, -1},
        {Value(1), Value(), Value(), -1, 1, -1},  // NIL differs from 0, and is not ordered
        {Value("01"), N("0.00"), D(2026, 2, 1), 1, 0, 0},
        {Value(true), Value(Date()), N("1"), -1, -1, -1},
        {Value("01"), N("2"), Value(Date()), 1, 1, 1},
    };
    int i = 0;
    for (const auto& r : rows) {
      SCOPED_TRACE(i++);
      f.set("delmota", "przeds", r.przeds);
      f.set("delmota", "do_zaplaty", r.kwota);
      f.set("delmota", "data_plat", r.data);
      for (auto [e, want] : {std::pair{&key, r.key}, {&amount, r.amount}, {&due, r.due}}) {
        if (want < 0)
          EXPECT_THROW(e->test(), ExprError) << e->text();
        else
          EXPECT_EQ(e->test(), want == 1) << e->text();
      }
    }
    // Numbers on both sides of a key-shaped comparison, then texts again.
    rt::set_var("p_przds", Value(1));
    f.set("delmota", "przeds", N("1.0"));
    EXPECT_TRUE(key.test());
    f.set("delmota", "przeds", N("2"));
    EXPECT_FALSE(key.test());
    rt::set_var("p_przds", Value("01"));
    f.set("delmota", "przeds", Value("01"));
    EXPECT_TRUE(key.test());
  }
}

// A variable named in a filter need not exist when the filter is compiled: a row's test
// reports it missing, and the same filter answers once it is declared.
TEST_F(FilterRowsTest, AVariableMissingWhenTheFilterIsCompiledIsReportedByTheTest) {
  rt::clear_all_vars();
  rt_test::FakeFields f;
  register_row(f);
  f.set("delmota", "do_zaplaty", N("1.00"));
  f.set("delmota", "data_plat", D(2026, 1, 1));
  for (const char* text : {"data_plat < p_data", "do_zaplaty <> p_kwota"}) {
    SCOPED_TRACE(text);
    std::optional<Expr> e;
    ASSERT_NO_THROW(e.emplace(Expr::compile(text, &f)));
    EXPECT_THROW(e->test(), ExprError);
    rt::declare_public("p_data", D(2026, 2, 1));
    rt::declare_public("p_kwota", N("2.00"));
    EXPECT_TRUE(e->test());
    rt::clear_all_vars();
  }
}

// .and. and .or. stop at the first condition that decides, so a failing condition after a
// key, amount or date that decided is never run; where it runs it is reported.
TEST_F(FilterRowsTest, ChainsStopBeforeAFailingRightSide) {
  rt_test::FakeFields f;
  register_row(f);
  f.set("delmota", "przeds", Value("01"));
  f.set("delmota", "do_zaplaty", N("5.00"));
  f.set("delmota", "data_plat", D(2026, 1, 20));
  rt::declare_public("p_przds", Value("02"));
  struct Case {
    const char* text;
    int want;  // 1 true, 0 false, -1 refused
  } cases[] = {
      {"przeds == p_przds .and. p_missing", 0},
      {"przeds <> p_przds .or. p_missing", 1},
      {"przeds = p_przds .and. do_zaplaty > 'x'", 0},
      {"do_zaplaty = 0 .and. p_missing", 0},
      {"do_zaplaty <> 0 .or. 1 + 'x' = 2", 1},
      {"data_plat < date() .and. p_missing", 0},
      {"data_plat > date() .or. p_missing", 1},
      {"przeds <> p_przds .and. do_zaplaty > 0 .and. data_plat < date() .and. p_missing", 0},
      {"przeds <> p_przds .and. p_missing", -1},
      {"do_zaplaty <> 0 .and. do_zaplaty > 'x'", -1},
      {"data_plat < date() .or. p_missing", -1},
  };
  for (const auto& c : cases) {
    Expr e = Expr::compile(c.text, &f);
    if (c.want < 0)
      EXPECT_THROW(e.test(), ExprError) << c.text;
    else
      EXPECT_EQ(e.test(), c.want == 1) << c.text;
  }
}

}  // namespace

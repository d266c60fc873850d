// Expression texts: grammar, the language's comparison rules, errors with their place,
// fields through a FieldSource, procedures by name.
#include "platform/rt/expr.h"

#include <gtest/gtest.h>

#include "fake_fields.h"
#include "platform/rt/vars.h"

namespace {

using rt::Date;
using rt::Decimal;
using rt::Expr;
using rt::ExprError;
using rt::Value;

using rt_test::D;
using rt_test::N;

// Renders a Value as its type and content, used only in failure messages, so that a wrong type
// shows even when the text looks right. For example, a number shows as N12.50 and a date shows as
// D followed by its day count.
std::string show(const Value& v) {
  switch (v.type()) {
    case rt::Type::Char:
      return "C'" + v.text() + "'";
    case rt::Type::Number:
      return "N" + v.num().to_string();
    case rt::Type::Date:
      return "D" + std::to_string(v.date().days());
    case rt::Type::Logical:
      return v.logical() ? "L.T." : "L.F.";
    case rt::Type::Nil:
      return "NIL";
    default:
      // Types without a case here, such as arrays or blocks, show only their one-letter type code
      // from type_letter.
      return std::string(1, rt::type_letter(v.type()));
  }
}

// Each test starts from the same state: no variables, a clock fixed at 15 January 2026, and the
// exact setting off. The comparison and date cases below depend on all three.
class ExprTest : public ::testing::Test {
 protected:
  // Variables are cleared so declarations from another test cannot satisfy a name here. The clock
  // is pinned so that date() and the "overdue" rows, which compare against date(), give the same
  // answer every day. Exact is set off because every '=' on texts depends on it.
  void SetUp() override {
    rt::clear_all_vars();
    rt::set_clock([] { return Date::from_ymd(2026, 1, 15); });
    rt::set_exact(false);
  }
  // nullptr is passed to set_clock in place of the fixed date, and variables are cleared again, so
  // later tests start without this test's public variables.
  void TearDown() override {
    rt::set_clock(nullptr);
    rt::clear_all_vars();
  }
  // Compiles and evaluates in one step. With no field source, area functions see no area; the
  // field test later expects recno() to give 0 then.
  Value eval(std::string_view text, rt::FieldSource* f = nullptr) {
    return Expr::compile(text, f).eval();
  }
  // Returns the ExprError message whether the failure comes at compile time or evaluation time,
  // and "no error" when neither throws. Exceptions of other types are not caught, so they fail the
  // test instead of being compared.
  std::string error_of(std::string_view text, rt::FieldSource* f = nullptr) {
    try {
      Expr e = Expr::compile(text, f);
      e.eval();
    } catch (const ExprError& err) {
      return err.what();
    }
    return "no error";
  }
};

// Each text is evaluated and compared with identical(), which checks the type as well as the
// value. For example, year+month+day of 5 Jan 2026 is 2026+1+5 = 2032, and "stod('20260110') + 2 +
// 3" gives a date, not a number.
TEST_F(ExprTest, GrammarAndFunctions) {
  struct Case {
    const char* text;
    Value want;
  } cases[] = {
      {"'abc' + \"def\" + [g]", Value("abcdefg")},
      {"1 + 2 * 3", Value(7)},
      {"1 + 2 + 3 + 4.5", N("10.5")},
      {"stod('20260110') + 2 + 3", D(2026, 1, 15)},
      {"'a' + 'b' + upper('c') + iif(.t., 'd', 'x')", Value("abCd")},
      {"(1 + 2) * 3", Value(9)},
      {"10 - 4 - 3", Value(3)},
      {"10 / 4", N("2.5")},
      {"-2 + 5", Value(3)},
      {"- -2", Value(2)},
      {"7 % 3", Value(1)},
      {".5 + 1.25", N("1.75")},
      {"19.99 * 100", N("1999")},
      {"0.10+0.10+0.10+0.10+0.10+0.10+0.10+0.10+0.10+0.10 == 1", Value(true)},
      {"'ab  ' - 'cd'", Value("abcd  ")},
      {"stod('20260110') + 5", D(2026, 1, 15)},
      {"5 + stod('20260110')", D(2026, 1, 15)},
      {"stod('20260115') - stod('20260110')", Value(5)},
      {"stod('20260301') - 1", D(2026, 2, 28)},
      {"date()", D(2026, 1, 15)},
      {"dtos(ctod(''))", Value("        ")},
      {"dtoc(stod('20260105'))", Value("05.01.2026")},
      {"dtos(ctod('05.01.2026'))", Value("20260105")},
      {"str(12.5, 8, 2)", Value("   12.50")},
      {"val('12.30') * 2", N("24.60")},
      {"strzero(42, 5)", Value("00042")},
      {"substr('abcdef', 2, 3) + left('xyz', 2) + right('xyz', 1)", Value("bcdxyz")},
      {"upper('aBc') + lower('DeF')", Value("ABCdef")},
      {"strtran('12 34-56 ', ' ') + strtran('a-b', '-', '+-') + strtran('ab', '', 'x')",
       Value("1234-56a+-bab")},
      {"trim(' a ') + '|' + ltrim(' a ') + '|' + alltrim('  a  ')", Value(" a|a |a")},
      {"len('abcd') + len('')", Value(4)},
      {"iif(1 > 2, 'a', 'b')", Value("b")},
      {"IF(.t., 1, 2)", Value(1)},
      {"iif(.f., 1/0 + 'x', 3)", Value(3)},
      {"empty('   ') .and. empty(0) .and. empty(ctod('')) .and. empty(.f.) .and. empty(NIL)",
       Value(true)},
      {"empty('a') .or. empty(0.01)", Value(false)},
      {".not. .t. .or. .t.", Value(true)},
      {"! .t. .and. .f.", Value(false)},
      {"!1 = 2", Value(true)},
      {"1 < 2 .and. 2 < 3 .and. .not. 3 < 2", Value(true)},
      {".T. .AND. .y. .and. !.N.", Value(true)},
      {"'abc' $ 'xxabcxx'", Value(true)},
      {"'' $ 'abc'", Value(false)},
      {"padr('ab', 4) + '|' + padl('7', 3, '0') + padc('x', 3)", Value("ab  |007 x ")},
      {"round(2.345, 2)", N("2.35")},
      {"int(-7.9) + abs(-3)", Value(-4)},
      {"year(stod('20260105')) + month(stod('20260105')) + day(stod('20260105'))", Value(2032)},
      {"at('c', 'abcd')", Value(3)},
      {"replicate('ab', 3) + space(2)", Value("ababab  ")},
      {"max(3, 5) + min(3, 5)", Value(8)},
      {"NIL", Value()},
      {"valtype(NIL) + valtype(date())", Value("UD")},
  };
  // SCOPED_TRACE tags every failure with the expression text, since one loop covers all the cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Value got = eval(c.text);
    EXPECT_TRUE(got.identical(c.want)) << show(got) << " wanted " << show(c.want);
  }
}

// Each row: left operand, operator, right operand, the result with the exact setting off
// and with it on. Every row runs twice: with texts seen in place and, wrapped in IIF, with
// texts built in a buffer, so the two ways of comparing must agree.
TEST_F(ExprTest, ComparisonRulesFollowTheExactSetting) {
  // off and on hold the expected results of test() with the exact setting off and on. For example,
  // 'abc' = 'ab' is true only when off, because the right side is a prefix of the left.
  struct Case {
    const char* l;
    const char* op;
    const char* r;
    bool off, on;
  } cases[] = {
      {"'abc'", "=", "'ab'", true, false},
      {"'ab'", "=", "'abc'", false, false},
      {"'abc'", "=", "''", true, false},
      {"''", "=", "''", true, true},
      {"'abc '", "=", "'abc'", true, true},
      {"'abc'", "=", "'abc '", false, true},
      {"'abc'", "==", "'ab'", false, false},
      {"'abc '", "==", "'abc'", false, false},
      {"'abc'", "!=", "'ab'", false, true},
      {"'abc'", "<>", "'ab'", false, true},
      {"'abc'", "#", "'abd'", true, true},
      {"'ab'", "<", "'abc'", true, true},
      {"'abc'", ">", "'ab'", false, true},
      {"'abc'", ">=", "'ab'", true, true},
      {"'abc'", "<=", "'ab'", true, false},
      {"'b'", ">", "'abc'", true, true},
      {"'ab' + 'c'", "=", "'a' + 'bc'", true, true},
      {"'a' + 'b' + ' '", "=", "'ab'", true, true},
      {"'ab'", "=", "'a' + 'b' + ' '", false, true},
      {"'ab'", "<", "'a' + 'b' + ' '", true, false},
      {"'ab'", "<", "'ab' + chr(9)", true, false},  // a control byte sorts below the blank
      {"chr(165)", ">", "'z'", true, true},         // code page 852 letters sort above ASCII
      {"NIL", "=", "0", false, false},
      {"NIL", "=", "''", false, false},
      {"NIL", "==", "NIL", true, true},
      {"NIL", "!=", "0", true, true},
      {"0", "=", "0.00", true, true},
      {"1.5", "==", "1.50", true, true},
      {"stod('20260101')", "<", "stod('20260102')", true, true},
      {".f.", "<", ".t.", true, true},
  };
  // in_place false wraps the left side in iif(.t., l, NIL). That gives the same value, but it is
  // computed at run time rather than being a literal, so both comparison paths meet the same rows.
  for (const auto& c : cases) {
    for (bool in_place : {true, false}) {
      std::string left = in_place ? std::string(c.l) : "iif(.t., " + std::string(c.l) + ", NIL)";
      std::string text = left + " " + c.op + " " + c.r;
      SCOPED_TRACE(text);
      // One compiled Expr is tested three times (off, on, off again) to show that the result
      // follows the setting at the moment of evaluation, not at compile time.
      Expr e = Expr::compile(text);
      EXPECT_EQ(e.test(), c.off);
      {
        // ExactScope turns exact on only for this block. The next check shows that leaving the
        // block brings the setting back to off.
        rt::ExactScope exact(true);
        EXPECT_EQ(e.test(), c.on);
      }
      EXPECT_FALSE(rt::exact_setting());
      // Running again with exact off must give the off result, so nothing from the exact run may
      // stick to the compiled expression.
      EXPECT_EQ(e.test(), c.off);
    }
  }
}

// set_exact returns the setting before the call. SetUp left it off, so the first call returns
// false, the second returns true (already on), and the third returns true while turning it off.
TEST_F(ExprTest, SetExactAnswersThePreviousSetting) {
  EXPECT_FALSE(rt::set_exact(true));
  EXPECT_TRUE(rt::set_exact(true));
  EXPECT_TRUE(rt::set_exact(false));
  EXPECT_FALSE(rt::exact_setting());
}

// The C++ helpers mirror the operators. equal_inexact is '=' with exact off, so "abc" equals "ab".
// compare_values orders whole texts bytewise, so "\xA5" sorts above "z". Comparing a number with a
// text throws TypeError rather than returning an order.
TEST_F(ExprTest, CppComparisonsMatchTheOperators) {
  EXPECT_TRUE(rt::equal_inexact(Value("abc"), Value("ab")));
  EXPECT_FALSE(rt::equal_exact(Value("abc"), Value("ab")));
  EXPECT_FALSE(rt::equal_inexact(Value(), Value(0)));
  EXPECT_FALSE(rt::equal_exact(Value(), Value("")));
  EXPECT_FALSE(rt::equal_exact(Value(1), Value("1")));
  EXPECT_LT(rt::compare_values(Value("ab"), Value("abc")), 0);  // bytewise, whole texts
  EXPECT_GT(rt::compare_values(Value("\xA5"), Value("z")), 0);
  EXPECT_THROW(rt::compare_values(Value(1), Value("1")), rt::TypeError);
}

// A message is the text, " : ", the fault, and "at column N", with columns counted from 1. At the
// end of the text the column is one past the last character: "przeds+" has 7 characters, so its
// end is column 8, and the empty text gives column 1.
TEST_F(ExprTest, MalformedTextsNameTheTextAndTheColumn) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"przeds+", "przeds+ : unexpected end of text at column 8"},
      {"1 +* 2", "1 +* 2 : unexpected '*' at column 4"},
      {"(1 + 2", "(1 + 2 : ')' expected at end of text at column 7"},
      {"'abc", "'abc : text literal without its closing quote at column 1"},
      {"nofunc(1)", "nofunc(1) : unknown function nofunc at column 1"},
      {"xyz->pole", "xyz->pole : unknown field xyz->pole at column 1"},
      {"substr('a')", "substr('a') : wrong number of arguments to substr at column 1"},
      {"1 2", "1 2 : unexpected '2' at column 3"},
      {"a . b", "a . b : unexpected '.' at column 3"},
      {"iif(.t., 1)", "iif(.t., 1) : IIF takes three arguments at column 1"},
      {"", " : unexpected end of text at column 1"},
      {"x ~ y", "x ~ y : unexpected '~' at column 3"},
      {"f(1,", "f(1, : unknown function f at column 1"},
      {"upper(1,", "upper(1, : unexpected end of text at column 9"},
      {"a->", "a-> : a field name is expected after -> at column 4"},
  };
  // error_of returns "no error" for a text that compiles and runs, so a case that should fail but
  // doesn't shows up as a mismatched message.
  for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.message);
}

// 5000 nested parentheses, 5000 unary minuses, or a 5000-long binary minus chain must each be
// refused with "nested too deeply" rather than recursing without limit.
TEST_F(ExprTest, RunawayNestingIsRefusedNotOverflowed) {
  EXPECT_NE(error_of(std::string(5000, '(') + "1").find("nested too deeply"), std::string::npos);
  EXPECT_NE(error_of(std::string(5000, '-') + "1").find("nested too deeply"), std::string::npos);
  std::string chain = "a";
  for (int i = 0; i < 5000; ++i) chain += "-a";
  EXPECT_NE(error_of(chain).find("nested too deeply"), std::string::npos);
  // A long concatenation is one flat node and stays within bounds.
  rt::declare_public("a", Value("x"));
  // 5001 a's joined by '+' give 5001 x's. Unlike the minus chain, this passes, because a
  // concatenation is kept as one flat node.
  std::string sum = "a";
  for (int i = 0; i < 5000; ++i) sum += "+a";
  EXPECT_EQ(eval(sum).text(), std::string(5001, 'x'));
  // Oversized results are refused: 10,000,000 blanks, or 'abc' repeated 100,000,000 times
  // (300,000,000 bytes). The expected message contains "cannot be made".
  EXPECT_NE(error_of("space(10000000)").find("cannot be made"), std::string::npos);
  EXPECT_NE(error_of("replicate('abc', 100000000)").find("cannot be made"), std::string::npos);
}

// The column points at the operator that failed. In 'a' + 'b' + 1 the first '+' succeeds, so the
// error is at the second '+', column 11.
TEST_F(ExprTest, EvaluationErrorsNameTheTextAndTheColumn) {
  EXPECT_EQ(error_of("'a' + 1"), "'a' + 1 : operator + cannot take C and N at column 5");
  EXPECT_EQ(error_of("'a' + 'b' + 1"),
            "'a' + 'b' + 1 : operator + cannot take C and N at column 11");
  EXPECT_EQ(error_of("1 + 2 + 'b'"), "1 + 2 + 'b' : operator + cannot take N and C at column 7");
  // An undeclared variable fails at evaluation, and the column points at the variable name.
  EXPECT_EQ(error_of("p_missing + 1"),
            "p_missing + 1 : variable p_missing does not exist at column 1");
  EXPECT_EQ(error_of("NIL < 1"), "NIL < 1 : NIL cannot be ordered at column 5");
  EXPECT_EQ(error_of("1 = 'a'"), "1 = 'a' : cannot compare N with C at column 3");
  EXPECT_NE(error_of("upper(5)").find("UPPER: a character value was expected"), std::string::npos);
  // test() requires a logical result. 1 + 1 yields a number, so it throws ExprError even though
  // evaluation itself succeeds.
  EXPECT_THROW(Expr::compile("1 + 1").test(), ExprError);  // a filter must give a logical
}

// Fields are fetched from the source each time the expression runs. Changing zaklad after
// compiling turns "0102" into "0103" with the same compiled key.
TEST_F(ExprTest, FieldsOfAreasAreReadAtEachEvaluation) {
  rt_test::FakeFields f;
  f.set("delmota", "przeds", Value("01"));
  f.set("delmota", "zaklad", Value("02"));
  f.set("delmota", "do_zaplaty", N("12.50"));
  f.set("waluty", "bank", Value("PKO"));
  f.set("waluty", "data_wal", D(2026, 1, 15));
  // The public variable przeds loses to the field of the same name. Only m->przeds reaches the
  // variable, as the later "field->przeds + m->przeds" check shows.
  rt::declare_public("przeds", Value("variable"));  // a field of the area comes first

  Expr key = Expr::compile("przeds+zaklad", &f);
  EXPECT_EQ(key.eval().text(), "0102");
  f.set("delmota", "zaklad", Value("03"));
  EXPECT_EQ(key.eval().text(), "0103");

  // Area and field names match regardless of case: WALUTY->BANK finds the field set as
  // waluty/bank. dtoc gives dd.mm.yyyy.
  EXPECT_EQ(eval("WALUTY->BANK+dtoc(WALUTY->DATA_WAL)", &f).text(), "PKO15.01.2026");
  EXPECT_EQ(eval("field->przeds + m->przeds", &f).text(), "01variable");
  EXPECT_TRUE(eval("do_zaplaty <> 0 .and. do_zaplaty = 12.5", &f).logical());

  // deleted_ and recno_ are FakeFields members read through the source by deleted() and recno().
  f.deleted_ = true;
  f.recno_ = 812;
  EXPECT_TRUE(eval("deleted() .and. recno() == 812", &f).logical());
  EXPECT_EQ(eval("recno()").num(), Decimal(0));  // no area: record 0
}

// The same filter must answer alike whether the source offers views (views_ true) or not. Example
// rows: day 15 equals date(), so "< date()" fails. The key "010"+"2"+"N" is "0102N", which == the
// variables' "01"+"02"+"N". A balance of -0.01 still counts as <> 0.
TEST_F(ExprTest, RegisterFilterWithAndWithoutFieldViews) {
  rt::declare_public("p_przds", Value("01"));
  rt::declare_public("p_zkld", Value("02"));
  rt::declare_public("ckier_op", Value("N"));
  struct Row {
    const char* przeds;
    const char* zaklad;
    const char* kier;
    const char* kwota;
    int day;
    bool want;
  } rows[] = {
      {"01", "02", "N", "10.00", 14, true},
      {"01", "02", "N", "0.00", 14, false},   // nothing left to pay
      {"01", "02", "N", "10.00", 15, false},  // due today is not overdue
      {"01", "02", "Z", "10.00", 1, false},
      {"01", "2 ", "N", "10.00", 1, false},
      {"010", "2", "N", "10.00", 1, true},  // the key is compared as a whole text
      {"01", "02", "N", "10.00", 0, true},  // an empty due date comes before every day
      {"01", "02", "N", "-0.01", 14, true},
  };
  for (bool views : {false, true}) {
    rt_test::FakeFields f;
    f.views_ = views;
    // Every field the filter names is set before compiling, with a value of the type the rows
    // later give it.
    f.set("delmota", "przeds", Value(""));
    f.set("delmota", "zaklad", Value(""));
    f.set("delmota", "oper_kier", Value(""));
    f.set("delmota", "do_zaplaty", Value(0));
    f.set("delmota", "data_plat", Value(Date()));
    Expr e = Expr::compile(
        "przeds+zaklad+oper_kier == p_przds+p_zkld+ckier_op .and. do_zaplaty <> 0 .and. "
        "data_plat < date()",
        &f);
    for (const auto& r : rows) {
      f.set("delmota", "przeds", Value(r.przeds));
      f.set("delmota", "zaklad", Value(r.zaklad));
      f.set("delmota", "oper_kier", Value(r.kier));
      f.set("delmota", "do_zaplaty", N(r.kwota));
      f.set("delmota", "data_plat", D(2026, 1, r.day));
      EXPECT_EQ(e.test(), r.want) << views << " " << r.przeds << r.zaklad << r.kier << " " << r.day;
    }
  }
}

// Keys joined from parts are compared part by part when both sides have parts of the same
// sizes; every operator must answer as it does for the joined texts.
TEST_F(ExprTest, JoinedKeysCompareAsTheWholeTexts) {
  // parts compares field+field against var+var; whole compares two variables holding the same
  // joined texts. Both must agree for every operator, exact setting and source mode. For example,
  // "0"+"1N" against "01"+"N" has parts of different sizes, but both joins are "01N".
  struct Case {
    const char* l1;
    const char* l2;
    const char* r1;
    const char* r2;
  } cases[] = {
      {"01", "N", "01", "N"}, {"01", "N", "01", "Z"}, {"01", "Z", "01", "N"},
      {"02", "A", "01", "Z"}, {"01", "N", "01", ""},  {"01", "N ", "01", "N"},
      {"0", "1N", "01", "N"}, {"", "", "", ""},       {"01", "\xA5", "01", "z"},
  };
  // Fields seen in place, and fields copied out by a source that offers no views.
  for (bool views : {true, false}) {
    rt_test::FakeFields f;
    f.views_ = views;
    f.set("delmota", "przeds", Value(""));
    f.set("delmota", "oper_kier", Value(""));
    for (const char* op : {"=", "==", "<>", "<", ">", "<=", ">="}) {
      Expr parts = Expr::compile(std::string("przeds+oper_kier ") + op + " p_przds+ckier_op", &f);
      Expr whole = Expr::compile(std::string("m->lewy ") + op + " m->prawy");
      for (const auto& c : cases) {
        f.set("delmota", "przeds", Value(c.l1));
        f.set("delmota", "oper_kier", Value(c.l2));
        rt::set_var("p_przds", Value(c.r1));
        rt::set_var("ckier_op", Value(c.r2));
        rt::set_var("lewy", Value(std::string(c.l1) + c.l2));
        rt::set_var("prawy", Value(std::string(c.r1) + c.r2));
        for (bool exact : {false, true}) {
          // A new ExactScope each pass sets the exact setting for just this iteration.
          rt::ExactScope scope(exact);
          SCOPED_TRACE(std::string(c.l1) + "|" + c.l2 + " " + op + " " + c.r1 + "|" + c.r2 +
                       (exact ? " exact" : "") + (views ? " views" : " copies"));
          EXPECT_EQ(parts.test(), whole.test());
        }
      }
    }
  }
}

// Equal keys compared part by part must see one differing byte wherever it is, in parts of
// every length (short parts are compared a word at a time).
TEST_F(ExprTest, JoinedKeysSeeADifferenceAnywhereInAPart) {
  // One byte at a time is changed to a different value at each position of parts 0 to 20 long.
  // That covers lengths below, at and above a word, so no position may escape the part-by-part
  // comparison. At n = 0 only the equal case runs.
  rt_test::FakeFields f;
  f.views_ = true;
  f.set("delmota", "przeds", Value("01"));
  f.set("delmota", "nr_dowodu", Value(""));
  rt::declare_public("p_przds", Value("01"));
  rt::declare_public("p_nr", Value(""));
  Expr eq = Expr::compile("przeds+nr_dowodu = p_przds+p_nr", &f);
  Expr ne = Expr::compile("przeds+nr_dowodu <> p_przds+p_nr", &f);
  for (size_t n = 0; n <= 20; ++n) {
    const std::string same(n, 'A');
    f.set("delmota", "nr_dowodu", Value(same));
    rt::set_var("p_nr", Value(same));
    EXPECT_TRUE(eq.test()) << n;
    EXPECT_FALSE(ne.test()) << n;
    for (size_t at = 0; at < n; ++at) {
      std::string other = same;
      other[at] = '\xC1';
      rt::set_var("p_nr", Value(other));
      EXPECT_FALSE(eq.test()) << n << " " << at;
      EXPECT_TRUE(ne.test()) << n << " " << at;
    }
  }
}

// A comparison of joined keys that has been answered part by part must still fail, as the
// whole texts would, when a variable of the key stops being a text or stops existing, even
// where the first parts already differ.
TEST_F(ExprTest, JoinedKeysStillFailOnAVariableThatIsNoText) {
  // Order of steps: equal keys give true. Then przeds "02" makes the first parts differ, giving
  // false. Then ckier_op becomes a number, which must throw even though the first parts alone
  // settle the answer. Restoring the text gives false again, and releasing the variable must throw
  // too.
  rt_test::FakeFields f;
  f.views_ = true;
  f.set("delmota", "przeds", Value("01"));
  f.set("delmota", "oper_kier", Value("N"));
  rt::declare_public("p_przds", Value("01"));
  rt::declare_public("ckier_op", Value("N"));
  Expr e = Expr::compile("przeds+oper_kier == p_przds+ckier_op", &f);
  EXPECT_TRUE(e.test());
  f.set("delmota", "przeds", Value("02"));
  EXPECT_FALSE(e.test());
  rt::set_var("ckier_op", Value(1));
  EXPECT_THROW(e.test(), ExprError);
  rt::set_var("ckier_op", Value("N"));
  EXPECT_FALSE(e.test());
  rt::release_var("ckier_op");
  EXPECT_THROW(e.test(), ExprError);
}

// .and. and .or. stop at the first condition that decides, however long the chain; a long
// chain is one flat node.
TEST_F(ExprTest, ChainsOfConditionsStopAtTheFirstThatDecides) {
  // p_missing is never declared, so reaching it throws. Each case passes only if evaluation stops
  // before it. .and. binds tighter than .or., so ".f. .and. p_missing .or. .t." is (.f. .and.
  // p_missing) .or. .t., which gives true without touching p_missing.
  struct Case {
    const char* text;
    bool want;
  } cases[] = {
      {".f. .and. p_missing", false},
      {".t. .and. .t. .and. .f. .and. p_missing", false},
      {".t. .or. p_missing", true},
      {".f. .or. .f. .or. .t. .or. p_missing", true},
      {".f. .and. p_missing .or. .t.", true},
      {".t. .or. p_missing .and. p_missing", true},
      {"(.t. .and. .t.) .and. (.f. .or. .t.) .and. .t.", true},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.text).logical(), c.want) << c.text;
  // When the chain does reach p_missing, the missing-variable error still comes out.
  EXPECT_NE(error_of(".t. .and. .t. .and. p_missing").find("p_missing does not exist"),
            std::string::npos);
  // 5001 terms joined by .and. are accepted, although a 5000-long minus chain is refused as too
  // deep.
  std::string chain = ".t.";
  for (int i = 0; i < 5000; ++i) chain += " .and. .t.";
  EXPECT_TRUE(eval(chain).logical());
  EXPECT_FALSE(eval(chain + " .and. .f.").logical());
}

// A compiled comparison remembers that its left side was not a text; a later text there
// must still be compared by the text rules.
TEST_F(ExprTest, ComparisonFollowsAVariableThatChangesType) {
  // One compiled "v = w" is reused while the variables change type between steps. With exact off
  // from SetUp, "ab" = "a" is true and "a" = "ab" is false, as text comparison requires even after
  // numeric and date steps.
  Expr e = Expr::compile("v = w");
  struct Step {
    Value v, w;
    bool want;
  } steps[] = {
      {N("1"), N("1.0"), true},
      {Value("ab"), Value("a"), true},
      {N("2"), N("1"), false},
      {Value("a"), Value("ab"), false},
      {D(2026, 1, 1), D(2026, 1, 1), true},
      {Value("x"), Value("x"), true},
  };
  for (const auto& s : steps) {
    rt::set_var("v", s.v);
    rt::set_var("w", s.w);
    EXPECT_EQ(e.test(), s.want) << show(s.v) << " = " << show(s.w);
  }
}

// The variable is looked up at each evaluation. Before it is declared the expression throws. A
// private "_KWOTA" hides the public one despite the different case, set_var changes the private
// one (giving 21), and once the frame ends the public value 1 is visible again (giving 2).
TEST_F(ExprTest, VariablesFollowScopesAndLateDeclarations) {
  Expr e = Expr::compile("_kwota + 1");
  EXPECT_THROW(e.eval(), ExprError);
  rt::declare_public("_kwota", Value(1));
  EXPECT_EQ(e.eval().num(), Decimal(2));
  {
    rt::PrivateFrame frame;
    frame.declare("_KWOTA", Value(10));
    EXPECT_EQ(e.eval().num(), Decimal(11));
    rt::set_var("_kwota", Value(20));
    EXPECT_EQ(e.eval().num(), Decimal(21));
  }
  EXPECT_EQ(e.eval().num(), Decimal(2));
  rt::release_var("_kwota");
  EXPECT_THROW(e.eval(), ExprError);
}

// Procedure names match regardless of case, and spaces are allowed before and inside the
// parentheses. With no arguments the procedure returns 0, and call_procedure passing 5 gets 10.
TEST_F(ExprTest, NamedProceduresAreBoundAtCompileTime) {
  rt::register_procedure("DajKontr", [](std::span<Value> a) {
    return Value(a.empty() ? Decimal(0) : a[0].num() * Decimal(2));
  });
  EXPECT_TRUE(rt::has_procedure("DAJKONTR"));
  EXPECT_EQ(eval("DajKontr ( 2 )").num(), Decimal(4));
  EXPECT_EQ(eval("dajkontr()").num(), Decimal(0));
  EXPECT_EQ(error_of("Gen_walute ()"), "Gen_walute () : unknown function Gen_walute at column 1");
  Value args[] = {Value(5)};
  EXPECT_EQ(rt::call_procedure("dajKONTR", args).num(), Decimal(10));
}

// A text that runs itself again through a procedure must not share the comparison's
// buffers with the outer evaluation.
TEST_F(ExprTest, ReentrantEvaluationKeepsItsOwnBuffers) {
  // Statics let the captureless lambda reach the expression and the recursion depth. depth stops
  // recursion after one inner run. Both runs then see SELFREF give "x", so 'x'+'x' == 'xx' must be
  // true unless the inner run disturbs the outer one.
  static Expr* self = nullptr;
  static int depth = 0;
  rt::register_procedure("SELFREF", [](std::span<Value>) {
    if (depth >= 1) return Value("x");
    ++depth;
    bool inner = self->test();
    --depth;
    return Value(inner ? "x" : "?");
  });
  Expr e = Expr::compile("'x' + SELFREF() == 'xx'");
  self = &e;
  EXPECT_TRUE(e.test());
  // self is reset so the static does not keep the address of e once e is gone.
  self = nullptr;
}

// A filter joined from text pieces carries values as literals; each must compile back to
// the very value, whatever quotes a text holds.
TEST_F(ExprTest, LiteralsOfValuesCompileBackToTheValue) {
  // The texts hold single quotes, double quotes and brackets, all of which the grammar accepts as
  // delimiters. The numbers carry different scales, and the dates include an empty one.
  const Value values[] = {
      Value(""),
      Value("s"),
      Value("O'Brien"),
      Value("a\"b'c"),
      Value("[x]'\"y"),
      Value("'''"),
      Value("\xA5\x86 ok"),
      N("0"),
      N("-12.50"),
      N("123456789012.3456"),
      D(2026, 2, 28),
      Value(Date()),
      Value(true),
      Value(false),
      Value(),
  };
  for (const Value& v : values) {
    // CM2STR writes the value as literal text. Reading it back must give an identical value of the
    // same type, and for numbers the same scale, so -12.50 keeps two places.
    std::string lit = rt::CM2STR(v);
    Value back = eval(lit);
    EXPECT_TRUE(back.identical(v) && back.type() == v.type()) << lit << " gave " << show(back);
    if (v.is_number()) {
      EXPECT_EQ(back.num().scale(), v.num().scale()) << lit;
    }
  }
  // The literal for -5 placed after "10-" must still read as 10 - (-5) = 15.
  EXPECT_EQ(eval("10-" + rt::CM2STR(N("-5"))).num(), Decimal(15));
  // An array has no literal form, so CM2STR throws TypeError.
  EXPECT_THROW(rt::CM2STR(Value(rt::Array{})), rt::TypeError);

  // The overdue filter of the demand selection, joined as the program joins it.
  rt_test::FakeFields f;
  f.set("delmota", "przeds", Value("01 "));
  f.set("delmota", "zaklad", Value("02"));
  f.set("delmota", "oper_kier", Value("s"));
  f.set("delmota", "data_plat", D(2026, 1, 10));
  f.set("delmota", "do_zaplaty", N("5.00"));
  rt::declare_public("p_przds", Value("01 "));
  rt::declare_public("p_zkld", Value("02"));
  // The key przeds+zaklad+oper_kier+dtos(data_plat) must lie between a lower bound ending in
  // dtos(ctod('')), which is eight blanks, and an upper bound ending in dtos of 12 Jan 2026, and
  // do_zaplaty must not be 0. A due date of the 10th falls inside, and the 13th goes past the
  // upper bound.
  std::string text =
      "delmota->przeds+delmota->zaklad+delmota->oper_kier+dtos(delmota->data_plat) >= "
      "p_przds+p_zkld+" +
      rt::CM2STR(Value("s")) + "+dtos(ctod(''))" + " .and. " + "delmota->przeds+delmota->zaklad+" +
      "delmota->oper_kier+dtos(delmota->data_plat) <= " + "p_przds+p_zkld+" +
      rt::CM2STR(Value("s")) + "+dtos(" + rt::CM2STR(D(2026, 1, 12)) +
      ") .and. delmota->do_zaplaty#0";
  Expr filter = Expr::compile(text, &f);
  EXPECT_TRUE(filter.test());
  f.set("delmota", "data_plat", D(2026, 1, 13));
  EXPECT_FALSE(filter.test());
}

TEST_F(ExprTest, BlocksAndTypeOfTexts) {
  rt_test::FakeFields f;
  f.set("kasa_obr", "pln", N("1.5"));
  rt::declare_public("n", Value(1));
  // to_block keeps the compiled text, and each eval reads n again: 1*10 gives 10, then 3*10 gives
  // 30 after set_var.
  Value block = Expr::compile("n * 10").to_block();
  EXPECT_EQ(block.eval().num(), Decimal(10));
  rt::set_var("n", Value(3));
  EXPECT_EQ(block.eval().num(), Decimal(30));

  rt::declare_public("___przerwanie", Value(true));
  rt::register_procedure("SIDE_EFFECT", [](std::span<Value>) { return Value(1); });
  // Expected type codes: N for a numeric field, L for the logical variable, U for an unknown name,
  // UE for malformed text or an unknown field, and UI for a call to a registered procedure.
  struct Case {
    const char* text;
    const char* type;
  } cases[] = {
      {"kasa_obr->pln", "N"}, {"___przerwanie", "L"},  {"___przerwanieXYZ", "L"},  {"nosuch", "U"},
      {"1 +", "UE"},          {"side_effect()", "UI"}, {"kasa_obr->nosuch", "UE"},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::TYPE(c.text, &f), c.type) << c.text;
}

}  // namespace

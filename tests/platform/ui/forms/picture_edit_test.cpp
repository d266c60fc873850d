// Editing one value through its picture: keys in, value and display out.
#include "platform/ui/picture_edit.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "platform/rt/date.h"
#include "platform/term/keys.h"

namespace {

using rt::Decimal;
using rt::Value;
using ui::EditBuffer;
using ui::EditResult;
using namespace term;

Decimal D(const char* s) {
  return *Decimal::parse(s);
}

// A key script: text is typed character by character, ints are keys.
using Step = std::variant<const char*, int>;

std::vector<EditResult> feed(EditBuffer& b, const std::vector<Step>& steps) {
  std::vector<EditResult> out;
  for (const Step& s : steps) {
    if (std::holds_alternative<int>(s)) {
      out.push_back(b.key(std::get<int>(s)));
    } else {
      for (const char* p = std::get<const char*>(s); *p; ++p)
        out.push_back(b.key(static_cast<unsigned char>(*p)));
    }
  }
  return out;
}

struct NumberCase {
  const char* picture;
  const char* start;
  std::vector<Step> keys;
  const char* expect;
};

TEST(PictureEdit, NumbersEnterFromTheRightWithThePointFixed) {
  const std::vector<NumberCase> cases = {
      {"9999", "5678", {"12"}, "12"},  // the first key replaces the value
      {"99", "0", {"123"}, "12"},      // a digit past the width is refused
      {"999", "0", {"0", "7"}, "7"},   // a leading zero does not count
      {"9 999 999 999.99", "0", {"1234.5"}, "1234.50"},
      {"9 999 999 999.99", "0", {"12,34"}, "12.34"},  // comma as the point
      {"9 9999 999.9999", "1", {".0001"}, "0.0001"},
      {"999.99", "12.34", {K_RIGHT, "5"}, "12.54"},  // decimals are edited in place
      {"999.99", "0", {"12.5", K_BS, "7"}, "12.70"},
      {"999.99", "12.34", {K_RIGHT, K_DEL}, "12.40"},
      {"9999", "123", {K_BS}, "12"},  // Backspace takes the last digit
      {"9999", "123", {ui::kKeyCtrlY}, "0"},
      {"9999", "0", {"-5"}, "-5"},
      {"999", "0", {"12", "-"}, "-12"},
      {"99", "0", {"12", "-"}, "12"},  // no room left for the sign
      {"999 999 999 999.99", "0", {"999999999999.99"}, "999999999999.99"},
      // A digit past the last decimal place has nowhere to go; it never replaces the last one.
      {"999.99", "0", {"12,345"}, "12.34"},
      {"999.99", "0", {"1,005"}, "1.00"},
      {"9 9999 999.9999", "0", {"1.23456"}, "1.2345"},
      {"999.99", "0", {"12,34", K_BS, "9"}, "12.39"},   // Backspace takes the last one back
      {"999.99", "0", {"12,34", K_END, "9"}, "12.39"},  // End stands on it: typed over at will
  };
  for (const auto& c : cases) {
    EditBuffer b(Value(D(c.start)), c.picture);
    feed(b, c.keys);
    auto v = b.value();
    ASSERT_TRUE(v) << c.picture << " " << c.start;
    EXPECT_EQ(v->num(), D(c.expect))
        << c.picture << " from " << c.start << " got " << v->num().to_string();
  }
}

TEST(PictureEdit, ASecondPointOrAPointInAWholeNumberIsRefusedWithAReason) {
  EditBuffer b(Value(D("0")), "999 999 999 999.99");
  feed(b, {"12,34"});
  EXPECT_EQ(b.refusal(), nullptr);
  EXPECT_EQ(b.key(','), EditResult::Refused);
  ASSERT_NE(b.refusal(), nullptr);
  EXPECT_EQ(b.key('.'), EditResult::Refused);
  EXPECT_EQ(b.value()->num(), D("12.34"));
  // A third decimal digit is refused with its own reason.
  EXPECT_EQ(b.key('5'), EditResult::Refused);
  ASSERT_NE(b.refusal(), nullptr);
  EXPECT_EQ(std::string(b.refusal()), "Za dux`o cyfr po przecinku !");
  EXPECT_EQ(b.value()->num(), D("12.34"));
  EditBuffer whole(Value(D("7")), "999");
  EXPECT_EQ(whole.key('.'), EditResult::Refused);
  EXPECT_NE(whole.refusal(), nullptr);
  EXPECT_EQ(whole.value()->num(), D("7"));  // refused before the value was cleared
}

TEST(PictureEdit, NumberDisplayKeepsLiteralsAndScale) {
  EditBuffer b(Value(D("1234.5")), "9 999 999 999.99");
  EXPECT_EQ(b.display(), "        1 234.50");
  EXPECT_EQ(b.width(), 16);
  feed(b, {"7"});
  EXPECT_EQ(b.display(), "            7.00");
  EXPECT_EQ(b.cursor(), 12);  // on the units digit
  EXPECT_EQ(b.value()->num().scale(), 2);
}

TEST(PictureEdit, UnchangedNumberKeepsWhatThePictureCannotShow) {
  EditBuffer wide(Value(12345), "999");
  EXPECT_EQ(wide.display(), "***");
  EXPECT_EQ(wide.value()->num(), Decimal(12345));
  EditBuffer fine(Value(D("12.345")), "999.99");
  EXPECT_EQ(fine.display(), " 12.35");
  EXPECT_EQ(fine.value()->num(), D("12.345"));
}

TEST(PictureEdit, DeletingInAnOverflowingNumberNeverStoresADigitDroppedUnseen) {
  for (int k : {int(term::K_DEL), int(term::K_BS)}) {
    EditBuffer wide(Value(12345), "999");
    EXPECT_EQ(wide.key(k), EditResult::Handled);
    EXPECT_EQ(wide.display(), "   ");
    EXPECT_EQ(wide.value()->num(), Decimal(0)) << k;
    wide.key('7');
    EXPECT_EQ(wide.value()->num(), Decimal(7)) << k;
  }
}

TEST(PictureEdit, DatesAreTypedAsDayMonthYearAndImpossibleOnesAreNoValue) {
  struct Case {
    std::vector<Step> keys;
    rt::Date expect;  // empty date with valid == false: no value
    bool valid;
  };
  const std::vector<Case> cases = {
      {{"14122026"}, rt::Date::from_ymd(2026, 12, 14), true},
      {{"29022024"}, rt::Date::from_ymd(2024, 2, 29), true},
      {{"31022026"}, rt::Date(), false},
      {{"29022026"}, rt::Date(), false},
      {{"1412"}, rt::Date(), false},        // half a date
      {{"14", "x"}, rt::Date(), false},     // a letter is refused, the date stays half typed
      {{ui::kKeyCtrlY}, rt::Date(), true},  // cleared: the empty date
  };
  for (const auto& c : cases) {
    EditBuffer b(Value(rt::Date::from_ymd(2020, 1, 1)), "@D");
    feed(b, c.keys);
    auto v = b.value();
    ASSERT_EQ(v.has_value(), c.valid) << b.display();
    if (c.valid) {
      EXPECT_EQ(v->date(), c.expect) << b.display();
    }
  }
  EditBuffer b(Value(rt::Date()), "D");
  auto r = feed(b, {"01022026"});
  EXPECT_EQ(r.back(), EditResult::TypedOut);
  EXPECT_EQ(b.display(), "01.02.2026");
}

struct TextCase {
  const char* picture;
  const char* start;
  std::vector<Step> keys;
  const char* expect;
};

TEST(PictureEdit, TextTemplatesAndEditingKeys) {
  const std::vector<TextCase> cases = {
      {"XXX", "abc", {"Z"}, "Z  "},  // typing at the first position replaces
      {"XXX", "ab ", {K_END, "c"}, "abc"},
      {"!!!", "   ", {"pln"}, "PLN"},
      {"NXX", "   ", {"-", "a-"}, "a- "},  // "-" refused where N wants a letter/digit
      {"@R 99-999", "     ", {"12a345"}, "12345"},
      {"XXXXX", "abc  ", {K_HOME, K_DEL}, "bc   "},
      {"XXX", "ab ", {K_END, K_BS}, "a  "},
      {"XXXXX", "abcde", {K_RIGHT, K_RIGHT, ui::kKeyCtrlY, "q"}, "q    "},
      {"XXX", "abcdef", {"Z"}, "Z  def"},  // a longer value keeps its tail
      {"@!", "abc", {K_RIGHT, "x"}, "aXc"},
  };
  for (const auto& c : cases) {
    EditBuffer b(Value(c.start), c.picture);
    feed(b, c.keys);
    auto v = b.value();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->text(), c.expect) << c.picture << " from '" << c.start << "'";
  }
}

TEST(PictureEdit, RLiteralsAreShownNotStored) {
  EditBuffer b(Value("00950"), "@R 99-999");
  EXPECT_EQ(b.display(), "00-950");
  feed(b, {"80"});
  EXPECT_EQ(b.cursor(), 3);  // the literal "-" is stepped over
  EXPECT_EQ(b.display(), "80-   ");
}

TEST(PictureEdit, InsertModeShiftsAndNeverPushesACharacterOut) {
  EditBuffer::set_insert_mode(true);
  EditBuffer b(Value("abc  "), "XXXXX");
  feed(b, {K_RIGHT, "x"});
  EXPECT_EQ(b.value()->text(), "axbc ");
  EditBuffer full(Value("abcde"), "XXXXX");
  auto r = feed(full, {K_RIGHT, "x"});
  EXPECT_EQ(r.back(), EditResult::Refused);
  EXPECT_EQ(full.value()->text(), "abcde");
  feed(full, {K_INS});
  EXPECT_FALSE(EditBuffer::insert_mode());
  EditBuffer::set_insert_mode(false);
}

TEST(PictureEdit, ScrollingFieldShowsAWindowOverTheWholeValue) {
  std::string start(50, ' ');
  EditBuffer b(Value(start), "@S15");
  EXPECT_EQ(b.width(), 15);
  feed(b, {"abcdefghijklmnopqrst"});  // 20 characters
  EXPECT_EQ(b.display(), "ghijklmnopqrst ");
  EXPECT_EQ(b.cursor(), 14);
  EXPECT_EQ(b.value()->text(), "abcdefghijklmnopqrst" + std::string(30, ' '));
  feed(b, {K_HOME});
  EXPECT_EQ(b.display(), "abcdefghijklmno");
}

TEST(PictureEdit, LogicalsAndTheTakNieChoice) {
  EditBuffer yn(Value(false), "Y");
  EXPECT_EQ(yn.key('t'), EditResult::TypedOut);
  EXPECT_TRUE(yn.value()->logical());
  EXPECT_EQ(yn.key('x'), EditResult::Refused);

  EditBuffer tak(Value(false), "", true);
  EXPECT_EQ(tak.display(), "Nie");
  tak.key(' ');
  EXPECT_EQ(tak.display(), "Tak");
  tak.key(K_RIGHT);
  EXPECT_FALSE(tak.value()->logical());
  tak.key(K_RIGHT);  // Right stops at Nie, Left at Tak
  EXPECT_FALSE(tak.value()->logical());
  tak.key('t');
  EXPECT_TRUE(tak.value()->logical());
  tak.key(K_LEFT);
  EXPECT_TRUE(tak.value()->logical());
}

TEST(PictureEdit, MinusSignStandsRightBeforeTheFirstDigit) {
  const struct {
    const char* value;
    const char* shown;
  } cases[] = {
      {"-230", "   -230.00"},
      {"-1230", " -1 230.00"},
      {"-5", "     -5.00"},
      {"-0.5", "     -0.50"},
  };
  for (const auto& c : cases) {
    EditBuffer b(Value(D(c.value)), "999 999.99");
    EXPECT_EQ(b.display(), c.shown) << c.value;
  }
  EditBuffer typed(Value(D("0")), "999 999.99");
  feed(typed, {"230", "-"});
  EXPECT_EQ(typed.display(), "   -230.00");
}

TEST(PictureEdit, MovementKeysBetweenFieldsAreNotTheBuffers) {
  for (int k : {K_UP, K_DOWN, K_ENTER, K_ESC, K_PGUP, K_PGDN, K_CTRL_W, K_F2}) {
    EditBuffer t(Value("abc"), "XXX");
    EditBuffer n(Value(5), "999");
    EditBuffer d(Value(rt::Date()), "@D");
    EXPECT_EQ(t.key(k), EditResult::NotMine) << k;
    EXPECT_EQ(n.key(k), EditResult::NotMine) << k;
    EXPECT_EQ(d.key(k), EditResult::NotMine) << k;
  }
}

}  // namespace

// Variables by name: publics, privates with dynamic scope, release by pattern.
#include "platform/rt/vars.h"

#include <gtest/gtest.h>

namespace {

using rt::Decimal;
using rt::Value;

// Fixture that empties the variable store before and after each test, so declarations made by one
// test are never seen by another.
class VarsTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::clear_all_vars(); }
  void TearDown() override { rt::clear_all_vars(); }
  // Reads through get_var, so an unknown name throws out_of_range here as it does below, then
  // narrows the number with to_int64.
  static long num(std::string_view name) {
    return static_cast<long>(rt::get_var(name).num().to_int64());
  }
};

// Case is ignored and only the first ten characters count: "___przerwanie" is stored under
// "___PRZERWA", so "___przerwaXYZ" shares those ten and finds it, while "___przerw" has nine and
// names a different, undeclared variable.
TEST_F(VarsTest, NamesAreCaseInsensitiveAndSignificantToTenCharacters) {
  rt::declare_public("___przerwanie", Value(true));
  EXPECT_TRUE(rt::var_exists("___PRZERWA"));
  EXPECT_TRUE(rt::var_exists("___przerwaXYZ"));
  EXPECT_FALSE(rt::var_exists("___przerw"));
  EXPECT_EQ(rt::var_key("T_glob"), "T_GLOB");
  rt::set_var("T_Glob", Value(5));
  EXPECT_EQ(num("t_glob"), 5);
  EXPECT_THROW(rt::get_var("nosuch"), std::out_of_range);
}

// A lookup searches from the innermost PrivateFrame outward and then the publics. A frame with no
// declaration of its own sees its caller's private, and leaving a frame's scope drops what it
// declared, uncovering the next one out.
TEST_F(VarsTest, PrivateShadowsAndVanishesWithItsFrame) {
  rt::declare_public("_kwota", Value(1));
  {
    rt::PrivateFrame outer;
    outer.declare("_kwota", Value(2));
    EXPECT_EQ(num("_KWOTA"), 2);
    {
      rt::PrivateFrame inner;
      EXPECT_EQ(num("_kwota"), 2);  // visible to what the declaring procedure calls
      inner.declare("_kwota", Value(3));
      rt::set_var("_kwota", Value(4));  // assigns the innermost
      EXPECT_EQ(num("_kwota"), 4);
    }
    EXPECT_EQ(num("_kwota"), 2);
    outer.declare("_kwota", Value(5));  // a re-declaration in one frame replaces
  }
  // Both declarations made in outer went with it, so only the public value 1 is left.
  EXPECT_EQ(num("_kwota"), 1);
}

// set_var on a name declared nowhere makes a public, not a private of the open frame, so the value
// survives that frame. declare_public with keep=true leaves an existing value in place, and
// without it replaces the value.
TEST_F(VarsTest, AssignmentToAnUnknownNameCreatesAPublicThatOutlivesFrames) {
  {
    rt::PrivateFrame frame;
    rt::set_var("qeloperator", Value(true));
  }
  EXPECT_TRUE(rt::get_var("qeloperator").logical());
  rt::declare_public("qeloperator", Value(false), /*keep=*/true);
  EXPECT_TRUE(rt::get_var("qeloperator").logical());
  rt::declare_public("qeloperator", Value(false));
  EXPECT_FALSE(rt::get_var("qeloperator").logical());
}

// Each release_var call removes only the innermost visible declaration. The first call drops the
// private and uncovers the public, and the second drops the public, after which the name does not
// exist.
TEST_F(VarsTest, ReleaseUncoversTheOuterVariable) {
  rt::declare_public("_kw_podatku", Value(1));
  rt::PrivateFrame frame;
  frame.declare("_kw_podatku", Value(2));
  rt::release_var("_kw_podatku");
  EXPECT_EQ(num("_kw_podatku"), 1);
  rt::release_var("_kw_podatku");
  EXPECT_FALSE(rt::var_exists("_kw_podatku"));
  frame.declare("_kw_podatku", Value(3));  // may be declared again after its release
  EXPECT_EQ(num("_kw_podatku"), 3);
}

// release_privates_like looks only at the innermost frame and ignores case, so FK_B goes with
// fk_*. Outer privates and publics stay even where they match.
TEST_F(VarsTest, ReleaseByPatternTouchesOnlyTheInnermostFramesPrivates) {
  rt::declare_public("fk_public", Value(1));
  rt::PrivateFrame outer;
  outer.declare("fk_outer", Value(2));
  {
    rt::PrivateFrame inner;
    inner.declare("fk_a", Value(3));
    inner.declare("FK_B", Value(4));
    inner.declare("other", Value(5));
    rt::release_privates_like("fk_*");
    EXPECT_FALSE(rt::var_exists("fk_a"));
    EXPECT_FALSE(rt::var_exists("fk_b"));
    EXPECT_TRUE(rt::var_exists("other"));
    EXPECT_TRUE(rt::var_exists("fk_outer"));
    EXPECT_TRUE(rt::var_exists("fk_public"));
  }
  EXPECT_FALSE(rt::var_exists("other"));
}

TEST_F(VarsTest, PatternsAndListings) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"dm_order", "dm_*", true},
      {"DM_ORDER", "dm_*", true},
      {"dmx", "dm_*", false},
      {"kas_wys", "kas_*", true},
      {"p_przds", "p_*", true},
      {"pp_x", "p_*", false},
      {"fk_ab", "fk_?b", true},
      {"fk_abc", "fk_?b", false},
      {"abc", "*", true},
      {"a_b_c", "*_c", true},
      {"", "*", true},
      {"x", "", false},
  };
  // * matches any run of characters, the empty one included, and ? matches exactly one. Matching
  // ignores case and must cover the whole name, so dmx fails dm_* and pp_x fails p_*.
  for (const auto& c : cases)
    EXPECT_EQ(rt::name_matches(c.name, c.pattern), c.match) << c.name << " " << c.pattern;

  rt::declare_public("dm_b", Value(1));
  rt::declare_public("dm_A", Value(2));
  rt::declare_public("kas_x", Value(3));
  rt::PrivateFrame frame;
  frame.declare("dm_b", Value(4));  // one name, listed once
  frame.declare("dm_c", Value(5));
  // Publics and privates are merged with each name listed once, in the case it was declared: dm_b
  // is both public and private but appears once.
  EXPECT_EQ(rt::vars_matching("dm_*"), (std::vector<std::string>{"dm_A", "dm_b", "dm_c"}));
}

}  // namespace

// A setting missing on a first start, or stored with another type by an older version,
// must read as empty or the caller's fallback, never throw.
TEST_F(VarsTest, TypedReadsFallBackOnMissingOrOtherType) {
  // Each setting gets a different value type, so every typed reader is checked on a matching type
  // and on a mismatch.
  rt::declare_public("p_przds", Value("001"));
  rt::declare_public("dm_order", Value(*Decimal::parse("3.70")));
  rt::declare_public("p_graf", Value(true));
  rt::declare_public("p_zkld", Value(7));
  rt::declare_public("dm_kolory", Value("2"));
  rt::declare_public("p_query", Value("T"));

  EXPECT_EQ(rt::var_text("P_PRZDS"), "001");
  // The decimal 3.70 reads as 3 through var_int, while var_number keeps the exact value, which
  // equals 3.7.
  EXPECT_EQ(rt::var_int("dm_order"), 3);
  EXPECT_EQ(rt::var_number("dm_order"), *Decimal::parse("3.7"));
  EXPECT_TRUE(rt::var_true("p_graf"));

  // A mismatched type reads as the fallback: a number through var_text gives "", and the text "T"
  // is not a logical, so var_true gives false.
  EXPECT_EQ(rt::var_text("p_zkld"), "");
  EXPECT_EQ(rt::var_text("nosuch"), "");
  EXPECT_EQ(rt::var_int("dm_kolory", 2), 2);
  EXPECT_EQ(rt::var_int("nosuch", -1), -1);
  EXPECT_EQ(rt::var_number("p_przds", Decimal(5)), Decimal(5));
  EXPECT_FALSE(rt::var_true("p_query"));
  EXPECT_FALSE(rt::var_true("nosuch"));

  // The innermost private is what a typed read sees.
  rt::PrivateFrame f;
  f.declare("p_przds", Value("002"));
  EXPECT_EQ(rt::var_text("p_przds"), "002");
}

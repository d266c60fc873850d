// Calls across subsystems by name: typed arguments and results, by-reference arguments in
// both directions, lenient providers, and a name that nobody registered.
#include "platform/suite/registry/procedures.h"

#include <gtest/gtest.h>

#include "platform/rt/expr.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"

namespace suite::proc {
namespace {

using rt::Decimal;

// Procedures of this test only, so that the real names stay free for other tests.
inline constexpr Procedure<Decimal(rt::Date, rt::Array&, bool, bool)> kStan{"proba_stan"};
inline constexpr Procedure<bool(std::string, std::string, rt::Array&, std::string&, bool&)> kNoty{
    "proba_noty"};
inline constexpr Procedure<bool(Check)> kBlok{"proba_blok"};
inline constexpr Procedure<int(std::string)> kNikt{"proba_nikt_nie_zarejestrowal"};

TEST(Procedures, TypedCallReachesTheProviderAndBringsBackByReferenceArguments) {
  kStan.provide([](rt::Date d, rt::Array& payments, bool corrections, bool relation) {
    payments = {rt::Value(rt::Array{d, Decimal(125)})};
    return corrections && !relation ? Decimal::from_units(1050, 2) : Decimal();
  });
  rt::Array payments{rt::Value("stare")};
  const rt::Date d = rt::Date::from_ymd(2026, 3, 31);
  EXPECT_EQ(kStan(d, payments, true, false), Decimal::from_units(1050, 2));
  ASSERT_EQ(payments.size(), 1u);
  ASSERT_TRUE(payments[0].is_array());
  EXPECT_EQ(payments[0].array()->at(0).date(), d);
}

TEST(Procedures, ProviderChangesArraysInPlaceAndWritesTextAndLogicalBack) {
  kNoty.provide(
      [](std::string kontr, std::string kier, rt::Array& noty, std::string& waluta, bool& tryb) {
        noty.push_back(kontr + kier);
        waluta = "EUR";
        tryb = true;
        return true;
      });
  rt::Array noty;
  std::string waluta = "PLN";
  bool tryb = false;
  EXPECT_TRUE(kNoty("000007", "s", noty, waluta, tryb));
  ASSERT_EQ(noty.size(), 1u);
  EXPECT_EQ(noty[0].text(), "000007s");
  EXPECT_EQ(waluta, "EUR");
  EXPECT_TRUE(tryb);

  // A caller by name that holds the array sees it changed in place, as the language passes it.
  auto shared = std::make_shared<rt::Array>();
  std::vector<rt::Value> args{rt::Value("1"), rt::Value("z"), rt::Value(shared), rt::Value(),
                              rt::Value()};
  rt::call_procedure(kNoty.name, args);
  EXPECT_EQ(shared->size(), 1u);
  EXPECT_EQ(args[3].text(), "EUR");
}

TEST(Procedures, MissingOrMistypedArgumentsReachTheProviderAsEmptyValues) {
  bool seen_corrections = true, seen_relation = true;
  rt::Date seen_date = rt::Date::from_ymd(2000, 1, 1);
  kStan.provide([&](rt::Date d, rt::Array& p, bool c, bool r) {
    seen_date = d;
    seen_corrections = c;
    seen_relation = r;
    p.push_back(rt::Value(1));
    return Decimal(7);
  });
  // Called by name with a text where the date stands and a number where a logical stands.
  std::vector<rt::Value> args{rt::Value("31.03.2026"), rt::Value(), rt::Value(1)};
  const rt::Value r = rt::call_procedure("proba_stan", args);
  EXPECT_EQ(r.num(), Decimal(7));
  EXPECT_TRUE(seen_date.empty());
  EXPECT_FALSE(seen_corrections);
  EXPECT_FALSE(seen_relation);
  ASSERT_TRUE(args[1].is_array());  // a by-reference slot that held NIL becomes the array
  EXPECT_EQ(args[1].array()->size(), 1u);
}

TEST(Procedures, WithoutArgumentsAndWithoutResult) {
  static constexpr Procedure<bool()> kPytanie{"proba_pytanie"};
  static constexpr Procedure<void()> kPokaz{"proba_pokaz"};
  int shown = 0;
  kPytanie.provide([] { return true; });
  kPokaz.provide([&shown] { ++shown; });
  EXPECT_TRUE(kPytanie());
  kPokaz();
  EXPECT_EQ(shown, 1);
}

TEST(Procedures, ABlockArgumentIsEvaluatedByTheCallee) {
  kBlok.provide([](Check czy) { return czy(); });
  int asked = 0;
  EXPECT_TRUE(kBlok([&] { return ++asked > 0; }));
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(kBlok(Check()));
}

TEST(Procedures, ANameNobodyRegisteredSaysSoAndAnswersEmpty) {
  term::VirtualScreenScope screen;
  screen.vb().push_keys({term::K_ENTER, term::K_ENTER});
  EXPECT_FALSE(kNikt.bound());
  EXPECT_EQ(kNikt("x"), 0);
  EXPECT_TRUE(screen.vb().contains("Funkcja niedostępna"));
  EXPECT_TRUE(call("proba_nikt_nie_zarejestrowal", {rt::Value(1)}).is_nil());
  EXPECT_EQ(screen.vb().keys_left(), 0u);
}

}  // namespace
}  // namespace suite::proc

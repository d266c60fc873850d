// DajKontr: the counterparty pick list of report columns, by name as the catalogues call it.
#include "platform/suite/counterparties/dajkontr.h"

#include "platform/rt/expr.h"
#include "platform/term/keys.h"
#include "suite_fixture.h"

namespace {

// Two counterparties of enterprise "01 ": AGROMAX first, BUDREX second, each with different fields
// filled.
class DajKontrTest : public SuiteScreenTest {
 protected:
  void SetUp() override {
    SuiteScreenTest::SetUp();
    add("KONTRAHE", {{"przeds", "01 "},
                     {"kontrahent", "     1"},
                     {"skrot", "AGROMAX"},
                     {"nazwa", "Agromax Sp. z o.o."},
                     {"kod", "25001"},
                     {"nip", "1234563218"},
                     {"kod_kraju", "PL"}});
    add("KONTRAHE", {{"przeds", "01 "},
                     {"kontrahent", "     2"},
                     {"skrot", "BUDREX"},
                     {"numer", "B-2026/7"},
                     {"nazwa", "Budrex S.A."},
                     {"miasto", "Radom"}});
    // Registers DajKontr by name so rt::Expr::compile can resolve the calls below.
    suite::register_dajkontr();
  }
};

// Enter takes the first row of the pick list (AGROMAX), and K_DOWN then Enter takes BUDREX. The
// code picks the field, so 27 joins country code and tax number: "PL" + "1234563218".
TEST_F(DajKontrTest, ThePickedCounterpartysFieldByCode) {
  struct Case {
    const char* call;
    std::vector<int> keys;
    const char* expected;
  } cases[] = {
      {"DajKontr ( 2 )", {term::K_ENTER}, "Agromax Sp. z o.o."},
      {"DajKontr(3)", {term::K_DOWN, term::K_ENTER}, "Radom"},
      // The counterparty's own number, as the column "Numer kontrahenta" shows it.
      {"DajKontr(17)", {term::K_DOWN, term::K_ENTER}, "B-2026/7"},
      {"DajKontr(27)", {term::K_ENTER}, "PL1234563218"},
      {"DajKontr(40)", {term::K_ENTER}, "PL"},
  };
  // The caller stands on record 2 before the calls, so the final check shows each pick puts the
  // row back.
  db::WorkArea& k = open("KONTRAHE");
  k.go_to(2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    // The keys are queued before each evaluation, and the pick list reads them.
    for (int k : c.keys) screen_.vb().push_key(k);
    rt::Value v = rt::Expr::compile(c.call).eval();
    ASSERT_TRUE(v.is_text());
    // Both sides are trimmed because field values come back padded to their width.
    EXPECT_EQ(rt::TRIM(v.text()), rt::TRIM(c.expected));
  }
  EXPECT_EQ(k.recno(), 2u);  // the caller's row is put back
}

// Esc in the list gives NIL, and so does an unknown code. No key is left over, so the single Esc
// was read.
TEST_F(DajKontrTest, EscOrAnUnknownCodeGivesNoValue) {
  keys({term::K_ESC});
  EXPECT_TRUE(rt::Expr::compile("DajKontr(1)").eval().is_nil());
  EXPECT_TRUE(suite::DajKontr(99).is_nil());
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
}

}  // namespace

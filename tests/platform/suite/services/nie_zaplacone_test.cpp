// The chooser of unpaid entries: one entry current, several into the caller's `_Zaplaty_`.
#include "data/tables.h"
#include "platform/suite/entries/delmota.h"
#include "platform/term/terminal.h"
#include "suite_fixture.h"

namespace {

// SetUp files five entries of firm 01 with equal value: for counterparty 7 in direction s one
// settled, one owing 100.00 and one overpaid, plus one each of counterparty 8 and of direction z
// that the default args exclude.
class NieZaplaconeTest : public SuiteScreenTest {
 protected:
  void SetUp() override {
    SuiteScreenTest::SetUp();
    paid_ = entry("     7", "s", "Fv ", "1/26", "0.00");
    first_ = entry("     7", "s", "Fv ", "2/26", "100.00");
    second_ = entry("     7", "s", "Fk ", "3/26", "-20.00");  // overpaid is open too
    entry("     8", "s", "Fv ", "4/26", "50.00");
    entry("     7", "z", "Fz ", "5/26", "70.00");
    d().set_order(data::kDelmotaByDocument);
    // The work area starts on the settled entry, which never appears in the list, so any change of
    // the current record shows a choice was made.
    d().go_to(paid_);
  }
  uint32_t entry(const char* kontr, const char* kier, const char* dok, const char* nr,
                 const char* do_zaplaty) {
    return add("DELMOTA", {{"przeds", "01 "},
                           {"zaklad", "01"},
                           {"oper_kier", kier},
                           {"kontrahent", kontr},
                           {"dokument", dok},
                           {"nr_dowodu", nr},
                           {"waluta", "PLN"},
                           {"wartosc", dec("100.00")},
                           {"do_zaplaty", dec(do_zaplaty)}});
  }
  db::WorkArea& d() { return open("DELMOTA"); }
  suite::NieZaplaconeArgs args() {
    suite::NieZaplaconeArgs a;
    a.oper_kier = "s";
    a.kontrahent = "     7";
    return a;
  }
  uint32_t paid_ = 0, first_ = 0, second_ = 0;
};

TEST_F(NieZaplaconeTest, OneChosenEntryBecomesCurrent) {
  keys({term::K_DOWN, term::K_ENTER});  // in key order: Fk 3/26, then Fv 2/26
  ASSERT_TRUE(suite::NIE_ZAPLACONE(args()));
  EXPECT_EQ(d().recno(), first_);
  EXPECT_EQ(d().order(), data::kDelmotaByDocument);
  EXPECT_TRUE(shown("2/26"));
  EXPECT_FALSE(shown("1/26"));  // settled
  EXPECT_FALSE(shown("4/26"));  // another counterparty
  EXPECT_FALSE(shown("5/26"));  // the other direction
}

TEST_F(NieZaplaconeTest, MarkedEntriesGoIntoTheCallersList) {
  // The frame declares _Zaplaty_ as an empty array for this test only; marked record numbers are
  // appended to it.
  rt::PrivateFrame frame;
  frame.declare("_Zaplaty_", rt::Value(rt::Array{}));
  // Each Space marks the entry under the cursor and moves on, so two Spaces mark Fk 3/26 and Fv
  // 2/26 in that order.
  keys({' ', ' ', term::K_ENTER});
  ASSERT_TRUE(suite::NIE_ZAPLACONE(args()));
  const rt::Value& list = rt::get_var("_Zaplaty_");
  ASSERT_TRUE(list.is_array());
  ASSERT_EQ(list.array()->size(), 2u);
  // The list holds record numbers as numbers, in the order the entries were marked.
  EXPECT_EQ((*list.array())[0].num(), rt::Decimal(static_cast<long>(second_)));
  EXPECT_EQ((*list.array())[1].num(), rt::Decimal(static_cast<long>(first_)));
  EXPECT_EQ(d().recno(), paid_);  // several chosen: the caller reads the list
}

TEST_F(NieZaplaconeTest, UnmarkingAndEscChangeNothing) {
  rt::PrivateFrame frame;
  frame.declare("_Zaplaty_", rt::Value(rt::Array{}));
  keys({' ', term::K_UP, ' ', term::K_ENTER});  // marked and unmarked again: one entry chosen
  ASSERT_TRUE(suite::NIE_ZAPLACONE(args()));
  EXPECT_TRUE(rt::get_var("_Zaplaty_").array()->empty());
  EXPECT_EQ(d().recno(), first_);

  // The pointer is put back on the settled entry, so the Esc case can show it is left there.
  d().go_to(paid_);
  keys({term::K_DOWN, term::K_ESC});
  EXPECT_FALSE(suite::NIE_ZAPLACONE(args()));
  EXPECT_EQ(d().recno(), paid_);
}

TEST_F(NieZaplaconeTest, FiltersAndTheStartingEntry) {
  auto a = args();
  // symbol Fk leaves only the overpaid entry, so the Enter on the first row takes it.
  a.symbol = "Fk";
  keys({term::K_ENTER});
  ASSERT_TRUE(suite::NIE_ZAPLACONE(a));
  EXPECT_EQ(d().recno(), second_);

  a = args();
  a.warunek = [&] { return d().get("dokument").text() == "Fv "; };
  a.dokument = "Fk ";
  a.nr_dowodu = "3/26";
  keys({term::K_ENTER});
  ASSERT_TRUE(suite::NIE_ZAPLACONE(a));  // the named entry is filtered out: the list's first
  EXPECT_EQ(d().recno(), first_);

  a = args();
  a.dokument = "Fk ";
  a.nr_dowodu = "3/26";
  keys({term::K_ENTER});
  // Without a filter, dokument and nr_dowodu put the cursor on Fk 3/26, and the Enter takes it.
  ASSERT_TRUE(suite::NIE_ZAPLACONE(a));
  EXPECT_EQ(d().recno(), second_);

  a = args();
  a.kontrahent = "    99";
  keys({term::K_ESC});
  // A counterparty with no unpaid entries gives a message, dismissed by the Esc, and false.
  EXPECT_FALSE(suite::NIE_ZAPLACONE(a));
  EXPECT_TRUE(shown("Brak niezap"));
}

}  // namespace

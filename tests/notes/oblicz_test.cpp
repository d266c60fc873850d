// The computation pass over marked documents with the real engine and document state: the
// accepted documents, the reported ones, fresh payments, and the dialog's defaults.
#include "notes/oblicz.h"

#include "notes/memo.h"
#include "notes_fixture.h"
#include "platform/term/keys.h"
#include "settlement/settlement.h"

namespace {

using namespace notetest;

// Each test starts from four marked documents, F/1, F/2, F/3 and F/9, with no payments recorded at
// marking time; payments are added per test through the fixture.
class ObliczTest : public NotesTest {
 protected:
  void SetUp() override {
    NotesTest::SetUp();
    settlement::register_procedures();
  }
  // The marked state as the register left it, before the payment of B was entered.
  rt::Array noty_ = {element("Fv ", "F/1"), element("Fv ", "F/2"), element("Fv ", "F/3"),
                     element("Fv ", "F/9")};
  // These are the values per marked document in order: F/1 and F/2 at 10 000.00, F/3 at 0.10
  // (which earns 0 interest) and F/9 at 50.
  rt::Array wart_ = {dec("10000"), dec("10000"), dec("0.10"), dec("50")};
  rt::Array zapl_ = {rt::Array{}, rt::Array{}, rt::Array{}, rt::Array{}};
  // This runs the pass over the shared arrays with rounding mode zaokr, answering the two messages
  // with Enter. It checks that the progress callback fired once per marked document: 4 times,
  // including F/9, which is missing from the database.
  notes::PrzebiegNoty pass(int zaokr) {
    notes::DaneNoty d{"     1", "s", "PLN", day(15, 3, 2022), "P", zaokr, &noty_, &wart_, &zapl_};
    keys({term::K_ENTER, term::K_ENTER});  // the 0 message of F/3, F/9 no longer there
    int steps = 0;
    auto p = notes::oblicz_note(d, [&] { ++steps; });
    EXPECT_EQ(steps, 4);
    return p;
  }
};

TEST_F(ObliczTest, NoteOfAcceptedDocumentsOnlyWithPaymentsEnteredSinceTheMarking) {
  payment("Fv ", "F/2", "4000.00", day(20, 2, 2022), "2");
  const notes::PrzebiegNoty p = pass(1);
  EXPECT_TRUE(shown("W bazie danych brak dokumentu Fv  F/9"));
  EXPECT_TRUE(shown("Dla dokumentu Fv  F/3 naliczone zostal`y"));
  EXPECT_TRUE(shown("odsetki w wysokos`ci : 0 zl` !"));
  EXPECT_EQ(p.wartosc, dec("173.71"));  // A 97.54 and B 76.17, not 2 x 97.54
  EXPECT_EQ(p.ile_dok, 2);
  ASSERT_EQ(p.odsetki.size(), 4u);
  EXPECT_EQ(p.odsetki[1], dec("76.17"));
  EXPECT_TRUE(p.odsetki[2].is_zero());
  ASSERT_EQ(p.calosc.size(), 2u);  // F/3 computed but not in the note: not in the parts either
  EXPECT_EQ(rt::TRIM(p.calosc[1].numer), "F/2");
  EXPECT_EQ(p.calosc[1].czastki.size(), 4u);
  const auto lines = notes::czytaj_linie_noty(p.memo);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].niezaplacone, dec("10000"));
  // The payment of 4 000.00 on 20.02 lowers F/2's interest, but its line keeps the unpaid amount
  // at marking and 43 days.
  EXPECT_EQ(lines[1].dni, 43);
  EXPECT_EQ(lines[1].tekst.substr(0, 82), element("Fv ", "F/2"));
  EXPECT_EQ(notes::sumy_noty(lines).odsetki, p.wartosc);

  // The same state with rounding mode 2 gives 0.02 less, so the mode alone changes the total.
  EXPECT_EQ(pass(2).wartosc, dec("173.69"));
}

TEST_F(ObliczTest, SecondTableAndAPassStartsAfresh) {
  notes::DaneNoty d{"     1", "s", "PLN", day(15, 3, 2022), "Z", 1, &noty_, &wart_, &zapl_};
  // This shrinks the array after d was built; d holds a pointer to it, so only F/1 is computed,
  // and no message needs a key.
  noty_.resize(1);
  keys({});
  EXPECT_EQ(notes::oblicz_note(d).wartosc, dec("150.55"));
  // Reusing d with table P gives the 97.54 of a pass run alone, so nothing carries over from the Z
  // pass.
  d.rodzaj = "P";
  const auto p = notes::oblicz_note(d);
  EXPECT_EQ(p.wartosc, dec("97.54"));
  EXPECT_EQ(notes::czytaj_linie_noty(p.memo).size(), 1u);
}

TEST(DomyslneDaty, InterestDateAfterTheLatestDueDate) {
  const rt::Array noty = {element("Fv ", "F/1"), std::string(" Fv  ") + std::string(50, ' ') +
                                                     " \xB3 01.02.2022 \xB3 15.02.2022 "};
  const rt::Date max = notes::max_data(noty);
  EXPECT_EQ(max, day(15, 2, 2022));
  struct Case {
    rt::Date biez, d_zapl, plat;
  };
  // Each case computes d_zapl as the later of biez and max+1 (15.02→16.02, 1.02→16.02,
  // 20.02→20.02), then sets plat to d_zapl plus 14 days.
  for (const Case& c : {Case{day(15, 2, 2022), day(16, 2, 2022), day(2, 3, 2022)},
                        Case{day(1, 2, 2022), day(16, 2, 2022), day(2, 3, 2022)},
                        Case{day(20, 2, 2022), day(20, 2, 2022), day(6, 3, 2022)}}) {
    const auto d = notes::domyslne_daty(max, c.biez, 14);
    EXPECT_EQ(d.d_zapl, c.d_zapl);
    EXPECT_EQ(d.data_plat, c.plat);
  }
}

// The first letter is N for PLN and D for any other currency; the second is o for direction s and
// w for z.
TEST(SymbolNoty, ByCurrencyAndDirection) {
  EXPECT_EQ(notes::symbol_noty("PLN", "s"), "No");
  EXPECT_EQ(notes::symbol_noty("PLN", "z"), "Nw");
  EXPECT_EQ(notes::symbol_noty("PLZ", "s"), "Do");
  EXPECT_EQ(notes::symbol_noty("EUR", "z"), "Dw");
}

}  // namespace

// How printed forms write a place and name their sender: postal codes, streets with their
// numbers, the enterprise with its branch, and the branch standing in for what the
// enterprise lacks.
#include "platform/suite/counterparties/nadawca.h"

#include "suite_fixture.h"

namespace {

TEST(Adresy, PostalCodesAndStreets) {
  // A five-digit code gets its dash after two digits, surrounding spaces are trimmed, a code with
  // a country letter is kept as given, and a blank code gives an empty string.
  EXPECT_EQ(suite::kod_pocztowy("00950"), "00-950");
  EXPECT_EQ(suite::kod_pocztowy(" 00-950 "), "00-950");
  EXPECT_EQ(suite::kod_pocztowy("D-20095"), "D-20095");
  EXPECT_EQ(suite::kod_pocztowy("     "), "");
  EXPECT_EQ(suite::kod_i_miasto("93022", "Koszalin "), "93-022 Koszalin");
  // kod_i_miasto trims the city and leaves out the code and its space when the code is empty.
  EXPECT_EQ(suite::kod_i_miasto("", "Koszalin"), "Koszalin");
}

// Every printed address writes its street this way: the "/" only before a flat number.
TEST(Adresy, StreetWithItsNumbers) {
  struct Case {
    const char *ulica, *nr_d, *nr_m, *printed;
  } cases[] = {
      {"Przemysl`owa ", " 34", "", "Przemysl`owa 34"},
      {"Przemysl`owa", "34", "5", "Przemysl`owa 34/5"},
      {"Marszal`kowska", "12", "       ", "Marszal`kowska 12"},
      {"Marszal`kowska", "12A", " 7 ", "Marszal`kowska 12A/7"},
      {"", "34", "", "34"},
      {"Polna", "", "", "Polna"},
      {"", "", "", ""},
  };
  // Spaces round each part are trimmed, and a blank flat number, even one of spaces only, leaves
  // no slash.
  for (const Case& c : cases)
    EXPECT_EQ(suite::ulica_z_numerem(c.ulica, c.nr_d, c.nr_m), c.printed) << c.ulica << c.nr_m;
}

class NadawcaTest : public SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    // The branch row carries the bank and account that the enterprise's figures never override,
    // and its own address and NIP for when the enterprise row is missing.
    add("ZAKLAD", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"nazwa", "Centrala Warszawa"},
                   {"ulica", "Marszalkowska"},
                   {"nr_d", "12"},
                   {"kod", "00950"},
                   {"miasto", "Warszawa"},
                   {"nip", "5261040828"},
                   {"bank", "Bank Demo"},
                   {"konto", "11 1111"}});
  }
};

TEST_F(NadawcaTest, TheEnterpriseWithItsBranch) {
  add("PRZEDS",
      {{"przeds", "01 "},
       {"nazwa", "Handel Demo Sp. z o.o."},
       {"ulica", "Dluga"},
       {"nr_d", "100"},
       {"nr_m", "4"},
       {"kod", "00001"},
       {"miasto", "Warszawa"},
       {"nip", "7010000002"},
       {"konto", "22 2222"}},
      true);
  const suite::Nadawca n = suite::nadawca();
  EXPECT_EQ(n.nazwa, "Handel Demo Sp. z o.o.");
  EXPECT_EQ(n.zaklad, "Centrala Warszawa");
  // nazwa_z_zakladem joins the enterprise name and the branch name with a comma and a space.
  EXPECT_EQ(n.nazwa_z_zakladem(), "Handel Demo Sp. z o.o., Centrala Warszawa");
  EXPECT_EQ(n.ulica, "Dluga 100/4");
  EXPECT_EQ(n.kod_miasto, "00-001 Warszawa");
  EXPECT_EQ(n.nip, "701-000-00-02");
  EXPECT_EQ(n.bank + "|" + n.konto, "Bank Demo|11 1111");  // the branch pays
}

TEST_F(NadawcaTest, WithoutItsRowTheBranchStandsIn) {
  const suite::Nadawca n = suite::nadawca();
  EXPECT_EQ(n.nazwa, "Centrala Warszawa");
  // With the branch standing in, nazwa_z_zakladem gives its name once, not joined to itself.
  EXPECT_EQ(n.nazwa_z_zakladem(), "Centrala Warszawa");
  EXPECT_EQ(n.ulica, "Marszalkowska 12");
  EXPECT_EQ(n.kod_miasto, "00-950 Warszawa");
  EXPECT_EQ(n.nip, "526-104-08-28");
}

}  // namespace

// Where a cash or bank document's posting stands: its standing payment rows' parts, by their
// amounts in the document's currency, and the rest under its payer.
#include "platform/suite/cash/dekret.h"

#include "platform/rt/text.h"
#include "platform/suite/entries/powiazanie.h"
#include "suite_fixture.h"

namespace {

class DekretTest : public SuiteTest {
 protected:
  // KPW/3/2026 of 1 000.00 EUR of the euro desk, ALFA's (7), naming FE/1/2026.
  void SetUp() override {
    SuiteTest::SetUp();
    add("KASA", {{"przeds", "01 "},
                 {"zaklad", "01"},
                 {"typ", "k"},
                 {"numer_ks", "0003"},
                 {"skrot", "KASA EUR"},
                 {"waluta", "EUR"}});
    kp_ = add("KASA_OBR", {{"przeds", "01 "},
                           {"zaklad", "01"},
                           {"typ", "k"},
                           {"numer_ks", "0003"},
                           {"dokument", "KPW"},
                           {"nr_dowodu", "KPW/3/2026"},
                           {"kontrahent", "     7"},
                           {"data_ksg", dzien_},
                           {"kwota", dec("1000.00")},
                           {"dok_zewn", "FE "},
                           {"nr_zewn", "FE/1/2026"}});
  }
  // A row of `kontr` paying `nr` with the receipt's link.
  void zaplata(const char* kontr, const char* nr, const char* kwota) {
    const uint32_t p = add("PLATNOSC", {{"przeds", "01 "},
                                        {"zaklad", "01"},
                                        {"oper_kier", "s"},
                                        {"kontrahent", kontr},
                                        {"dokument", "FE "},
                                        {"nr_dowodu", nr},
                                        {"waluta", "EUR"},
                                        {"kwota", dec(kwota)},
                                        {"data_zapl", dzien_}});
    ASSERT_TRUE(suite::zwiaz_z_dokumentem(open("PLATNOSC"), {p}, kp_));
  }
  std::string miejsca(const suite::ZaksiegowaneFk& calosc) {
    db::WorkArea& obr = open("KASA_OBR");
    obr.go_to(kp_);
    std::string out;
    for (const suite::MiejsceDekretu& m : suite::miejsca_dekretu(obr, calosc))
      out += rt::ALLTRIM(m.kontrahent) + " " + rt::TRIM(m.nr_dow_r) + " " +
             m.kwoty.wal.to_string() + " EUR " + m.kwoty.wpl.to_string() + "; ";
    return out;
  }
  const rt::Date dzien_ = rt::Date::from_ymd(2026, 3, 5);
  uint32_t kp_ = 0;
};

// Posted at 4 280.53 PLN for 1 000.00 EUR. The parts go by the rows' euro amounts, each
// rounded, the last taking what rounding left:
// - 333.33 EUR to FE/1 (ALFA) and 333.33 EUR to FE/2 (BETA, moved there): 4 280.53 * 333.33 /
//   1 000.00 = 1 426.829... = 1 426.83 each; the rest, 333.34 EUR, under ALFA naming FE/1 with
//   it: 4 280.53 - 2 * 1 426.83 = 1 426.87, so FE/1 holds 1 426.83 + 1 426.87 = 2 853.70;
// - rows of 1 200.00 EUR against a posting of 1 000.00: the first takes what the posting
//   reaches, 600.00 EUR (2 568.32), the second the last 400.00 (4 280.53 - 2 568.32 =
//   1 712.21), nothing is left for the payer;
// - no row: all of it under the payer, naming what the receipt names.
TEST_F(DekretTest, PartsGoByTheRowsAmountsAndTheRestToThePayer) {
  suite::ZaksiegowaneFk calosc;
  calosc.wal = dec("1000.00");
  calosc.wpl = dec("4280.53");
  EXPECT_EQ(miejsca(calosc), "7 FE/1/2026 1000.00 EUR 4280.53; ");
  zaplata("     7", "FE/1/2026", "333.33");
  zaplata("     8", "FE/2/2026", "333.33");
  EXPECT_EQ(miejsca(calosc), "7 FE/1/2026 666.67 EUR 2853.70; 8 FE/2/2026 333.33 EUR 1426.83; ");

  TearDown();
  SetUp();
  zaplata("     7", "FE/1/2026", "600.00");
  zaplata("     8", "FE/2/2026", "600.00");
  EXPECT_EQ(miejsca(calosc), "7 FE/1/2026 600.00 EUR 2568.32; 8 FE/2/2026 400.00 EUR 1712.21; ");
}

}  // namespace

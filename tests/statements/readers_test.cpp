// The dialect readers over the fixtures: each fixture's header and its expected rows, with
// the edge cases of each dialect and the mended rules (signed balances, booking dates
// across the new year, the BS funds code, Pekao SA reversals and numbers, the last
// operation's texts, the reference named after a skipped operation).
#include <gtest/gtest.h>

#include "import_support.h"

namespace statements {
namespace {

using namespace statements::testing;
using rt::_P;

struct Expected {
  const char* fixture;
  int typ;
  const char* numer;
  const char* nr_rach;
  const char* data_p;
  const char* saldo_p;
  const char* data_k;
  const char* saldo_k;
  std::vector<std::string> rows;
};

TEST(Readers, FixturesGiveTheirRows) {
  const std::string acc = "PL12 1050 0000 1111 2222 3333 4444";
  const std::vector<Expected> cases = {
      {"ing.sta",
       kIng,
       "00012",
       "PL12 1050 0000 1111 2222 3333 4444",
       "20230101",
       "1000.00",
       "20230105",
       "1055.50",
       {"1|20230102|100.00|PRZELEW|FV1|||||||||ALFA|PL11111111111111111111111111|0.00|",
        _P("2|20230103|-50.00|Zapl`ata|Za towar|cz.2||||||||BETA Sp. z o.o.ul. Dl`uga "
           "5|22222222222222222222222222|0.00|"),
        _P("3|20230103|-1.50|OPL`ATA ZA PRZELEW||ODDZIAL|") + acc + "|0.00|",
        _P("4|20230105|7.00|WPL`ATA||tylko 21||||||||X`O`L`W||0.00|")}},
      {"pkobp.sta",
       kPkoBp,
       "7/2023",
       "PL12 1050 0000 1111 2222 3333 4444",
       "20230131",
       "-500.00",
       "20230131",
       "-500.00",
       {"1|20230131|-150.00||Faktura nr 1|Kowalski|PL33333333333333333333333333|0.00|",
        "2|20240102|1230.00||/VAT/23,00/IDC/1234567890/INV/FV1 "
        "split||44444444444444444444444444|23.00|",
        _P("3|20230201|5.00||Trzeci|L`o`dz` SA||0.00|")}},
      {"bs.sta",
       kBs,
       "15",
       "12 1050 0000 1111 2222 3333 4444",
       "20191231",
       "100.00",
       "20200102",
       "-271.50",
       {_P("1|20200102|200.00|PRZELEW|Faktura|nr 9|Zakl`ad S`wie`tokrzyski Kielce Polna "
           "1|PL55555555555555555555555555|0.00|"),
        _P("2|20200102|-30.00|OPL`ATA|tylko|||0.00|"), "3|20200102|-5.00|STORNO||||0.00|",
        "4|20200102|6.00|STORNO2||||0.00|",
        "5|20200102|-2.50|PROWIZJA||ODDZIAL|12 1050 0000 1111 2222 3333 4444|0.00|"}},
      {"mbank.sta",
       kMbank,
       "3",
       acc.c_str(),
       "20230101",
       "0.00",
       "20230103",
       "11.34",
       {_P("1|20230102|12.34|Przelew przychodza`cy|Faktura|nr 5|abcde`f|"
           "66666666666666666666666666|0.00|"),
        "2|20230103|-1.00|||||0.00|"}},
      {"proffice.sta",
       kProffice,
       "2023/1",
       acc.c_str(),
       "20221231",
       "0.00",
       "20230105",
       "-150.00",
       {_P("1|20230102|100.00|PRZELEW|Faktura|Zakl`ad L`o`dz`|PL77777777777777777777777777|0.00|"),
        _P("2|20230103|-20.00|SPLIT|zapl`ata|Firma NIP: 1111111111||-3.74|FV 2"),
        "3|20230104|30.00|IDP|tekst|X NIP: 222||1.00|DOK7",
        "4|20230105|40.00|BEZTXT|/VAT/2,00/IDC/333/INV/FV4|Y NIP: 333||2.00|"}},
      {"paribas.sta",
       kParibas,
       "P1",
       "12 1050 0000 1111 2222 3333 4444",
       "20230101",
       "0.00",
       "20230102",
       "5.00",
       {_P("1|20230102|5.00|OPIS|tytul`|A`||0.00|")}},
      {"pekao.sta",
       kPekao,
       "0012/2024",
       acc.c_str(),
       "20191231",
       "0.00",
       "20200102",
       "-5.00",
       {_P("1|20200102|-10.00|ZWROT|86:xy|X`aba||0.00|"), "2|20191231|3.00|ROK||||0.00|",
        "3|20191231|2.00|BEZDATY||||0.00|"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    ReadResult r = read_statement(fixture(c.fixture), context(c.typ));
    ASSERT_TRUE(r.ok()) << joined(r.refusal);
    const auto& s = *r.statement;
    EXPECT_EQ(s.numer, c.numer);
    EXPECT_EQ(s.nazwa, c.numer);
    EXPECT_EQ(s.nr_rach, c.nr_rach);
    EXPECT_EQ(s.typ, c.typ);
    EXPECT_EQ(s.waluta, "PLN");
    EXPECT_EQ(rt::DTOS(s.data_p), c.data_p);
    EXPECT_EQ(money(s.saldo_p), c.saldo_p);
    EXPECT_EQ(rt::DTOS(s.data_k), c.data_k);
    EXPECT_EQ(money(s.saldo_k), c.saldo_k);
    EXPECT_EQ(rows(s), c.rows);
  }
}

// A file cut after a NONREF operation: the refusal names the last operation imported, as the
// skipped one has no reference of its own.
TEST(Readers, AMissingClosingBalanceAfterANonrefOperationNamesTheLastImportedOne) {
  ReadResult r = read_statement(fixture("ing_nonref_last.sta"), context(kIng));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(joined(r.refusal), _P("Bl`e`dny format pliku wycia`gu! / Transakcja nr: 99999 / Brak "
                                  "salda kon`cowego. Sekcja :62F:"));
}

}  // namespace
}  // namespace statements

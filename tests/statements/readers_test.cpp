// The dialect readers over the fixtures: each fixture's header and its expected rows, with
// the edge cases of each dialect and the mended rules (signed balances, booking dates
// across the new year, the BS funds code, Pekao SA reversals and numbers, the last
// operation's texts, the reference named after a skipped operation).
#include <gtest/gtest.h>

#include <regex>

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
       "585.00",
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
       "268.50",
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
       "150.00",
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

// Some banks write the funds code (the third letter of the currency) between the debit/credit
// mark and the amount. Every dialect reads the same amounts with it as without it: the same
// fixture with "N" put after each mark gives the same rows.
TEST(Readers, AFundsCodeAfterTheMarkChangesNoAmount) {
  const std::vector<std::pair<const char*, int>> cases = {
      {"ing.sta", kIng},     {"pkobp.sta", kPkoBp},       {"bs.sta", kBs},
      {"mbank.sta", kMbank}, {"proffice.sta", kProffice}, {"paribas.sta", kParibas},
      {"pekao.sta", kPekao}};
  const std::regex mark(R"((\n:61:\d{6}(?:\d{4})?(?:RC|RD|C|D))(\d))");
  for (const auto& [name, typ] : cases) {
    SCOPED_TRACE(name);
    const std::string plain = fixture(name);
    const std::string funds = std::regex_replace(plain, mark, "$1N$2");
    ASSERT_NE(funds, plain);
    ReadResult a = read_statement(plain, context(typ));
    ReadResult b = read_statement(funds, context(typ));
    ASSERT_TRUE(a.ok()) << joined(a.refusal);
    ASSERT_TRUE(b.ok()) << joined(b.refusal);
    EXPECT_EQ(rows(*b.statement), rows(*a.statement));
  }
}

// A PKO BP statement with the funds code: a credit and a debit that lead from 243 971.75 to
// 243 971.75 + 11 851.69 - 7 001.94 = 248 821.50.
TEST(Readers, APkoStatementWithTheFundsCodeReadsItsAmounts) {
  const std::string file =
      "\r\n\r\n\r\n:20:MT940\r\n:25:/PL12 1050 0000 1111 2222 3333 4444\r\n:28C:9/2026\r\n"
      ":60F:C261214PLN243971,75\r\n"
      ":61:2612151215CN11851,69NTRFNONREF//PKO00001\r\n:86:020~00PRZELEW\r\n~20Faktura 1\r\n"
      ":61:2612151215DN7001,94NTRFNONREF//PKO00002\r\n:86:020~00PRZELEW\r\n~20Faktura 2\r\n"
      ":62F:C261215PLN248821,50\r\n";
  ReadResult r = read_statement(file, context(kPkoBp));
  ASSERT_TRUE(r.ok()) << joined(r.refusal);
  ASSERT_EQ(r.statement->lines.size(), 2u);
  EXPECT_EQ(money(r.statement->lines[0].kwota), "11851.69");
  EXPECT_EQ(money(r.statement->lines[1].kwota), "-7001.94");
}

// An ING statement opening at 1 000.00 with +100.00, +50.00 (NONREF, skipped) and -20.00: the
// bank may close it with or without the skipped operation (1 130.00 or 1 080.00), and either
// imports the two other operations; a closing balance off by 0.01 from both is refused, the
// message naming the skipped operation. Closed at 1 130.00 the bank counted the skipped
// operation, which no document will carry: the reading notes it, by line and amount.
TEST(Readers, AnIngStatementBalancesWithOrWithoutItsSkippedOperation) {
  auto file = [](const std::string& closing) {
    return ":20:MT940\r\n:25:/PL12 1050 0000 1111 2222 3333 4444\r\n:28C:90007\r\n"
           ":60F:C261201PLN1000,00\r\n"
           ":61:2612021202C100,00S03400001//R1\r\n:86:034\r\n:86:034~00VE02PRZELEW\r\n"
           ":61:2612021202C50,00S034NONREF\r\n:86:034\r\n:86:034~00VE02POMINIETA\r\n"
           ":61:2612031203D20,00S07300002//R2\r\n:86:073\r\n:86:073~00VE02ZAPLATA\r\n"
           ":62F:C261203PLN" +
           closing + "\r\n-\r\n";
  };
  const std::string refused_head =
      "Operacje wycia`gu nie prowadza` od salda pocza`tkowego do kon`cowego. / Saldo "
      "pocza`tkowe: 1 000.00, suma operacji: 80.00 / Saldo kon`cowe wyliczone: 1 080.00, w "
      "pliku: ";
  const std::string refused_tail =
      " / Pominie`te operacje NONREF: suma 50.00, saldo z nimi: 1 130.00 / "
      "Pominie`ta operacja: linia nr 8, kwota 50.00";
  struct Case {
    const char* closing;
    const char* refusal;  // empty: imported
  } cases[] = {
      {"1130,00", ""},
      {"1080,00", ""},
      {"1130,01", "1 130.01 / Ro`x`nica: 50.01"},
      {"1129,99", "1 129.99 / Ro`x`nica: 49.99"},
      {"1080,01", "1 080.01 / Ro`x`nica: 0.01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closing);
    ReadResult r = read_statement(file(c.closing), context(kIng));
    if (*c.refusal == 0) {
      ASSERT_TRUE(r.ok()) << joined(r.refusal);
      EXPECT_EQ(rows(*r.statement),
                (std::vector<std::string>{"1|20261202|100.00|PRZELEW||||||||||||0.00|",
                                          "2|20261203|-20.00|ZAPLATA||||||||||||0.00|"}));
      if (std::string(c.closing) == "1080,00") {
        EXPECT_TRUE(r.notes.empty());
      } else {
        ASSERT_EQ(r.notes.size(), 1u);
        EXPECT_EQ(joined(r.notes[0]),
                  _P("Saldo kon`cowe wycia`gu obejmuje pominie`te operacje NONREF: suma 50.00. / "
                     "Saldo z zaimportowanych operacji: 1 080.00, w pliku: 1 130.00. / Dokumenty "
                     "z wycia`gu nie obejma` tych operacji. / Pominie`ta operacja: linia nr 8, "
                     "kwota 50.00"));
      }
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(joined(r.refusal), _P(refused_head + c.refusal + refused_tail));
    }
  }
}

// Operations that do not lead from the opening balance to the closing one: the file is
// refused with both closing figures and the difference, in every dialect (each fixture with
// its closing balance raised by 10.00, ING by 10.01).
TEST(Readers, AStatementWhoseOperationsMissTheClosingBalanceIsRefused) {
  struct Case {
    const char* fixture;
    int typ;
    const char* closing;
    const char* raised;
    const char* expected;
  };
  const std::vector<Case> cases = {
      // Raised by 10.01: by 10.00 it would be the closing balance with the skipped NONREF
      // operation of 10.00 counted, which balances.
      {"ing.sta", kIng, ":62F:C230105PLN1055,50", ":62F:C230105PLN1065,51",
       "Saldo pocza`tkowe: 1 000.00, suma operacji: 55.50 / Saldo kon`cowe wyliczone: 1 055.50, "
       "w pliku: 1 065.51 / Ro`x`nica: 10.01 / Pominie`te operacje NONREF: suma 10.00, saldo z "
       "nimi: 1 065.50 / Pominie`ta operacja: linia nr 20, kwota 10.00"},
      {"pkobp.sta", kPkoBp, ":62F:C230131PLN585,00", ":62F:C230131PLN595,00",
       "Saldo pocza`tkowe: -500.00, suma operacji: 1 085.00 / Saldo kon`cowe wyliczone: 585.00, "
       "w pliku: 595.00 / Ro`x`nica: 10.00"},
      {"bs.sta", kBs, ":62F:C200102PLN268,50", ":62F:C200102PLN278,50",
       "Saldo pocza`tkowe: 100.00, suma operacji: 168.50 / Saldo kon`cowe wyliczone: 268.50, "
       "w pliku: 278.50 / Ro`x`nica: 10.00"},
      {"mbank.sta", kMbank, ":62F:C230103PLN11,34", ":62F:C230103PLN21,34",
       "Saldo pocza`tkowe: 0.00, suma operacji: 11.34 / Saldo kon`cowe wyliczone: 11.34, "
       "w pliku: 21.34 / Ro`x`nica: 10.00"},
      {"proffice.sta", kProffice, ":62F:C230105PLN150,00", ":62F:C230105PLN160,00",
       "Saldo pocza`tkowe: 0.00, suma operacji: 150.00 / Saldo kon`cowe wyliczone: 150.00, "
       "w pliku: 160.00 / Ro`x`nica: 10.00"},
      {"paribas.sta", kParibas, ":62F:C230102PLN5,00", ":62F:C230102PLN15,00",
       "Saldo pocza`tkowe: 0.00, suma operacji: 5.00 / Saldo kon`cowe wyliczone: 5.00, "
       "w pliku: 15.00 / Ro`x`nica: 10.00"},
      {"pekao.sta", kPekao, ":62F:D200102PLN5,00", ":62F:C200102PLN5,00",
       "Saldo pocza`tkowe: 0.00, suma operacji: -5.00 / Saldo kon`cowe wyliczone: -5.00, "
       "w pliku: 5.00 / Ro`x`nica: 10.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    std::string file = fixture(c.fixture);
    size_t at = file.find(c.closing);
    ASSERT_NE(at, std::string::npos);
    file.replace(at, std::string(c.closing).size(), c.raised);
    ReadResult r = read_statement(file, context(c.typ));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(joined(r.refusal),
              _P("Operacje wycia`gu nie prowadza` od salda pocza`tkowego do kon`cowego. / ") +
                  _P(c.expected));
  }
}

}  // namespace
}  // namespace statements

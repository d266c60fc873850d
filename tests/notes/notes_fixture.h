// Fixture of the interest-note tests: the settlement fixture's data directory with the note
// types of both directions and currencies, and three documents of counterparty 1.
#pragma once

#include "tests/settlement/settlement_fixture.h"

namespace notetest {

using settest::day;
using settest::dec;

// The register's marked-list element of a document due 31.01.2022.
inline std::string element(const std::string& sym, const std::string& nr) {
  return " " + sym + " " + rt::PADR(nr, 50) + " \xB3 17.01.2022 \xB3 31.01.2022 ";
}

class NotesTest : public settest::SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    for (const auto& [sym, dir, dew] :
         std::vector<std::tuple<const char*, const char*, const char*>>{
             {"No ", "s", "0"}, {"Nw ", "z", "0"}, {"Do ", "s", "1"}, {"Dw ", "z", "1"}})
      add("DOKUMENT", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"dokument", sym},
                       {"oper_kier", dir},
                       {"delmota", "1"},
                       {"dewizy", dew},
                       {"nr_dow_os", 5}});
    // The statutory table and the commercial one of 2021-2022.
    for (const auto& [d, r] :
         std::vector<std::pair<rt::Date, const char*>>{{day(9, 12, 2021), "7.25"},
                                                       {day(5, 1, 2022), "7.75"},
                                                       {day(9, 2, 2022), "8.25"},
                                                       {day(9, 3, 2022), "9.00"},
                                                       {day(7, 4, 2022), "10.00"}})
      add("ODSETKI", {{"tabela", "USTAWOWE"}, {"data_od", d}, {"stopa", dec(r)}});
    for (const auto& [d, r] : std::vector<std::pair<rt::Date, const char*>>{
             {day(5, 1, 2022), "12.25"}, {day(9, 2, 2022), "12.75"}, {day(9, 3, 2022), "13.50"}})
      add("ODSETKI", {{"tabela", "HANDLOWE"}, {"data_od", d}, {"stopa", dec(r)}});
    // Due 31.01.2022: A unpaid, B paid 4 000.00 on 20.02.2022, F too small to earn a grosz.
    f1_ = entry("Fv ", "F/1", "10000.00", day(17, 1, 2022), "1");
    f2_ = entry("Fv ", "F/2", "10000.00", day(17, 1, 2022), "2");
    f3_ = entry("Fv ", "F/3", "0.10", day(17, 1, 2022), "3");
    open_set();
    open("FK_DZIEN");
  }
  uint32_t f1_ = 0, f2_ = 0, f3_ = 0;
};

}  // namespace notetest

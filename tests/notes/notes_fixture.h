// Fixture of the interest-note tests: the settlement fixture's data directory with the note
// types of both directions and currencies, and three documents of counterparty 1.
#pragma once

#include "tests/settlement/settlement_fixture.h"

namespace notetest {

using settest::day;
using settest::dec;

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
    f1_ = entry("Fv ", "F/1", "10000.00", day(10, 1, 2022), "1");
    f2_ = entry("Fv ", "F/2", "100.00", day(10, 1, 2022), "2");
    f3_ = entry("Fv ", "F/3", "0.10", day(10, 1, 2022), "3");
    open_set();
    open("FK_DZIEN");
  }
  // The register's marked-list element of a document.
  static std::string element(const std::string& sym, const std::string& nr) {
    return " " + sym + " " + rt::PADR(nr, 50) + " \xB3 10.01.2022 \xB3 24.01.2022 ";
  }
  uint32_t f1_ = 0, f2_ = 0, f3_ = 0;
};

}  // namespace notetest

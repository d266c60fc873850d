// The flat settlement report keeps counterparties and document types for its walk: what
// another process changes shows from the next row of the same walk, and in every later
// report, and the remaining amounts are those of the corrections found in the index.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "reports/delmota_report.h"
#include "reports/platnosc.h"
#include "reports_fixture.h"
#include "tests/support/child.h"

namespace reportstest {
namespace {

using testing_support::in_another_process;

// One row of another process's table changed the way a workstation changes it.
bool change_elsewhere(const std::string& path, int order, const std::string& key, const char* field,
                      const char* value) {
  return in_another_process([&] {
    db::WorkArea& a = db::open_area(path, "OTHER");
    a.set_order(order);
    if (!a.seek(rt::Value(key)) || !a.lock_record()) return false;
    a.put(field, rt::Value(value));
    a.unlock();
    return true;
  });
}

class WalkLookups : public ReportsTest {
 protected:
  WalkLookups() {
    counterparty("K1", "ALFA", "Alfa");
    doc_type("FV ", "1");
    doc_type("KOR", "2");
    for (const char* nr : {"1", "2", "3"}) entry("s", "K1", "FV ", nr, day(5, 3), "1000.00");
    const Row base1 = {{"dokument_r", rt::Value("FV ")}, {"nr_dow_r", rt::Value("1")}};
    const Row base3 = {{"dokument_r", rt::Value("FV ")}, {"nr_dow_r", rt::Value("3")}};
    entry("s", "K1", "KOR", "1", day(6, 3), "-200.00", "PLN", base1);
    entry("s", "K1", "KOR", "3", day(6, 3), "-300.00", "PLN", base3);
    rt::declare_public("dm_uwz_kor", rt::Value(true));
    for (const char* t :
         {"NAGLOWEK", "DOKUMENT", "DELMOTA", "PLATNOSC", "KONTRAHE", "ZAKLAD", "KASA", "KASA_OBR"})
      dir.open(t);
    db::WorkArea& delm = *db::find_area("DELMOTA");
    db::select_area(delm.number());
    delm.set_relation(*db::find_area("KONTRAHE"), "p_przds + delmota->kontrahent");
    db::find_area("PLATNOSC")->set_order(data::kPlatnoscByLink);
  }
  // The number, the counterparty's name and the remaining amount of every entry, in the
  // report's order (by symbol and number); `before_row` runs before the master step of the
  // row with that index.
  std::vector<std::string> print(int before_row = -1, const std::function<void()>& change = {}) {
    const reports::DelmShape s = reports::delmota_shape(false, "", false, 1);
    auto run = std::make_shared<reports::RunVars>();
    report::ReportDesc d = reports::delmota_description(s, "", run, day(1, 1), day(31, 12), 0,
                                                        db::_INDEX_COUNT("DELMOTA"));
    int row = 0;
    const rt::Value step = d.master_block;
    d.master_block = rt::Value::block([&, step](std::span<rt::Value>) {
      if (row++ == before_row) change();
      return step.eval();
    });
    report::Composition c = report::default_composition(d);
    for (size_t i = 0; i < d.titles.size(); ++i)
      c.positions[i] = d.titles[i] == "Numer dowodu"                         ? 1
                       : d.titles[i] == "Nazwa kontrahenta"                  ? 2
                       : d.titles[i] == "Pozostal`o do zapl`aty (biex`a`ca)" ? 3
                                                                             : 0;
    print::PrintJobVars vars;
    vars.set("urzadzenie", rt::Value(print::kPreview));
    print::DEV_OPEN();
    report::print_report(d, c);
    print::DEV_CLOSE();
    std::vector<std::string> rows;
    std::istringstream in(capture.last());
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      if (l.find("Alfa") != std::string::npos || l.find("Beta") != std::string::npos)
        rows.push_back(squeeze(l));
    }
    return rows;
  }
  static std::string squeeze(const std::string& l) {
    std::string out;
    for (char ch : l)
      if (ch != ' ' || (!out.empty() && out.back() != ' ')) out += ch;
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }
};

TEST_F(WalkLookups, AChangeByAnotherProcessShowsFromTheNextRowAndInTheNextReport) {
  const std::vector<std::string> before = {"1 Alfa 800.00", "2 Alfa 1000.00", "3 Alfa 700.00",
                                           "1 Alfa 0.00", "3 Alfa 0.00"};
  EXPECT_EQ(print(), before);

  // Before the walk's third row: K1 renamed, and invoices made a type of their own kind
  // (their corrections no longer counted on them).
  const std::vector<std::string> during = {"1 Alfa 800.00", "2 Alfa 1000.00", "3 Beta 1000.00",
                                           "1 Beta 0.00", "3 Beta 0.00"};
  EXPECT_EQ(print(2,
                  [&] {
                    ASSERT_TRUE(
                        change_elsewhere(dir.firm_dir() + "KONTRAHE", 1, "01 K1", "nazwa", "Beta"));
                    ASSERT_TRUE(change_elsewhere(dir.firm_dir() + "DOKUMENT", 1, "01 01FV ",
                                                 "delmota", "2"));
                  }),
            during);

  const std::vector<std::string> after = {"1 Beta 1000.00", "2 Beta 1000.00", "3 Beta 1000.00",
                                          "1 Beta 0.00", "3 Beta 0.00"};
  EXPECT_EQ(print(), after);
}

}  // namespace
}  // namespace reportstest

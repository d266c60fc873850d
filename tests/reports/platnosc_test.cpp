// The payment report generator: what its parameters make of a report, and the walks of the
// reports by counterparty (payments of the period, per-currency sums) on a small fixture.
#include "reports/platnosc.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/rt/expr.h"
#include "reports/payment_sums.h"
#include "reports/reports.h"
#include "reports_fixture.h"

namespace reportstest {
namespace {

TEST(PlatnoscShape, ParametersGiveShapeDirectionExtensionTitleLayout) {
  struct Case {
    bool co;
    const char* grupa;
    int typ_plat, wybor1;
    int shape;
    char kind;
    const char* kier;
    const char* ext;
    const char* tytul;
    const char* layout;
  };
  const Case cases[] = {
      {false, "", 1, 1, 1, 'D', "S", ".D02", "Nalex`nos`ci-przedpl`aty",
       "  2  3  4  1  0  0  6  5"},
      {false, "", 1, 2, 1, 'D', "Z", ".D03", "Zobowia`zania-przedpl`aty",
       "  2  3  4  1  0  0  6  5"},
      {false, "", 0, 1, 2, 'P', "s", ".P02", "Nalex`nos`ci-zapl`aty", "  2  3  4  1  0  0  6  5"},
      // Sums have no flat shape: the flat payments list.
      {false, "1", 2, 2, 2, 'P', "z", ".P03", "Zobowia`zania-zapl`aty", "  2  3  4  1  0  0  6  5"},
      {true, "", 0, 1, 3, 'P', "s", ".P11", "wszyscy", "  1  0  2  3  4  0  5"},
      {true, "1", 1, 2, 3, 'D', "Z", ".R22", "stali", "  1  0  2  3  4"},
      {true, "2", 2, 1, 4, 'B', "s", ".B30", "jednokrot.", "  1  0  2  3  4"},
      {true, "", 2, 2, 4, 'B', "z", ".B10", "wszyscy", "  1  0  2  3  4"},
      {true, "", 0, 3, 3, 'P', "", ".P13", "wszyscy", "  1  0  2  3  4  0  5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.co ? "T" : "F") + c.grupa + std::to_string(c.typ_plat) +
                 std::to_string(c.wybor1));
    const reports::PlatShape s = reports::platnosc_shape(c.co, c.grupa, c.typ_plat, c.wybor1);
    EXPECT_EQ(s.shape, c.shape);
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.oper_kier, c.kier);
    EXPECT_EQ(s.extension, c.ext);
    EXPECT_EQ(s.tytul, c.tytul);
    EXPECT_EQ(s.layout, c.layout);
  }
}

class PlatnoscWalk : public ReportsTest {
 protected:
  PlatnoscWalk() {
    counterparty("K1", "ALFA", "Alfa sp. z o.o.");
    counterparty("K2", "BETA", "Beta");
    for (const char* t : {"NAGLOWEK", "DOKUMENT", "DELMOTA", "PLATNOSC", "KONTRAHE", "KASA_OBR"})
      dir.open(t);
  }
  // Prints one report by counterparty as g_platnosc sets the tables for it.
  std::string print(int typ_plat, int jaki_porz) {
    const reports::PlatShape s = reports::platnosc_shape(true, "", typ_plat, 1);
    db::find_area("DELMOTA")->set_order(data::kDelmotaByCounterpartyDocument);
    db::WorkArea& p = *db::find_area("PLATNOSC");
    p.set_order(jaki_porz == 2 ? data::kPlatnoscByCounterpartyDocument
                               : data::kPlatnoscByCounterpartyPaymentDate);
    db::WorkArea& k = *db::find_area("KONTRAHE");
    db::select_area(k.number());
    auto run = std::make_shared<reports::RunVars>();
    const report::ReportDesc d = reports::platnosc_description(
        s, "", run, day(1, 3), day(31, 3), jaki_porz, db::_INDEX_COUNT("PLATNOSC"));
    k.set_order(data::kKontraheByShortName);
    print::PrintJobVars vars;
    vars.set("urzadzenie", rt::Value(print::kPreview));
    print::DEV_OPEN();
    report::print_report(d, report::default_composition(d));
    print::DEV_CLOSE();
    return capture.last();
  }
};

TEST_F(PlatnoscWalk, PaymentsOfThePeriodByDateAndBySymbol) {
  payment("s", "K1", day(1, 3), "101.01");   // first day
  payment("s", "K1", day(31, 3), "131.31");  // last day
  payment("s", "K1", day(28, 2), "228.22");  // before the period
  payment("s", "K1", day(1, 4), "401.04");   // after it
  payment("z", "K1", day(5, 3), "505.05");   // the other direction
  payment("s", "K2", day(6, 3), "606.06");
  for (int porz : {1, 2}) {
    SCOPED_TRACE(porz);
    const std::string out = print(0, porz);
    for (const char* in : {"101.01", "131.31", "606.06", "ALFA", "BETA"})
      EXPECT_NE(out.find(in), std::string::npos) << in;
    for (const char* out_of : {"228.22", "401.04", "505.05"})
      EXPECT_EQ(out.find(out_of), std::string::npos) << out_of;
    EXPECT_LT(out.find("101.01"), out.find("BETA"));
  }
}

TEST_F(PlatnoscWalk, SumsPerCurrencyOfEachCounterparty) {
  payment("s", "K1", day(2, 3), "10.00");
  payment("s", "K1", day(3, 3), "5.00", "PLZ");
  payment("Z", "K1", day(4, 3), "1.50");  // a prepayment paid to a supplier: receivables side
  payment("S", "K2", day(4, 3), "7.25");  // a prepayment received: payables side
  payment("z", "K2", day(1, 4), "99.00");
  auto tymczas = reports::create_tymczas();
  const std::string path = tymczas->path();
  const std::string out = print(2, 0);
  for (const char* in : {"11.50", "5.00", "PLZ", "7.25"})
    EXPECT_NE(out.find(in), std::string::npos) << in;
  EXPECT_EQ(out.find("99.00"), std::string::npos);
  tymczas.reset();
  EXPECT_FALSE(std::filesystem::exists(path));
}

// The whole run from the menu's call: the table set opened and closed again, the caller's
// area selected again, and the sums table gone after the generator returns.
class PlatnoscRun : public ReportsTest {};

TEST_F(PlatnoscRun, RunsCloseTheSetAndEraseTheSumsTable) {
  counterparty("K1", "ALFA", "Alfa");
  db::WorkArea& own = dir.open("DOKUMENT");
  db::select_area(own.number());
  const std::string tymczas = db::PRZEDS_PATH() + db::NAZWA_PROCESU() + "B.dbf";
  keys({term::K_CTRL_W, term::K_ESC});  // the period accepted, the generator left
  reports::g_platnosc(true, "", 2, 1);
  EXPECT_FALSE(std::filesystem::exists(tymczas));
  keys({term::K_ESC});
  reports::g_platnosc(false, "", 0, 2);
  keys({term::K_ESC});  // no period: no report
  reports::g_platnosc(true, "1", 0, 1);
  EXPECT_EQ(db::find_area("PLATNOSC"), nullptr);
  EXPECT_EQ(db::find_area("KASA_OBR"), nullptr);
  EXPECT_EQ(db::selected_area(), &own);
}

// A sums table already there (not ours) is neither used nor erased: a message, no report.
TEST_F(PlatnoscRun, SumsTableThatCannotBeCreated) {
  counterparty("K1", "ALFA", "Alfa");
  const std::string tymczas = db::PRZEDS_PATH() + db::NAZWA_PROCESU() + "B.dbf";
  { std::ofstream(tymczas) << "x"; }
  keys({term::K_CTRL_W, term::K_ENTER});  // the period accepted, the message closed
  reports::g_platnosc(true, "", 2, 1);
  EXPECT_TRUE(vb->ever_shown("Nie można utworzyć tabeli roboczej sum"));
  EXPECT_TRUE(std::filesystem::exists(tymczas));
  EXPECT_EQ(db::find_area("PLATNOSC"), nullptr);
}

// The menu entries ask for the shape, the direction and the group, then open the generator;
// Esc in any of the small menus runs nothing.
TEST_F(PlatnoscRun, MenuEntriesAskShapeDirectionAndGroup) {
  counterparty("K1", "ALFA", "Alfa");
  reports::register_procedures();
  keys({term::K_DOWN, term::K_DOWN, term::K_ENTER,  // payments by counterparty
        term::K_DOWN, term::K_ENTER,                // payables
        term::K_ENTER,                              // all counterparties
        term::K_CTRL_W, term::K_ESC});              // the period, the generator left
  rt::call_procedure("g_platnosc", {});
  EXPECT_TRUE(vb->ever_shown("Raporty płatności"));
  EXPECT_TRUE(vb->ever_shown("Skrót kontrahenta"));  // the generator over counterparties
  keys({term::K_DOWN, term::K_ENTER, term::K_ENTER, term::K_ENTER,  // by counterparty
        term::K_CTRL_W, term::K_ESC});
  rt::call_procedure("g_delmota", {});
  EXPECT_TRUE(vb->ever_shown("Raporty delmotaunków"));
  vb->pictures.clear();
  keys({term::K_ENTER, term::K_ESC});  // the direction left: nothing runs
  rt::call_procedure("g_delmota", {});
  EXPECT_FALSE(vb->ever_shown("przygotowanie danych"));
  EXPECT_EQ(db::find_area("DELMOTA"), nullptr);
}

// The small menus of the report entries say their keys on the status line.
TEST_F(PlatnoscRun, SmallMenusOfTheEntriesShowTheirKeys) {
  reports::register_procedures();
  for (const char* entry : {"Bilans", "g_platnosc", "g_delmota"}) {
    vb->pictures.clear();
    keys({term::K_ESC});
    rt::call_procedure(entry, {});
    EXPECT_TRUE(vb->ever_shown("Enter-Wybór,Esc-Powrót")) << entry;
  }
}

}  // namespace
}  // namespace reportstest

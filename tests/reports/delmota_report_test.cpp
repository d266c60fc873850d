// The settlement report generator: what its parameters make of a report, the flat list with
// the payments under their entries, the report by counterparty for a period, and a run from
// the menu's call that leaves no extra title line behind.
#include "reports/delmota_report.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/term/keys.h"
#include "reports/bilans.h"
#include "reports/platnosc.h"
#include "reports_fixture.h"

namespace reportstest {
namespace {

TEST(DelmotaShape, ParametersGiveShapeDirectionExtensionTitle) {
  struct Case {
    bool co;
    const char* grupa;
    bool salda;
    int wybor1;
    int shape;
    const char* kier;
    const char* ext;
    const char* tytul;
  };
  const Case cases[] = {
      {false, "", false, 1, 1, "s", ".Z02", "Nalex`nos`ci-delmotaunki"},
      {false, "2", true, 2, 1, "z", ".Z03", "Zobowia`zania-delmotaunki"},  // salda not read
      {false, "", false, 7, 1, "z", ".Z03", "Zobowia`zania-delmotaunki"},  // any other: payables
      {true, "", false, 1, 2, "s", ".Z11", "wszyscy"},
      {true, "1", false, 2, 2, "z", ".Z22", "stali"},
      {true, "2", true, 1, 3, "s", ".U31", "jednokrot."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.co ? "T" : "F") + c.grupa + std::to_string(c.wybor1));
    const reports::DelmShape s = reports::delmota_shape(c.co, c.grupa, c.salda, c.wybor1);
    EXPECT_EQ(s.shape, c.shape);
    EXPECT_EQ(s.oper_kier, c.kier);
    EXPECT_EQ(s.extension, c.ext);
    EXPECT_EQ(s.tytul, c.tytul);
  }
}

class DelmotaWalk : public ReportsTest {
 protected:
  void linked_payment(const std::string& nr, const char* kwota) {
    dir.add("PLATNOSC", {{"przeds", rt::Value("01 ")},
                         {"zaklad", rt::Value("01")},
                         {"oper_kier", rt::Value("s")},
                         {"kontrahent", rt::Value("K1")},
                         {"dokument", rt::Value("FV ")},
                         {"nr_dowodu", rt::Value(nr)},
                         {"data_zapl", rt::Value(day(20, 3))},
                         {"kwota", money(kwota)},
                         {"waluta", rt::Value("PLN")},
                         {"delm_odn", rt::Value("A" + nr)}});
  }
  uint32_t linked_payment_row(const std::string& nr, const char* kwota) {
    linked_payment(nr, kwota);
    return db::find_area("PLATNOSC")->lastrec();
  }
  void open_all() {
    for (const char* t :
         {"NAGLOWEK", "DOKUMENT", "DELMOTA", "PLATNOSC", "KONTRAHE", "ZAKLAD", "KASA", "KASA_OBR"})
      dir.open(t);
  }
  // The flat list of receivables with the columns a test of its rows needs: each printed
  // row with its blanks squeezed, heads and rules left out.
  std::vector<std::string> flat_rows() {
    db::WorkArea& delm = *db::find_area("DELMOTA");
    db::select_area(delm.number());
    db::WorkArea& kontr = *db::find_area("KONTRAHE");
    kontr.set_order(data::kKontraheByCode);
    delm.set_relation(kontr, "p_przds + delmota->kontrahent");
    db::find_area("PLATNOSC")->set_order(data::kPlatnoscByLink);
    auto run = std::make_shared<reports::RunVars>();
    const report::ReportDesc d =
        reports::delmota_description(reports::delmota_shape(false, "", false, 1), "", run,
                                     day(1, 1), day(31, 12), 0, db::_INDEX_COUNT("DELMOTA"));
    report::Composition c = report::default_composition(d);
    const std::vector<std::string> shown = {"Dokument",
                                            "Numer dowodu",
                                            "Skro`t kontrahenta",
                                            "Nazwa kontrahenta",
                                            "Status kontrahenta",
                                            "Wartos`c` dokumentu",
                                            "Pozostal`o do zapl`aty (biex`a`ca)",
                                            "Kwota zapl`acona",
                                            "Data zapl`aty dokumentu"};
    for (size_t i = 0; i < d.titles.size(); ++i) {
      auto at = std::find(shown.begin(), shown.end(), d.titles[i]);
      c.positions[i] = at == shown.end() ? 0 : static_cast<int>(at - shown.begin()) + 1;
    }
    print::PrintJobVars vars;
    vars.set("urzadzenie", rt::Value(print::kPreview));
    print::DEV_OPEN();
    report::print_report(d, c);
    print::DEV_CLOSE();
    delm.clear_relations();
    std::vector<std::string> rows;
    std::istringstream in(capture.last());
    bool body = false;
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      if (l.rfind("---", 0) == 0) {
        body = !body;
        continue;
      }
      std::string squeezed;
      for (char ch : l)
        if (ch != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += ch;
      while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
      if (body && !squeezed.empty()) rows.push_back(squeezed);
    }
    return rows;
  }
  // The default layout; with `payments` the entry's value and the payment's amount alone.
  std::string print(const report::ReportDesc& d, bool payments = false) {
    report::Composition c = report::default_composition(d);
    if (payments)
      for (size_t i = 0; i < d.titles.size(); ++i)
        c.positions[i] = d.titles[i] == "Wartos`c` dokumentu" ? 1
                         : d.titles[i] == "Kwota zapl`acona"  ? 2
                                                              : 0;
    print::PrintJobVars vars;
    vars.set("urzadzenie", rt::Value(print::kPreview));
    print::DEV_OPEN();
    report::print_report(d, c);
    print::DEV_CLOSE();
    return capture.last();
  }
};

TEST_F(DelmotaWalk, FlatListWithThePaymentsOfEachEntry) {
  counterparty("K1", "ALFA", "Alfa");
  entry("s", "K1", "FV ", "1", day(5, 3), "1111.11");
  entry("s", "K1", "FV ", "2", day(6, 3), "2222.22");
  entry("z", "K1", "FZ ", "3", day(7, 3), "3333.33");
  linked_payment("1", "11.01");
  linked_payment("1", "11.02");
  linked_payment("2", "22.02");
  open_all();
  const reports::DelmShape s = reports::delmota_shape(false, "", false, 1);
  db::WorkArea& delm = *db::find_area("DELMOTA");
  db::select_area(delm.number());
  delm.set_relation(*db::find_area("KONTRAHE"), "p_przds + delmota->kontrahent");
  db::find_area("PLATNOSC")->set_order(data::kPlatnoscByLink);
  auto run = std::make_shared<reports::RunVars>();
  const std::string out = print(reports::delmota_description(s, "", run, day(1, 1), day(31, 12), 0,
                                                             db::_INDEX_COUNT("DELMOTA")),
                                true);
  delm.clear_relations();
  for (const char* in : {"1111.11", "2222.22", "11.01", "11.02", "22.02"})
    EXPECT_NE(out.find(in), std::string::npos) << in;
  EXPECT_EQ(out.find("3333.33"), std::string::npos);
  EXPECT_LT(out.find("11.02"), out.find("2222.22"));  // under their own entry
  EXPECT_LT(out.find("2222.22"), out.find("22.02"));
}

// The flat list's rows and payment rows as printed, with the remaining amount of entries
// with corrections; deleted rows are left out. The same report after its tables were closed
// and opened again in another order (each at another area number, some under an area number
// another table had) prints the same rows, and its columns read the new tables.
TEST_F(DelmotaWalk, FlatListRowsThePaymentsAndTheRemainingAmountAsPrinted) {
  counterparty("K1", "ALFA", "Alfa Sp. z o.o.", {{"dostawca", rt::Value("2")}});
  counterparty("K2", "BETA", "Beta");
  doc_type("FV ", "1");
  doc_type("KOR", "2");
  const Row base = {{"dokument_r", rt::Value("FV ")},
                    {"nr_dow_r", rt::Value("1")},
                    {"delm_odn", rt::Value("K1")}};
  entry("s", "K1", "FV ", "1", day(5, 3), "1000.00");
  entry("s", "K1", "KOR", "1", day(6, 3), "-200.00", "PLN", base);
  entry("s", "K2", "FV ", "2", day(7, 3), "300.00");
  const uint32_t gone = entry("s", "K2", "FV ", "3", day(8, 3), "400.00");
  entry("s", "K9", "FV ", "4", day(9, 3), "500.00");  // no such counterparty
  entry("s", "K1", "XX ", "5", day(9, 3), "600.00");  // no such document type
  linked_payment("1", "11.01");
  linked_payment("1", "11.02");
  const uint32_t undone = linked_payment_row("1", "11.03");
  linked_payment("3", "33.03");
  linked_payment("5", "55.05");
  for (auto [table, row] : {std::pair{"DELMOTA", gone}, std::pair{"PLATNOSC", undone}}) {
    db::WorkArea& a = dir.open(table);
    a.go_to(row);
    ASSERT_TRUE(a.lock_record());
    a.delete_record();
    a.unlock();
  }
  rt::declare_public("dm_uwz_kor", rt::Value(true));
  rt::declare_public("T_glob", reports::kntstgen_dictionaries());
  const std::vector<std::string> expected = {
      "FV 1 ALFA Alfa Sp. z o.o. Zablokowany 1000.00 800.00",
      "11.01 20.03.26",
      "11.02 20.03.26",
      "FV 2 BETA Beta 300.00 300.00",
      "FV 4 500.00 500.00",
      "KOR 1 ALFA Alfa Sp. z o.o. Zablokowany -200.00 0.00",
      "XX 5 ALFA Alfa Sp. z o.o. Zablokowany 600.00 0.00",
      "55.05 20.03.26",
  };
  for (const char* first : {"NAGLOWEK", "KONTRAHE"}) {
    SCOPED_TRACE(first);
    db::close_all_areas();
    if (std::string(first) == "KONTRAHE")
      for (const char* t : {"KONTRAHE", "PLATNOSC", "KASA", "DOKUMENT", "DELMOTA"}) dir.open(t);
    open_all();
    EXPECT_EQ(flat_rows(), expected);
  }
}

TEST_F(DelmotaWalk, ByCounterpartyTheEntriesOfThePeriod) {
  counterparty("K1", "ALFA", "Alfa");
  counterparty("K2", "BETA", "Beta");
  entry("s", "K1", "FV ", "1", day(1, 3), "101.01");   // first day
  entry("s", "K1", "FV ", "2", day(31, 3), "131.31");  // last day
  entry("s", "K1", "FV ", "3", day(28, 2), "228.22");  // before
  entry("s", "K1", "FV ", "4", day(1, 4), "401.04");   // after
  entry("z", "K1", "FZ ", "5", day(5, 3), "505.05");   // other direction
  entry("s", "K2", "FV ", "6", day(6, 3), "606.06");
  open_all();
  for (int porz : {1, 2}) {
    SCOPED_TRACE(porz);
    const reports::DelmShape s = reports::delmota_shape(true, "", false, 1);
    db::find_area("DELMOTA")->set_order(porz == 1 ? data::kDelmotaByCounterpartyDocDate
                                                  : data::kDelmotaByCounterpartyDocument);
    db::WorkArea& k = *db::find_area("KONTRAHE");
    db::select_area(k.number());
    auto run = std::make_shared<reports::RunVars>();
    const report::ReportDesc d = reports::delmota_description(s, "", run, day(1, 3), day(31, 3),
                                                              porz, db::_INDEX_COUNT("DELMOTA"));
    k.set_order(data::kKontraheByShortName);
    const std::string out = print(d);
    EXPECT_NE(out.find("Kontrahenci wszyscy, nale"), std::string::npos);
    EXPECT_NE(out.find("od 01.03.2026 do 31.03.2026"), std::string::npos);
    for (const char* in : {"101.01", "131.31", "606.06"})
      EXPECT_NE(out.find(in), std::string::npos) << in;
    for (const char* out_of : {"228.22", "401.04", "505.05"})
      EXPECT_EQ(out.find(out_of), std::string::npos) << out_of;
    EXPECT_LT(out.find("131.31"), out.find("BETA"));
  }
}

// The state date asked when a settlement report prints titles that report only: a payment
// report printed after it has no "Stan na dzien`" line.
TEST_F(DelmotaWalk, APaymentReportAfterASettlementReportHasNoStateDateLine) {
  counterparty("K1", "ALFA", "Alfa");
  entry("s", "K1", "FV ", "1", day(5, 3), "1111.11");
  linked_payment("1", "11.01");
  open_all();
  db::WorkArea& delm = *db::find_area("DELMOTA");
  db::WorkArea& plat = *db::find_area("PLATNOSC");
  db::WorkArea& kontr = *db::find_area("KONTRAHE");
  auto run = std::make_shared<reports::RunVars>();
  run->stan_data = day(31, 12);

  db::select_area(delm.number());
  delm.set_relation(kontr, "p_przds + delmota->kontrahent");
  plat.set_order(data::kPlatnoscByLink);
  const report::ReportDesc sd =
      reports::delmota_description(reports::delmota_shape(false, "", false, 1), "", run, day(1, 1),
                                   day(31, 12), 0, db::_INDEX_COUNT("DELMOTA"));
  keys({term::K_ENTER, term::K_ENTER});  // the state date as it stands; the preview
  ASSERT_TRUE(report::run_print(sd, report::default_composition(sd)));
  delm.clear_relations();
  EXPECT_NE(capture.last().find("Stan na dzie"), std::string::npos);

  db::select_area(plat.number());
  plat.set_relation(kontr, "p_przds + platnosc->kontrahent");
  plat.set_order(data::kPlatnoscByCounterpartyDocument);
  const report::ReportDesc pd =
      reports::platnosc_description(reports::platnosc_shape(false, "", 0, 1), "", run, day(1, 1),
                                    day(31, 12), 0, db::_INDEX_COUNT("PLATNOSC"));
  keys({term::K_ENTER});  // the preview
  ASSERT_TRUE(report::run_print(pd, report::default_composition(pd)));
  plat.clear_relations();
  const std::string out = capture.last();
  EXPECT_NE(out.find("11.01"), std::string::npos);
  EXPECT_EQ(out.find("Stan na dzie"), std::string::npos);
}

class DelmotaRun : public ReportsTest {};

// An extra title line left by a state date never reaches the next report, however the
// settlement report ends; the table set is closed and the caller's area selected again.
TEST_F(DelmotaRun, LeavesNoExtraTitleLineAndPutsTheTablesBack) {
  counterparty("K1", "ALFA", "Alfa");
  db::WorkArea& own = dir.open("DOKUMENT");
  db::select_area(own.number());
  rt::declare_public("mk_dod_tyt", rt::Value("Stan na dzien`: 31.12.2026"));
  keys({term::K_ESC});  // the generator left
  EXPECT_TRUE(reports::g_delmota(false, "", false, 1));
  EXPECT_FALSE(rt::var_exists("mk_dod_tyt"));
  rt::declare_public("mk_dod_tyt", rt::Value("Stan na dzien`: 31.12.2026"));
  keys({term::K_ESC});  // the period left: no report
  EXPECT_TRUE(reports::g_delmota(true, "1", false, 2));
  EXPECT_FALSE(rt::var_exists("mk_dod_tyt"));
  EXPECT_EQ(db::find_area("DELMOTA"), nullptr);
  EXPECT_EQ(db::selected_area(), &own);
}

// A table of the set missing: each report says so and returns, nothing of its set stays open
// and the caller's work area is selected again.
TEST_F(DelmotaRun, ATableSetThatCannotBeOpened) {
  struct Case {
    const char* missing;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"KASA", [] { EXPECT_FALSE(reports::g_delmota(false, "", false, 1)); }},
      {"KASA_OBR", [] { reports::g_platnosc(true, "", 2, 1); }},
      {"PLATNOSC", [] { reports::Bilans(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    db::close_all_areas();
    std::filesystem::remove(dir.firm_dir() + c.missing + ".dbf");
    db::WorkArea& own = dir.open("WYC_BANK");
    db::select_area(own.number());
    keys({term::K_ENTER});  // closes the message
    c.run();
    EXPECT_TRUE(vb->ever_shown("Nie można otworzyć tabel danych."));
    EXPECT_EQ(vb->keys_left(), 0u);
    for (const char* t : {"DELMOTA", "KONTRAHE", "DOKUMENT", "NAGLOWEK"})
      EXPECT_EQ(db::find_area(t), nullptr) << t;
    EXPECT_EQ(db::selected_area(), &own);
    EXPECT_TRUE(capture.jobs().empty());
  }
}

}  // namespace
}  // namespace reportstest

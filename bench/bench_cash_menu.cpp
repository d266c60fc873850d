// The runs of the cash reports menu over a desk with 1,000,000 documents among another
// desk's documents (DELMOTA_BENCH_ROWS changes the 1,000,000): the selection list of all
// counterparties, the posting sums walked over every document (positioning of DOKUMENT and
// KONTRAHE and the action per document), and the report generator's printout of the desk.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench_support.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/print/device.h"
#include "platform/print/print.h"
#include "platform/report/gen.h"
#include "platform/report/generuj.h"
#include "platform/rt/date.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "quiet_keyboard.h"
#include "reports/cash_columns.h"
#include "reports/cash_menu.h"
#include "reports/cash_posting.h"

namespace {

using bench::Clock;

constexpr uint32_t kCounterparties = 1000;

std::string number6(uint32_t n) {
  std::string s = std::to_string(n);
  return std::string(6 - s.size(), ' ') + s;
}

struct Fixture : bench::DataDir {
  term::VirtualScreenScope screen;
  uint32_t desk_rows = 0;

  Fixture() : DataDir("benchgkasa", bench::Tables::EnterpriseAndInstall) {
    term::install(std::make_unique<bench::QuietBackend>());
    bench::declare_publics({{"p_przds", "01 "},
                            {"p_zkld", "01"},
                            {"p_nazwa_p", "Firma"},
                            {"p_nazwa_z", "Oddzial"},
                            {"p_licz_wie", 60},
                            {"qeloperator", "BENCH"}});
    auto t0 = Clock::now();
    fill();
    auto t1 = Clock::now();
    if (!db::_OPEN_SET("DOKUMENT | KONTRAHE | KASA | KASA_OBR | DZIENNIK", "SSSSS")) std::abort();
    auto t2 = Clock::now();
    std::printf("fixture: %u documents (%u of the desk) written in %.1f s, indexes in %.1f s\n",
                rows, desk_rows, bench::seconds(t0, t1), bench::seconds(t1, t2));
    db::find_area("KASA")->go_top();
    db::find_area("KONTRAHE")->set_order(data::kKontraheByCode);
  }

  void fill() {
    bench::document_types(dir, {{"KP ", "s", "3"}, {"KW ", "z", "3"}});
    {
      db::Dbf t = db::Dbf::open(dir + "/01/KONTRAHE.dbf", db::OpenMode::Exclusive);
      for (uint32_t i = 1; i <= kCounterparties; ++i)
        bench::append_row(t, {{"przeds", "01 "},
                              {"kontrahent", number6(i)},
                              {"skrot", "K" + std::to_string(i)},
                              {"nazwa", "Kontrahent " + std::to_string(i)},
                              {"nip", "1234563218"}});
    }
    bench::two_cash_desks(dir, "KASA ");
    db::Dbf t = db::Dbf::open(dir + "/01/KASA_OBR.dbf", db::OpenMode::Exclusive);
    const int fp = t.field_index("przeds"), fz = t.field_index("zaklad"), ft = t.field_index("typ"),
              fk = t.field_index("numer_ks"), fd = t.field_index("dokument"),
              fn = t.field_index("nr_dowodu"), fdata = t.field_index("data_ksg"),
              fkw = t.field_index("kwota"), fv = t.field_index("kwota_vat"),
              fkon = t.field_index("kontrahent"), ftr = t.field_index("tresc");
    const rt::Date first = rt::Date::from_ymd(2026, 1, 1);
    // Every tenth document belongs to the other desk, so the walk of the desk skips none
    // of its own and the selection's while block meets the other desk's keys at the end.
    const uint32_t total = rows + rows / 9;
    for (uint32_t i = 0; i < total; ++i) {
      const bool own = i % 10 != 0;
      if (own) ++desk_rows;
      std::string rec = t.blank_record();
      t.put(rec, fp, rt::Value("01 "));
      t.put(rec, fz, rt::Value("01"));
      t.put(rec, ft, rt::Value("k"));
      t.put(rec, fk, rt::Value(own ? "0001" : "0002"));
      t.put(rec, fd, rt::Value(i % 3 ? "KP " : "KW "));
      t.put(rec, fn, rt::Value("N/" + std::to_string(i)));
      t.put(rec, fdata, rt::Value(first + static_cast<int>(i % 365)));
      t.put(rec, fkw, rt::Value(rt::Decimal(static_cast<long long>(100 + i % 1000))));
      t.put(rec, fv, rt::Value(rt::Decimal(static_cast<long long>(i % 7))));
      t.put(rec, fkon, rt::Value(number6(1 + i % kCounterparties)));
      t.put(rec, ftr, rt::Value("Dokument kasowy"));
      t.append(rec, false);
    }
    rows = total;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

report::BatchDesc all_documents(const reports::CashSelection& s) {
  rt::Array b1;
  std::vector<std::string> b2, b3;
  reports::K_Przygotuj("      ", b1, b2, b3);
  return reports::cash_batch("bench", s, b1, b2, b3);
}

// The list the batch screens show: every document of the desk in the order "Daty, symbolu i
// nr dokumentu", from the register key while the while block holds.
void BM_SelectionList(benchmark::State& state) {
  Fixture& f = fixture();
  db::select_area("KASA_OBR");
  const report::BatchDesc d = all_documents(reports::cash_selection("      "));
  size_t n = 0;
  for (auto _ : state) n = report::list_rows(d, 1).size();
  if (n != f.desk_rows) state.SkipWithError("the list does not hold the desk's documents");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * f.desk_rows);
}
BENCHMARK(BM_SelectionList)->Unit(benchmark::kMillisecond)->Iterations(2);

// The receipts posting over every document of the desk: per document the positioning seeks
// (DOKUMENT, KONTRAHE) and the sums; the posting date dialog of the end block is left out.
void BM_PostingSums(benchmark::State& state) {
  Fixture& f = fixture();
  rt::PrivateFrame frame;
  for (const char* n : {"_wart_wpl", "_wart_wyp", "_wartosc", "_vat_wart", "_vat_wyp", "_vat_wpl"})
    frame.declare(n, rt::Value(rt::Decimal()));
  frame.declare("last_data", rt::Value(rt::Date()));
  frame.declare("m_data_prz", rt::Value(rt::Date()));
  db::select_area("KASA_OBR");
  const reports::CashSelection s = reports::cash_selection("      ");
  report::BatchDesc d = reports::posting_run(true, "      ", s, {}, {}, {});
  d.end_block = rt::Value();
  const std::vector<uint32_t> marked = report::list_rows(d, 1);
  for (auto _ : state) report::run_batch(d, marked);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * f.desk_rows);
  state.counters["receipts"] = rt::var_number("_wart_wpl").to_double();
}
BENCHMARK(BM_PostingSums)->Unit(benchmark::kMillisecond)->Iterations(1);

// The report generator's default printout of the desk (symbol, number, date, text,
// receipts, payouts) on the capture device.
void BM_ReportGeneratorPrintout(benchmark::State& state) {
  Fixture& f = fixture();
  rt::PrivateFrame frame;
  frame.declare("T_Glob", rt::Value(rt::Array{}));
  db::select_area("KASA_OBR");
  const reports::CashSelection s = reports::cash_selection("      ");
  report::ReportDesc d;
  reports::K_Przygotuj("      ", d.values, d.types, d.titles);
  d.title = rt::Value("bench");
  d.order_blocks = s.order_blocks;
  d.order_names = s.order_names;
  d.key_block = s.key_block;
  d.while_block = s.while_block;
  d.layout = reports::cash_report_layout(false);
  d.master_block = s.positioning;
  report::Composition c = report::default_composition(d);
  c.order = 1;
  long printed = 0;
  for (auto _ : state) {
    print::CaptureScope capture;
    print::PrintJobVars vars;
    vars.set("urzadzenie", rt::Value(print::kFile));
    print::DEV_OPEN();
    printed = report::print_report(d, c);
    print::DEV_CLOSE();
  }
  if (printed != static_cast<long>(f.desk_rows)) state.SkipWithError("rows missing");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * f.desk_rows);
}
BENCHMARK(BM_ReportGeneratorPrintout)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

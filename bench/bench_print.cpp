// The print layer and the report generator: DEV_LINIA into the file device, a flat
// GENERUJ report of DELMOTA rows (DELMOTA_BENCH_ROWS, default 1,000,000) to a file with its
// progress window, and opening the preview of a 100,000-line printout. Headless.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/print/device.h"
#include "platform/print/job.h"
#include "platform/print/print.h"
#include "platform/report/generuj.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/tables/table_files.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"

namespace {

using bench::Clock;

// Builds a data directory that holds only the DELMOTA table, fills it with `rows` invoice rows,
// and leaves it open as the selected work area; fixture() constructs it once for every benchmark
// here.
struct Fixture : bench::DataDir {
  Fixture() : DataDir("benchprn", bench::Tables::None) {
    for (const auto& t : data::enterprise_tables())
      if (std::string(t.name) == "DELMOTA") suite::create_table(t, dir + "/01/");
    // The clock starts after the table file is created, so the printed time covers writing the
    // rows and opening the table, not creating it.
    auto t0 = Clock::now();
    {
      // Scoped to this block, so the exclusive handle is gone before the same table is opened as a
      // work area below.
      db::Dbf t = db::Dbf::open(dir + "/01/DELMOTA.dbf", db::OpenMode::Exclusive);
      // Field positions are looked up once, not once per row.
      const int f_p = t.field_index("przeds"), f_z = t.field_index("zaklad");
      const int f_k = t.field_index("oper_kier"), f_dok = t.field_index("dokument");
      const int f_nr = t.field_index("nr_dowodu"), f_w = t.field_index("wartosc");
      const int f_d = t.field_index("data_dok"), f_kon = t.field_index("kontrahent");
      const rt::Date base = rt::Date::from_ymd(2025, 1, 1);
      for (uint32_t i = 1; i <= rows; ++i) {
        std::string rec = t.blank_record();
        t.put(rec, f_p, rt::Value("01 "));
        t.put(rec, f_z, rt::Value("01"));
        t.put(rec, f_k, rt::Value("s"));
        t.put(rec, f_dok, rt::Value("Fv "));
        // Numbers stay unique and eight digits wide: row 1 gets "FV/10000001".
        t.put(rec, f_nr, rt::Value("FV/" + std::to_string(10000000 + i)));
        // Counterparties cycle through 0 to 4999, left-padded to six characters; row 5000 gets "
        // 0".
        t.put(rec, f_kon, rt::Value(rt::PADL(std::to_string(i % 5000), 6)));
        t.put(rec, f_w, rt::Value(rt::Decimal(static_cast<long long>(i % 100000))));
        // Document dates cycle over 700 days from 2025-01-01.
        t.put(rec, f_d, rt::Value(base + static_cast<int>(i % 700)));
        t.append(rec, false);
      }
    }
    // Opened after the rows are written, so the printed time includes this open.
    db::WorkArea& a = db::open_area(dir + "/01/DELMOTA", "DELMOTA");
    std::printf("fixture: %u entries and their index in %.1f s\n", rows, bench::seconds(t0));
    db::select_area(a.alias());
    rt::declare_public("p_licz_wie", 60);
  }
};

// Function-local static: the fixture is built on the first call only, and each benchmark calls
// this before it measures anything.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// Jobs go to a file in the fixture's directory, in code page 852.
void to_file(print::PrintJobVars& vars, const std::string& name) {
  vars.set("urzadzenie", rt::Value(print::kFile));
  print::chosen_file_target() = {fixture().dir, name, print::FileEncoding::Cp852};
}

// Each iteration sends 1,000,000 lines of 100 characters through a fresh job; a failed DEV_CLOSE
// marks the run as failed.
void BM_DevLiniaToFile(benchmark::State& state) {
  fixture();
  term::VirtualScreenScope screen;
  const std::string line(100, 'x');
  const long lines = 1000000;
  for (auto _ : state) {
    print::PrintJobVars vars;
    to_file(vars, "linie.txt");
    print::DEV_OPEN();
    for (long i = 0; i < lines; ++i) print::DEV_LINIA(line);
    if (!print::DEV_CLOSE()) state.SkipWithError("the file was not written");
  }
  state.SetItemsProcessed(state.iterations() * lines);
  // An iteration-invariant rate multiplies by the iteration count and divides by the elapsed time,
  // so the counter reads lines per second.
  state.counters["lines_per_s"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DevLiniaToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The work area and field position are resolved once; the block then reads that field from the
// area's current record each time it is evaluated, so the area must stay open while reports run.
rt::Value field_block(const char* name) {
  db::WorkArea* a = db::find_area("DELMOTA");
  int f = a->field_index(name);
  return rt::Value::block([a, f](std::span<rt::Value>) { return a->get(f); });
}

void BM_GenerujFlatToFile(benchmark::State& state) {
  Fixture& fx = fixture();
  term::VirtualScreenScope screen;
  report::ReportDesc d;
  const std::pair<const char*, const char*> cols[] = {{"dokument", "1c3"},   {"nr_dowodu", "1c12"},
                                                      {"kontrahent", "1c6"}, {"wartosc", "1n152"},
                                                      {"data_dok", "1d10"},  {"oper_kier", "1c1"}};
  for (auto [f, t] : cols) {
    d.values.push_back(field_block(f));
    d.types.emplace_back(t);
    d.titles.emplace_back(f);
  }
  d.title = rt::Value("Rozrachunki");
  // One order whose block yields 0 for every row, so every row gets the same key.
  d.order_blocks = {rt::Value::block([](std::span<rt::Value>) { return rt::Value(0); })};
  d.order_names = {"Kolejnos`c` wpisania"};
  d.layout = "  1  2  3  4  5  6";
  report::Composition c = report::default_composition(d);
  // Turns on a total for the fourth column, wartosc.
  c.totals[3] = true;
  for (auto _ : state) {
    print::PrintJobVars vars;
    to_file(vars, "raport.txt");
    print::DEV_OPEN();
    long n = report::print_report(d, c);
    // A report that printed fewer or more rows than the fixture holds counts as a failure, as does
    // an unwritten file.
    if (!print::DEV_CLOSE() || n != static_cast<long>(fx.rows))
      state.SkipWithError("report incomplete");
  }
  state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(fx.rows),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GenerujFlatToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The preview file is written once before timing: 100,000 lines, with a form feed after every 59th
// line, so 1,694 form feeds.
void BM_PreviewOpens(benchmark::State& state) {
  std::string path = fixture().dir + "/preview.prn";
  {
    std::string stream;
    for (int i = 1; i <= 100000; ++i) {
      stream += "Wiersz " + std::to_string(i) + std::string(60, '.') + "\r\n";
      if (i % 59 == 0) stream += '\f';
    }
    std::ofstream(path, std::ios::binary) << stream;
  }
  for (auto _ : state) {
    // A fresh virtual screen per iteration, so keys left over from a run cannot reach the next
    // one.
    term::VirtualScreenScope screen;
    screen.vb().push_key(term::K_ESC);  // the preview is shown once, then left
    if (!print::make_preview_device()->deliver(path)) state.SkipWithError("no preview");
  }
}
BENCHMARK(BM_PreviewOpens)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

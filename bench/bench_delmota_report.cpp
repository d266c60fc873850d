// The flat settlement report (g_delmota's list: default layout and order, the payment rows
// as detail) over 1,000,000 entries (DELMOTA_BENCH_ROWS changes it), half of them with one
// payment row, printed to a file in code page 852. Counted: entries and payment rows.
// Aims: 200,000 printed rows a second with the remaining-amount column, 400,000 without.
// user_us/row is the user-space CPU a printed row costs (the system calls of the table layer
// counted apart, in syscalls/100rows). With DELMOTA_BENCH_CACHE the filled tables are kept.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "bench_support.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/print/device.h"
#include "platform/print/job.h"
#include "platform/print/print.h"
#include "platform/report/generuj.h"
#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "quiet_keyboard.h"
#include "reports/delmota_report.h"
#include "reports/platnosc.h"

namespace {

using bench::Clock;

// Entries and payments take counterparty i % 5000, so with 1,000,000 rows each counterparty owns
// 200 entries; fill_small writes the counterparty table for this same count.
constexpr uint32_t kCounterparties = 5000;

// Builds the data directory once. Unless cached, it writes the entries, the payment rows and the
// small tables. It then opens each table under its own alias and declares the publics the report
// reads.
struct Fixture : bench::DataDir {
  Fixture() : DataDir("benchdelm") {
    auto t0 = Clock::now();
    if (!cached) {
      fill_entries();
      fill_payments();
      fill_small();
    }
    // Set outside the cached branch, so it is right when the tables are reused. fill_payments
    // writes one row per even index below rows: rows = 5 gives indices 0, 2 and 4, that is (5 + 1)
    // / 2 = 3.
    payments = (rows + 1) / 2;
    auto t1 = Clock::now();
    // Each table is opened with its own name as alias; the span from t1 to t2 is what the message
    // prints as the index time.
    for (const char* t :
         {"NAGLOWEK", "DOKUMENT", "DELMOTA", "PLATNOSC", "KONTRAHE", "ZAKLAD", "KASA", "KASA_OBR"})
      db::open_area(dir + "/01/" + t, t);
    auto t2 = Clock::now();
    keep();
    std::printf("fixture: %u entries, %u payment rows written in %.1f s, indexes in %.1f s\n", rows,
                payments, bench::seconds(t0, t1), bench::seconds(t1, t2));
    // p_przds must equal the przeds written above, "01 ", since the relation built in flat_report
    // reads it as the first part of the counterparty key.
    bench::declare_publics({{"p_przds", "01 "},
                            {"p_zkld", "01"},
                            {"p_licz_wie", 60},
                            {"p_nazwa_p", "Firma"},
                            {"p_nazwa_z", "Centrala"}});
  }

  // A number padded on the left to six characters. Both kontrahent and delm_odn take this
  // fixed-width form, so a payment's delm_odn equals its entry's.
  static std::string link(uint32_t i) { return rt::PADL(std::to_string(i), 6); }

  // Entry i gets counterparty i % 5000, number FV/(10000000 + i), a document date of 2026-01-01
  // plus i % 365 days and a due date 14 days later, a value of 1 to 9999, a remaining amount of 0
  // to 98, and the unique delm_odn link(i). For example, i = 400 gives a document date of
  // 2026-02-05.
  void fill_entries() {
    db::Dbf t = db::Dbf::open(dir + "/01/DELMOTA.dbf", db::OpenMode::Exclusive);
    const rt::Date base = rt::Date::from_ymd(2026, 1, 1);
    for (uint32_t i = 0; i < rows; ++i) {
      std::string rec = t.blank_record();
      t.put(rec, t.field_index("przeds"), rt::Value("01 "));
      t.put(rec, t.field_index("zaklad"), rt::Value("01"));
      t.put(rec, t.field_index("oper_kier"), rt::Value("s"));
      t.put(rec, t.field_index("kontrahent"), rt::Value(link(i % kCounterparties)));
      t.put(rec, t.field_index("dokument"), rt::Value("FV "));
      t.put(rec, t.field_index("nr_dowodu"), rt::Value("FV/" + std::to_string(10000000 + i)));
      t.put(rec, t.field_index("data_dok"), rt::Value(base + static_cast<int>(i % 365)));
      t.put(rec, t.field_index("data_plat"), rt::Value(base + static_cast<int>(i % 365) + 14));
      t.put(rec, t.field_index("wartosc"), rt::Value(rt::Decimal(static_cast<int>(i % 9999) + 1)));
      t.put(rec, t.field_index("do_zaplaty"), rt::Value(rt::Decimal(static_cast<int>(i % 99))));
      t.put(rec, t.field_index("waluta"), rt::Value("PLN"));
      t.put(rec, t.field_index("delm_odn"), rt::Value(link(i)));
      t.append(rec, false);
    }
  }
  // One payment for each even i, carrying entry i's delm_odn, so odd entries have no payment row.
  // Amounts run from 1 to 99 and payment dates from 2026-01-20 plus i % 300 days.
  void fill_payments() {
    db::Dbf t = db::Dbf::open(dir + "/01/PLATNOSC.dbf", db::OpenMode::Exclusive);
    const rt::Date base = rt::Date::from_ymd(2026, 1, 20);
    for (uint32_t i = 0; i < rows; i += 2) {
      std::string rec = t.blank_record();
      t.put(rec, t.field_index("przeds"), rt::Value("01 "));
      t.put(rec, t.field_index("zaklad"), rt::Value("01"));
      t.put(rec, t.field_index("oper_kier"), rt::Value("s"));
      t.put(rec, t.field_index("kontrahent"), rt::Value(link(i % kCounterparties)));
      t.put(rec, t.field_index("dokument"), rt::Value("FV "));
      t.put(rec, t.field_index("nr_dowodu"), rt::Value("FV/" + std::to_string(10000000 + i)));
      t.put(rec, t.field_index("data_zapl"), rt::Value(base + static_cast<int>(i % 300)));
      t.put(rec, t.field_index("kwota"), rt::Value(rt::Decimal(static_cast<int>(i % 99) + 1)));
      t.put(rec, t.field_index("waluta"), rt::Value("PLN"));
      t.put(rec, t.field_index("delm_odn"), rt::Value(link(i)));
      t.append(rec, false);
    }
  }
  // The tables the report reads besides the two large ones: the counterparties and the single "FV
  // " document type the entries use.
  void fill_small() {
    bench::fill_counterparties(dir, 0, kCounterparties);
    bench::document_types(dir, {{"FV ", "s", "1"}});
  }

  // Payment rows, printed as detail lines in addition to the entries and counted in the per-row
  // figures.
  uint32_t payments = 0;
};

// User-mode CPU time of the whole process so far, in seconds: 3 s and 250,000 µs give 3.25.
double user_seconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec) + static_cast<double>(u.ru_utime.tv_usec) / 1e6;
}

// A function-local static, so the fill runs on the first variant only and the other two reuse the
// same directory and open areas.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// What a variant leaves out, to tell where the time goes: the remaining-amount column
// (poz_do_zap's seeks) and the counterparty's fields copied per entry (dane_kontr's seek).
enum Variant { kFull = 0, kNoRemaining = 1, kNoCounterparty = 2 };

// Sets up the screen, the private variables and the DELMOTA-to-KONTRAHE relation. It then builds
// the report description and its default composition and alters one of them per variant. Each
// iteration prints the whole report to a file.
void flat_report(benchmark::State& state, Variant v) {
  Fixture& fx = fixture();
  term::VirtualScreenScope screen(25, 80);
  term::install(std::make_unique<bench::QuietBackend>());
  rt::PrivateFrame frame;
  frame.declare("_oper_kier", rt::Value("s"));
  frame.declare("kod", rt::Value(1));
  frame.declare("T_glob", reports::kntstgen_dictionaries());
  db::WorkArea& delm = *db::find_area("DELMOTA");
  db::select_area(delm.number());
  // Cleared before the run and again after it, so each variant starts from just this one relation
  // on the shared fixture's area.
  delm.clear_relations();
  delm.set_relation(*db::find_area("KONTRAHE"), "p_przds + delmota->kontrahent");
  // The seek in the kNoCounterparty block below runs against this order of PLATNOSC.
  db::find_area("PLATNOSC")->set_order(data::kPlatnoscByLink);
  auto run = std::make_shared<reports::RunVars>();
  run->stan_data = rt::Date::from_ymd(2026, 12, 31);
  const reports::DelmShape s = reports::delmota_shape(false, "", false, 1);
  report::ReportDesc d = reports::delmota_description(s, "", run, rt::Date::from_ymd(2026, 1, 1),
                                                      rt::Date::from_ymd(2026, 12, 31), 0,
                                                      db::_INDEX_COUNT("DELMOTA"));
  report::Composition c = report::default_composition(d);
  // Zeroing the ninth position of the default composition leaves out the remaining-amount column.
  if (v == kNoRemaining) c.positions[8] = 0;
  // The replacement master block only seeks the entry's payment with the key przeds + zaklad +
  // delm_odn (for entry 42, "01 " + "01" + link(42)). It copies nothing from the counterparty.
  if (v == kNoCounterparty)
    d.master_block = rt::Value::block([](std::span<rt::Value>) {
      db::WorkArea* e = db::find_area("DELMOTA");
      return rt::Value(db::find_area("PLATNOSC")
                           ->seek(rt::Value(e->get("przeds").text() + e->get("zaklad").text() +
                                            e->get("delm_odn").text())));
    });
  const bench::CallMeter meter;
  const double user0 = user_seconds();
  for (auto _ : state) {
    print::PrintJobVars vars;
    vars.set("urzadzenie", rt::Value(print::kFile));
    // Set in each iteration before DEV_OPEN, so every pass writes delmota.txt in the data
    // directory in code page 852.
    print::chosen_file_target() = {fx.dir, "delmota.txt", print::FileEncoding::Cp852};
    print::DEV_OPEN();
    const long n = report::print_report(d, c);
    // print_report's count is compared with the entries only, not with the payment rows; a failed
    // close or any other count marks the run as an error.
    if (!print::DEV_CLOSE() || n != static_cast<long>(fx.rows))
      state.SkipWithError("report incomplete");
  }
  // Entries plus payment rows over all iterations: one iteration gives 1,000,000 + 500,000 =
  // 1,500,000 printed rows.
  const double printed =
      static_cast<double>(fx.rows + fx.payments) * static_cast<double>(state.iterations());
  // User CPU per printed row in microseconds: 3 s of user time over 1,500,000 rows gives 2.
  state.counters["user_us/row"] = (user_seconds() - user0) * 1e6 / printed;
  delm.clear_relations();
  meter.report(state, printed);
  // An iteration-invariant rate is multiplied by the iterations and divided by the elapsed time.
  // The result is printed rows per second, to set against the 200,000 and 400,000 aims.
  state.counters["printed_rows_per_s"] = benchmark::Counter(
      static_cast<double>(fx.rows + fx.payments), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FlatSettlementReportToFile(benchmark::State& state) {
  flat_report(state, kFull);
}
void BM_FlatWithoutRemainingColumn(benchmark::State& state) {
  flat_report(state, kNoRemaining);
}
void BM_FlatWithoutCounterpartyCopy(benchmark::State& state) {
  flat_report(state, kNoCounterparty);
}
// One iteration each, as one pass already prints the full table. Real time is used, so the system
// calls count toward the cost.
BENCHMARK(BM_FlatSettlementReportToFile)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_FlatWithoutRemainingColumn)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_FlatWithoutCounterpartyCopy)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

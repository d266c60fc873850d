// The balance of settlements over 1,000,000 rows (DELMOTA_BENCH_ROWS changes it): by
// settlements without a state date over the DELMOTA entries of the period, and by payments
// over the PLATNOSC rows, each with progress and looks for Esc as it goes. With a state date the
// balance by settlements asks the state of every entry on that day (its payments and
// corrections). Aims at 1,000,000: by settlements and by payments under 2 s each, with a state
// date under 10 s. Beside the time, user_s is the user-space CPU of one run (what the walk
// itself costs, without the system calls of reading rows and index pages).
// With DELMOTA_BENCH_CACHE naming a directory the filled and indexed tables are kept there.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench_support.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/tables/table_files.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "quiet_keyboard.h"
#include "reports/bilans.h"
#include "settlement/settlement.h"

namespace {

using bench::Clock;

struct Fixture : bench::DataDir {
  Fixture() : DataDir("benchbil") {
    if (!cached) {
      auto t0 = Clock::now();
      document_types();
      fill("DELMOTA", "data_dok", "do_zaplaty");
      fill("PLATNOSC", "data_zapl", "kwota");
      auto t1 = Clock::now();
      for (const char* t : {"DOKUMENT", "DELMOTA", "PLATNOSC", "KONTRAHE"}) {
        db::WorkArea& a = db::open_area(dir + "/01/" + t, t);  // the index is built here
        db::close_area(a);
      }
      auto t2 = Clock::now();
      std::printf("fixture: %u entries and %u payment rows written in %.1f s, indexes in %.1f s\n",
                  rows, rows, bench::seconds(t0, t1), bench::seconds(t1, t2));
      keep();
    }
    for (const char* t : {"DOKUMENT", "DELMOTA", "PLATNOSC", "KONTRAHE"})
      db::open_area(dir + "/01/" + t, t);
    rt::declare_public("p_przds", "01 ");
    rt::declare_public("p_zkld", "01");
  }

  // The invoice types of both sides, so that the state of an entry on a day is computed.
  void document_types() { bench::document_types(dir, {{"Fs ", "s", "1"}, {"Fz ", "z", "1"}}); }

  // Receivables and payables (and prepayment rows among the payments) in four currencies,
  // spread over the year 2026; entry i is paid by payment row i when that row is a payment.
  void fill(const char* table, const char* date_field, const char* amount_field) {
    // The table is read only for its layout; the rows go to the file in bulk.
    const std::string path = dir + "/01/" + table + ".dbf";
    db::Dbf t = db::Dbf::open(path, db::OpenMode::ReadOnly);
    bench::BulkRows out(path);
    const bool payments = std::string(table) == "PLATNOSC";
    const char* const kier[] = {"s", "z", "S", "Z"};
    const char* const waluta[] = {"PLN", "EUR", "USD", "PLZ"};
    for (uint32_t i = 0; i < rows; ++i) {
      std::string rec = t.blank_record();
      t.put(rec, t.field_index("przeds"), rt::Value("01 "));
      t.put(rec, t.field_index("zaklad"), rt::Value("01"));
      t.put(rec, t.field_index("oper_kier"), rt::Value(kier[i % (payments ? 4 : 2)]));
      t.put(rec, t.field_index("kontrahent"), rt::Value(rt::PADL(std::to_string(i % 5000), 6)));
      t.put(rec, t.field_index("waluta"), rt::Value(waluta[i % 4]));
      t.put(rec, t.field_index(date_field), rt::Value(rt::Date::from_ymd(2026, 1, 1) + (i % 365)));
      t.put(rec, t.field_index(amount_field), rt::Value(rt::Decimal(static_cast<int>(i % 9999))));
      const std::string side = kier[i % (payments ? 4 : 2)];
      if (side == "s" || side == "z") {
        t.put(rec, t.field_index("dokument"), rt::Value("F" + side + " "));
        t.put(rec, t.field_index("nr_dowodu"), rt::Value(std::to_string(i)));
        t.put(rec, t.field_index("delm_odn"), rt::Value(rt::PADL(std::to_string(i), 6)));
      }
      if (!payments) t.put(rec, t.field_index("wartosc"), rt::Value(rt::Decimal(10000)));
      out.add(rec);
    }
  }
};

// The process's user-space CPU so far: what the walk itself costs, beside the system calls
// of reading rows and index pages that the CPU time column also holds.
double user_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec) + static_cast<double>(u.ru_utime.tv_usec) / 1e6;
}

Fixture& fixture() {
  static Fixture f;
  return f;
}

void balance(benchmark::State& state, char baza, rt::Date stan = {}) {
  fixture();
  term::VirtualScreenScope screen(25, 80);
  term::install(std::make_unique<bench::QuietBackend>());
  const bench::CallMeter meter;
  const double user0 = user_seconds();
  for (auto _ : state) {
    const auto sums = reports::balance_sums(baza, "", "     0", rt::Date::from_ymd(2026, 1, 1),
                                            rt::Date::from_ymd(2026, 12, 31), stan);
    if (!sums) state.SkipWithError("stopped");
    benchmark::DoNotOptimize(sums);
  }
  state.counters["user_s"] =
      benchmark::Counter(user_seconds() - user0, benchmark::Counter::kAvgIterations);
  meter.report(state,
               static_cast<double>(fixture().rows) * static_cast<double>(state.iterations()));
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(fixture().rows),
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void BM_BalanceBySettlements(benchmark::State& state) {
  balance(state, 'R');
}
void BM_BalanceByPayments(benchmark::State& state) {
  balance(state, 'P');
}
void BM_BalanceBySettlementsWithStateDate(benchmark::State& state) {
  settlement::register_procedures();  // the state of a settlement on a day
  balance(state, 'R', rt::Date::from_ymd(2026, 6, 30));
}

BENCHMARK(BM_BalanceBySettlements)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BalanceByPayments)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BalanceBySettlementsWithStateDate)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

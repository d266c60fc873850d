// The balance of settlements over 1,000,000 rows (DELMOTA_BENCH_ROWS changes it): by
// settlements without a state date over the DELMOTA entries of the period, and by payments
// over the PLATNOSC rows, each with progress and a look for Esc on every row. With a state
// date the balance by settlements asks the state of every entry on that day (its payments
// and corrections sought), so that variant is timed beside the others, not held to their aim.
#include <benchmark/benchmark.h>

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
    auto t0 = Clock::now();
    document_types();
    fill("DELMOTA", "data_dok", "do_zaplaty");
    fill("PLATNOSC", "data_zapl", "kwota");
    auto t1 = Clock::now();
    for (const char* t : {"DOKUMENT", "DELMOTA", "PLATNOSC", "KONTRAHE"})
      db::open_area(dir + "/01/" + t, t);
    auto t2 = Clock::now();
    std::printf("fixture: %u entries and %u payment rows written in %.1f s, indexes in %.1f s\n",
                rows, rows, bench::seconds(t0, t1), bench::seconds(t1, t2));
    rt::declare_public("p_przds", "01 ");
    rt::declare_public("p_zkld", "01");
  }

  // The invoice types of both sides, so that the state of an entry on a day is computed.
  void document_types() { bench::document_types(dir, {{"Fs ", "s", "1"}, {"Fz ", "z", "1"}}); }

  // Receivables and payables (and prepayment rows among the payments) in four currencies,
  // spread over the year 2026; entry i is paid by payment row i when that row is a payment.
  void fill(const char* table, const char* date_field, const char* amount_field) {
    db::Dbf t = db::Dbf::open(dir + "/01/" + table + ".dbf", db::OpenMode::Exclusive);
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
      t.append(rec, false);
    }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void balance(benchmark::State& state, char baza, rt::Date stan = {}) {
  fixture();
  term::VirtualScreenScope screen(25, 80);
  term::install(std::make_unique<bench::QuietBackend>());
  const bench::CallMeter meter;
  for (auto _ : state) {
    const auto sums = reports::balance_sums(baza, "", "     0", rt::Date::from_ymd(2026, 1, 1),
                                            rt::Date::from_ymd(2026, 12, 31), stan);
    if (!sums) state.SkipWithError("stopped");
    benchmark::DoNotOptimize(sums);
  }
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

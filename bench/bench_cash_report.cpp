// The cash reports of one desk holding 1,000,000 documents of 2026 among 200,000 of another
// desk (DELMOTA_BENCH_ROWS changes the 1,000,000): the turnover of the whole year for all
// counterparties (the walk behind the totals box, with progress and a look for Esc every
// 20th document), and the printed cash report of the year with all counterparties to a file
// (the counterparty and the type of every document sought, every line built and written).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench_support.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/print/device.h"
#include "platform/print/print.h"
#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/progress.h"
#include "platform/ui/window.h"
#include "quiet_keyboard.h"
#include "reports/cash_amounts.h"
#include "reports/cash_report.h"

namespace {

using bench::Clock;

constexpr uint32_t kOtherDesk = 200000;
constexpr uint32_t kCounterparties = 5000;

struct Fixture : bench::DataDir {
  Fixture() : DataDir("benchrk") {
    bench::declare_publics({{"p_przds", "01 "},
                            {"p_zkld", "01"},
                            {"p_graf", true},
                            {"p_licz_wie", 72},
                            {"p_nazwa_p", "Firma"},
                            {"p_nazwa_z", "Oddzial"},
                            {"kas_raport", 1},
                            {"kas_porzks", 1},
                            {"kas_rozdz", false},
                            {"kas_szernr", 15},
                            {"kas_tresc", 27},
                            {"kas_uwagi", 5},
                            {"kas_kontra", 5}});
    auto t0 = Clock::now();
    fill();
    auto t1 = Clock::now();
    if (!db::_OPEN_SET("DOKUMENT | KONTRAHE | KASA | KASA_OBR", "SSSS")) std::abort();
    auto t2 = Clock::now();
    std::printf("fixture: %u + %u documents written in %.1f s, indexes built in %.1f s\n", rows,
                kOtherDesk, bench::seconds(t0, t1), bench::seconds(t1, t2));
    db::find_area("KASA")->go_top();
  }

  void fill() {
    bench::document_types(dir, {{"KP ", "s", "3"}, {"KW ", "z", "3"}, {"IN ", "i", "3"}});
    bench::fill_counterparties(dir, 0, kCounterparties);
    bench::two_cash_desks(dir, "");
    db::Dbf t = db::Dbf::open(dir + "/01/KASA_OBR.dbf", db::OpenMode::Exclusive);
    const int fp = t.field_index("przeds"), fz = t.field_index("zaklad"), ft = t.field_index("typ"),
              fk = t.field_index("numer_ks"), fd = t.field_index("dokument"),
              fn = t.field_index("nr_dowodu"), fdata = t.field_index("data_ksg"),
              fkw = t.field_index("kwota"), fkon = t.field_index("kontrahent"),
              ftr = t.field_index("tresc");
    const rt::Date first = rt::Date::from_ymd(2026, 1, 1);
    const char* const symbols[] = {"KP ", "KW ", "KP ", "IN "};
    // The total is kept in 64 bits because the product i * kOtherDesk below reaches about 2.4e11
    // for 1,200,000 documents, which 32 bits cannot hold.
    const uint64_t total = uint64_t{rows} + kOtherDesk;
    for (uint64_t i = 0; i < total; ++i) {
      // The other desk's documents spread evenly among this desk's.
      const bool other = i * kOtherDesk / total != (i + 1) * kOtherDesk / total;
      std::string rec = t.blank_record();
      t.put(rec, fp, rt::Value("01 "));
      t.put(rec, fz, rt::Value("01"));
      t.put(rec, ft, rt::Value("k"));
      t.put(rec, fk, rt::Value(other ? "0002" : "0001"));
      // The symbols repeat every four documents, so half are "KP ", a quarter "KW " and a quarter
      // "IN ".
      t.put(rec, fd, rt::Value(symbols[i % 4]));
      t.put(rec, fn, rt::Value("N/" + std::to_string(i)));
      // Booking dates cycle through the 365 days from 1 January 2026, so the year's range in both
      // benchmarks covers every document.
      t.put(rec, fdata, rt::Value(first + static_cast<int>(i % 365)));
      // Amounts run from 100 to 1099 and repeat every thousand documents.
      t.put(rec, fkw, rt::Value(rt::Decimal(static_cast<long long>(100 + i % 1000))));
      // Counterparty codes run from 0 to 4999, left-padded to six characters.
      t.put(rec, fkon, rt::Value(rt::PADL(std::to_string(i % kCounterparties), 6)));
      t.put(rec, ftr, rt::Value("Operacja kasowa"));
      t.append(rec, false);
    }
  }
};

// The static fixture is built on the first call and shared by both benchmarks, so the data is
// written and indexed once per run.
Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_TurnoverOfTheYear(benchmark::State& state) {
  fixture();
  // A 25 by 80 virtual screen and the quiet backend let the progress window and the Esc check run
  // without a real terminal.
  term::VirtualScreenScope screen(25, 80);
  term::install(std::make_unique<bench::QuietBackend>());
  db::WorkArea& kasa = *db::find_area("KASA");
  db::WorkArea& obr = *db::find_area("KASA_OBR");
  // The walk asks the first function whether to stop and reports its progress through the second.
  const reports::CashWalkIo io{[] { return ui::PRZERWANIE(""); },
                               [](long long done, long long total) { ui::GOPROGRES(done, total); }};
  long long counted = 0;
  for (auto _ : state) {
    kasa.go_top();
    // The progress window's handle is closed by ZWIN once the walk returns.
    const int h = ui::INITPROGRES();
    const reports::Turnover t = reports::cash_turnover(kasa, obr, rt::Date::from_ymd(2026, 1, 1),
                                                       rt::Date::from_ymd(2026, 12, 31), "", io);
    ui::ZWIN(h);
    // Only the last iteration's count reaches the counter, the sum of the two counts of the
    // turnover.
    counted = t.il_ma + t.il_wn;
    benchmark::DoNotOptimize(t);
  }
  state.counters["counted"] = static_cast<double>(counted);
  // The rate counts only the rows field, this desk's documents, not the other desk's, per
  // iteration.
  state.counters["docs/s"] = benchmark::Counter(static_cast<double>(fixture().rows),
                                                benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TurnoverOfTheYear)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CashReportToAFile(benchmark::State& state) {
  fixture();
  term::VirtualScreenScope screen(25, 80);
  term::install(std::make_unique<bench::QuietBackend>());
  // Printed output goes to the capture scope, and last() gives the bytes of the most recent job.
  print::CaptureScope capture;
  db::WorkArea& kasa = *db::find_area("KASA");
  db::WorkArea& obr = *db::find_area("KASA_OBR");
  size_t bytes = 0;
  for (auto _ : state) {
    kasa.go_top();
    reports::CashReportRequest r;
    r.od = rt::Date::from_ymd(2026, 1, 1);
    r.do_ = rt::Date::from_ymd(2026, 12, 31);
    r.code = '7';
    r.urzadzenie = print::kFile;
    // Any outcome other than Printed marks the benchmark as failed instead of timing it.
    if (reports::print_cash_report(kasa, obr, r) != reports::CashReportOutcome::Printed)
      state.SkipWithError("no data");
    bytes = capture.last().size();
  }
  // MB is the captured size divided by 1e6, a decimal megabyte.
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["docs/s"] = benchmark::Counter(static_cast<double>(fixture().rows),
                                                benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CashReportToAFile)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

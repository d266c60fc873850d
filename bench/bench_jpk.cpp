// The JPK_WB file of a statement of 100,000 lines (DELMOTA_BENCH_ROWS / 10): the generator
// reading the work tables and writing the XML aside and into place. The preparation of the
// work tables from KASA_OBR is measured with the statements' benchmarks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "data/tables.h"
#include "platform/db/dbf.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/jpk/jpk.h"
#include "platform/suite/tables/table_files.h"

namespace {

using bench::Clock;

struct Fixture : bench::DataDir {
  std::string work;
  // A tenth of the rows the data directory was given. The base class is built before this
  // initializer runs, so rows is already set: 1,000,000 rows give 100,000 lines.
  uint32_t lines = rows / 10;

  Fixture() : DataDir("benchjpk", bench::Tables::EnterpriseAndInstall) {
    rt::declare_public("p_przds", "01 ");
    rt::declare_public("p_zkld", "01");
    const auto t0 = Clock::now();
    fill();
    std::printf("fixture: %u statement lines written in %.1f s\n", lines, bench::seconds(t0));
  }

  void fill() {
    bench::jpk_enterprise(dir, rt::_P("Przedsie`biorstwo Handlowe"), "7", "5261040828");
    // The generator's work directory, turned into a native path and created up front because
    // create_table writes its two tables into it.
    work = rt::native_path(suite::jpk_work_dir());
    std::filesystem::create_directories(work);
    const rt::Date od = rt::Date::from_ymd(2024, 3, 1), dd = rt::Date::from_ymd(2024, 3, 31);
    std::string skrot;
    // The header and subject records must exist before the generator runs. If either call fails
    // the program aborts, since there would be no valid file to time.
    if (!suite::B_EPNAGL("WB", 1, od, dd, "PLN") || !suite::B_EPPODM1("WB", skrot)) std::abort();
    suite::create_table(data::wbrach_table(), work + "/");
    suite::create_table(data::wbwiersz_table(), work + "/");
    db::Dbf r = db::Dbf::open(work + "/WBRACH.dbf", db::OpenMode::Exclusive);
    bench::append_row(r, {{"NRRACH", "PL61109010140000071219812874"},
                          {"SALDO_P", rt::Decimal(1000)},
                          {"SALDO_K", rt::Decimal(1000)}});
    db::Dbf w = db::Dbf::open(work + "/WBWIERSZ.dbf", db::OpenMode::Exclusive);
    rt::Decimal saldo(1000);
    for (uint32_t i = 1; i <= lines; ++i) {
      const rt::Decimal k = i % 3 ? *rt::Decimal::parse("123.45") : *rt::Decimal::parse("-98.76");
      saldo += k;
      // i % 31 runs from 0 to 30, so every DATAOPER falls between 1 and 31 March, the period given
      // to B_EPNAGL. The names carry '&' and the descriptions '<' and '>', characters that XML
      // text cannot hold unescaped.
      bench::append_row(
          w, {{"NRWIERSZA", rt::Decimal(static_cast<long long>(i))},
              {"DATAOPER", od + static_cast<int>(i % 31)},
              {"NAZWAPODM", rt::_P("Kontrahent & Syn Sp. z o.o. nr ") + std::to_string(i % 5000)},
              {"OPISOPER", rt::_P("Zapl`ata za fakture` <FV ") + std::to_string(i) + ">"},
              {"KWOTAOPER", k},
              {"SALDOOPER", saldo}});
    }
  }
};

// Built once, on the first call. The benchmark calls it before its timed loop, so filling the
// tables is never timed.
Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_JpkWbFile(benchmark::State& state) {
  Fixture& f = fixture();
  const std::vector<std::string> args = {f.work, "         2", "01", "", "1", "2024_03"};
  for (auto _ : state) {
    const suite::JpkFile out = suite::write_jpk_wb(args);
    if (out.outcome != suite::JpkFile::Written) state.SkipWithError("file not written");
  }
  // Items are iterations times lines, for example 3 × 100,000 = 300,000. The counter turns the
  // same count into lines per second.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * f.lines);
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * f.lines,
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_JpkWbFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

// The ledger journal read by the entry form's save: what FK_DZIEN holds for the keys of one
// save (one document, and a document of 12 instalments), over a journal of 1,000,000 rows
// (DELMOTA_BENCH_ROWS to change). The journal has no order by document, so a save reads it
// whole once; the instalments must cost one pass, not twelve.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/db/dbf.h"
#include "platform/db/dblib.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/postings/postings.h"

namespace {

using bench::Clock;

struct Fixture : bench::DataDir {
  Fixture() : DataDir("benchfk") {
    auto t0 = Clock::now();
    if (!cached) {
      fill();
      keep();
    }
    auto t1 = Clock::now();
    rt::declare_public("p_przds", "01 ");
    rt::declare_public("p_zkld", "01");
    std::printf("fixture: %u journal rows written in %.1f s\n", rows, bench::seconds(t0, t1));
  }

  void fill() {
    db::Dbf j = db::Dbf::open(dir + "/01/FK_DZIEN.dbf", db::OpenMode::Exclusive);
    auto put = [&](std::string& rec, const char* f, rt::Value v) {
      j.put(rec, j.field_index(f), v);
    };
    for (uint32_t i = 1; i <= rows; ++i) {
      std::string rec = j.blank_record();
      put(rec, "przeds", "01 ");
      put(rec, "zaklad", "01");
      put(rec, "rodzaj", "r");
      put(rec, "kontrahent", rt::PADL(std::to_string(1 + i % 20000), 6));
      put(rec, "dokument", "Fv ");
      put(rec, "nr_dowodu", "FV/" + std::to_string(i) + "/2026");
      put(rec, "waluta", "PLN");
      put(rec, "wart_pln", rt::Decimal(1230));
      j.append(rec, false);
    }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_ZaksiegowaneFk(benchmark::State& state) {
  fixture();
  std::vector<suite::DokumentFk> keys;
  for (int i = 1; i <= state.range(0); ++i)
    keys.push_back({"     1", "Fv ", "FV/20000/2026/" + std::to_string(i)});
  for (auto _ : state) benchmark::DoNotOptimize(suite::ZAKSIEGOWANE_FK(keys));
  db::close_all_areas();
}
BENCHMARK(BM_ZaksiegowaneFk)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The register screen over 1,000,000 settlement entries (DELMOTA_BENCH_ROWS to change):
// opening to the first stable screen and closing, one order switch from the order menu,
// and one quick-search keystroke. Runs headless on the virtual screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/tables/table_files.h"
#include "platform/term/terminal.h"
#include "register/register.h"

namespace {

using bench::Clock;

struct Fixture : bench::DataDir {
  uint32_t counterparties = 20000;

  Fixture() : DataDir("benchreg") {
    if (!cached) {
      auto t0 = Clock::now();
      fill();
      auto t1 = Clock::now();
      for (const char* t : {"DELMOTA", "KONTRAHE", "DOKUMENT"}) {
        db::WorkArea& a = db::open_area(dir + "/01/" + t, t);  // the index is built here
        db::close_area(a);
      }
      auto t2 = Clock::now();
      std::printf("fixture: %u entries written in %.1f s, indexes built in %.1f s\n", rows,
                  bench::seconds(t0, t1), bench::seconds(t1, t2));
      keep();
    }
    rt::declare_public("p_przds", "01 ");
    rt::declare_public("p_zkld", "01");
    for (const auto& [n, v] : std::vector<std::pair<const char*, int>>{{"p_query", 1},
                                                                       {"dm_zapldok", 1},
                                                                       {"dm_order", 2},
                                                                       {"dm_pom_ord", 1},
                                                                       {"dm_kolory", 1},
                                                                       {"dm_szer_nr", 20},
                                                                       {"qv_kolory", 1}})
      rt::declare_public(n, v);
    rt::declare_public("qelconfig", "DELMOTA");
  }

  // Rows written straight into the tables; their indexes are built on the first open.
  void fill() {
    bench::document_types(dir, {{"Fv ", "s", "1"}, {"Fz ", "z", "1"}, {"Kr ", "s", "2"}});
    {
      db::Dbf t = db::Dbf::open(dir + "/01/KONTRAHE.dbf", db::OpenMode::Exclusive);
      for (uint32_t i = 1; i <= counterparties; ++i) {
        std::string rec = t.blank_record();
        const std::string nr = rt::PADL(std::to_string(i), 6);
        t.put(rec, t.field_index("przeds"), rt::Value("01 "));
        t.put(rec, t.field_index("kontrahent"), rt::Value(nr));
        t.put(rec, t.field_index("skrot"), rt::Value("K" + std::to_string(100000 + i)));
        t.put(rec, t.field_index("nazwa"), rt::Value("Kontrahent numer " + std::to_string(i)));
        t.put(rec, t.field_index("numer"), rt::Value(nr));
        t.append(rec, false);
      }
    }
    // The table is read only for its layout; the rows go to the file in bulk.
    db::Dbf t = db::Dbf::open(dir + "/01/DELMOTA.dbf", db::OpenMode::ReadOnly);
    bench::BulkRows out(dir + "/01/DELMOTA.dbf");
    std::mt19937 rng(11);
    const rt::Date base = rt::Date::from_ymd(2024, 1, 1);
    const int f_przeds = t.field_index("przeds"), f_zaklad = t.field_index("zaklad");
    const int f_kier = t.field_index("oper_kier"), f_kontr = t.field_index("kontrahent");
    const int f_dok = t.field_index("dokument"), f_nr = t.field_index("nr_dowodu");
    const int f_wal = t.field_index("waluta"), f_wart = t.field_index("wartosc");
    const int f_do = t.field_index("do_zaplaty"), f_dd = t.field_index("data_dok");
    const int f_dp = t.field_index("data_plat"), f_odn = t.field_index("delm_odn");
    for (uint32_t i = 1; i <= rows; ++i) {
      std::string rec = t.blank_record();
      const bool payable = rng() % 3 == 0;
      const rt::Date dok = base + static_cast<int>(rng() % 900);
      const rt::Decimal value(static_cast<long long>(rng() % 100000));
      t.put(rec, f_przeds, rt::Value("01 "));
      t.put(rec, f_zaklad, rt::Value("01"));
      t.put(rec, f_kier, rt::Value(payable ? "z" : "s"));
      t.put(rec, f_kontr, rt::Value(rt::PADL(std::to_string(1 + rng() % counterparties), 6)));
      t.put(rec, f_dok, rt::Value(payable ? "Fz " : "Fv "));
      t.put(rec, f_nr, rt::Value("FV/" + std::to_string(10000000 + i)));
      t.put(rec, f_wal, rt::Value("PLN"));
      t.put(rec, f_wart, rt::Value(value));
      t.put(rec, f_do, rt::Value(rng() % 2 ? value : rt::Decimal()));
      t.put(rec, f_dd, rt::Value(dok));
      t.put(rec, f_dp, rt::Value(dok + 14));
      t.put(rec, f_odn, rt::Value(rt::PADL(std::to_string(i % 999999), 6)));
      out.add(rec);
    }
    out.finish();
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// One run of the register with the keys given, on a fresh virtual screen; its duration.
double run_register(const std::vector<int>& keys, const char* direction = "Nal") {
  fixture();
  term::VirtualScreenScope screen(25, 80);
  for (int k : keys) screen.vb().push_key(k);
  screen.vb().push_key(term::K_ESC);
  auto t0 = Clock::now();
  reg::Delm_ind(direction);
  return bench::seconds(t0);
}

void BM_OpenToFirstStableScreen(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(run_register({}));
}

// The cost of n repeats of a key sequence beyond a bare opening, per unit (a sequence holds
// `units` of what is measured).
void per_step(benchmark::State& state, const std::vector<int>& step, int n, int units) {
  for (auto _ : state) {
    std::vector<int> keys;
    for (int i = 0; i < n; ++i) keys.insert(keys.end(), step.begin(), step.end());
    const double bare = run_register({});
    const double with = run_register(keys);
    state.SetIterationTime(std::max(0.0, with - bare) / (n * units));
  }
}

void BM_OrderSwitch(benchmark::State& state) {
  // F9, item 1 (document date), F9, item 2 (symbol and number): two switches.
  per_step(state, {term::K_F9, '1', term::K_ENTER, term::K_F9, '2', term::K_ENTER}, 10, 2);
  state.SetLabel("per switch");
}

void BM_QuickSearchKeystroke(benchmark::State& state) {
  std::vector<int> step;
  for (char c : std::string("Fv FV/1050")) step.push_back(static_cast<unsigned char>(c));
  for (int i = 0; i < 10; ++i) step.push_back(term::K_BS);
  per_step(state, step, 5, static_cast<int>(step.size()));
  state.SetLabel("per keystroke");
}

BENCHMARK(BM_OpenToFirstStableScreen)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderSwitch)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickSearchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The settlement documents over 1,000,000 entries with 3,000,000 payment rows
// (DELMOTA_BENCH_ROWS to change): the state of one entry with corrections, the payment
// register of all counterparties opened and searched, and the removal of the 100,000 oldest
// settled entries with their rows (entries per second). Runs headless on the virtual screen.
#include <benchmark/benchmark.h>

#include <cstdio>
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
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "settlement/przeglady.h"
#include "settlement/settlement.h"
#include "settlement/usun_delm.h"

namespace {

using bench::Clock;

// Builds a settlement data set once and times three operations on it: computing the state of one
// entry that has corrections, opening the payment register, and removing settled entries. fill()
// writes DELMOTA entries and, for each entry, three PLATNOSC rows with the same document number
// and delm_odn, using direct table writes. The constructor then opens the tables as work areas
// that the benchmarks find by name. fixture() creates the data on its first call, and every
// benchmark shares it. The removal benchmark is registered last, so by default it runs after the
// others have read the full data.
struct Fixture : bench::DataDir {
  // Capped at rows / 10 in the constructor, so with DELMOTA_BENCH_ROWS=50000 only entries 1 to
  // 5,000 are settled.
  uint32_t settled = 100000;  // the oldest entries, settled, removed by the removal run
  uint32_t corrected = 0;     // the entry that has corrections

  Fixture() : DataDir("benchset") {
    settled = std::min(settled, rows / 10);
    auto t0 = Clock::now();
    fill();
    auto t1 = Clock::now();
    rt::declare_public("p_przds", "01 ");
    rt::declare_public("p_zkld", "01");
    rt::declare_public("p_query", 1);
    rt::declare_public("dm_szer_nr", 20);
    db::_OPEN_SET("DOKUMENT | DELMOTA | PLATNOSC | KONTRAHE",
                  "SSSS");  // the indexes are built here
    auto t2 = Clock::now();
    std::printf(
        "fixture: %u entries and %u payment rows written in %.1f s, indexes built in %.1f s\n",
        rows, 3 * rows, bench::seconds(t0, t1), bench::seconds(t1, t2));
  }

  void fill() {
    bench::document_types(dir, {{"Fv ", "s", "1"}, {"Kr ", "s", "2"}});
    db::Dbf d = db::Dbf::open(dir + "/01/DELMOTA.dbf", db::OpenMode::Exclusive);
    db::Dbf p = db::Dbf::open(dir + "/01/PLATNOSC.dbf", db::OpenMode::Exclusive);
    std::mt19937 rng(7);
    const rt::Date base = rt::Date::from_ymd(2020, 1, 1);
    auto put = [](db::Dbf& t, std::string& rec, const char* f, rt::Value v) {
      t.put(rec, t.field_index(f), v);
    };
    // With 1,000,000 rows the corrected entry is 500,000, and its corrections are entries 500,001
    // to 500,005.
    corrected = rows / 2;
    for (uint32_t i = 1; i <= rows; ++i) {
      // Settled entries are dated base + i % 300, which falls between 2020-01-01 and 2020-10-26.
      // Every other entry falls between base + 400 (2021-02-04) and base + 1299, so the two groups
      // never overlap in date.
      const bool old = i <= settled;
      const bool correction = i > corrected && i <= corrected + 5;
      const std::string kontr = rt::PADL(std::to_string(1 + rng() % 20000), 6);
      const std::string nr = "FV/" + std::to_string(10000000 + i);
      // The modulo keeps the number within six digits; for example, i = 1,000,000 gives 0.
      const std::string odn = rt::PADL(std::to_string(i % 1000000), 6);  // six digits, unique
      const rt::Date dok =
          old ? base + static_cast<int>(i % 300) : base + 400 + static_cast<int>(rng() % 900);
      std::string rec = d.blank_record();
      put(d, rec, "przeds", "01 ");
      put(d, rec, "zaklad", "01");
      put(d, rec, "oper_kier", "s");
      // The corrected entry (overridden below) and its five corrections share counterparty "
      // 1". Each correction points back through dokument_r and nr_dow_r at the corrected entry's
      // "FV/" number.
      put(d, rec, "kontrahent", correction ? std::string("     1") : kontr);
      put(d, rec, "dokument", correction ? "Kr " : "Fv ");
      put(d, rec, "nr_dowodu", nr);
      put(d, rec, "waluta", "PLN");
      put(d, rec, "wartosc", rt::Decimal(correction ? -10 : 3000));
      // Settled entries owe nothing. An open invoice of 3000 owes 1000, and corrections are worth
      // -10.
      put(d, rec, "do_zaplaty", rt::Decimal(old ? 0 : 1000));
      put(d, rec, "data_dok", dok);
      put(d, rec, "data_plat", dok + 14);
      put(d, rec, "delm_odn", odn);
      if (correction) {
        put(d, rec, "dokument_r", "Fv ");
        put(d, rec, "nr_dow_r", "FV/" + std::to_string(10000000 + corrected));
      }
      if (i == corrected) put(d, rec, "kontrahent", "     1");
      d.append(rec, false);
      // Three payments of 1000 each, dated 5, 6 and 7 days after the document, together equal an
      // invoice's 3000. They carry the entry's nr_dowodu and delm_odn.
      for (int k = 0; k < 3; ++k) {
        std::string r = p.blank_record();
        put(p, r, "przeds", "01 ");
        put(p, r, "zaklad", "01");
        put(p, r, "oper_kier", "s");
        // The payment rows repeat the counterparty override so that they stay with the corrected
        // entry and its corrections.
        put(p, r, "kontrahent", i == corrected || correction ? std::string("     1") : kontr);
        put(p, r, "dokument", correction ? "Kr " : "Fv ");
        put(p, r, "nr_dowodu", nr);
        put(p, r, "waluta", "PLN");
        put(p, r, "kwota", rt::Decimal(1000));
        put(p, r, "data_zapl", dok + 5 + k);
        put(p, r, "delm_odn", odn);
        p.append(r, false);
      }
    }
  }
};

// The function-local static is built on its first call and destroyed at exit, when DataDir closes
// the work areas and erases the directory unless it is cached.
Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_DajStanWithCorrections(benchmark::State& state) {
  Fixture& f = fixture();
  db::WorkArea& d = *db::find_area("DELMOTA");
  d.set_order(0);
  // Positions the DELMOTA area on the entry numbered f.corrected, so that Daj_stan works from the
  // entry that has corrections.
  d.go_to(f.corrected);
  // The list is declared outside the loop, and the same vector is passed to every iteration.
  std::vector<suite::ZdarzenieZapl> lista;
  for (auto _ : state) {
    benchmark::DoNotOptimize(settlement::Daj_stan(rt::Date::from_ymd(2022, 1, 1), &lista, true));
  }
}
BENCHMARK(BM_DajStanWithCorrections)->Unit(benchmark::kMicrosecond);

// Opening the payment register of all counterparties to its first stable screen and
// closing it; then the same with one typed search character.
void BM_PlatPrzejOpen(benchmark::State& state) {
  fixture();
  for (auto _ : state) {
    // A fresh 25 by 80 virtual screen is made in each iteration. Keys are queued before Plat_przej
    // runs: Esc alone with argument 0, or 'F' followed by Esc with argument 1.
    term::VirtualScreenScope screen(25, 80);
    if (state.range(0)) screen.vb().push_key('F');
    screen.vb().push_key(term::K_ESC);
    settlement::Plat_przej("s", "");
  }
}
BENCHMARK(BM_PlatPrzejOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_UsunZbilansowane(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    term::VirtualScreenScope screen(25, 80);
    settlement::UsuwanieZakres z;
    z.oper_kier = "s";
    // Every settled entry is dated before both of these dates, and every open entry after both.
    z.jaka_data = rt::Date::from_ymd(2020, 12, 31);
    z.ost_data = rt::Date::from_ymd(2021, 1, 31);
    z.pytac = false;
    auto t0 = Clock::now();
    const auto w = settlement::usun_zbilansowane(z, {});
    const double s = bench::seconds(t0);
    state.counters["entries"] = static_cast<double>(w.usunieto);
    // The s > 0 test prevents a division by zero when the measured time rounds to nothing.
    state.counters["entries_per_s"] = s > 0 ? w.usunieto / s : 0;
  }
  (void)f;
}
// Limited to one iteration because the removal changes the shared data, so a second pass would no
// longer find the same settled entries.
BENCHMARK(BM_UsunZbilansowane)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The payment demands over 1,000,000 settlement entries (DELMOTA_BENCH_ROWS to change), a
// tenth of them overdue receivables at the as-of date: building the copy of overdue entries
// per copied row against appending one row to an exclusive table with the same six orders;
// the demand selection from the confirmed date to the register's first stable screen; and
// the expansion of a document-table line for a demand of 1,000 documents.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "data/tables.h"
#include "demands/overdue.h"
#include "demands/selection.h"
#include "demands/templates.h"
#include "demands/worktable.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/tables/table_files.h"
#include "platform/term/terminal.h"
#include "register/register.h"

namespace {

using bench::Clock;
// Overdue entries fall due 1 to 300 days before this date and all others 1 to 300 days after it.
// The selection benchmark also answers its date question with this date.
const rt::Date kAsOf = rt::Date::from_ymd(2026, 3, 20);

// Writes the counterparties and the entries once, opens and closes both tables once, and declares
// the publics the demand code reads.
struct Fixture : bench::DataDir {
  uint32_t counterparties = 20000;
  uint32_t overdue = 0;

  Fixture() : DataDir("benchdem") {
    // From here on the process works in the data directory, so relative paths opened later resolve
    // there.
    std::filesystem::current_path(dir);
    fill();
    // Opened and closed once, so the first opening of each table happens here and not inside a
    // timed loop.
    for (const char* t : {"DELMOTA", "KONTRAHE"})
      db::close_area(db::open_area(dir + "/01/" + t, t));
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
    std::printf("fixture: %u entries, %u overdue receivables\n", rows, overdue);
  }

  void fill() {
    bench::fill_counterparties(dir, 1, counterparties, 100000);
    db::Dbf t = db::Dbf::open(dir + "/01/DELMOTA.dbf", db::OpenMode::Exclusive);
    // A fixed seed, so every run writes the same entries.
    std::mt19937 rng(7);
    for (uint32_t i = 1; i <= rows; ++i) {
      std::string rec = t.blank_record();
      // Every tenth entry is an unpaid receivable due before the as-of date.
      const bool due = i % 10 == 0;
      // Only entries that are not overdue can be payables, about half of them, so every overdue
      // entry is a receivable. Because of the short-circuit, rng() is drawn here only for those
      // entries.
      const bool payable = !due && rng() % 2;
      // For i = 20 the entry is overdue: it falls due kAsOf minus 1 to 300 days, and its document
      // date is 14 days earlier.
      const rt::Date plat = due ? kAsOf - static_cast<int>(1 + rng() % 300)
                                : kAsOf + static_cast<int>(1 + rng() % 300);
      // Counts the overdue rows, one in ten (100,000 of 1,000,000); the per-row times divide by
      // this count.
      overdue += due;
      t.put(rec, t.field_index("przeds"), rt::Value("01 "));
      t.put(rec, t.field_index("zaklad"), rt::Value("01"));
      t.put(rec, t.field_index("oper_kier"), rt::Value(payable ? "z" : "s"));
      t.put(rec, t.field_index("kontrahent"),
            rt::Value(rt::PADL(std::to_string(1 + rng() % counterparties), 6)));
      t.put(rec, t.field_index("dokument"), rt::Value(payable ? "Fz " : "Fv "));
      t.put(rec, t.field_index("nr_dowodu"), rt::Value("FV/" + std::to_string(10000000 + i)));
      t.put(rec, t.field_index("waluta"), rt::Value("PLN"));
      t.put(rec, t.field_index("wartosc"),
            rt::Value(rt::Decimal(static_cast<long long>(100 + i % 1000))));
      t.put(rec, t.field_index("do_zaplaty"),
            rt::Value(rt::Decimal(static_cast<long long>(50 + i % 100))));
      t.put(rec, t.field_index("data_dok"), rt::Value(plat - 14));
      t.put(rec, t.field_index("data_plat"), rt::Value(plat));
      t.append(rec, false);
    }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// Times only delm_tmp_build and divides by the overdue count, giving the cost of one copied row.
// Closing the copy and the set stays outside the manual time.
void BM_OverdueCopyPerRow(benchmark::State& state) {
  Fixture& f = fixture();
  term::VirtualScreenScope screen(25, 80);
  for (auto _ : state) {
    if (!db::_OPEN_SET("DELMOTA | KONTRAHE", "SS")) std::abort();
    auto t0 = Clock::now();
    if (!demands::delm_tmp_build("s", kAsOf)) std::abort();
    state.SetIterationTime(bench::seconds(t0) / f.overdue);
    demands::delm_tmp_close();
    db::_CLOSE_SET("DELMOTA");
  }
  state.SetLabel("per copied row");
}

// The baseline: overdue-many appends of one DELMOTA row into a new table of DELMOTA's fields plus
// SKROT, NAZWA and REKORD, kept in six orders and timed per row.
void BM_AppendRowSixOrders(benchmark::State& state) {
  Fixture& f = fixture();
  term::VirtualScreenScope screen(25, 80);
  for (auto _ : state) {
    if (!db::_OPEN_SET("DELMOTA", "S")) std::abort();
    db::WorkArea& d = *db::find_area("DELMOTA");
    d.go_top();
    const rt::Array row = d.read_record();
    auto fields = db::structure_plus(
        "DELMOTA", {{"SKROT", 'C', 10, 0}, {"NAZWA", 'C', 70, 0}, {"REKORD", 'N', 10, 0}});
    if (!db::CREATE_DBF(f.dir + "/BASE.DBF", "BASE", fields)) std::abort();
    db::WorkArea& b = *db::find_area("BASE");
    b.create_index(
        {{"t1", "przeds+zaklad+oper_kier+dokument+nr_dowodu+skrot+dokument_r+nr_dow_r+waluta", "",
          false, false},
         {"t2", "przeds+zaklad+oper_kier+dtos(data_dok)+dokument+nr_dowodu", "", false, false},
         {"t3", "przeds+zaklad+oper_kier+dtos(data_plat)+dokument+nr_dowodu", "", false, false},
         {"t4", "przeds+zaklad+oper_kier+skrot+dokument+nr_dowodu", "", false, false},
         {"t5", "przeds+zaklad+oper_kier+nazwa+dokument+nr_dowodu", "", false, false},
         {"t6", "rekord", "", false, false}});
    rt::Array r = row;
    // resize adds empty slots for the extra fields; the last slot gets the row's number i, so t6
    // has distinct keys.
    r.resize(fields.size());
    auto t0 = Clock::now();
    for (uint32_t i = 0; i < f.overdue; ++i) {
      r[fields.size() - 1] = rt::Value(static_cast<long long>(i));
      b.append_record(r);
      // Releases the appended record before the next append, as add in the journal benchmark does.
      b.unlock();
    }
    state.SetIterationTime(bench::seconds(t0) / f.overdue);
    db::close_area(b);
    // The table's files are erased so the next iteration's CREATE_DBF starts from an empty table.
    db::erase_file(f.dir + "/BASE.DBF");
    db::erase_file(f.dir + "/BASE.DBT");
    db::erase_file(f.dir + "/BASE.CDX");
    db::_CLOSE_SET("DELMOTA");
  }
  state.SetLabel("per appended row (baseline)");
}

// Daj_date is made to return kAsOf as confirmed. The single queued Esc is the only key, taken by
// the first read of the keyboard. The time covers the whole of g_wezwanie.
void BM_SelectionToRegisterScreen(benchmark::State& state) {
  fixture();
  reg::register_procedures();
  suite::proc::Daj_date.provide([](rt::Date& d, bool) {
    d = kAsOf;
    return true;
  });
  for (auto _ : state) {
    term::VirtualScreenScope screen(25, 80);
    screen.vb().push_key(term::K_ESC);
    auto t0 = Clock::now();
    demands::g_wezwanie("s");
    state.SetIterationTime(bench::seconds(t0));
  }
  state.SetLabel("date to register and back");
}

void BM_ExpandTableOf1000Documents(benchmark::State& state) {
  // Every tenth entry up to the 10,000th goes into the demand.
  if (fixture().rows < 10000) {
    // Entries 10, 20, ..., 10000 are moved to counterparty 1, and rob_r_w builds the demand's
    // table from them. Each iteration expands the line ">#15<" against the codes, and any line
    // count other than 1006 aborts.
    state.SkipWithError("needs DELMOTA_BENCH_ROWS of 10,000 or more");
    return;
  }
  term::VirtualScreenScope screen(25, 80);
  if (!db::_OPEN_SET("DELMOTA | KONTRAHE", "SS")) std::abort();
  if (!demands::open_wezw("BENCHWEZ")) std::abort();
  std::vector<uint32_t> recs;
  // 1000 record numbers, 10 to 10,000 in steps of 10.
  for (uint32_t i = 10; recs.size() < 1000; i += 10) recs.push_back(i);
  // One counterparty and currency for all, so that one demand holds them all.
  db::WorkArea& d = *db::find_area("DELMOTA");
  for (uint32_t r : recs) {
    // These changes stay in DELMOTA for the rest of the process.
    d.go_to(r);
    d.lock_record();
    d.put("kontrahent", rt::Value("     1"));
    d.unlock();
  }
  demands::rob_r_w(recs);
  db::WorkArea& t = *db::find_area("tymczas");
  const demands::HashTable codes{{"#00", ""}, {"#12", "03.04.2026"}, {"#15", ""}};
  const demands::FrameChars zn = demands::frame_chars(true);
  for (auto _ : state) {
    // Each expansion starts from the first row of tymczas.
    t.go_top();
    std::string l_kon;
    auto lines = demands::analizuj_linie(">#15<", true, "     1", codes, l_kon, "PLN", zn);
    if (lines.size() != 1006) std::abort();
  }
  demands::close_wezw("BENCHWEZ");
  db::_CLOSE_SET("DELMOTA");
}

// Three iterations each, timed by SetIterationTime.
BENCHMARK(BM_OverdueCopyPerRow)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
BENCHMARK(BM_AppendRowSixOrders)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
BENCHMARK(BM_SelectionToRegisterScreen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// No manual time and no fixed count here: the library times the loop and chooses the iterations.
BENCHMARK(BM_ExpandTableOf1000Documents)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

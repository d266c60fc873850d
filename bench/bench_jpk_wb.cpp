// JPK_WB of one statement: the work tables WBRACH and WBWIERSZ of a statement with 100,000
// documents, in a KASA_OBR of 1,000,000 rows, and the file written from them by the suite's
// generator. DELMOTA_BENCH_ROWS changes the 1,000,000 (the statement keeps a tenth of it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/jpk/jpk.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "statements/jpk_wb.h"

namespace {

// The run looks for Esc without waiting and ends with the generator's notice: nothing is
// ever typed, and a notice is closed at once.
class Untouched : public term::VirtualBackend {
 public:
  Untouched() : term::VirtualBackend(25, 80) {}
  // Keys queued on the backend are served first. After that the sign of the timeout decides: a
  // poll (timeout 0 or more) sees no key, and a blocking wait (negative timeout) gets Enter.
  int read_key(int timeout_ms) override {
    if (keys_left() > 0) return term::VirtualBackend::read_key(timeout_ms);
    return timeout_ms >= 0 ? term::K_NONE : term::K_ENTER;
  }
};

// Documents booked per day. With 1,000,000 rows, KASA_OBR spans 2,000 days from 2020-01-01.
constexpr int kPerDay = 500;

struct Fixture {
  bench::DataDir data{"benchjpk", bench::Tables::EnterpriseAndInstall};
  term::VirtualScreenScope screen{25, 80};
  rt::Date first = rt::Date::from_ymd(2020, 1, 1);
  rt::Date dod, ddo;
  uint32_t lines = 0;

  Fixture() {
    // Every key read during the run goes through Untouched, so nothing in the run can block
    // waiting for input.
    term::install(std::make_unique<Untouched>());
    bench::declare_publics(
        {{"p_przds", "01 "}, {"p_zkld", "01"}, {"p_pol", 2}, {"p_jpkkat", ""}, {"p_jpk_kp", "1"}});
    // The statement's period: a tenth of the documents, in the middle of the table.
    lines = data.rows / 10;
    // Half the rows in: 1,000,000 / 2 / 500 = 1,000 days after the first date.
    dod = first + static_cast<int>(data.rows / 2 / kPerDay);
    // At least a day, so that a small run (DELMOTA_BENCH_ROWS) still has lines to write.
    ddo = dod + std::max(1, static_cast<int>(lines / kPerDay)) - 1;
    // Recomputed from whole days so that it counts the documents that really fall in the period:
    // 200 × 500 = 100,000, or 1 × 500 for a one-day run.
    lines = static_cast<uint32_t>((ddo - dod + 1) * kPerDay);
    const auto t0 = bench::Clock::now();
    fill();
    const auto t1 = bench::Clock::now();
    // The areas are opened only after fill has written every table. The time from t1 covers this
    // step, which the message reports as index building.
    for (const char* t : {"KASA", "KASA_OBR", "DOKUMENT", "KONTRAHE", "WYCIAG", "SKARBOWY"})
      db::open_area(data.dir + "/01/" + t, t);
    // KASA and WYCIAG each hold a single record, and go_top leaves both areas positioned on it.
    db::find_area("KASA")->go_top();
    db::find_area("WYCIAG")->go_top();
    // The work directory must exist before the work tables are made in it.
    rt::MAKEDIR(suite::jpk_work_dir());
    std::printf("fixture: %u documents written in %.1f s, indexes built in %.1f s\n", data.rows,
                bench::seconds(t0, t1), bench::seconds(t1));
  }

  void fill() {
    const std::string firm = data.dir + "/01/";
    {
      db::Dbf t = db::Dbf::open(firm + "DOKUMENT.dbf", db::OpenMode::Exclusive);
      bench::append_row(
          t, {{"przeds", "01 "}, {"zaklad", "01"}, {"dokument", "BP "}, {"oper_kier", "s"}});
      bench::append_row(
          t, {{"przeds", "01 "}, {"zaklad", "01"}, {"dokument", "BW "}, {"oper_kier", "z"}});
    }
    {
      db::Dbf t = db::Dbf::open(firm + "KONTRAHE.dbf", db::OpenMode::Exclusive);
      bench::append_row(t, {{"przeds", "01 "},
                            {"kontrahent", "000001"},
                            {"nazwa", rt::_P("Przedsie`biorstwo \"Alfa & Syn\" Sp. z o.o.")}});
    }
    {
      db::Dbf t = db::Dbf::open(firm + "KASA.dbf", db::OpenMode::Exclusive);
      bench::append_row(t, {{"przeds", "01 "},
                            {"zaklad", "01"},
                            {"typ", "b"},
                            {"numer_ks", "B1"},
                            {"skrot", "BANK"},
                            {"waluta", "PLN"},
                            {"konto", "61 1090 1014 0000 0712 1981 2874"}});
    }
    {
      // The closing balance that the period's documents give, which the run checks.
      long closing = 1000;
      // Mirrors the KASA_OBR rows written below. Only days in [dod, ddo] count; even i (symbol "BP
      // ", direction "s") adds i % 1000 + 1, and odd i subtracts its amount. Each even/odd pair
      // nets -1, so the default 100,000 documents, starting at i = 500,000, give 1000 - 50,000 =
      // -49,000.
      for (uint32_t i = 0; i < data.rows; ++i) {
        const rt::Date d = first + static_cast<int>(i / kPerDay);
        if (d < dod || ddo < d) continue;
        const long kwota = static_cast<long>(i % 1000 + 1);
        closing += i % 2 == 0 ? kwota : -kwota;
      }
      db::Dbf t = db::Dbf::open(firm + "WYCIAG.dbf", db::OpenMode::Exclusive);
      bench::append_row(t, {{"przeds", "01 "},
                            {"zaklad", "01"},
                            {"numer_ks", "B1"},
                            {"wyciag", "     1"},
                            {"nazwa", "Bench"},
                            {"saldo_p", rt::Value(rt::Decimal(1000))},
                            {"saldo_k", rt::Value(rt::Decimal(closing))}});
    }
    bench::jpk_enterprise(data.dir, "Bench", "1", "526-104-08-28");
    db::Dbf t = db::Dbf::open(firm + "KASA_OBR.dbf", db::OpenMode::Exclusive);
    // Indexed by i % 2, the same parity the closing balance above depends on.
    const char* symbols[] = {"BP ", "BW "};
    for (uint32_t i = 0; i < data.rows; ++i)
      bench::append_row(t, {{"przeds", "01 "},
                            {"zaklad", "01"},
                            {"typ", "b"},
                            {"numer_ks", "B1"},
                            {"dokument", symbols[i % 2]},
                            {"nr_dowodu", std::to_string(i)},
                            {"data_ksg", rt::Value(first + static_cast<int>(i / kPerDay))},
                            {"kontrahent", "000001"},
                            {"tresc", rt::_P("Zapl`ata za fakture` ") + std::to_string(i)},
                            {"kwota", rt::Value(rt::Decimal(static_cast<long>(i % 1000 + 1)))}});
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_JpkWbWorkTables(benchmark::State& state) {
  Fixture& fx = fixture();
  size_t lines = 0;
  for (auto _ : state) {
    bool ok = true;
    // Each builder returns false on failure and may also clear ok. Because of short-circuiting,
    // b_wbwiersz is not called when b_wbrach fails.
    if (!statements::b_wbrach(fx.dod, fx.ddo, ok) || !statements::b_wbwiersz(fx.dod, fx.ddo, ok) ||
        !ok)
      state.SkipWithError("work tables not made");
    // Counted even for an iteration that was marked as skipped.
    lines += fx.lines;
  }
  // kIsRate divides the total by the benchmark's elapsed time, giving lines per second.
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_JpkWbWorkTables)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_JpkWbWorkTablesAndFile(benchmark::State& state) {
  Fixture& fx = fixture();
  const std::string dir = suite::jpk_work_dir();
  size_t lines = 0;
  for (auto _ : state) {
    bool ok = true;
    std::string skrot;
    // Header, subject, then both work tables, stopping at the first failure. B_EPPODM1 fills
    // skrot, which the file's arguments take as their third value.
    ok = suite::B_EPNAGL("WB", 1, fx.dod, fx.ddo, "PLN") && suite::B_EPPODM1("WB", skrot) &&
         statements::b_wbrach(fx.dod, fx.ddo, ok) && statements::b_wbwiersz(fx.dod, fx.ddo, ok) &&
         ok;
    // PADL pads "2" on the left to ten characters, the same value the other benchmark writes out
    // as "         2". The period label is derived from dod.
    const std::vector<std::string> args = {
        dir, rt::PADL("2", 10), skrot, "", "1", statements::jpk_period_label(fx.dod)};
    // The file of the run before would be replaced only after a question.
    state.PauseTiming();
    // jpk_wb_path is computed from the same arguments, so it names the file this iteration writes.
    // The removal is kept out of the timing.
    std::filesystem::remove(suite::jpk_wb_path(args));
    state.ResumeTiming();
    // The generator is run by name through JPK_RUNLINK. A failure in building the tables above is
    // reported the same way.
    if (!ok || !suite::JPK_RUNLINK("JPK_WB", args)) state.SkipWithError("file not written");
    lines += fx.lines;
  }
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_JpkWbWorkTablesAndFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

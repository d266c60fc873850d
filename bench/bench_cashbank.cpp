// Cash desks and bank accounts: the save of a new document (both number checks, the table
// lock, the append with its eight orders, the balance move), the VAT account recomputed,
// and the document browse opened to its first stable screen and one quick-search keystroke
// in it, over a bank with 1,000,000 documents spread over ten years (DELMOTA_BENCH_ROWS
// changes the 1,000,000); the day-balance check of a payout from a cash desk beside it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "cashbank/catalogue.h"
#include "cashbank/documents.h"
#include "cashbank/entry_rules.h"
#include "cashbank/interaction.h"
#include "cashbank/vat_account.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/tables/table_files.h"
#include "platform/term/terminal.h"

namespace {

using bench::Clock;

struct Fixture : bench::DataDir {
  term::VirtualScreenScope screen;

  Fixture() : DataDir("benchkasa", bench::Tables::EnterpriseAndInstall) {
    rt::declare_public("p_przds", "01 ");
    rt::declare_public("p_zkld", "01");
    rt::declare_public("qeloperator", "BENCH");
    auto t0 = Clock::now();
    fill();
    auto t1 = Clock::now();
    if (!db::_OPEN_SET("DOKUMENT | KASA | KASA_OBR | DZIENNIK | KONTRAHE", "SSSSS")) std::abort();
    auto t2 = Clock::now();
    std::printf("fixture: %u documents written in %.1f s, indexes built in %.1f s\n", rows,
                bench::seconds(t0, t1), bench::seconds(t1, t2));
    db::find_area("KASA")->go_top();
  }

  void fill() {
    {
      db::Dbf t = db::Dbf::open(dir + "/01/DOKUMENT.dbf", db::OpenMode::Exclusive);
      for (const auto& [s, k] : {std::pair{"KP ", "s"}, {"KW ", "z"}}) {
        std::string rec = t.blank_record();
        t.put(rec, t.field_index("przeds"), rt::Value("01 "));
        t.put(rec, t.field_index("zaklad"), rt::Value("01"));
        t.put(rec, t.field_index("dokument"), rt::Value(s));
        t.put(rec, t.field_index("oper_kier"), rt::Value(k));
        t.put(rec, t.field_index("delmota"), rt::Value("3"));
        t.append(rec, false);
      }
    }
    {
      db::Dbf t = db::Dbf::open(dir + "/01/KASA.dbf", db::OpenMode::Exclusive);
      std::string rec = t.blank_record();
      t.put(rec, t.field_index("przeds"), rt::Value("01 "));
      t.put(rec, t.field_index("zaklad"), rt::Value("01"));
      t.put(rec, t.field_index("typ"), rt::Value("b"));
      t.put(rec, t.field_index("numer_ks"), rt::Value("0001"));
      t.put(rec, t.field_index("waluta"), rt::Value("PLN"));
      t.append(rec, false);
      // A cash desk beside it, whose payouts are weighed against every day's balance.
      rec = t.blank_record();
      t.put(rec, t.field_index("przeds"), rt::Value("01 "));
      t.put(rec, t.field_index("zaklad"), rt::Value("01"));
      t.put(rec, t.field_index("typ"), rt::Value("k"));
      t.put(rec, t.field_index("numer_ks"), rt::Value("0002"));
      t.put(rec, t.field_index("waluta"), rt::Value("PLN"));
      t.put(rec, t.field_index("stan"), rt::Value(rt::Decimal(1000000000LL)));
      t.append(rec, false);
    }
    db::Dbf t = db::Dbf::open(dir + "/01/KASA_OBR.dbf", db::OpenMode::Exclusive);
    const int fp = t.field_index("przeds"), fz = t.field_index("zaklad"), ft = t.field_index("typ"),
              fk = t.field_index("numer_ks"), fd = t.field_index("dokument"),
              fn = t.field_index("nr_dowodu"), fdata = t.field_index("data_ksg"),
              fkw = t.field_index("kwota"), fv = t.field_index("kwota_vat"),
              fs = t.field_index("split_pay");
    const rt::Date first = rt::Date::from_ymd(2016, 1, 1);
    for (uint32_t i = 0; i < rows; ++i) {
      std::string rec = t.blank_record();
      t.put(rec, fp, rt::Value("01 "));
      t.put(rec, fz, rt::Value("01"));
      t.put(rec, ft, rt::Value("b"));
      t.put(rec, fk, rt::Value("0001"));
      t.put(rec, fd, rt::Value(i % 3 ? "KP " : "KW "));
      t.put(rec, fn, rt::Value("N/" + std::to_string(i)));
      t.put(rec, fdata, rt::Value(first + static_cast<int>(i % 3650)));
      t.put(rec, fkw, rt::Value(rt::Decimal(static_cast<long long>(100 + i % 1000))));
      t.put(rec, fv, rt::Value(rt::Decimal(static_cast<long long>(i % 7))));
      t.put(rec, fs, rt::Value(i % 2 == 0));
      t.append(rec, false);
    }
    // The cash desk: a tenth as many documents over the same ten years.
    for (uint32_t i = 0; i < rows / 10; ++i) {
      std::string rec = t.blank_record();
      t.put(rec, fp, rt::Value("01 "));
      t.put(rec, fz, rt::Value("01"));
      t.put(rec, ft, rt::Value("k"));
      t.put(rec, fk, rt::Value("0002"));
      t.put(rec, fd, rt::Value(i % 3 ? "KP " : "KW "));
      t.put(rec, fn, rt::Value("K/" + std::to_string(i)));
      t.put(rec, fdata, rt::Value(first + static_cast<int>(i % 3650)));
      t.put(rec, fkw, rt::Value(rt::Decimal(static_cast<long long>(100 + i % 1000))));
      t.append(rec, false);
    }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// One new document per iteration: the number checked before and under the table lock, the
// desk's and the type's locks, the append with every order, the balance move, the log entry.
void BM_SaveNewDocument(benchmark::State& state) {
  fixture();
  static int64_t n = 1;  // the benchmark runs more than once: numbers stay unique
  for (auto _ : state) {
    cash::EntryValues v;
    v.dokument = "KP ";
    v.oper_kier = "s";
    v.nr_dowodu = n;
    v.text_dowodu = "B/" + std::to_string(n++);
    v.data_ksg = rt::Date::from_ymd(2026, 3, 6);
    v.kwota = rt::Decimal(150);
    v.tresc = "bench";
    uint32_t rec = 0;
    if (cash::save_new(v, rec) != cash::SaveOutcome::Saved) state.SkipWithError("refused");
    if (n > 999999) n = 1;
  }
}
BENCHMARK(BM_SaveNewDocument)->Unit(benchmark::kMillisecond);

// The day-balance check of a cash payout (read under the locks of every save of the desk),
// dated after its last document and back-dated into its last year; the desk holds a tenth
// of the rows.
void BM_CashPayoutDayBalance(benchmark::State& state) {
  fixture();
  db::WorkArea& kasa = *db::find_area("KASA");
  const int order = kasa.order();
  kasa.set_order(data::kKasaByCode);
  if (!kasa.seek(rt::Value(std::string("01 01k0002")))) {
    state.SkipWithError("no cash desk");
    return;
  }
  const rt::Date dzien =
      state.range(0) == 0 ? rt::Date::from_ymd(2026, 3, 6) : rt::Date::from_ymd(2025, 1, 1);
  for (auto _ : state)
    benchmark::DoNotOptimize(suite::odmowa_srodkow(true, rt::Decimal(150), "KW ", dzien));
  kasa.set_order(order);
  kasa.go_top();
}
BENCHMARK(BM_CashPayoutDayBalance)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The VAT account over every document of the bank, with its progress reported per document.
void BM_VatAccount(benchmark::State& state) {
  Fixture& f = fixture();
  cash::Interaction io;
  long long last = 0;
  io.progress = [&last](long long done, long long) { last = done; };
  io.ask = [](bool, const std::string&, const std::vector<std::string>&) { return true; };
  for (auto _ : state) benchmark::DoNotOptimize(cash::st_vat_doki(io));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * f.rows);
  state.counters["progress_steps"] = static_cast<double>(last);
}
BENCHMARK(BM_VatAccount)->Unit(benchmark::kMillisecond)->Iterations(2);

// A scripted keyboard that notes when the program waits for a key and when it got one: the
// browse waits for its first key once its first screen is stable, and for the next key once
// the one before has been handled.
class TimedKeys : public term::VirtualBackend {
 public:
  int read_key(int timeout_ms) override {
    if (timeout_ms == term::kWaitForever) waits.push_back(Clock::now());
    const int key = term::VirtualBackend::read_key(timeout_ms);
    if (timeout_ms == term::kWaitForever) got.push_back(Clock::now());
    return key;
  }
  std::vector<Clock::time_point> waits, got;
};

// Dokumenty over the year 2020 of the bank (100,000 of its documents), with `keys` typed and
// then Esc; answers the times of its waits and reads.
TimedKeys& browse_once(std::initializer_list<int> keys, Clock::time_point& start) {
  static cash::Catalogue catalogue = [] {
    db::WorkArea& d = *db::find_area("DOKUMENT");
    d.set_order(data::kDokumentBySymbol);
    return cash::build_catalogue(d);
  }();
  auto backend = std::make_unique<TimedKeys>();
  TimedKeys& timed = *backend;
  term::install(std::move(backend));
  timed.push_keys(keys);
  timed.push_key(term::K_ESC);
  db::find_area("KASA")->go_top();
  start = Clock::now();
  cash::Dokumenty(catalogue);
  return timed;
}

void browse_settings() {
  rt::declare_public("kas_okr", 2);  // year periods: no period question
  rt::declare_public("p_query", 1);  // Esc leaves at once
  rt::declare_public("qel_data", rt::Date::from_ymd(2020, 6, 15));
}

// From the call to the first stable screen (the first key asked for).
void BM_DocumentsOpen(benchmark::State& state) {
  fixture();
  browse_settings();
  for (auto _ : state) {
    Clock::time_point start;
    TimedKeys& t = browse_once({}, start);
    if (t.waits.empty()) {
      state.SkipWithError("no key asked for");
      break;
    }
    state.SetIterationTime(bench::seconds(start, t.waits.front()));
  }
}
BENCHMARK(BM_DocumentsOpen)->Unit(benchmark::kMillisecond)->UseManualTime();

// One typed character of the quick search: the seek in the year's symbol order and the
// window drawn again, from the key read to the next key asked for.
void BM_DocumentsQuickSearchKey(benchmark::State& state) {
  fixture();
  browse_settings();
  for (auto _ : state) {
    Clock::time_point start;
    TimedKeys& t = browse_once({'K'}, start);
    if (t.waits.size() < 2 || t.got.empty()) {
      state.SkipWithError("the key was not read");
      break;
    }
    state.SetIterationTime(bench::seconds(t.got.front(), t.waits[1]));
  }
}
BENCHMARK(BM_DocumentsQuickSearchKey)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();

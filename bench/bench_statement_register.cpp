// Statement register: the turnover of a bank account of 1,000,000 documents (DajObr, with
// the document-type lookup), and the documents made from a statement of 10,000 operations
// into a KASA_OBR of 1,000,000 rows (kop_wyciag). DELMOTA_BENCH_ROWS changes the 1,000,000.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench_support.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/tables/table_files.h"
#include "statements/creation.h"
#include "statements/statement_table.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times two bank-account operations against a large book "B1" in KASA_OBR. fill() writes rows bank
// documents into KASA_OBR and one counterparty with an account into KONTRAHE, and the constructor
// then opens six tables as named work areas and declares the publics. DajObr walks the account's
// turnover up to a date later than every document. For kop_wyciag, each iteration first writes a
// new statement of 10,000 lines through statement() with the timer paused, then times the call
// alone. fixture() builds everything on its first call, and both benchmarks share it.
struct Fixture : bench::DataDir {
  Fixture() : DataDir("benchreg") {
    auto t0 = Clock::now();
    fill();
    auto t1 = Clock::now();
    // The tables are opened only after fill() returns, so that its exclusive Dbf handles are
    // already closed.
    for (const char* t : {"KASA_OBR", "DOKUMENT", "WYCIAG", "WYC_BANK", "WYC_B_PO", "KONTRAHE"})
      db::open_area(dir + "/01/" + t, t);
    auto t2 = Clock::now();
    std::printf("fixture: %u documents written in %.1f s, indexes built in %.1f s\n", rows,
                std::chrono::duration<double>(t1 - t0).count(),
                std::chrono::duration<double>(t2 - t1).count());
    rt::declare_public("p_przds", "01 ");
    rt::declare_public("p_zkld", "01");
    rt::declare_public("qeloperator", "BENCH");
  }

  void fill() {
    // Receipts ("s"), payments ("z") and a third direction ("i"), all of kind "3", a bank
    // document.
    bench::document_types(dir, {{"BP ", "s", "3"}, {"BW ", "z", "3"}, {"BI ", "i", "3"}});
    {
      db::Dbf t = db::Dbf::open(dir + "/01/KASA_OBR.dbf", db::OpenMode::Exclusive);
      const char* symbols[] = {"BP ", "BW ", "BI "};
      const rt::Date first = rt::Date::from_ymd(2020, 1, 1);
      for (uint32_t i = 0; i < rows; ++i) {
        std::string rec = t.blank_record();
        t.put(rec, t.field_index("przeds"), rt::Value("01 "));
        t.put(rec, t.field_index("zaklad"), rt::Value("01"));
        t.put(rec, t.field_index("typ"), rt::Value("b"));
        t.put(rec, t.field_index("numer_ks"), rt::Value("B1"));
        // The symbols cycle by row: row 4 gets "BW " and row 5 gets "BI ".
        t.put(rec, t.field_index("dokument"), rt::Value(symbols[i % 3]));
        t.put(rec, t.field_index("nr_dowodu"), rt::Value(std::to_string(i)));
        // Each day holds 500 documents, so row 1,234 is dated 2020-01-03, and 1,000,000 rows span
        // 2,000 days.
        t.put(rec, t.field_index("data_ksg"), rt::Value(first + static_cast<int>(i / 500)));
        t.put(rec, t.field_index("kwota"), rt::Value(rt::Decimal(static_cast<long>(i % 1000))));
        t.append(rec, false);
      }
    }
    db::Dbf t = db::Dbf::open(dir + "/01/KONTRAHE.dbf", db::OpenMode::Exclusive);
    std::string rec = t.blank_record();
    t.put(rec, t.field_index("przeds"), rt::Value("01 "));
    t.put(rec, t.field_index("kontrahent"), rt::Value("000001"));
    // The same 26 digits follow "PL" in the nr_rach of every statement line that statement()
    // writes.
    t.put(rec, t.field_index("konto"), rt::Value("12345678901234567890123456"));
    t.append(rec, false);
  }

  // An imported statement of `n` operations, current in WYC_BANK.
  void statement(const std::string& numer, int n) {
    db::WorkArea& h = *db::find_area("WYC_BANK");
    db::WorkArea& po = *db::find_area("WYC_B_PO");
    // The header row is appended, filled, committed and unlocked before its lines are written;
    // each line then repeats the same steps.
    h.append_blank();
    for (auto [f, v] : std::initializer_list<std::pair<const char*, rt::Value>>{{"przeds", "01 "},
                                                                                {"zaklad", "01"},
                                                                                {"numer_ks", "B1"},
                                                                                {"numer", numer},
                                                                                {"nazwa", numer}})
      h.put(f, v);
    h.commit();
    h.unlock();
    // 2030-01-01 is later than every KASA_OBR date that fill() writes.
    const rt::Date d = rt::Date::from_ymd(2030, 1, 1);
    for (int i = 0; i < n; ++i) {
      po.append_blank();
      for (auto [f, v] : std::initializer_list<std::pair<const char*, rt::Value>>{
               {"przeds", "01 "},
               {"zaklad", "01"},
               {"numer_ks", "B1"},
               {"numer", numer},
               {"lp", rt::PADL(std::to_string(i + 1), 5)},
               {"data_ksg", d},
               {"kwota", rt::Value(rt::Decimal(i % 2 ? -5 : 7))},
               {"nr_rach", "PL12345678901234567890123456"},
               {"szczegoly", "Faktura|" + std::to_string(i)},
               {"kontrahent", "000001"}})
        po.put(f, v);
      po.commit();
      po.unlock();
    }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_DajObr(benchmark::State& state) {
  Fixture& fx = fixture();
  // The key and the type "b" match the przeds, zaklad, numer_ks and typ written to every KASA_OBR
  // row.
  const statements::BankAccount acc{statements::AccountKey{"01", "01", "B1"}, "b"};
  size_t docs = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(statements::DajObr(acc, {}, rt::Date::from_ymd(2099, 12, 31)));
    // Adds the fixture's row count for each iteration. kIsRate divides the total by the elapsed
    // time to give documents per second.
    docs += fx.rows;
  }
  state.counters["documents/s"] =
      benchmark::Counter(static_cast<double>(docs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DajObr)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_KopWyciag(benchmark::State& state) {
  Fixture& fx = fixture();
  int n = 0;
  size_t docs = 0;
  for (auto _ : state) {
    // Writing the statement is kept out of the measured time.
    state.PauseTiming();
    // Each iteration gets its own statement number: "S0", then "S1", and so on.
    const std::string numer = "S" + std::to_string(n);
    fx.statement(numer, 10000);
    statements::DocumentChoice c;
    c.cDokPrzyj = "BP ";
    // The starting numbers move on by 10,000 per iteration; the second iteration (n = 1) starts at
    // 10,001.
    c.NrS = 1 + n * 10000;
    c.cDokWyd = "BW ";
    c.NrZ = 1 + n * 10000;
    ++n;
    state.ResumeTiming();
    statements::CreationOutcome o = statements::kop_wyciag(c);
    // The run is marked as failed, not timed as a success, when no documents are created.
    if (!o.created) state.SkipWithError("statement not created");
    docs += 10000;
  }
  state.counters["documents/s"] =
      benchmark::Counter(static_cast<double>(docs), benchmark::Counter::kIsRate);
}
// Runs once, because each run adds its documents to the shared tables.
BENCHMARK(BM_KopWyciag)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

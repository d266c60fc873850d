// Statement import and matching: generated statement files of about 400,000 lines (ING and
// PROFFICE) read alone and imported into a WYC_B_PO that holds 1,000,000 lines already; the
// six account orders over 1,000,000 counterparties; the matching of all lines of a
// statement of 10,000 operations (DELMOTA_BENCH_ROWS changes the 1,000,000).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/tables/table_files.h"
#include "statements/association.h"
#include "statements/import_mt940.h"
#include "statements/import_write.h"
#include "statements/matching.h"

namespace {

using bench::Clock;
// Times the reading, importing and matching of bank statements against a fixture of rows old
// statement lines in WYC_B_PO and rows counterparties in KONTRAHE. ing_file() and proffice_file()
// generate statement text in memory for the account kKonto. The ING text uses six lines per
// operation, the PROFFICE text five, and each ends with a closing balance equal to the sum of its
// credits. read_statement parses that text alone, while import_statement_file reads it from a file
// written with the timer paused. Rob_porz builds the account orders over KONTRAHE, and match_lines
// is timed over the 10,000 lines of ten old statements. The data is built on the first fixture()
// call and shared by every benchmark except BM_ReadAlone.
const char* const kKonto = "12 1050 0000 1111 2222 3333 4444";

// Zero-pads the number to 26 digits after "PL"; for example, account(7) is "PL" followed by 25
// zeros and a 7.
std::string account(uint32_t i) {
  return "PL" + rt::PADL(std::to_string(i), 26, '0');
}

// About `lines` lines of an ING statement (six lines an operation).
std::string ing_file(int lines, const std::string& numer) {
  std::string f = ":20:MT940\r\n:25:/PL" + std::string(kKonto) + "\r\n:28C:" + numer +
                  "\r\n:60F:C230101PLN0,00\r\n";
  long suma = 0;
  for (int i = 0; i < lines / 6; ++i) {
    // Amounts run from 1 to 999 and then repeat (i = 1000 gives 2). The opening balance is 0, so
    // the sum becomes the closing :62F: balance.
    suma += 1 + i % 999;
    f +=
        ":61:2301020102C" + std::to_string(1 + i % 999) + ",00S034" + std::to_string(i) + "//R\r\n";
    f += ":86:034\r\n:86:034~00VE02PRZELEW\r\n~20Faktura " + std::to_string(i) + "\r\n";
    // Only 5,000 distinct counterparties and accounts occur, reused in turn.
    f += "~32Kontrahent " + std::to_string(i % 5000) + "\r\n~38" + account(i % 5000) + "\r\n";
  }
  return f + ":62F:C230131PLN" + std::to_string(suma) + ",00\r\n";
}

// About `lines` lines of a PROFFICE statement (five lines an operation).
std::string proffice_file(int lines, const std::string& numer) {
  std::string f = "\r\n:20:1\r\n:25:/PL" + std::string(kKonto) + "\r\n:28C:" + numer +
                  "\r\n:60F:C230101PLN0,00\r\n";
  long suma = 0;
  // For 400,000 lines this gives 80,000 operations; the ING text above gives 66,666 operations,
  // which is 399,996 operation lines.
  for (int i = 0; i < lines / 5; ++i) {
    suma += 1 + i % 999;
    f += ":61:2301020102CN" + std::to_string(1 + i % 999) + ",00NTRF\r\n:86:020^00PRZELEW\r\n";
    f += "^20Faktura " + std::to_string(i) + "\r\n^32Kontrahent " + std::to_string(i % 5000) +
         "\r\n";
    f += "^38" + account(i % 5000) + "\r\n";
  }
  return f + ":62F:C230131PLN" + std::to_string(suma) + ",00\r\n";
}

// Every import runs with the same account and the same p_nazwa_z; only typ differs between the
// formats.
statements::ImportContext context(int typ) {
  statements::ImportContext c;
  c.typ = typ;
  c.konto = kKonto;
  c.p_nazwa_z = "ODDZIAL";
  return c;
}

struct Fixture : bench::DataDir {
  Fixture() : DataDir("benchwyc") {
    auto t0 = Clock::now();
    fill();
    auto t1 = Clock::now();
    // The tables are opened only after fill() returns, so that its exclusive Dbf handles are
    // already closed.
    for (const char* t : {"WYC_BANK", "WYC_B_PO", "WYCIAG", "KONTRAHE"})
      db::open_area(dir + "/01/" + t, t);
    auto t2 = Clock::now();
    std::printf(
        "fixture: %u lines and %u counterparties written in %.1f s, indexes built in %.1f s\n",
        rows, rows, bench::seconds(t0, t1), bench::seconds(t1, t2));
    rt::declare_public("p_przds", "01 ");
    rt::declare_public("p_zkld", "01");
  }

  void fill() {
    {
      db::Dbf t = db::Dbf::open(dir + "/01/WYC_B_PO.dbf", db::OpenMode::Exclusive);
      const int fp = t.field_index("przeds"), fz = t.field_index("zaklad"),
                fk = t.field_index("numer_ks");
      const int fn = t.field_index("numer"), fl = t.field_index("lp"),
                fr = t.field_index("nr_rach");
      for (uint32_t i = 0; i < rows; ++i) {
        std::string rec = t.blank_record();
        t.put(rec, fp, rt::Value("01 "));
        t.put(rec, fz, rt::Value("01"));
        t.put(rec, fk, rt::Value("B0"));
        // Lines are grouped 1,000 to a statement numbered "OLD" plus i / 1000, with lp running
        // from 1 to 1000. For example, i = 2,345 falls in "OLD2" with lp "  346".
        t.put(rec, fn, rt::Value("OLD" + std::to_string(i / 1000)));
        t.put(rec, fl, rt::Value(rt::PADL(std::to_string(i % 1000 + 1), 5)));
        t.put(rec, fr, rt::Value(account(i)));
        t.append(rec, false);
      }
    }
    db::Dbf t = db::Dbf::open(dir + "/01/KONTRAHE.dbf", db::OpenMode::Exclusive);
    for (uint32_t i = 0; i < rows; ++i) {
      std::string rec = t.blank_record();
      // Every tenth counterparty (i % 10 == 9) belongs to enterprise "02 ". The account is stored
      // in "konto" for odd i and in "konto3" for even i.
      t.put(rec, t.field_index("przeds"), rt::Value(i % 10 == 9 ? "02 " : "01 "));
      t.put(rec, t.field_index("kontrahent"), rt::Value(rt::PADL(std::to_string(i), 6)));
      t.put(rec, t.field_index("skrot"), rt::Value("K" + std::to_string(i)));
      t.put(rec, t.field_index(i % 2 ? "konto" : "konto3"), rt::Value(account(i)));
      t.append(rec, false);
    }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_ReadAlone(benchmark::State& state) {
  // Argument 1 selects ING; any other value, here 4, selects PROFFICE.
  const bool ing = state.range(0) == 1;
  // The text is generated once, outside the timed loop, and parsed from memory without any file.
  const std::string f = ing ? ing_file(400000, "R") : proffice_file(400000, "R");
  size_t lines = 0;
  for (auto _ : state) {
    statements::ReadResult r =
        statements::read_statement(f, context(ing ? statements::kIng : statements::kProffice));
    if (!r.ok()) state.SkipWithError("refused");
    // The counter adds a nominal 400,000 lines per pass, not the exact number of lines generated.
    lines += 400000;
  }
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadAlone)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportIntoFullTable(benchmark::State& state) {
  Fixture& fx = fixture();
  const bool ing = state.range(0) == 1;
  size_t lines = 0;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The number names both the file and the :28C: field, so that each iteration imports a
    // different statement.
    const std::string numer = (ing ? "I" : "P") + std::to_string(n++);
    const std::string path = fx.dir + "/" + numer + ".sta";
    // The temporary stream is flushed and closed at the end of this statement, before the timer
    // resumes and the import reads the file.
    std::ofstream(path, std::ios::binary)
        << (ing ? ing_file(400000, numer) : proffice_file(400000, numer));
    state.ResumeTiming();
    statements::ImportOutcome o =
        statements::import_statement_file(path, statements::AccountKey{"01", "01", "B1"},
                                          context(ing ? statements::kIng : statements::kProffice));
    if (!o.ok) state.SkipWithError("import refused");
    lines += 400000;
  }
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImportIntoFullTable)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RobPorz(benchmark::State& state) {
  Fixture& fx = fixture();
  db::WorkArea& k = *db::find_area("KONTRAHE");
  for (auto _ : state) {
    // Both calls are inside the timed loop, so the measured time includes the drop_account_orders
    // call as well as Rob_porz.
    statements::drop_account_orders(k, fx.dir + "/01/");
    statements::Rob_porz(k, fx.dir + "/01/", "01");
  }
}
BENCHMARK(BM_RobPorz)->Unit(benchmark::kSecond)->Iterations(1);

void BM_MatchAllLines(benchmark::State& state) {
  Fixture& fx = fixture();
  db::WorkArea& k = *db::find_area("KONTRAHE");
  db::WorkArea& w = *db::find_area("WYC_B_PO");
  // Built once, before timing starts, so that the matching runs with the orders already in place.
  statements::Rob_porz(k, fx.dir + "/01/", "01");
  // A statement of 10,000 operations: the first 10,000 old lines ("OLD0".."OLD9").
  std::vector<uint32_t> recnos;
  // Collects "OLD0" to "OLD9", which is 1,000 lines each and 10,000 record numbers, provided rows
  // is at least 10,000.
  for (int s = 0; s < 10; ++s) {
    auto part = statements::statement_lines(
        w, statements::StatementRef{"01", "01", "B0", "OLD" + std::to_string(s)});
    recnos.insert(recnos.end(), part.begin(), part.end());
  }
  size_t lines = 0;
  for (auto _ : state) {
    // Every pass matches the same record numbers, and the rate counts recnos.size() lines per
    // pass.
    statements::match_lines(w, k, "01", recnos);
    lines += recnos.size();
  }
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MatchAllLines)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

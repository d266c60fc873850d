// Offsets over 1,000,000 settlement entries with their payment rows (DELMOTA_BENCH_ROWS to
// change): carrying out an offset of 50 receivables against 50 payables, printed to a file
// device, and the marking list of a counterparty with 2,000 open entries up to its first
// display. Runs headless on the virtual screen.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "data/tables.h"
#include "offsets/dialogs.h"
#include "offsets/kompensata.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/print/device.h"
#include "platform/print/job.h"
#include "platform/print/print.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/tables/table_files.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"

namespace {

using bench::Clock;

// Counterparty 1 has kOpen open receivables, counterparty 2 kOpen open payables; the other
// entries spread over the rest, half of them with one payment row each.
constexpr uint32_t kOpen = 2000;
// Counterparties are numbered 1 to 20000. Numbers 1 and 2 are reserved for the two sides of the
// offset.
constexpr uint32_t kCounterparties = 20000;

struct Fixture : bench::DataDir {
  Fixture() : DataDir("benchkomp", bench::Tables::EnterpriseAndInstall) {
    auto t0 = Clock::now();
    fill();
    auto t1 = Clock::now();
    for (const char* t : {"DELMOTA", "PLATNOSC", "KONTRAHE", "ZAKLAD"})
      db::open_area(dir + "/01/" + t, t);  // the indexes are built here
    auto t2 = Clock::now();
    std::printf("fixture: %u entries written in %.1f s, indexes built in %.1f s\n", rows,
                bench::seconds(t0, t1), bench::seconds(t1, t2));
    rt::declare_public("p_przds", "01 ");
    rt::declare_public("p_zkld", "01");
    rt::declare_public("p_licz_wie", 60);
    rt::declare_public("p_graf", false);
    rt::declare_public("p_fk", false);
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before any offset is printed.
    std::ofstream(dir + "/01/kompens2.txt") << "K #01 #02\r\n#30\r\n#50\r\n#49\r\n#69\r\n";
    // File printing goes to bench.txt in the data directory, encoded as Cp852.
    print::chosen_file_target() = {dir, "bench.txt", print::FileEncoding::Cp852};
  }

  void fill() {
    auto text = [](db::Dbf& t, std::string& rec, const char* f, const std::string& v) {
      t.put(rec, t.field_index(f), rt::Value(v));
    };
    bench::fill_counterparties(dir, 1, kCounterparties, 100000);
    {
      db::Dbf t = db::Dbf::open(dir + "/01/ZAKLAD.dbf", db::OpenMode::Exclusive);
      std::string rec = t.blank_record();
      text(t, rec, "przeds", "01 ");
      text(t, rec, "zaklad", "01");
      text(t, rec, "nazwa", "Firma");
      t.append(rec, false);
    }
    db::Dbf d = db::Dbf::open(dir + "/01/DELMOTA.dbf", db::OpenMode::Exclusive);
    db::Dbf p = db::Dbf::open(dir + "/01/PLATNOSC.dbf", db::OpenMode::Exclusive);
    // A fixed seed, so every run writes the same entries.
    std::mt19937 rng(17);
    const rt::Date base = rt::Date::from_ymd(2024, 1, 1);
    for (uint32_t i = 1; i <= rows; ++i) {
      // The first 2 × kOpen = 4,000 entries are fixed: entries 1 to 2,000 are receivables of
      // counterparty 1, and entries 2,001 to 4,000 are payables of counterparty 2.
      const bool own = i <= 2 * kOpen;
      // Outside the fixed entries about a third are payables, and counterparties are drawn from 3
      // to 20000 (3 + rng() % 19998).
      const bool payable = own ? i > kOpen : rng() % 3 == 0;
      const uint32_t kontr = own ? (payable ? 2 : 1) : 3 + rng() % (kCounterparties - 2);
      // Values run from 100 to 100,099.
      const rt::Decimal value(static_cast<long long>(100 + rng() % 100000));
      // Fixed entries are never paid, so all 4,000 stay open. A paid entry owes zero and gets one
      // payment row for its full value.
      const bool paid = !own && rng() % 2;
      const std::string nr = "F/" + std::to_string(10000000 + i);
      // Wraps at 999,999: entry 999,999 gets "     0" and entry 1,000,000 gets "     1".
      const std::string odn = rt::PADL(std::to_string(i % 999999), 6);
      const std::string kier = payable ? "z" : "s";
      std::string rec = d.blank_record();
      text(d, rec, "przeds", "01 ");
      text(d, rec, "zaklad", "01");
      text(d, rec, "oper_kier", kier);
      text(d, rec, "kontrahent", rt::PADL(std::to_string(kontr), 6));
      text(d, rec, "dokument", payable ? "FZ " : "FV ");
      text(d, rec, "nr_dowodu", nr);
      text(d, rec, "waluta", "PLN");
      d.put(rec, d.field_index("wartosc"), rt::Value(value));
      d.put(rec, d.field_index("do_zaplaty"), rt::Value(paid ? rt::Decimal() : value));
      d.put(rec, d.field_index("data_dok"), rt::Value(base + static_cast<int>(rng() % 900)));
      text(d, rec, "delm_odn", odn);
      d.append(rec, false);
      if (!paid) continue;
      std::string pr = p.blank_record();
      text(p, pr, "przeds", "01 ");
      text(p, pr, "zaklad", "01");
      text(p, pr, "oper_kier", kier);
      text(p, pr, "dokument", payable ? "FZ " : "FV ");
      text(p, pr, "nr_dowodu", nr);
      text(p, pr, "waluta", "PLN");
      text(p, pr, "delm_odn", odn);
      p.put(pr, p.field_index("kwota"), rt::Value(value));
      p.append(pr, false);
    }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The first 50 open documents of a side, as the marking would list them.
offsets::Lista first50(const char* kontr, const char* kier, rt::Decimal& suma) {
  offsets::Lista l;
  suma = rt::Decimal();
  for (const auto& p : offsets::otwarte_dokumenty(kontr, kier, "PLN")) {
    // Documents are taken in the order otwarte_dokumenty returns them, fewer than 50 if fewer are
    // open. suma is reset first and then summed over the amounts taken.
    if (l.size() == 50) break;
    l.push_back(p.dok);
    suma = suma + p.dok.kwota;
  }
  return l;
}

void BM_CarryOut50Against50ToAFile(benchmark::State& state) {
  fixture();
  term::VirtualScreenScope screen(25, 80);
  int n = 0;
  for (auto _ : state) {
    // Building the offset, including both open-document queries, is kept out of the timing.
    state.PauseTiming();
    rt::Decimal r, p;
    // n gives each offset a unique number padded to 50 characters. The amount is the smaller of
    // the two sides' sums.
    offsets::Kompensata k{rt::Date::from_ymd(2026, 3, 20),
                          "KOM",
                          rt::PADL(std::to_string(++n), 50),
                          rt::PADL("1", 6),
                          rt::PADL("2", 6),
                          first50("     1", "s", r),
                          first50("     2", "z", p),
                          std::min(r, p),
                          "PLN",
                          "kompensata",
                          ""};
    state.ResumeTiming();
    // The callback receives the offset and prints it to the file device, opening and closing the
    // device around each printout.
    auto w = offsets::wykonaj_kompensate(k, [](const offsets::Kompensata& x) {
      print::PrintJobVars job;
      job.set("urzadzenie", rt::Value(print::kFile));
      print::DEV_OPEN();
      offsets::wydrukuj_kompensate(x.kontr1, x.kontr2, x.komp1, x.nrkomp1, x.data_komp, x.kwota,
                                   x.uwagi, x.tab_dok1, x.tab_dok2, true);
      print::DEV_CLOSE();
    });
    if (w.wynik != offsets::Wynik::Zapisana) state.SkipWithError("offset not written");
  }
}

void BM_MarkingListToFirstDisplay(benchmark::State& state) {
  fixture();
  for (auto _ : state) {
    // A fresh virtual screen each iteration, with Esc queued so that the list ends after its first
    // display.
    term::VirtualScreenScope screen(25, 80);
    screen.vb().push_key(term::K_ESC);
    std::string dok, nr, wal;
    rt::Date data;
    rt::Decimal suma;
    offsets::Lista l;
    // Counterparty 1, direction "s", holds the 2,000 open receivables.
    offsets::zaznacz_dokumenty("     1", "s", dok, nr, data, wal, suma, l, false, false);
  }
}

// Fixed at 10 iterations, each carrying out and printing one offset.
BENCHMARK(BM_CarryOut50Against50ToAFile)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkingListToFirstDisplay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Interest notes over 1,000,000 entries with their payment rows (DELMOTA_BENCH_ROWS to
// change): the computation pass, storing and marking of a note of 100 documents with 5
// payments each; the parts report of that note; writing and reading back its parts section.
// Runs headless on the virtual screen; printing goes to the capture device.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"
#include "data/tables.h"
#include "notes/memo.h"
#include "notes/oblicz.h"
#include "notes/raport.h"
#include "notes/zapis.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/print/device.h"
#include "platform/print/print.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/interest/czastki.h"
#include "platform/suite/tables/table_files.h"
#include "platform/term/terminal.h"
#include "settlement/settlement.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDocs = 100;

struct Fixture : bench::DataDir {
  // Parallel arrays with one element per noted document, handed to the computation by pointer: the
  // note's text lines, each document's value and each document's payments.
  rt::Array noty, wart, zapl;
  // The parts of the last computed note. BM_NotePassStoreMark fills it and both later benchmarks
  // read it, so they rely on it running first; BM_PartsReport skips while it is empty.
  std::vector<suite::CzastkiDokumentu> calosc;
  // Incremented for each stored note, so every iteration stores its note under a new number.
  int next_number = 1;

  Fixture() : DataDir("benchnote") {
    // The first kDocs entries are the note's documents. Fewer rows would leave the note short of
    // documents and fail the check on ile_dok.
    rows = std::max<uint32_t>(rows, kDocs);
    auto t0 = Clock::now();
    fill();
    for (const auto& [n, v] :
         std::vector<std::pair<const char*, rt::Value>>{{"p_przds", "01 "},
                                                        {"p_zkld", "01"},
                                                        {"p_query", 1},
                                                        {"dm_slo_1", "USTAWOWE"},
                                                        {"dm_slo_2", "USTAWOWE"},
                                                        {"dm_ods_zao", 1},
                                                        {"p_licz_wie", 60},
                                                        {"p_graf", true}})
      rt::declare_public(n, v);
    settlement::register_procedures();
    auto t1 = Clock::now();
    // The t1..t2 interval measures only the opening of these five tables, which the message
    // reports as index building.
    db::_OPEN_SET("DOKUMENT | DELMOTA | PLATNOSC | ODSETKI | KONTRAHE", "SSSSS");
    auto t2 = Clock::now();
    std::printf("fixture: %u entries written in %.1f s, indexes built in %.1f s\n", rows,
                std::chrono::duration<double>(t1 - t0).count(),
                std::chrono::duration<double>(t2 - t1).count());
    const rt::Date due = rt::Date::from_ymd(2022, 1, 31);
    for (int i = 1; i <= kDocs; ++i) {
      // The same numbers as the first kDocs DELMOTA entries, FV/10000001 to FV/10000100, each
      // padded to 50 characters inside the line.
      const std::string nr = "FV/" + std::to_string(10000000 + i);
      noty.push_back(rt::Value(" Fv  " + rt::PADR(nr, 50) + " \xB3 " + rt::DTOC(due - 14) +
                               " \xB3 " + rt::DTOC(due) + " "));
      // Each line's value is 10000, matching wartosc in DELMOTA, and its payment array starts
      // empty.
      wart.push_back(rt::Value(rt::Decimal(10000)));
      zapl.push_back(rt::Value(rt::Array{}));
    }
  }

  void fill() {
    auto put = [](db::Dbf& t, std::string& rec, const char* f, rt::Value v) {
      t.put(rec, t.field_index(f), v);
    };
    {
      db::Dbf t = db::Dbf::open(dir + "/01/DOKUMENT.dbf", db::OpenMode::Exclusive);
      for (const char* d : {"Fv ", "No "}) {
        std::string rec = t.blank_record();
        put(t, rec, "przeds", "01 ");
        put(t, rec, "zaklad", "01");
        put(t, rec, "dokument", d);
        put(t, rec, "oper_kier", "s");
        put(t, rec, "delmota", "1");
        put(t, rec, "dewizy", "0");
        t.append(rec, false);
      }
    }
    {
      db::Dbf o = db::Dbf::open(dir + "/01/ODSETKI.dbf", db::OpenMode::Exclusive);
      for (const auto& [y, m, d, s] :
           std::vector<std::tuple<int, int, int, const char*>>{{2021, 12, 9, "7.25"},
                                                               {2022, 1, 5, "7.75"},
                                                               {2022, 2, 9, "8.25"},
                                                               {2022, 3, 9, "9.00"},
                                                               {2022, 4, 7, "10.00"}}) {
        std::string rec = o.blank_record();
        put(o, rec, "tabela", "USTAWOWE");
        put(o, rec, "data_od", rt::Date::from_ymd(y, m, d));
        put(o, rec, "stopa", *rt::Decimal::parse(s));
        o.append(rec, false);
      }
    }
    db::Dbf d = db::Dbf::open(dir + "/01/DELMOTA.dbf", db::OpenMode::Exclusive);
    db::Dbf p = db::Dbf::open(dir + "/01/PLATNOSC.dbf", db::OpenMode::Exclusive);
    const rt::Date due = rt::Date::from_ymd(2022, 1, 31);
    for (uint32_t i = 1; i <= rows; ++i) {
      // The first documents belong to the note's counterparty, each paid five times late.
      const bool noted = i <= static_cast<uint32_t>(kDocs);
      // Noted entries all belong to counterparty 1. The rest spread over 2 to 20001; for example,
      // i = 101 gives "   103".
      const std::string kontr = rt::PADL(std::to_string(noted ? 1 : 2 + i % 20000), 6);
      const std::string nr = "FV/" + std::to_string(10000000 + i);
      // Links stay below 999 999 so that the note's own entry still gets a free one; the
      // entries without payments may share theirs.
      const std::string odn = rt::PADL(std::to_string(i <= 900000 ? i : 1 + i % 900000), 6);
      std::string rec = d.blank_record();
      put(d, rec, "przeds", "01 ");
      put(d, rec, "zaklad", "01");
      put(d, rec, "oper_kier", "s");
      put(d, rec, "kontrahent", kontr);
      put(d, rec, "dokument", "Fv ");
      put(d, rec, "nr_dowodu", nr);
      put(d, rec, "waluta", "PLN");
      put(d, rec, "wartosc", rt::Decimal(10000));
      // Noted entries owe 5000 of their 10000, which is the value less the five payments of 1000
      // written below. The other entries owe their whole value.
      put(d, rec, "do_zaplaty", rt::Decimal(noted ? 5000 : 10000));
      put(d, rec, "data_dok", due - 14);
      put(d, rec, "data_plat", due);
      put(d, rec, "delm_odn", odn);
      d.append(rec, false);
      if (!noted) continue;
      for (int k = 0; k < 5; ++k) {
        std::string r = p.blank_record();
        put(p, r, "przeds", "01 ");
        put(p, r, "zaklad", "01");
        put(p, r, "oper_kier", "s");
        put(p, r, "kontrahent", kontr);
        put(p, r, "dokument", "Fv ");
        put(p, r, "nr_dowodu", nr);
        put(p, r, "waluta", "PLN");
        put(p, r, "kwota", rt::Decimal(1000));
        // Payments fall 5, 12, 19, 26 and 33 days after the due date of 2022-01-31, that is, from
        // 2022-02-05 to 2022-03-05.
        put(p, r, "data_zapl", due + 5 + 7 * k);
        put(p, r, "delm_odn", odn);
        p.append(r, false);
      }
    }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_NotePassStoreMark(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    notes::DaneNoty d{"     1", "s",     "PLN",  rt::Date::from_ymd(2022, 4, 15), "P", 1,
                      &f.noty,  &f.wart, &f.zapl};
    const notes::PrzebiegNoty p = notes::oblicz_note(d);
    notes::Nota n;
    n.nr_kont = "     1";
    n.oper_kier = "s";
    n.symbol = "No";
    // The number is also stored as text in text_dowodu.
    n.nr_dowodu = f.next_number++;
    n.text_dowodu = std::to_string(n.nr_dowodu);
    n.waluta = "PLN";
    n.d_zapl = d.d_zapl;
    // The note's own payment date is 14 days after its d_zapl.
    n.data_plat = d.d_zapl + 14;
    n.wartosc = p.wartosc;
    n.ile_dok = p.ile_dok;
    n.memo = p.memo;
    for (const auto& v : f.noty) n.noty.push_back(v.text());
    n.odsetki = p.odsetki;
    const notes::ZapisNoty z = notes::zapisz_note(n);
    // The iteration counts as failed unless the note was stored and all kDocs documents entered
    // it.
    if (!z.zapisana || p.ile_dok != kDocs) state.SkipWithError("the note was not stored");
    // Overwritten by each iteration, so the later benchmarks work on the parts of the last note.
    f.calosc = p.calosc;
  }
}
BENCHMARK(BM_NotePassStoreMark)->Unit(benchmark::kMillisecond);

void BM_PartsReport(benchmark::State& state) {
  Fixture& f = fixture();
  if (f.calosc.empty()) {
    state.SkipWithError("no note");
    return;
  }
  // The capture scope spans every iteration. Each report is framed by its own DEV_OPEN and
  // DEV_CLOSE, with the device set to a file.
  print::CaptureScope capture;
  for (auto _ : state) {
    print::PrintJobVars vars;
    vars.set("urzadzenie", rt::Value(print::kFile));
    print::DEV_OPEN();
    // Totals that the report fills in. They are not checked here.
    rt::Decimal w, n, o;
    notes::drukuj_czastki(f.calosc, "s", w, n, o, false, false, 29);
    print::DEV_CLOSE();
  }
}
BENCHMARK(BM_PartsReport)->Unit(benchmark::kMillisecond);

void BM_PartsSectionRoundTrip(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    // Serializes the parts to memo text and parses them back. DoNotOptimize keeps the parsed
    // result, so the round trip cannot be discarded.
    const std::string memo = suite::zapisz_czastki(f.calosc);
    auto back = suite::czytaj_czastki(memo);
    benchmark::DoNotOptimize(back);
  }
}
BENCHMARK(BM_PartsSectionRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

// main is written out instead of using BENCHMARK_MAIN so that the virtual screen exists for the
// whole run, including the fixture built inside the first benchmark.
int main(int argc, char** argv) {
  term::VirtualScreenScope screen(25, 80);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

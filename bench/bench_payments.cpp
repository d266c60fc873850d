// Payment entry over a large register: DELMOTA of 1,000,000 entries, PLATNOSC of 3,000,000
// rows and KASA_OBR of 1,000,000 documents (DELMOTA_BENCH_ROWS scales all three). Measures
// one payment of 10 marked entries (rows, a numbered cash document under the table lock, the
// ledger call, the undo journal with its sync), the rollback of such a payment whose process
// was killed half way, the number check and numbering of one new cash document, and the chooser's
// check of a typed document. Runs headless on the virtual screen.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "data/tables.h"
#include "payments/payments.h"
#include "payments/platnosc.h"
#include "payments/wybor.h"
#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/db/workarea.h"
#include "platform/rt/expr.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/tables/table_files.h"
#include "platform/term/terminal.h"

namespace {

using bench::Clock;

struct Fixture : bench::DataDir {
  // DELMOTA and PLATNOSC assign each entry to counterparty 1 + n % counterparties.
  // BM_TypedDocumentCheck uses the same formula to find a document's owner.
  uint32_t counterparties = 20000;
  uint32_t next_entry = 1;  // entries paid so far are taken in order

  Fixture() : DataDir("benchpay") {
    auto t0 = Clock::now();
    fill();
    auto t1 = Clock::now();
    for (const char* t : {"DELMOTA", "PLATNOSC", "KASA_OBR", "KASA", "DOKUMENT", "PRZELWEZ"})
      db::open_area(dir + "/01/" + t, t);  // the indexes are built here
    auto t2 = Clock::now();
    std::printf("fixture: %u entries written in %.1f s, indexes built in %.1f s\n", rows,
                bench::seconds(t0, t1), bench::seconds(t1, t2));
    rt::declare_public("p_przds", "01 ");
    rt::declare_public("p_zkld", "01");
    rt::declare_public("qeloperator", "BENCH");
    for (const auto& [n, v] : std::vector<std::pair<const char*, rt::Value>>{{"dm_kasa", 1},
                                                                             {"p_fk", true},
                                                                             {"dm_fk", 1},
                                                                             {"dm_dodfk", false},
                                                                             {"p_ksiega", false},
                                                                             {"dm_ksieg", 3},
                                                                             {"p_query", 1},
                                                                             {"dm_ods_dat", 2}})
      rt::declare_public(n, v);
    // DO_EFKI is registered as a procedure that does nothing and returns an empty value, so calls
    // to it during a payment have no effect.
    rt::register_procedure("DO_EFKI", [](std::span<rt::Value>) { return rt::Value(); });
    payments::register_procedures();
  }

  // Writes one field of a record buffer by field name.
  static void put(db::Dbf& t, std::string& rec, const char* f, const rt::Value& v) {
    t.put(rec, t.field_index(f), v);
  }

  void fill() {
    {
      db::Dbf t = db::Dbf::open(dir + "/01/DOKUMENT.dbf", db::OpenMode::Exclusive);
      // Three document types. Each gets the numbering template "{S}/{N}/{RRRR}" and nr_dow_os set
      // to half the row count.
      for (auto [d, kier, kind] :
           {std::tuple{"FV ", "s", "1"}, {"KP ", "s", "3"}, {"KW ", "z", "3"}}) {
        std::string rec = t.blank_record();
        put(t, rec, "przeds", "01 ");
        put(t, rec, "zaklad", "01");
        put(t, rec, "dokument", d);
        put(t, rec, "oper_kier", kier);
        put(t, rec, "delmota", kind);
        put(t, rec, "szablon", "{S}/{N}/{RRRR}");
        put(t, rec, "nr_dow_os", rt::Decimal(static_cast<long long>(rows / 2)));
        t.append(rec, false);
      }
    }
    {
      db::Dbf t = db::Dbf::open(dir + "/01/KASA.dbf", db::OpenMode::Exclusive);
      // Two registers, "k" numbered 0001 and "b" numbered 0002, both in PLN, each naming KP as
      // dok_przyj and KW as dok_wyd.
      for (auto [typ, nr] : {std::pair{"k", "0001"}, {"b", "0002"}}) {
        std::string rec = t.blank_record();
        put(t, rec, "przeds", "01 ");
        put(t, rec, "zaklad", "01");
        put(t, rec, "typ", typ);
        put(t, rec, "numer_ks", nr);
        put(t, rec, "waluta", "PLN");
        put(t, rec, "dok_przyj", "KP ");
        put(t, rec, "dok_wyd", "KW ");
        t.append(rec, false);
      }
    }
    // A fixed seed, so every run writes the same data.
    std::mt19937 rng(11);
    const rt::Date base = rt::Date::from_ymd(2026, 1, 1);
    {
      db::Dbf t = db::Dbf::open(dir + "/01/DELMOTA.dbf", db::OpenMode::Exclusive);
      for (uint32_t i = 1; i <= rows; ++i) {
        std::string rec = t.blank_record();
        // Values run from 1,000 to 100,999. do_zaplaty equals the value, so every entry starts
        // fully open.
        const rt::Decimal value(static_cast<long long>(1000 + rng() % 100000));
        put(t, rec, "przeds", "01 ");
        put(t, rec, "zaklad", "01");
        put(t, rec, "oper_kier", "s");
        // Entry i belongs to counterparty 1 + i % 20000; for example, entry 333,334 belongs to
        // 13,335.
        put(t, rec, "kontrahent", rt::PADL(std::to_string(1 + i % counterparties), 6));
        put(t, rec, "dokument", "FV ");
        put(t, rec, "nr_dowodu", "FV/" + std::to_string(10000000 + i));
        put(t, rec, "waluta", "PLN");
        put(t, rec, "wartosc", value);
        put(t, rec, "do_zaplaty", value);
        put(t, rec, "data_dok", base);
        put(t, rec, "data_plat", base + 300);
        put(t, rec, "delm_odn", rt::PADL(std::to_string(i % 999999), 6));
        t.append(rec, false);
      }
    }
    {
      db::Dbf t = db::Dbf::open(dir + "/01/PLATNOSC.dbf", db::OpenMode::Exclusive);
      // Three payment rows per entry on average. Each row is for a random entry e and copies that
      // entry's counterparty, number and link; amounts run from 0 to 999.
      for (uint32_t i = 1; i <= rows * 3; ++i) {
        std::string rec = t.blank_record();
        const uint32_t e = 1 + rng() % rows;
        put(t, rec, "przeds", "01 ");
        put(t, rec, "zaklad", "01");
        put(t, rec, "oper_kier", "s");
        put(t, rec, "kontrahent", rt::PADL(std::to_string(1 + e % counterparties), 6));
        put(t, rec, "dokument", "FV ");
        put(t, rec, "nr_dowodu", "FV/" + std::to_string(10000000 + e));
        put(t, rec, "waluta", "PLN");
        put(t, rec, "kwota", rt::Decimal(static_cast<long long>(rng() % 1000)));
        put(t, rec, "data_zapl", base + static_cast<int>(rng() % 300));
        put(t, rec, "delm_odn", rt::PADL(std::to_string(e % 999999), 6));
        t.append(rec, false);
      }
    }
    {
      db::Dbf t = db::Dbf::open(dir + "/01/KASA_OBR.dbf", db::OpenMode::Exclusive);
      for (uint32_t i = 1; i <= rows; ++i) {
        std::string rec = t.blank_record();
        // Even rows go to register 0001 and odd rows to 0002, and i / 2 + 1 numbers each register
        // in sequence. Odd i = 1, 3, 5 give 1, 2, 3; even i = 2, 4 give 2, 3. With 1,000,000 rows
        // the highest number is 500,001.
        const bool kasa = i % 2 == 0;
        // KP or KW at random. The symbol goes into both dokument and nr_dowodu, for example
        // "KP/2/2026".
        const bool in = rng() % 2 == 0;
        const std::string sym = in ? "KP" : "KW";
        put(t, rec, "przeds", "01 ");
        put(t, rec, "zaklad", "01");
        put(t, rec, "typ", kasa ? "k" : "b");
        put(t, rec, "numer_ks", kasa ? "0001" : "0002");
        put(t, rec, "dokument", sym + " ");
        put(t, rec, "nr_dowodu", sym + "/" + std::to_string(i / 2 + 1) + "/2026");
        put(t, rec, "numer", rt::PADL(std::to_string(i / 2 + 1), 6));
        put(t, rec, "data_ksg", base + static_cast<int>(rng() % 300));
        put(t, rec, "kwota", rt::Decimal(static_cast<long long>(1 + rng() % 1000)));
        t.append(rec, false);
      }
    }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_PaymentOfTenMarkedEntries(benchmark::State& state) {
  Fixture& f = fixture();
  term::VirtualScreenScope screen(25, 80);
  for (auto _ : state) {
    payments::Platnosc p;
    p.kier = "Nal";
    p.d_zapl = rt::Date::from_ymd(2026, 2, 1);
    p.nr_kont = "     1";
    p.dokument = "FV ";
    // Ten consecutive entries per iteration, so the 50 iterations pay entries 1 to 500 and leave
    // next_entry at 501.
    for (int i = 0; i < 10; ++i) p.zaplaty.push_back(f.next_entry++);
    p.wplata = payments::getZaplaty(p.zaplaty);
    screen.vb().push_key(term::K_ENTER);  // the cash desk
    // Manual time: only the write below is timed, not building the payment.
    auto t0 = Clock::now();
    bool ok = payments::zapis_zapl(p, false, 0, nullptr, false, std::nullopt);
    state.SetIterationTime(bench::seconds(t0));
    if (!ok) state.SkipWithError("payment not written");
  }
}

// A payment of 10 marked entries killed after its 20 row writes (10 payment rows, 10 lowered
// entries), before its cash document: the time this process takes to put it back.
void BM_RollbackOfADeadPaymentOfTenEntries(benchmark::State& state) {
  Fixture& f = fixture();
  term::VirtualScreenScope screen(25, 80);
  for (auto _ : state) {
    // The child writes the payment and kill_after_write(20) stops it after 20 writes. The parent
    // only waits, then times the rollback.
    const pid_t child = ::fork();
    if (child == 0) {
      db::kill_after_write(20);
      payments::Platnosc p;
      p.kier = "Nal";
      p.d_zapl = rt::Date::from_ymd(2026, 2, 1);
      p.nr_kont = "     1";
      p.dokument = "FV ";
      // next_entry is never advanced here, so every iteration uses the same ten entries.
      for (int i = 0; i < 10; ++i) p.zaplaty.push_back(f.next_entry + static_cast<uint32_t>(i));
      p.wplata = payments::getZaplaty(p.zaplaty);
      screen.vb().push_key(term::K_ENTER);
      payments::zapis_zapl(p, false, 0, nullptr, false, std::nullopt);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    auto t0 = Clock::now();
    // Only settle_orphans is timed. It returns a count, which must be 1 for the single killed
    // payment.
    const int settled = db::settle_orphans(f.dir + "/01");
    state.SetIterationTime(bench::seconds(t0));
    // A child that was not ended by a signal reached _exit(0) normally, leaving nothing to roll
    // back.
    if (!WIFSIGNALED(status) || settled != 1) state.SkipWithError("no dead payment to roll back");
  }
}

void BM_NumberCheckAndNewCashDocument(benchmark::State& state) {
  fixture();
  // KASA record 1 is the "k" register 0001, the record that kasa_rec names below.
  db::WorkArea* kasa = db::find_area("KASA");
  kasa->go_to(1);
  int64_t numer = fixture().rows;  // taken numbers lie below
  for (auto _ : state) {
    suite::NowyDokKasowy d;
    d.kasa_rec = 1;
    d.dokument = "KP ";
    // The first new number is rows + 1, for example 1,000,001, above the highest taken number of
    // 500,001. Each iteration takes the next one.
    d.numer = ++numer;
    d.kolejny_numer = true;
    d.data_ksg = rt::Date::from_ymd(2026, 2, 1);
    d.kwota = 10;
    auto t0 = Clock::now();
    // SPR_KASA's result is not checked. DoNotOptimize keeps the call from being removed.
    bool wolny =
        suite::SPR_KASA("KP ", "KP/" + std::to_string(d.numer) + "/2026", d.data_ksg, false);
    auto z = suite::zapisz_nowy_dok(d);
    state.SetIterationTime(bench::seconds(t0));
    benchmark::DoNotOptimize(wolny);
    if (z.wynik != suite::WynikDok::zapisany)
      state.SkipWithError(
          ("document not saved: " + std::to_string(static_cast<int>(z.wynik))).c_str());
  }
}

void BM_TypedDocumentCheck(benchmark::State& state) {
  Fixture& f = fixture();
  term::VirtualScreenScope screen(25, 80);
  // The private variables stay declared for the whole benchmark, so Dokum_kontr sees them in every
  // iteration.
  rt::PrivateFrame frame;
  frame.declare("_oper_kier", "s");
  frame.declare("_data_dok", rt::Date());
  frame.declare("_wal_", "PLN");
  // Starts a third of the way into the entries and advances by one. With 1,000,000 rows the first
  // typed document is FV/10333334, of counterparty 13,335.
  uint32_t i = f.rows / 3;
  for (auto _ : state) {
    payments::DokumKontrArgs a;
    a.czy_valid = true;
    ++i;
    // The same formula as the DELMOTA fill, so the typed number belongs to the counterparty given.
    a.nr_kont = rt::PADL(std::to_string(1 + i % f.counterparties), 6);
    a.y = 15;
    std::string dok = "FV ", nr = "FV/" + std::to_string(10000000 + i);
    auto t0 = Clock::now();
    bool ok = payments::Dokum_kontr(a, dok, nr, nullptr, nullptr);
    state.SetIterationTime(bench::seconds(t0));
    if (!ok) state.SkipWithError("typed document not found");
  }
}

// 50 iterations of ten entries each, taken in order from next_entry.
BENCHMARK(BM_PaymentOfTenMarkedEntries)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);
BENCHMARK(BM_RollbackOfADeadPaymentOfTenEntries)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_NumberCheckAndNewCashDocument)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);
BENCHMARK(BM_TypedDocumentCheck)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();

// Speed of the transfer-file writer: 10,000 transfers written into one open file, for each
// of the ten home-banking formats (aim: under a second per format); the batch path over a
// DELMOTA of 1,000,000 entries (DELMOTA_BENCH_ROWS to change), 10,000 of them unpaid
// payables of the branch: the candidate table built (aim: under 2 s, at most 1.5 times the
// build over a table of those 10,000 alone) and a run of 1,000 marked documents of 100
// counterparties collected, written, booked and registered (aim: under 2 s); and the
// white-list check of 30 counterparties against a flat file of 5,000,000 hashes (aim: under
// 5 s).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bench_support.h"
#include "data/accounts.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/report/gen.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/counterparties/whitelist.h"
#include "platform/suite/entries/delm_tmp.h"
#include "platform/suite/tables/table_files.h"
#include "platform/term/keys.h"
#include "tests/support/answering_backend.h"
#include "transfers/batch_run.h"
#include "transfers/candidates.h"
#include "transfers/g__przel.h"
#include "transfers/titles.h"
#include "transfers/worktable.h"
#include "transfers/writer.h"

namespace {

// One transfer is filled by its numbered slots. Only the amounts in slots 2 and 3 and the invoice
// number in the title depend on i, so consecutive rows are never identical.
transfers::TransferData sample(int format, bool split, int i) {
  transfers::TransferData d;
  d[1] = rt::Date::from_ymd(2026, 12, 14);
  d[2] = rt::Value(rt::Decimal(100000 + i));
  d[3] = rt::Value(rt::Decimal::from_units(100000 + i, 2));
  d[4] = rt::Date::from_ymd(2026, 12, 10);
  d[5] = "PLN";
  // The title is prepared with the same format number that is later passed to write_transfer for
  // this row.
  d[6] = transfers::dzieltekst(
      rt::_P("Zapl`ata za dokumenty: FV-" + std::to_string(i) + "/2026, FV-124/2026"), format);
  d[8] = "10500028";
  // Slots 11 and 19 carry the same account text.
  d[11] = d[19] = "PL61109010140000071219812874";
  d[12] = "Firma Testowa Sp. z o.o.";
  d[13] = "00000712";
  d[14] = rt::_P("Krako`w");
  d[15] = "30-001";
  d[16] = rt::_P("ul. Dl`uga 5/2");
  d[20] = "10202892";
  d[21] = "49102028920000550201234567";
  d[22] = rt::_P("Hurtownia \"X`uraw\" Spo`l`ka Jawna Oddzial` L`o`dz`");
  d[24] = rt::_P("L`o`dz`");
  d[25] = "90-001";
  d[26] = "ul. Piotrkowska 100";
  d[27] = "0000550201234567";
  d[50] = 10000;
  d[51] = rt::Value(rt::Decimal(12345678));
  // Slots 54 to 57 are filled only for the split variants, which write_transfer receives with
  // split set.
  if (split) {
    d[54] = rt::Value(rt::Decimal::from_units(23000, 2));
    d[55] = "1234563218";
    d[56] = "FAK FV-123/2026";
    d[57] = "FV-123/2026";
  }
  return d;
}

// range(0) is the format and range(1) the split flag. The file name carries both, so runs do not
// share a file; for example, format 3 with split is written to "bench_przel_3s.txt".
void BM_TenThousandTransfers(benchmark::State& state) {
  const int format = static_cast<int>(state.range(0));
  const bool split = state.range(1) != 0;
  const std::string dir = std::filesystem::temp_directory_path().string();
  const std::string name = "bench_przel_" + std::to_string(format) + (split ? "s" : "") + ".txt";
  std::vector<transfers::TransferData> rows;
  // All 10,000 rows are built before the timed loop, so only the writing is measured.
  for (int i = 0; i < 10000; ++i) rows.push_back(sample(format, split, i));
  const transfers::WriterSettings settings{2, 3, 1};  // with the ISO letter conversion
  transfers::TransferFileOps ops;
  for (auto _ : state) {
    // Each pass starts h from kCreateAndKeepOpen and passes it to every call of that pass. The
    // sixth argument is true only for the last row (i = 9999).
    int h = transfers::kCreateAndKeepOpen;
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto w = transfers::write_transfer(rows[i], dir, name, format, h, i + 1 == rows.size(),
                                               split, settings, ops);
      if (!w.ok) state.SkipWithError("a transfer was not written");
    }
  }
  // The file is removed once, after all iterations.
  std::filesystem::remove(std::filesystem::path(dir) / name);
}
// ArgsProduct registers formats 1 to 7 without split, and the three Args lines add formats 1 to 3
// with split, ten runs in all.
BENCHMARK(BM_TenThousandTransfers)
    ->ArgsProduct({{1, 2, 3, 4, 5, 6, 7}, {0}})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({3, 1})
    ->Unit(benchmark::kMillisecond);

// The batch path: enterprise "01 " holds DELMOTA_BENCH_ROWS entries, every hundredth an
// unpaid payable of branch 01 (the others receivables, payables of branch 02 or paid);
// enterprise "02 " holds only the payables of its branch, as many as 01 has.
struct BatchFixture : bench::DataDir {
  // Counterparty numbers run from 1 to 100, stored left-padded to six characters by PADL.
  static constexpr uint32_t kCounterparties = 100;
  uint32_t payables = 0;
  std::string out;

  // The working directory moves to the data directory, so the tables can later be opened by
  // relative paths. Transfer files go into the przelewy subfolder.
  BatchFixture() : DataDir("benchprz") {
    std::filesystem::create_directories(dir + "/02");
    for (const auto& t : data::enterprise_tables()) suite::create_table(t, dir + "/02/");
    std::filesystem::current_path(dir);
    out = dir + "/przelewy/";
    std::filesystem::create_directories(out);
    for (const char* firm : {"01", "02"}) fill_parties(firm);
    // Enterprise 02 is filled with `payables` entries, each of them a payable. That count is only
    // set while enterprise 01 is filled, so this order is required.
    fill_entries("01", rows, 100);
    fill_entries("02", payables, 1);
    // Each of the five tables of both enterprises is opened and closed once here, outside every
    // timed region.
    for (const char* firm : {"01", "02"})
      for (const char* t : {"DELMOTA", "KONTRAHE", "PLATNOSC", "PRZELWEZ", "ZAKLAD"})
        db::close_area(db::open_area(dir + "/" + firm + "/" + t, t));
    // The output folder and the file name BENCH.TXT declared here are what
    // BM_RunOfAThousandDocuments removes after each run.
    for (const auto& [n, v] :
         std::vector<std::pair<const char*, rt::Value>>{{"p_zkld", rt::Value("01")},
                                                        {"dm_przel_k", rt::Value(out)},
                                                        {"dm_przel_n", rt::Value("BENCH.TXT")},
                                                        {"dm_przel_d", rt::Value("10501445")},
                                                        {"dm_przel_p", rt::Value(2)},
                                                        {"dm_przel_z", rt::Value(2)},
                                                        {"dm_przel_o", rt::Value(2)},
                                                        {"dm_ewid_p", rt::Value(3)},
                                                        {"dm_kasa", rt::Value(2)},
                                                        {"pro_tyt", rt::Value(true)},
                                                        {"p_query", rt::Value(1)}})
      rt::declare_public(n, v);
    // The trailing space matches the przeds values written as firm + " ".
    rt::declare_public("p_przds", "01 ");
    // With the default one million rows and every hundredth entry a payable, this prints 1000000
    // and 10000.
    std::printf("fixture: %u entries, %u unpaid payables of the branch\n", rows, payables);
  }

  // One ZAKLAD row for branch 01 and 100 KONTRAHE rows. Each row's account is built by nrb_make
  // from a fixed first part and the counterparty number zero-padded to 16 characters; i = 7 gives
  // "0000000000000007".
  void fill_parties(const std::string& firm) {
    db::Dbf z = db::Dbf::open(dir + "/" + firm + "/ZAKLAD.dbf", db::OpenMode::Exclusive);
    std::string rec = z.blank_record();
    z.put(rec, z.field_index("przeds"), rt::Value(firm + " "));
    z.put(rec, z.field_index("zaklad"), rt::Value("01"));
    z.put(rec, z.field_index("nazwa"), rt::Value("Firma Testowa"));
    z.put(rec, z.field_index("bank"), rt::Value("Bank"));
    z.put(rec, z.field_index("konto"), rt::Value(data::nrb_make("10901014", "0000000000000101")));
    z.append(rec, false);
    db::Dbf t = db::Dbf::open(dir + "/" + firm + "/KONTRAHE.dbf", db::OpenMode::Exclusive);
    for (uint32_t i = 1; i <= kCounterparties; ++i) {
      std::string r = t.blank_record();
      t.put(r, t.field_index("przeds"), rt::Value(firm + " "));
      t.put(r, t.field_index("kontrahent"), rt::Value(rt::PADL(std::to_string(i), 6)));
      t.put(r, t.field_index("skrot"), rt::Value("K" + std::to_string(100 + i)));
      t.put(r, t.field_index("nazwa"), rt::Value("Kontrahent numer " + std::to_string(i)));
      t.put(r, t.field_index("miasto"), rt::Value("Lodz"));
      t.put(r, t.field_index("kod"), rt::Value("90001"));
      t.put(r, t.field_index("ulica"), rt::Value("Piotrkowska"));
      t.put(r, t.field_index("nr_d"), rt::Value(std::to_string(i)));
      t.put(r, t.field_index("konto"),
            rt::Value(data::nrb_make("10205558", rt::PADL(std::to_string(i), 16, '0'))));
      t.append(r, false);
    }
  }

  // `n` entries, every `every`th an unpaid payable of branch 01 in PLN; the k-th of those
  // belongs to counterparty k % 100 + 1, so any hundred in document order cover them all.
  void fill_entries(const std::string& firm, uint32_t n, uint32_t every) {
    // A worked trace with every = 100: i = 200 is a payable of branch 01. i = 201 (other 0) is
    // branch 01, direction "s", 100 due. i = 202 (other 1) is branch 02, direction "z", nothing
    // due. i = 203 (other 2) is branch 01, direction "s", nothing due.
    db::Dbf t = db::Dbf::open(dir + "/" + firm + "/DELMOTA.dbf", db::OpenMode::Exclusive);
    uint32_t k = 0;
    for (uint32_t i = 1; i <= n; ++i) {
      std::string rec = t.blank_record();
      const bool payable = i % every == 0;
      const uint32_t other = i % 3;
      t.put(rec, t.field_index("przeds"), rt::Value(firm + " "));
      t.put(rec, t.field_index("zaklad"), rt::Value(payable || other != 1 ? "01" : "02"));
      t.put(rec, t.field_index("oper_kier"), rt::Value(payable || other == 1 ? "z" : "s"));
      t.put(rec, t.field_index("kontrahent"),
            rt::Value(rt::PADL(std::to_string(k % kCounterparties + 1), 6)));
      t.put(rec, t.field_index("dokument"), rt::Value("FZ "));
      t.put(rec, t.field_index("nr_dowodu"), rt::Value("FZ/" + std::to_string(10000000 + i)));
      t.put(rec, t.field_index("waluta"), rt::Value("PLN"));
      t.put(rec, t.field_index("wartosc"), rt::Value(rt::Decimal(100)));
      t.put(rec, t.field_index("do_zaplaty"),
            rt::Value(payable || other == 0 ? rt::Decimal(100) : rt::Decimal()));
      t.put(rec, t.field_index("delm_odn"), rt::Value(rt::PADL(std::to_string(i), 6)));
      t.put(rec, t.field_index("data_dok"), rt::Value(rt::Date::from_ymd(2026, 3, 2)));
      t.put(rec, t.field_index("data_plat"), rt::Value(rt::Date::from_ymd(2026, 3, 16)));
      t.append(rec, false);
      if (payable) ++k;
    }
    // Only enterprise 01's count is kept. The 02 fill writes that many entries with every = 1, so
    // its k ends equal to it.
    if (firm == "01") payables = k;
  }
};

// The static fixture is built on the first call and shared by every batch benchmark, so the
// million-row table is written only once per process.
BatchFixture& batch_fixture() {
  static BatchFixture f;
  return f;
}

// Only _delm_tmp(true, false) is timed. Opening the tables, the row-count check, dropping the
// candidate table and closing DELMOTA stay outside. Any count other than f.payables aborts, which
// holds for both enterprises because 02 holds exactly as many payables.
void build_candidates(benchmark::State& state, const char* przeds) {
  BatchFixture& f = batch_fixture();
  term::VirtualScreenScope screen(25, 80);
  rt::set_var("p_przds", rt::Value(przeds));
  for (auto _ : state) {
    if (!db::_OPEN_SET("DELMOTA | KONTRAHE", "SS")) std::abort();
    const auto t0 = bench::Clock::now();
    if (!transfers::_delm_tmp(true, false)) std::abort();
    state.SetIterationTime(bench::seconds(t0));
    if (db::find_area(suite::kDelmTmpAlias)->lastrec() != f.payables) std::abort();
    transfers::_delm_tmp(false);
    db::_CLOSE_SET("DELMOTA");
  }
  // p_przds is reset to "01 ", the value the other batch benchmark relies on.
  rt::set_var("p_przds", rt::Value("01 "));
}

void BM_CandidatesOfAMillionEntries(benchmark::State& state) {
  build_candidates(state, "01 ");
  state.SetLabel("10,000 payables among DELMOTA_BENCH_ROWS");
}
void BM_CandidatesOfTheirTableAlone(benchmark::State& state) {
  build_candidates(state, "02 ");
  state.SetLabel("the same payables alone (baseline)");
}
// UseManualTime makes the reported time the sum of the SetIterationTime values, over exactly three
// iterations.
BENCHMARK(BM_CandidatesOfAMillionEntries)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_CandidatesOfTheirTableAlone)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One run over the first 1,000 candidates (ten of each counterparty): collected under
// semaphore and record lock, grouped into 100 combined transfers, written in Elixir, booked
// and registered; the dialogs answered by script. Between runs the documents are made
// unpaid again and the file removed, outside the time.
void BM_RunOfAThousandDocuments(benchmark::State& state) {
  // Each iteration installs its own scripted back end and opens every table afresh. It builds the
  // candidate table and selects it, so run_batch works on it. Only run_batch is timed; restoring
  // the data afterwards is not.
  BatchFixture& f = batch_fixture();
  for (auto _ : state) {
    auto screen = std::make_unique<testing_support::AnsweringBackend>();
    // The raw pointer is kept before ownership moves into term::install, so answers can be
    // scripted afterwards. It is used only until term::uninstall at the end of the iteration.
    auto* answers = screen.get();
    term::install(std::move(screen));
    answers->answer("Czy wygenerować plik przelewu", {term::K_ENTER});
    answers->answer("Generowanie pliku zostało zakończone", {term::K_ENTER});
    // Three further Enter keys are queued besides the two prompt answers.
    answers->push_keys({term::K_ENTER, term::K_ENTER, term::K_ENTER});
    if (!db::_OPEN_SET("DELMOTA | KONTRAHE | PLATNOSC | PRZELWEZ | ZAKLAD", "SSSSS")) std::abort();
    if (!transfers::open_przel("BENCHPRL") || !transfers::_delm_tmp(true, false)) std::abort();
    db::select_area(db::find_area(suite::kDelmTmpAlias)->number());
    std::vector<uint32_t> marked;
    // Marks 1 to 1000, the first thousand candidates. Payables are given to counterparties in
    // turn, so these cover each of the 100 counterparties ten times.
    for (uint32_t i = 1; i <= 1000; ++i) marked.push_back(i);
    rt::PrivateFrame frame;
    frame.declare("r_p_lacz", rt::Value(1));
    transfers::BatchState s = transfers::batch_state(false);
    const auto t0 = bench::Clock::now();
    report::run_batch(transfers::batch_list(s), marked);
    state.SetIterationTime(bench::seconds(t0));
    // all_answered is checked, so a run that skipped a prompt is reported as an error instead of a
    // time.
    if (!answers->all_answered()) state.SkipWithError("the run did not end as scripted");
    transfers::_delm_tmp(false);
    transfers::close_przel("BENCHPRL");
    // The marked documents are the first thousand payables: every hundredth entry.
    db::WorkArea& d = *db::find_area("DELMOTA");
    // r = 100, 200, ..., 100000 gives 1000 records, each a hundredth entry, the ones fill_entries
    // wrote as payables. Each is locked, given 100 due again and unlocked, so the next iteration
    // finds the same candidates.
    for (uint32_t r = 100; r <= 100000; r += 100) {
      d.lock_record(r);
      d.go_to(r);
      d.put("do_zaplaty", rt::Value(rt::Decimal(100)));
      d.unlock();
    }
    db::_CLOSE_SET("DELMOTA");
    term::uninstall();
    // The written file is removed, so the next iteration starts without BENCH.TXT.
    std::filesystem::remove(f.out + "BENCH.TXT");
  }
  state.SetLabel("1,000 documents, 100 transfers");
}
BENCHMARK(BM_RunOfAThousandDocuments)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A flat file of `n` hashes in the temporary directory (about 130 bytes a hash).
std::string flat_file(int64_t n) {
  // The path carries n, so files of different sizes do not collide.
  const auto path =
      std::filesystem::temp_directory_path() / ("bench_bialalista_" + std::to_string(n) + ".json");
  std::ofstream f(path, std::ios::binary);
  // The file begins with a header object and opens the first array of hashes.
  f << "{\"naglowek\":{\"dataGenerowaniaDanych\":\"20261214\",\"liczbaTransformacji\":\"5000\"},"
    << "\"skrotyPodatnikowCzynnych\":[";
  // Each hash is 128 characters: zeros with i written at the right end, so i = 42 gives 126 zeros
  // then "42". The digit count never shrinks as i grows, so each replace overwrites every digit
  // left from the previous i.
  std::string h(128, '0');
  for (int64_t i = 0; i < n; ++i) {
    const std::string d = std::to_string(i);
    h.replace(128 - d.size(), d.size(), d);
    // Every entry but the first gets a leading comma. An entry takes 131 bytes with quotes and
    // comma, so 5,000,000 hashes make about 655,000,000 bytes.
    f << (i ? ",\"" : "\"") << h << '"';
  }
  // Closes the array, adds an empty second list and a single mask entry, and ends the object.
  f << "],\"skrotyPodatnikowZwolnionych\":[],\"maski\":[\"XX10901014YYYYYYXXXXXXXXXX\"]}";
  return path.string();
}

// The file is written once, before the loop and outside the time, and removed after it. The 30
// pairs are rebuilt every iteration, all with the same tax number and account, and the callback
// returns true on every call.
void BM_WhiteListCheck(benchmark::State& state) {
  const std::string path = flat_file(state.range(0));
  for (auto _ : state) {
    std::vector<suite::WlPair> pairs(30);
    for (size_t i = 0; i < pairs.size(); ++i) {
      pairs[i].nip = "1234563218";
      pairs[i].konto = "61109010140000071219812874";
    }
    const auto o = suite::check_flat_file(path, pairs, [](int64_t, int64_t) { return true; });
    if (!o.checked) state.SkipWithError("the file was not checked");
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_WhiteListCheck)->Arg(5000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

// bench/bench_db.cpp: the table engine on 1,000,000 settlement entries with their orders,
// beside SQLite on the same rows in the same run. Each pair of benchmarks runs SQLite first;
// the engine's benchmark then reports its time as a ratio to SQLite's ("x_sqlite"), and
// the filter scan as a ratio to a C++ predicate ("x_predicate"). Aims: seeks and range
// scans within 2x SQLite, appends >= 50,000 rows/s, open + first seek < 5 ms, filter text
// within 2x the predicate.
//
// The rows are built once per run in a private temporary directory (DELMOTA_BENCH_ROWS
// overrides the count for a quick run) and removed at exit.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/db/dbf.h"
#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/vars.h"

namespace {

using Clock = std::chrono::steady_clock;

// The nineteen field specs, each a name, type letter, width and decimals. Their order is the
// position that values() and the numeric get() calls rely on, so field 8 is DO_ZAPLATY, the amount
// read by the scans and seeks.
std::vector<db::FieldSpec> fields() {
  return {{"PRZEDS", 'C', 3, 0},     {"ZAKLAD", 'C', 2, 0},     {"OPER_KIER", 'C', 1, 0},
          {"KONTRAHENT", 'C', 6, 0}, {"DOKUMENT", 'C', 3, 0},   {"NR_DOWODU", 'C', 50, 0},
          {"WALUTA", 'C', 3, 0},     {"WARTOSC", 'N', 15, 2},   {"DO_ZAPLATY", 'N', 15, 2},
          {"DATA_DOK", 'D', 8, 0},   {"DATA_PLAT", 'D', 8, 0},  {"DATA_WPL", 'D', 8, 0},
          {"UWAGI", 'C', 40, 0},     {"DOKUMENT_R", 'C', 3, 0}, {"NR_DOW_R", 'C', 50, 0},
          {"DOK_ZEWN", 'C', 3, 0},   {"NR_ZEWN", 'C', 50, 0},   {"DATA_ZEWN", 'D', 8, 0},
          {"DELM_ODN", 'C', 6, 0}};
}

// One index tag: its name, its key expression for the engine, and the column list of the SQLite
// index built beside it.
struct Tag {
  const char* name;
  const char* ours;
  const char* sqlite;  // columns of the matching SQLite index
};

// Entry i becomes order i+1, and each null entry is registered as a gap, so DELM8 stays order 8
// and DELM11 order 11. The benchmarks select orders 1, 2 and 4 by these numbers.
const std::vector<Tag>& tags() {
  static const std::vector<Tag> t = {
      {"DELM1", "przeds + zaklad + oper_kier + dokument + nr_dowodu + kontrahent",
       "przeds, zaklad, oper_kier, dokument, nr_dowodu, kontrahent"},
      {"DELM2", "przeds + zaklad + kontrahent + oper_kier + dokument + nr_dowodu + waluta",
       "przeds, zaklad, kontrahent, oper_kier, dokument, nr_dowodu, waluta"},
      {"DELM3", "przeds + zaklad + oper_kier + DTOS(data_dok)",
       "przeds, zaklad, oper_kier, data_dok"},
      {"DELM4", "przeds + zaklad + oper_kier + DTOS(data_plat)",
       "przeds, zaklad, oper_kier, data_plat"},
      {"DELM5", "przeds + zaklad + kontrahent + oper_kier + DTOS(data_dok)",
       "przeds, zaklad, kontrahent, oper_kier, data_dok"},
      {"DELM6", "przeds + zaklad + oper_kier + dok_zewn + nr_zewn + DTOS(data_zewn)",
       "przeds, zaklad, oper_kier, dok_zewn, nr_zewn, data_zewn"},
      {nullptr, nullptr, nullptr},
      {"DELM8", "przeds + zaklad + oper_kier + DTOS(data_wpl)",
       "przeds, zaklad, oper_kier, data_wpl"},
      {"DELM9", "delm_odn", "delm_odn"},
      {nullptr, nullptr, nullptr},
      {"DELM11", "przeds + zaklad + kontrahent + oper_kier + dokument_r + nr_dow_r",
       "przeds, zaklad, kontrahent, oper_kier, dokument_r, nr_dow_r"},
  };
  return t;
}

// Pads with blanks or truncates to exactly n characters, e.g. pad("N1", 4) gives "N1  ". Key parts
// need their field's full width to match the engine's concatenated keys.
std::string pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// One row's texts, the same for both engines.
struct Row {
  // Texts in the form both engines receive. The dates are DTOS texts (YYYYMMDD) that SQLite stores
  // and compares as text, and the counterparty is already padded to six characters.
  std::string kier, kontrahent, dokument, nr, data_dok, data_plat, data_wpl, odn;
  // The amount in hundredths. It is bound to SQLite as an integer and turned into a two-decimal
  // number for the engine.
  long cents;
};

// Builds row i from the shared generator with its draws in a fixed order. The same seed and
// sequence of i always yield the same rows, so two benchmarks seeded alike get identical rows.
Row make_row(uint32_t i, std::mt19937& rng) {
  static const char* docs[] = {"Fv ", "Fk ", "No ", "Po "};
  Row r;
  // Two rows in three get "s"; every i divisible by 3 gets "z".
  r.kier = (i % 3) ? "s" : "z";
  r.kontrahent = pad(std::string(6 - std::to_string(rng() % 5000 + 1).size(), ' ') +
                         std::to_string(rng() % 5000 + 1),
                     6);
  r.dokument = docs[rng() % 4];
  // i = 42 gives "10000042", cut to "0000042", so "N0000042". The number is distinct for every i
  // below 10,000,000.
  r.nr = "N" + std::to_string(10000000 + i).substr(1);
  rt::Date base = rt::Date::from_ymd(2020, 1, 1);
  // Each date is 2020-01-01 plus 0 to 2,499 days. Three separate draws make the three dates
  // independent of each other.
  r.data_dok = rt::DTOS(base + static_cast<int>(rng() % 2500));
  r.data_plat = rt::DTOS(base + static_cast<int>(rng() % 2500));
  r.data_wpl = rt::DTOS(base + static_cast<int>(rng() % 2500));
  static const char b36[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  r.odn = "000000";
  // Writes i in base 36 over six digits, least significant last: i = 37 gives "000011".
  for (int k = 5, v = static_cast<int>(i); k >= 0; --k, v /= 36)
    r.odn[static_cast<size_t>(k)] = b36[v % 36];
  // rng() % 10,000,000 minus 1,000,000 spans -1,000,000 to 8,999,999 hundredths, so about one
  // amount in ten is negative. The filters count positive or nonzero ones.
  r.cents = static_cast<long>(rng() % 10000000) - 1000000;
  return r;
}

// The engine's record values, in field order. WARTOSC and DO_ZAPLATY get the same amount, the
// reference texts stay empty and DATA_ZEWN gets a blank date, matching the empty texts bind_row
// gives SQLite.
rt::Array values(const Row& r) {
  rt::Decimal amount = rt::Decimal::from_units(r.cents, 2);
  return {rt::Value("01 "),
          rt::Value("02"),
          rt::Value(r.kier),
          rt::Value(r.kontrahent),
          rt::Value(r.dokument),
          rt::Value(r.nr),
          rt::Value("PLN"),
          rt::Value(amount),
          rt::Value(amount),
          rt::Value(rt::STOD(r.data_dok)),
          rt::Value(rt::STOD(r.data_plat)),
          rt::Value(rt::STOD(r.data_wpl)),
          rt::Value(""),
          rt::Value(""),
          rt::Value(""),
          rt::Value(""),
          rt::Value(""),
          rt::Value(rt::Date()),
          rt::Value(r.odn)};
}

// Accepts SQLITE_DONE and SQLITE_ROW besides SQLITE_OK, so step results pass through too. Any
// other code prints SQLite's message with the label and aborts the whole run.
void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s: %s\n", what, sqlite3_errmsg(db));
    std::abort();
  }
}

void exec(sqlite3* db, const std::string& sql) {
  check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, sql.c_str());
}

// Built once through fx() and shared by every benchmark. It holds the temporary directory, the
// SQLite connection, the engine's open area, and the per-iteration times that a SQLite or
// predicate benchmark leaves for the benchmark registered after it.
struct Fixture {
  std::string dir;
  uint32_t rows = 1000000;
  std::vector<std::string> order1_keys;  // a sample of order-1 keys
  sqlite3* sql = nullptr;
  db::WorkArea* area = nullptr;
  // Overwritten by each SQLite benchmark, so an engine ratio means something only when its SQLite
  // partner ran just before it.
  double sqlite_ns = 0;             // the last SQLite time per iteration, for the ratio
  // Read only by BM_Append100k_Ours, for its x_sqlite_autocommit counter.
  double sqlite_autocommit_ns = 1;  // appends one transaction per row
  double predicate_ns = 0;          // the C++ predicate scan, for the filter ratio

  Fixture() {
    // The environment count is taken as given, e.g. DELMOTA_BENCH_ROWS=10000 for a quick run.
    if (const char* n = std::getenv("DELMOTA_BENCH_ROWS"))
      rows = static_cast<uint32_t>(std::atol(n));
    std::string tmpl = (std::filesystem::temp_directory_path() / "benchdb.XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place with a unique name and creates the directory; if it
    // fails, the run stops.
    if (!::mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    std::vector<db::TagSpec> specs;
    for (size_t i = 0; i < tags().size(); ++i)
      specs.push_back(tags()[i].name ? db::TagSpec{tags()[i].name, tags()[i].ours, "", false, false}
                                     : db::TagSpec::gap(static_cast<int>(i) + 1));
    // Registered before build(), because the index is built when open_area() first opens the table
    // and must find these tags.
    db::register_index_definition("DELMOTA", specs);
    build();
  }
  // Runs at program exit for the function-local static. The areas and the connection are closed
  // before the directory and its files are removed.
  ~Fixture() {
    db::close_all_areas();
    if (sql) sqlite3_close(sql);
    std::filesystem::remove_all(dir);
  }

  void build() {
    auto t0 = Clock::now();
    db::Dbf::create(dir + "/DELMOTA.DBF", fields());
    check(sqlite3_open((dir + "/delmota.sqlite").c_str(), &sql), sql, "open");
    // WAL with NORMAL sync is SQLite's setting for every write here: the fixture load and all the
    // append benchmarks.
    exec(sql, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    exec(sql,
         "CREATE TABLE delmota (przeds TEXT, zaklad TEXT, oper_kier TEXT, kontrahent TEXT,"
         " dokument TEXT, nr_dowodu TEXT, waluta TEXT, wartosc INTEGER, do_zaplaty INTEGER,"
         " data_dok TEXT, data_plat TEXT, data_wpl TEXT, uwagi TEXT, dokument_r TEXT,"
         " nr_dow_r TEXT, dok_zewn TEXT, nr_zewn TEXT, data_zewn TEXT, delm_odn TEXT)");
    sqlite3_stmt* ins = nullptr;
    check(sqlite3_prepare_v2(sql,
                             "INSERT INTO delmota VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                             -1, &ins, nullptr),
          sql, "prepare insert");
    // All fixture rows go into SQLite in one transaction. The indexes come after the load and the
    // engine's orders after that, so neither pays index upkeep during the bulk write.
    exec(sql, "BEGIN");
    // The table is read only for its layout; the rows go to the file in bulk.
    db::Dbf t = db::Dbf::open(dir + "/DELMOTA.DBF", db::OpenMode::ReadOnly);
    // BulkRows writes the records into the file; the read-only Dbf only shapes each record.
    bench::BulkRows out(dir + "/DELMOTA.DBF");
    // A fixed seed of 7, so every run builds the same rows and the same sample keys.
    std::mt19937 rng(7);
    std::string rec;
    for (uint32_t i = 1; i <= rows; ++i) {
      Row r = make_row(i, rng);
      rt::Array v = values(r);
      rec = t.blank_record();
      for (size_t f = 0; f < v.size(); ++f) t.put(rec, static_cast<int>(f), v[f]);
      out.add(rec);
      // Samples every (rows/1000+1)-th row: 1,000,000 rows give a step of 1,001 and 999 keys,
      // while fewer than 1,000 rows give a step of 1 and every row. The key is joined as DELM1
      // joins it, 3+2+1+3+50+6 = 65 characters.
      if (i % (rows / 1000 + 1) == 0)
        order1_keys.push_back("01 02" + r.kier + r.dokument + pad(r.nr, 50) + r.kontrahent);
      bind_row(ins, r);
    }
    exec(sql, "COMMIT");
    sqlite3_finalize(ins);
    out.finish();
    t.close();
    for (size_t i = 0; i < tags().size(); ++i)
      if (tags()[i].name)
        exec(sql, std::string("CREATE INDEX ") + tags()[i].name + " ON delmota(" +
                      tags()[i].sqlite + ")");
    auto t1 = Clock::now();
    // t1 - t0 covers the writes and the SQLite indexes; t2 - t1 covers only the engine's index
    // build.
    area = &db::open_area(dir + "/delmota", "DELMOTA");  // the index is built here
    auto t2 = Clock::now();
    std::printf("fixture: %u rows written in %.1f s, %d orders built in %.1f s\n", rows,
                std::chrono::duration<double>(t1 - t0).count(), area->own_order_count(),
                std::chrono::duration<double>(t2 - t1).count());
  }

  // Binds one row to the 19-placeholder insert and steps it. The reset comes first so the
  // statement can be reused row after row.
  void bind_row(sqlite3_stmt* st, const Row& r) {
    // Only entries 2 to 5 are read, for placeholders 3 to 6. The two nulls keep the array index
    // equal to the column index.
    const std::string* texts[] = {nullptr, nullptr, &r.kier, &r.kontrahent, &r.dokument, &r.nr};
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, "01 ", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, "02", -1, SQLITE_STATIC);
    // SQLITE_TRANSIENT copies the row's strings, since the Row may be a temporary that dies after
    // this call; the literals use SQLITE_STATIC.
    for (int c = 2; c < 6; ++c)
      sqlite3_bind_text(st, c + 1, texts[c]->c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 7, "PLN", -1, SQLITE_STATIC);
    sqlite3_bind_int64(st, 8, r.cents);
    sqlite3_bind_int64(st, 9, r.cents);
    sqlite3_bind_text(st, 10, r.data_dok.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 11, r.data_plat.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 12, r.data_wpl.c_str(), -1, SQLITE_TRANSIENT);
    // Placeholders 13 to 18, the remark, reference and external fields, get empty text.
    for (int c = 13; c <= 18; ++c) sqlite3_bind_text(st, c, "", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 19, r.odn.c_str(), -1, SQLITE_TRANSIENT);
    check(sqlite3_step(st), sql, "insert");
  }
};

Fixture& fx() {
  static Fixture f;
  return f;
}

// Wall time since t0 divided by the iteration count, at least 1. It includes the loop's own
// overhead, alike for both sides of a pair, and the last run of a benchmark leaves its value.
double per_iteration_ns(Clock::time_point t0, const benchmark::State& s) {
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() /
         static_cast<double>(std::max<benchmark::IterationCount>(1, s.iterations()));
}

// ---- random seek by the order-1 key ----

void BM_Seek_Sqlite(benchmark::State& s) {
  Fixture& f = fx();
  sqlite3_stmt* st = nullptr;
  check(sqlite3_prepare_v2(f.sql,
                           "SELECT * FROM delmota WHERE przeds=?1 AND zaklad=?2 AND oper_kier=?3"
                           " AND dokument=?4 AND nr_dowodu=?5 AND kontrahent=?6",
                           -1, &st, nullptr),
        f.sql, "prepare seek");
  size_t i = 0;
  auto t0 = Clock::now();
  for (auto _ : s) {
    // Keys are taken in turn, wrapping around the sample.
    const std::string& k = f.order1_keys[i++ % f.order1_keys.size()];
    sqlite3_reset(st);
    // Cuts the key into parts by offset: przeds 0–2, zaklad 3–4, oper_kier 5, dokument 6–8,
    // nr_dowodu 9–58, kontrahent 59–64.
    sqlite3_bind_text(st, 1, k.c_str(), 3, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, k.c_str() + 3, 2, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, k.c_str() + 5, 1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, k.c_str() + 6, 3, SQLITE_TRANSIENT);
    std::string nr = k.substr(9, 50);
    // SQLite holds nr_dowodu unpadded, so the 50-character part loses its trailing blanks:
    // "N0000042" plus 42 blanks becomes "N0000042".
    nr.resize(nr.find_last_not_of(' ') + 1);
    sqlite3_bind_text(st, 5, nr.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 6, k.c_str() + 59, 6, SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_ROW) s.SkipWithError("sqlite: key not found");
    // Column 8 is do_zaplaty, the same field the engine reads with get(8).
    benchmark::DoNotOptimize(sqlite3_column_int64(st, 8));
  }
  f.sqlite_ns = per_iteration_ns(t0, s);
  sqlite3_finalize(st);
}

void BM_Seek_Ours(benchmark::State& s) {
  Fixture& f = fx();
  // Order 1 is DELM1, the order whose key form the samples were built in.
  f.area->set_order(1);
  size_t i = 0;
  auto t0 = Clock::now();
  for (auto _ : s) {
    if (!f.area->seek(rt::Value(f.order1_keys[i++ % f.order1_keys.size()])))
      s.SkipWithError("key not found");
    benchmark::DoNotOptimize(f.area->get(8));
  }
  // A value above 1 means slower than SQLite per seek; the aim is within 2x.
  s.counters["x_sqlite"] = per_iteration_ns(t0, s) / f.sqlite_ns;
}

// ---- ordered scan of 10,000 keys from a seek ----

void BM_Scan10k_Sqlite(benchmark::State& s) {
  Fixture& f = fx();
  sqlite3_stmt* st = nullptr;
  // A row-value comparison from the bound due date for kier "s", in DELM4's column order, so an
  // index can serve both the WHERE and the ORDER BY. LIMIT stops the scan at 10,000 rows.
  check(sqlite3_prepare_v2(
            f.sql,
            "SELECT do_zaplaty FROM delmota WHERE (przeds, zaklad, oper_kier, data_plat)"
            " >= ('01 ', '02', 's', ?1) ORDER BY przeds, zaklad, oper_kier, data_plat LIMIT 10000",
            -1, &st, nullptr),
        f.sql, "prepare scan");
  auto t0 = Clock::now();
  for (auto _ : s) {
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, "20220101", -1, SQLITE_STATIC);
    int64_t sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_int64(st, 0);
    benchmark::DoNotOptimize(sum);
  }
  f.sqlite_ns = per_iteration_ns(t0, s);
  sqlite3_finalize(st);
}

void BM_Scan10k_Ours(benchmark::State& s) {
  Fixture& f = fx();
  // Order 4 is DELM4, przeds + zaklad + oper_kier + DTOS(data_plat), the key the SQLite query
  // orders by.
  f.area->set_order(4);
  auto t0 = Clock::now();
  for (auto _ : s) {
    // Uses the same prefix and date as the SQLite bind. The seek's result is not checked; the walk
    // starts wherever it leaves the pointer.
    f.area->seek(rt::Value("01 02s20220101"), true);
    rt::Decimal sum;
    // Stops at 10,000 records or end of file, as LIMIT does; neither side stops when the prefix
    // changes.
    for (int n = 0; n < 10000 && !f.area->eof(); ++n, f.area->skip(1)) sum += f.area->get(8).num();
    benchmark::DoNotOptimize(sum);
  }
  s.counters["x_sqlite"] = per_iteration_ns(t0, s) / f.sqlite_ns;
}

// ---- append 100,000 rows with every order maintained ----

constexpr int kAppends = 100000;

void BM_Append100k_Sqlite(benchmark::State& s) {
  Fixture& f = fx();
  sqlite3_stmt* ins = nullptr;
  check(sqlite3_prepare_v2(f.sql,
                           "INSERT INTO delmota VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1,
                           &ins, nullptr),
        f.sql, "prepare insert");
  // Seed 11 here and in BM_Append100k_Ours, with the same i values from rows + 1 on. Both engines
  // get identical rows that continue the fixture's numbering.
  std::mt19937 rng(11);
  auto t0 = Clock::now();
  for (auto _ : s) {
    // One transaction around all 100,000 inserts.
    exec(f.sql, "BEGIN");
    for (int i = 0; i < kAppends; ++i)
      f.bind_row(ins, make_row(f.rows + 1 + static_cast<uint32_t>(i), rng));
    exec(f.sql, "COMMIT");
  }
  f.sqlite_ns = per_iteration_ns(t0, s);
  s.counters["rows_per_s"] = kAppends * 1e9 / f.sqlite_ns;
  sqlite3_finalize(ins);
}

// Each row its own transaction: what another workstation sees as soon as the row is in,
// as an append of ours is once it is unlocked.
void BM_Append100k_SqliteAutocommit(benchmark::State& s) {
  Fixture& f = fx();
  sqlite3_stmt* ins = nullptr;
  check(sqlite3_prepare_v2(f.sql,
                           "INSERT INTO delmota VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1,
                           &ins, nullptr),
        f.sql, "prepare insert");
  std::mt19937 rng(13);
  auto t0 = Clock::now();
  for (auto _ : s) {
    // No BEGIN here, so each insert commits on its own.
    for (int i = 0; i < kAppends; ++i)
      f.bind_row(ins, make_row(f.rows + 1 + static_cast<uint32_t>(i), rng));
  }
  f.sqlite_autocommit_ns = per_iteration_ns(t0, s);
  s.counters["rows_per_s"] = kAppends * 1e9 / f.sqlite_autocommit_ns;
  sqlite3_finalize(ins);
}

void BM_Append100k_Ours(benchmark::State& s) {
  Fixture& f = fx();
  std::mt19937 rng(11);
  auto t0 = Clock::now();
  for (auto _ : s) {
    for (int i = 0; i < kAppends; ++i) {
      // append_record leaves the new row locked; the unlock per row matches the autocommit case
      // row for row.
      if (!f.area->append_record(values(make_row(f.rows + 1 + static_cast<uint32_t>(i), rng))))
        s.SkipWithError("append refused");
      f.area->unlock();
    }
  }
  double ns = per_iteration_ns(t0, s);
  s.counters["rows_per_s"] = kAppends * 1e9 / ns;
  // Two ratios: one against SQLite's single transaction and one against a transaction per row.
  s.counters["x_sqlite"] = ns / f.sqlite_ns;
  s.counters["x_sqlite_autocommit"] = ns / f.sqlite_autocommit_ns;
}

// ---- open the table and seek the first key of a prefix ----

void BM_OpenSeek_Sqlite(benchmark::State& s) {
  Fixture& f = fx();
  auto t0 = Clock::now();
  for (auto _ : s) {
    sqlite3* db = nullptr;
    // A fresh connection, prepare and first row in each iteration, so opening the file and reading
    // its schema fall inside each timing.
    sqlite3_open((f.dir + "/delmota.sqlite").c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT * FROM delmota WHERE przeds='01 ' AND zaklad='02' AND kontrahent>='   17'"
        " ORDER BY przeds, zaklad, kontrahent, oper_kier, dokument, nr_dowodu, waluta LIMIT 1",
        -1, &st, nullptr);
    benchmark::DoNotOptimize(sqlite3_step(st));
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  f.sqlite_ns = per_iteration_ns(t0, s);
}

void BM_OpenSeek_Ours(benchmark::State& s) {
  Fixture& f = fx();
  auto t0 = Clock::now();
  for (auto _ : s) {
    // A second area over the same table under the alias DELM_B, so the area already open as
    // DELMOTA keeps its order and position.
    db::WorkArea& a = db::open_area(f.dir + "/delmota", "DELM_B");
    // Order 2 is DELM2, which starts with przeds + zaklad + kontrahent, like the SQLite ORDER BY.
    a.set_order(2);
    benchmark::DoNotOptimize(a.seek(rt::Value("01 02    17"), true));
    db::close_area(a);
  }
  double ns = per_iteration_ns(t0, s);
  // The aim is below 5 ms for the open and the first seek together.
  s.counters["ms"] = ns / 1e6;
  s.counters["x_sqlite"] = ns / f.sqlite_ns;
}

// ---- a filter text against a C++ predicate over the same rows ----

void BM_Filter_Predicate(benchmark::State& s) {
  Fixture& f = fx();
  // Order 0 walks the records in natural order with no filter; this is the baseline the filter
  // text is measured against.
  f.area->set_order(0);
  f.area->clear_filter();
  auto t0 = Clock::now();
  const int kier = f.area->field_index("OPER_KIER"), amount = f.area->field_index("DO_ZAPLATY");
  for (auto _ : s) {
    uint64_t n = 0;
    // Both tests are made on each row, with the field indexes looked up once outside the loop.
    for (f.area->go_top(); !f.area->eof(); f.area->skip(1))
      if (f.area->get(kier).text() == "s" && f.area->get(amount).num() > rt::Decimal(0)) ++n;
    benchmark::DoNotOptimize(n);
  }
  f.predicate_ns = per_iteration_ns(t0, s);
}

// The rows a filter text lets through, counted by a walk of the natural order, against the
// hand-written predicate timed just before.
void filtered_scan(benchmark::State& s, const char* filter) {
  Fixture& f = fx();
  f.area->set_order(0);
  // The filter is set once, before the clock starts. Each skip then stops only on records the
  // expression accepts, so n counts them.
  f.area->set_filter(filter);
  auto t0 = Clock::now();
  for (auto _ : s) {
    uint64_t n = 0;
    for (f.area->go_top(); !f.area->eof(); f.area->skip(1)) ++n;
    benchmark::DoNotOptimize(n);
  }
  // Cleared so later benchmarks see the whole table.
  f.area->clear_filter();
  // A ratio to whichever predicate ran last. The registration order puts each predicate just
  // before its filter text.
  s.counters["x_predicate"] = per_iteration_ns(t0, s) / f.predicate_ns;
}

void BM_Filter_Text(benchmark::State& s) {
  filtered_scan(s, "delmota->oper_kier == 's' .and. delmota->do_zaplaty > 0");
}

// ---- the register's filter (key against variables, amount, due date) ----

constexpr const char* kRegisterFilter =
    "przeds+zaklad+oper_kier == p_przds+p_zkld+ckier_op .and. do_zaplaty <> 0 .and. "
    "data_plat < date()";

// The register's variables, and a today that leaves about half the due dates before it.
void register_setting() {
  rt::declare_public("p_przds", rt::Value("01 "));
  rt::declare_public("p_zkld", rt::Value("02"));
  rt::declare_public("ckier_op", rt::Value("s"));
  // date() answers 2023-06-30, day 1,276 of the 2,500 possible due dates from 2020-01-01, so about
  // 51% of them fall before it.
  rt::set_clock([] { return rt::Date::from_ymd(2023, 6, 30); });
}

void BM_RegisterFilter_Predicate(benchmark::State& s) {
  Fixture& f = fx();
  register_setting();
  f.area->set_order(0);
  f.area->clear_filter();
  auto t0 = Clock::now();
  const int przeds = f.area->field_index("PRZEDS"), zaklad = f.area->field_index("ZAKLAD"),
            kier = f.area->field_index("OPER_KIER"), amount = f.area->field_index("DO_ZAPLATY"),
            due = f.area->field_index("DATA_PLAT");
  for (auto _ : s) {
    // The variables are read once per iteration, outside the record loop.
    const std::string& p = rt::get_var("p_przds").text();
    const std::string& z = rt::get_var("p_zkld").text();
    const std::string& k = rt::get_var("ckier_op").text();
    const rt::Date today = rt::DATE();
    uint64_t n = 0;
    for (f.area->go_top(); !f.area->eof(); f.area->skip(1))
      if (f.area->get(przeds).text() == p && f.area->get(zaklad).text() == z &&
          f.area->get(kier).text() == k && !f.area->get(amount).num().is_zero() &&
          f.area->get(due).date() < today)
        ++n;
    benchmark::DoNotOptimize(n);
  }
  f.predicate_ns = per_iteration_ns(t0, s);
  // Restores the real clock, so later benchmarks see the real date.
  rt::set_clock(nullptr);
}

void BM_RegisterFilter_Text(benchmark::State& s) {
  register_setting();
  filtered_scan(s, kRegisterFilter);
  rt::set_clock(nullptr);
}

}  // namespace

// Run order follows registration: each SQLite or predicate benchmark comes just before the
// benchmark that divides by its time.
BENCHMARK(BM_Seek_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Seek_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scan10k_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan10k_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSeek_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSeek_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter_Predicate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Filter_Text)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RegisterFilter_Predicate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RegisterFilter_Text)->Unit(benchmark::kMillisecond)->Iterations(3);
// The appends run last and once each, since each iteration adds 100,000 rows. Every read benchmark
// above sees only the fixture's rows.
BENCHMARK(BM_Append100k_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Append100k_SqliteAutocommit)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Append100k_Ours)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();

// bench/bench_support.h: the data directory that the subsystem benchmarks fill: a fresh
// directory with enterprise 01's tables, erased with its work areas when the fixture ends.
// Also the rows several benchmarks write alike: counterparties, document types, cash
// desks, the enterprise's JPK header data, and one row or one set of publics given by name.
// Not here: the rows only one benchmark writes (its own fixture's fill()).
#pragma once

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "data/tables.h"
#include "platform/db/dbf.h"
#include "platform/db/dblib.h"
#include "platform/db/fileio.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/rt/value.h"
#include "platform/rt/vars.h"
#include "platform/suite/tables/table_files.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point from, Clock::time_point to = Clock::now()) {
  return std::chrono::duration<double>(to - from).count();
}

// The table layer's reads and lock calls from its making to report(): what a walk costs in
// system calls per 100 rows, shown beside its time.
class CallMeter {
 public:
  CallMeter() : reads_(now().reads.load()), locks_(now().locks.load()) {}
  template <typename State>
  void report(State& state, double rows) const {
    const double reads = static_cast<double>(now().reads.load() - reads_);
    const double locks = static_cast<double>(now().locks.load() - locks_);
    const double per = rows > 0 ? 100.0 / rows : 0.0;
    state.counters["syscalls/100rows"] = (reads + locks) * per;
    state.counters["locks/100rows"] = locks * per;
  }

 private:
  static db::io::CallCounts& now() { return db::io::call_counts(); }
  uint64_t reads_, locks_;
};

// The size of the large tables: DELMOTA_BENCH_ROWS, or a million.
inline uint32_t bench_rows() {
  if (const char* n = std::getenv("DELMOTA_BENCH_ROWS")) return static_cast<uint32_t>(std::atol(n));
  return 1000000;
}

enum class Tables { None, Enterprise, EnterpriseAndInstall };

// The install directory of one benchmark run, with enterprise 01's folder (and, as asked,
// its empty tables and the install tables).
//
// With DELMOTA_BENCH_CACHE naming a directory, a fixture that calls keep() when it is
// filled is kept there under its prefix and row count, and a later run finds it `cached`
// and skips the filling: a fixture of 10,000,000 rows takes many minutes to write and index.
// Only for benchmarks that leave their data as they found it.
struct DataDir {
  std::string dir;
  uint32_t rows = bench_rows();
  bool cached = false;

  explicit DataDir(const char* prefix, Tables tables = Tables::Enterprise) {
    if (const char* cache = std::getenv("DELMOTA_BENCH_CACHE"); cache && *cache) {
      cache_dir_ = std::string(cache) + "/" + prefix + "-" + std::to_string(rows);
      dir = cache_dir_;
      cached = std::filesystem::exists(dir + "/.complete");
      db::set_install_dir(dir);
      if (cached) return;
      std::filesystem::remove_all(dir);  // a fixture that a killed run left half made
    } else {
      std::string tmpl =
          (std::filesystem::temp_directory_path() / (std::string(prefix) + ".XXXXXX")).string();
      if (!::mkdtemp(tmpl.data())) std::abort();
      dir = tmpl;
      db::set_install_dir(dir);
    }
    std::filesystem::create_directories(dir + "/01");
    if (tables == Tables::None) return;
    for (const auto& t : data::enterprise_tables()) suite::create_table(t, dir + "/01/");
    if (tables == Tables::EnterpriseAndInstall)
      for (const auto& t : data::install_tables()) suite::create_table(t, dir + "/");
  }
  // The fixture is whole: with a cache it is kept for the next run.
  void keep() {
    if (cache_dir_.empty() || cached) return;
    std::ofstream(dir + "/.complete") << rows << "\n";
    cached = true;
  }
  ~DataDir() {
    db::close_all_areas();
    if (!cached) std::filesystem::remove_all(dir);
  }
  DataDir(const DataDir&) = delete;
  DataDir& operator=(const DataDir&) = delete;

 private:
  std::string cache_dir_;
};

// Rows appended in bulk to a table that nothing else has open, for fixtures of millions of
// rows where one locked append per row (locks, the row, the header's count) takes minutes.
// The records go after the rows the table counts, in large writes; finish() writes the end
// mark and the count, and leaves the file as appending each row would have left it.
class BulkRows {
 public:
  explicit BulkRows(const std::string& path)
      : path_(path), f_(path, std::ios::in | std::ios::out | std::ios::binary) {
    unsigned char h[12] = {};
    f_.read(reinterpret_cast<char*>(h), sizeof h);
    if (!f_) std::abort();
    count_ = h[4] | h[5] << 8 | h[6] << 16 | static_cast<uint32_t>(h[7]) << 24;
    header_length_ = static_cast<uint32_t>(h[8] | h[9] << 8);
    record_length_ = static_cast<uint32_t>(h[10] | h[11] << 8);
    f_.seekp(static_cast<std::streamoff>(header_length_) +
             static_cast<std::streamoff>(count_) * record_length_);
  }
  ~BulkRows() { finish(); }
  BulkRows(const BulkRows&) = delete;
  BulkRows& operator=(const BulkRows&) = delete;

  void add(std::string_view rec) {
    if (rec.size() != record_length_) std::abort();
    buf_.append(rec);
    ++count_;
    if (buf_.size() >= (8u << 20)) flush();
  }
  void finish() {
    if (done_) return;
    done_ = true;
    buf_ += '\x1A';
    flush();
    const unsigned char n[4] = {
        static_cast<unsigned char>(count_), static_cast<unsigned char>(count_ >> 8),
        static_cast<unsigned char>(count_ >> 16), static_cast<unsigned char>(count_ >> 24)};
    f_.seekp(4);
    f_.write(reinterpret_cast<const char*>(n), 4);
    f_.close();
    if (!f_) std::abort();
  }

 private:
  void flush() {
    f_.write(buf_.data(), static_cast<std::streamsize>(buf_.size()));
    if (!f_) std::abort();
    buf_.clear();
  }

  std::string path_;
  std::fstream f_;
  std::string buf_;
  uint32_t count_ = 0, header_length_ = 0, record_length_ = 0;
  bool done_ = false;
};

using Fields = std::initializer_list<std::pair<const char*, rt::Value>>;

// Appends one row holding the named fields' values; the other fields stay blank.
inline void append_row(db::Dbf& t, Fields fields) {
  std::string rec = t.blank_record();
  for (const auto& [f, v] : fields) t.put(rec, t.field_index(f), v);
  t.append(rec, false);
}

inline void declare_publics(Fields publics) {
  for (const auto& [n, v] : publics) rt::declare_public(n, v);
}

// Enterprise 01's counterparties numbered `first` to `first + count - 1`: the code is the
// number right-aligned in six places, the short name "K" and the number plus `skrot_from`,
// the name "Kontrahent numer " and the number.
inline void fill_counterparties(const std::string& dir, uint32_t first, uint32_t count,
                                uint32_t skrot_from = 0) {
  db::Dbf t = db::Dbf::open(dir + "/01/KONTRAHE.dbf", db::OpenMode::Exclusive);
  for (uint32_t i = first; i < first + count; ++i)
    append_row(t, {{"przeds", "01 "},
                   {"kontrahent", rt::PADL(std::to_string(i), 6)},
                   {"skrot", "K" + std::to_string(skrot_from + i)},
                   {"nazwa", "Kontrahent numer " + std::to_string(i)}});
}

// A document type of branch 01: its symbol, direction and kind ("1" an invoice, "2" a
// correction, "3" a cash or bank document).
struct DocType {
  const char* dokument;
  const char* oper_kier;
  const char* delmota;
};

inline void document_types(const std::string& dir, std::initializer_list<DocType> types) {
  db::Dbf t = db::Dbf::open(dir + "/01/DOKUMENT.dbf", db::OpenMode::Exclusive);
  for (const DocType& d : types)
    append_row(t, {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"dokument", d.dokument},
                   {"oper_kier", d.oper_kier},
                   {"delmota", d.delmota}});
}

// Branch 01's two cash desks in PLN, 0001 and 0002, each with its number after `skrot` as
// its short name.
inline void two_cash_desks(const std::string& dir, const std::string& skrot) {
  db::Dbf t = db::Dbf::open(dir + "/01/KASA.dbf", db::OpenMode::Exclusive);
  for (const char* numer : {"0001", "0002"})
    append_row(t, {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"typ", "k"},
                   {"numer_ks", numer},
                   {"skrot", skrot + numer},
                   {"waluta", "PLN"}});
}

// What a JPK file's header asks of enterprise 01: its name, address and tax number in
// PRZEDS, and the tax office in SKARBOWY.
inline void jpk_enterprise(const std::string& dir, const std::string& nazwa, const char* nr_d,
                           const char* nip) {
  db::Dbf p = db::Dbf::open(dir + "/PRZEDS.dbf", db::OpenMode::Exclusive);
  append_row(p, {{"przeds", "01 "},
                 {"nazwa", nazwa},
                 {"ulica", "Prosta"},
                 {"nr_d", nr_d},
                 {"miasto", "Warszawa"},
                 {"kod", "00950"},
                 {"poczta", "Warszawa"},
                 {"nip", nip},
                 {"wojew", "mazowieckie"},
                 {"powiat", "Warszawa"},
                 {"gmina", "Warszawa"},
                 {"kod_kraju", "PL"}});
  db::Dbf s = db::Dbf::open(dir + "/01/SKARBOWY.dbf", db::OpenMode::Exclusive);
  append_row(s, {{"nazwa", "US"}, {"kod_urz", "1435"}});
}

}  // namespace bench

// bench/bench_support.h: the data directory that the subsystem benchmarks fill: a fresh
// directory with enterprise 01's tables, erased with its work areas when the fixture ends.
// Not here: the rows each benchmark writes (its own fixture's fill()).
#pragma once

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/suite/table_files.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point from, Clock::time_point to = Clock::now()) {
  return std::chrono::duration<double>(to - from).count();
}

// The size of the large tables: DELMOTA_BENCH_ROWS, or a million.
inline uint32_t bench_rows() {
  if (const char* n = std::getenv("DELMOTA_BENCH_ROWS")) return static_cast<uint32_t>(std::atol(n));
  return 1000000;
}

enum class Tables { None, Enterprise, EnterpriseAndInstall };

// The install directory of one benchmark run, with enterprise 01's folder (and, as asked,
// its empty tables and the install tables).
struct DataDir {
  std::string dir;
  uint32_t rows = bench_rows();

  explicit DataDir(const char* prefix, Tables tables = Tables::Enterprise) {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + ".XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    db::set_install_dir(dir);
    std::filesystem::create_directories(dir + "/01");
    if (tables == Tables::None) return;
    for (const auto& t : data::enterprise_tables()) suite::create_table(t, dir + "/01/");
    if (tables == Tables::EnterpriseAndInstall)
      for (const auto& t : data::install_tables()) suite::create_table(t, dir + "/");
  }
  ~DataDir() {
    db::close_all_areas();
    std::filesystem::remove_all(dir);
  }
  DataDir(const DataDir&) = delete;
  DataDir& operator=(const DataDir&) = delete;
};

}  // namespace bench

// bench/bench_units.cpp: what the look for a dead program's unfinished change costs where it is
// taken: every record lock, table lock, row semaphore and key. Measures a record lock taken and
// given back on a shared table, and the look alone, with no other program's journal in the
// directory and with four living ones; beside them the full settle that lists the directory.
// Aim: when no journal is dead, one look at the directory (a stat) and one lock look per other
// program's journal, no listing and no read; the counters "stats" and "lock_calls" are per
// iteration (the lock benchmark's own record lock and unlock are two of its lock calls).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/db/dbf.h"
#include "platform/db/fileio.h"
#include "platform/db/oslock.h"
#include "platform/db/unit.h"
#include "platform/db/workarea.h"

namespace {

struct Dir {
  std::string path;
  std::vector<int> journals;  // other programs' journals, held locked through their own opens

  Dir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "benchunit.XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    path = tmpl;
    db::Dbf::create(path + "/ROWS.DBF", {{"NAZWA", 'C', 20, 0}, {"KWOTA", 'N', 12, 2}});
    db::WorkArea& a = db::open_area(path + "/ROWS.DBF", "ROWS", db::OpenMode::Shared);
    for (int i = 0; i < 10; ++i) {
      a.append_blank();
      a.put("NAZWA", "wiersz");
      a.unlock();
    }
  }
  ~Dir() {
    db::close_all_areas();
    for (int fd : journals) ::close(fd);
    std::filesystem::remove_all(path);
  }
  // A living program's journal: a file of the journal's name whose byte 0 another open of it
  // holds locked, as its owner does.
  void add_living_journal(int n) {
    const std::string name = path + "/~UNIT" + std::to_string(900000 + n) + "-1.JNL";
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT, 0644);
    if (fd < 0 || !db::try_lock_range(fd, 0, 1, db::LockMode::Exclusive)) std::abort();
    journals.push_back(fd);
  }
};

void counters(benchmark::State& s, uint64_t stats0, uint64_t locks0) {
  const auto& c = db::io::call_counts();
  const double n = static_cast<double>(s.iterations());
  s.counters["stats"] = static_cast<double>(c.looks.load() - stats0) / n;
  s.counters["lock_calls"] = static_cast<double>(c.locks.load() - locks0) / n;
}

void BM_RecordLockWithLook(benchmark::State& s) {
  Dir d;
  for (int i = 0; i < s.range(0); ++i) d.add_living_journal(i);
  db::WorkArea& a = *db::find_area("ROWS");
  a.go_to(3);
  db::settle_dead(a);  // the first look lists the directory
  const uint64_t stats0 = db::io::call_counts().looks.load(),
                 locks0 = db::io::call_counts().locks.load();
  for (auto _ : s) {
    if (!a.lock_record(3)) s.SkipWithError("lock");
    a.unlock_record(3);
  }
  counters(s, stats0, locks0);
}

void BM_LookAlone(benchmark::State& s) {
  Dir d;
  for (int i = 0; i < s.range(0); ++i) d.add_living_journal(i);
  db::settle_dead(d.path);
  const uint64_t stats0 = db::io::call_counts().looks.load(),
                 locks0 = db::io::call_counts().locks.load();
  for (auto _ : s) benchmark::DoNotOptimize(db::settle_dead(d.path));
  counters(s, stats0, locks0);
}

void BM_FullSettleForComparison(benchmark::State& s) {
  Dir d;
  for (int i = 0; i < s.range(0); ++i) d.add_living_journal(i);
  for (auto _ : s) benchmark::DoNotOptimize(db::settle_orphans(d.path));
}

}  // namespace

BENCHMARK(BM_RecordLockWithLook)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookAlone)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullSettleForComparison)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

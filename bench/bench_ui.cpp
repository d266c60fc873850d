// Browse speed: a full redraw of 20 rows x 10 columns with colour rules over a
// 1,000,000-row keyed source (aim < 2 ms), and one movement key to a stable screen (aim < 1 ms).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/db/workarea.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/browse.h"
#include "platform/ui/browsesup.h"
#include "platform/ui/keyed_source.h"
#include "platform/ui/workarea_source.h"

namespace {

// kRows - 1 = 999999 has seven digits, so every key built with seven() has the same length, 12.
constexpr long kRows = 1000000;

// Left-pads with zeros to seven digits; 42 gives "0000042".
std::string seven(long n) {
  std::string s = std::to_string(n);
  return std::string(7 - s.size(), '0') + s;
}

// Built on the first call and shared by every fixture, so the million keys are added once per
// process. They are added in ascending order, from "0102s0000000" to "0102s0999999".
ui::MemorySource& big_source() {
  static ui::MemorySource* s = [] {
    auto* m = new ui::MemorySource;
    m->reserve(kRows);
    for (long i = 0; i < kRows; ++i) m->add("0102s" + seven(i));
    return m;
  }();
  return *s;
}

// A browse of 20 data rows and 10 columns bound to the prefix "0102s", in the middle of it.
struct Fixture {
  term::VirtualScreenScope scope{30, 160};
  ui::MemorySource& src = big_source();
  // The bottom row, 2 + 1 + 1 + 20 - 1 = 23, leaves two rows between top row 2 and the 20 data
  // rows.
  ui::Browse b{2, 1, 2 + 1 + 1 + 20 - 1, 158};
  Fixture() {
    // Every key starts with "0102s", so the bound range covers the whole source.
    ui::bind_prefix(b, src, [] { return std::string("0102s"); });
    // The colour depends on recno() % 4, giving values 1 to 4, so neighbouring rows get different
    // colours and each cell is coloured separately.
    auto rule = [this] { return ui::ColourPair{static_cast<int>(src.recno() % 4) + 1, 2}; };
    b.addColumn(ui::_TBCOLUMNNEW(
        "Klucz", [this] { return src.key(); }, rule));
    for (int c = 1; c < 10; ++c)
      b.addColumn(ui::_TBCOLUMNNEW(
          "Kolumna " + std::to_string(c),
          [this, c] { return src.key().substr(5) + std::to_string(c); }, rule));
    b.freeze = 1;
    // Starts at the middle key, so movement both up and down has rows to reach.
    src.seek("0102s0500000", false);
    // The first redraw and stabilise happen in the constructor, so every benchmark starts timing
    // from a stable screen.
    b.refreshAll();
    b.stabilize();
  }
};

void BM_BrowseFullRedraw(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    f.b.refreshAll();
    f.b.stabilize();
  }
  state.counters["rows"] = f.b.rowCount();
}
BENCHMARK(BM_BrowseFullRedraw)->Unit(benchmark::kMicrosecond);

void BM_BrowseKeystroke(benchmark::State& state) {
  Fixture f;
  bool down = true;
  for (auto _ : state) {
    // Alternating down and up keeps the cursor near the middle, so each iteration moves one row
    // and never reaches either end.
    ui::OBS_OBIEKT(down ? term::K_DOWN : term::K_UP, f.b);
    down = !down;
  }
}
BENCHMARK(BM_BrowseKeystroke)->Unit(benchmark::kMicrosecond);

void BM_BrowsePageDown(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    ui::OBS_OBIEKT(term::K_PGDN, f.b);
    // When PgDn reaches the bottom, K_CTRL_PGUP is sent, so later iterations do not all stop at
    // the end.
    if (f.b.hitBottom()) ui::OBS_OBIEKT(term::K_CTRL_PGUP, f.b);
  }
}
BENCHMARK(BM_BrowsePageDown)->Unit(benchmark::kMicrosecond);

// The same browse over a real indexed table in a private directory; the rows are written
// once per run (kAreaRows: writing a million rows through the index takes a while).
constexpr long kAreaRows = 1000000;

// mkdtemp replaces the XXXXXX of the template in place, which is why tmpl.data() is passed and dir
// is copied only afterwards. The index is created and made the order before the rows are appended,
// so every row enters it as it is written.
struct AreaTable {
  std::string dir;
  std::unique_ptr<db::TempTable> table;
  AreaTable() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "uibench.XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    table = std::make_unique<db::TempTable>(
        dir + "/BRWBENCH.DBF", "BRWBENCH",
        std::vector<db::FieldSpec>{{"KLUCZ", 'C', 12, 0}, {"NAZWA", 'C', 30, 0}});
    db::WorkArea& a = table->area();
    a.create_index({{"BRW1", "klucz", "", false, false}});
    a.set_order(1);
    auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < kAreaRows; ++i)
      a.append_record(rt::Array{rt::Value("0102s" + seven(i)), rt::Value("nazwa " + seven(i))});
    // The elapsed time printed includes the commit.
    a.commit();
    std::fprintf(stderr, "work area of %ld rows written in %.1f s\n", kAreaRows,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  // The table is released before its directory is removed.
  ~AreaTable() {
    table.reset();
    std::filesystem::remove_all(dir);
  }
};

// Built on the first call and shared by both area benchmarks, so the million rows are written once
// per process.
AreaTable& area_table() {
  static AreaTable t;
  return t;
}

struct AreaFixture {
  term::VirtualScreenScope scope{30, 160};
  db::WorkArea& a = area_table().table->area();
  ui::WorkAreaSource src{a};
  ui::Browse b{2, 1, 2 + 1 + 1 + 20 - 1, 158};
  AreaFixture() {
    ui::bind_prefix(b, src, [] { return std::string("0102s"); });
    auto rule = [this] { return ui::ColourPair{static_cast<int>(a.recno() % 4) + 1, 2}; };
    b.addColumn(ui::_TBCOLUMNNEW(
        "Klucz", [this] { return a.get(0).text(); }, rule));
    for (int c = 1; c < 10; ++c)
      b.addColumn(ui::_TBCOLUMNNEW(
          "Kolumna " + std::to_string(c), [this] { return a.get(1).text(); }, rule));
    b.freeze = 1;
    // kAreaRows / 2 = 500000 gives "0102s0500000", the same starting key as the memory fixture.
    src.seek("0102s" + seven(kAreaRows / 2), false);
    b.refreshAll();
    b.stabilize();
  }
};

void BM_AreaBrowseFullRedraw(benchmark::State& state) {
  AreaFixture f;
  for (auto _ : state) {
    f.b.refreshAll();
    f.b.stabilize();
  }
}
BENCHMARK(BM_AreaBrowseFullRedraw)->Unit(benchmark::kMicrosecond);

void BM_AreaBrowseKeystroke(benchmark::State& state) {
  AreaFixture f;
  bool down = true;
  for (auto _ : state) {
    ui::OBS_OBIEKT(down ? term::K_DOWN : term::K_UP, f.b);
    down = !down;
  }
}
BENCHMARK(BM_AreaBrowseKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

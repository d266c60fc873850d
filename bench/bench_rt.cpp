// bench/bench_rt.cpp: speed of the runtime core: a compiled register filter against a
// hand-written predicate over the same million rows, and exact decimal arithmetic.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/expr.h"
#include "platform/rt/vars.h"

namespace {

using rt::Date;
using rt::Decimal;
using rt::Value;

// Row count for the in-memory source, the loops and the per-row figures.
constexpr size_t kRows = 1'000'000;
// Compiled against the RowSource. Field names resolve through find_field; p_przds, p_zkld and
// ckier_op are the publics declared in set_memvars.
constexpr const char* kFilter =
    "przeds+zaklad+oper_kier == p_przds+p_zkld+ckier_op .and. do_zaplaty <> 0 .and. "
    "data_plat < date()";

struct Row {
  std::string przeds, zaklad, oper_kier;
  Decimal do_zaplaty;
  Date data_plat;
};

// Rows held in memory, served to compiled texts through the FieldSource interface the way
// the table engine serves the current record.
class RowSource : public rt::FieldSource {
 public:
  // The order matches the names in find_field and the kTexts table; only slots up to kOperKier are
  // texts.
  enum Slot { kPrzeds, kZaklad, kOperKier, kDoZaplaty, kDataPlat };

  // With ckier_op "N", only rows where i is 2 mod 4 and not a multiple of 3 or 5 pass the first
  // two terms. For example, i=2 passes and i=6 does not. The date term then splits those rows by
  // how far data_plat lies past 2025-06-01.
  RowSource() {
    rows_.reserve(kRows);
    Date base = Date::from_ymd(2025, 6, 1);
    for (size_t i = 0; i < kRows; ++i) {
      Row r;
      r.przeds = (i % 3 == 0) ? "02" : "01";
      r.zaklad = (i % 5 == 0) ? "02" : "01";
      r.oper_kier = (i % 2 == 0) ? "N" : "Z";
      r.do_zaplaty =
          Decimal::from_units(static_cast<long long>((i * 7919) % 100000) * ((i % 4) ? 1 : 0), 2);
      r.data_plat = base + static_cast<int>(i % 400);
      rows_.push_back(std::move(r));
    }
  }

  // Takes unaliased names only and matches them without regard to ASCII case. Clearing bit 0x20
  // turns 'p' (0x70) into 'P' (0x50) and leaves '_' alone. The return value is the Slot number, or
  // -1 for an unknown name.
  int find_field(std::string_view alias, std::string_view field) override {
    if (!alias.empty()) return -1;
    static const char* names[] = {"PRZEDS", "ZAKLAD", "OPER_KIER", "DO_ZAPLATY", "DATA_PLAT"};
    for (int i = 0; i < 5; ++i) {
      std::string_view n = names[i];
      if (n.size() != field.size()) continue;
      bool same = true;
      for (size_t k = 0; k < n.size() && same; ++k)
        same = (field[k] & ~0x20) == n[k] || field[k] == n[k];
      if (same) return i;
    }
    return -1;
  }
  // The generic path builds a Value from the current row; the default branch serves kDataPlat and
  // any other slot.
  Value field_value(int slot) override {
    const Row& r = rows_[current_];
    switch (slot) {
      case kPrzeds:
        return Value(r.przeds);
      case kZaklad:
        return Value(r.zaklad);
      case kOperKier:
        return Value(r.oper_kier);
      case kDoZaplaty:
        return Value(r.do_zaplaty);
      default:
        return Value(r.data_plat);
    }
  }
  // Points into the row's own string without copying. It returns false when views are off or the
  // slot is not a text.
  bool text_view(int slot, std::string_view* out) override {
    if (!views_) return false;
    const Row& r = rows_[current_];
    switch (slot) {
      case kPrzeds:
        *out = r.przeds;
        return true;
      case kZaklad:
        *out = r.zaklad;
        return true;
      case kOperKier:
        *out = r.oper_kier;
        return true;
      default:
        return false;
    }
  }
  // Fills all views or none: any non-text slot fails the whole call, and the unsigned cast makes
  // negative slots fail too.
  bool text_views(std::span<const int> slots, std::string_view* out) override {
    if (!views_) return false;
    const Row& r = rows_[current_];
    for (size_t i = 0; i < slots.size(); ++i) {
      if (static_cast<unsigned>(slots[i]) > kOperKier) return false;
      out[i] = r.*kTexts[slots[i]];
    }
    return true;
  }
  // Returns 1 if every field equals its text, 0 if any differs, and -1 when it cannot decide
  // (views off, a non-text slot, or a length mismatch). Differing bits are ORed across fields, so
  // one test at the end decides.
  int fields_match(std::span<const int> slots, const std::string_view* texts) override {
    if (!views_) return -1;
    const Row& r = rows_[current_];
    uint64_t diff = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
      if (static_cast<unsigned>(slots[i]) > kOperKier) return -1;
      const std::string& f = r.*kTexts[slots[i]];
      if (f.size() != texts[i].size()) return -1;
      diff |= rt::differing_bits(f.data(), texts[i].data(), f.size());
    }
    return diff == 0 ? 1 : 0;
  }
  // Typed read without building a Value; false for any other slot.
  bool number_field(int slot, Decimal* out) override {
    if (slot != kDoZaplaty) return false;
    *out = rows_[current_].do_zaplaty;
    return true;
  }
  bool date_field(int slot, Date* out) override {
    if (slot != kDataPlat) return false;
    *out = rows_[current_].data_plat;
    return true;
  }
  // Text slots are appended to out. Any other slot is handed back through other with false, so the
  // caller handles it.
  bool append_text(int slot, std::string& out, Value* other) override {
    const Row& r = rows_[current_];
    switch (slot) {
      case kPrzeds:
        out += r.przeds;
        return true;
      case kZaklad:
        out += r.zaklad;
        return true;
      case kOperKier:
        out += r.oper_kier;
        return true;
      default:
        *other = field_value(slot);
        return false;
    }
  }
  bool deleted(std::string_view) override { return false; }
  // Member pointers indexed by slot, valid for slots 0 to 2 only, which the range checks above
  // enforce.
  static constexpr std::string Row::*kTexts[] = {&Row::przeds, &Row::zaklad, &Row::oper_kier};
  // Record numbers are 1-based.
  long recno(std::string_view) override { return static_cast<long>(current_ + 1); }

  const std::vector<Row>& rows() const { return rows_; }
  // Every accessor reads rows_[current_] without a bounds check, so callers keep i below kRows.
  void go(size_t i) { current_ = i; }
  // Without views the texts are copied out of the row, as from an engine that offers none.
  void set_views(bool on) { views_ = on; }

 private:
  bool views_ = true;
  std::vector<Row> rows_;
  size_t current_ = 0;
};

// Function-local static: the million rows are built on first use and shared by every benchmark and
// by print_ratio.
RowSource& source() {
  static RowSource s;
  return s;
}

// Values chosen to match the row pattern, so the filter's first term compares against "0101N".
void set_memvars() {
  rt::declare_public("p_przds", Value("01"));
  rt::declare_public("p_zkld", Value("01"));
  rt::declare_public("ckier_op", Value("N"));
}

// Moves the current row before each test, because the expression reads fields only through the
// source.
size_t run_filter(const rt::Expr& e) {
  RowSource& s = source();
  size_t hits = 0;
  for (size_t i = 0; i < kRows; ++i) {
    s.go(i);
    hits += e.test() ? 1 : 0;
  }
  return hits;
}

// What a developer writes by hand for the same filter: the variables read once, today once.
size_t run_hand(const std::vector<Row>& rows) {
  // Held by reference and read once; today is also taken once, unlike the compiled filter, which
  // evaluates date() in its text.
  const std::string& p = rt::get_var("p_przds").text();
  const std::string& z = rt::get_var("p_zkld").text();
  const std::string& k = rt::get_var("ckier_op").text();
  Date today = rt::DATE();
  size_t hits = 0;
  for (const Row& r : rows)
    hits += (r.przeds == p && r.zaklad == z && r.oper_kier == k && !r.do_zaplaty.is_zero() &&
             r.data_plat < today)
                ? 1
                : 0;
  return hits;
}

// Views are restored after the run, so later benchmarks and print_ratio start with them on.
void BM_FilterCompiled(benchmark::State& state) {
  set_memvars();
  source().set_views(state.range(0) != 0);
  rt::Expr e = rt::Expr::compile(kFilter, &source());
  for (auto _ : state) benchmark::DoNotOptimize(run_filter(e));
  source().set_views(true);
  // An inverted iteration-invariant rate divides the elapsed time by rows times iterations, giving
  // time per row.
  state.counters["ns/row"] =
      benchmark::Counter(static_cast<double>(kRows), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
// Argument 1: the source shows the texts in place; 0: it copies them out.
BENCHMARK(BM_FilterCompiled)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_FilterHandWritten(benchmark::State& state) {
  set_memvars();
  for (auto _ : state) benchmark::DoNotOptimize(run_hand(source().rows()));
  state.counters["ns/row"] =
      benchmark::Counter(static_cast<double>(kRows), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_FilterHandWritten)->Unit(benchmark::kMillisecond);

void BM_DecimalAdd(benchmark::State& state) {
  // Both operands at scale 2, the same-scale case.
  Decimal a = Decimal::from_units(123456, 2), b = Decimal::from_units(99, 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    Decimal c = a + b;
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_DecimalAdd);

void BM_DecimalAddMixedScale(benchmark::State& state) {
  // Operands at scales 2 and 4, so the sum works across differing scales.
  Decimal a = Decimal::from_units(123456, 2), b = Decimal::from_units(42715, 4);
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    Decimal c = a + b;
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_DecimalAddMixedScale);

void BM_DecimalMul(benchmark::State& state) {
  Decimal a = Decimal::from_units(123456, 2), b = Decimal::from_units(42715, 4);
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    Decimal c = a * b;
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_DecimalMul);

// Runs f five times and keeps the fastest per-row time; starting at 1e300 lets the first round
// always replace it.
template <typename F>
double ns_per_row(F&& f) {
  double best = 1e300;
  for (int round = 0; round < 5; ++round) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(f());
    auto t1 = std::chrono::steady_clock::now();
    double ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / kRows;
    if (ns < best) best = ns;
  }
  return best;
}

// The two filters side by side in one run, best of five, with their ratio.
void print_ratio() {
  set_memvars();
  rt::Expr e = rt::Expr::compile(kFilter, &source());
  // Hit counts of both filters, printed so a mismatch between them shows.
  size_t a = run_filter(e), b = run_hand(source().rows());
  double compiled = ns_per_row([&] { return run_filter(e); });
  double hand = ns_per_row([&] { return run_hand(source().rows()); });
  // A second expression compiled with views off measures the copying path; views are switched back
  // on afterwards.
  source().set_views(false);
  rt::Expr copying = rt::Expr::compile(kFilter, &source());
  double copied = ns_per_row([&] { return run_filter(copying); });
  source().set_views(true);
  std::printf(
      "register filter over %zu rows (%zu and %zu hits): compiled %.1f ns/row, "
      "hand-written %.1f ns/row, ratio %.1fx; texts copied out of the rows %.1f "
      "ns/row, ratio %.1fx\n",
      kRows, a, b, compiled, hand, compiled / hand, copied, copied / hand);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Runs after Shutdown, so the ratio line appears after the benchmark table.
  print_ratio();
  return 0;
}

// Speed of the text functions that run once per row in browses, keys and printouts:
// the collation key, amount pictures, date texts and amounts in words.
#include <benchmark/benchmark.h>

#include "platform/rt/date.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"

namespace {

void BM_CollationKey(benchmark::State& state) {
  const std::string key = "0101" + rt::_P("Przedsie`biorstwo Handlowe X`uraw Sp. z o.o.     ");
  for (auto _ : state) benchmark::DoNotOptimize(rt::_PL(key));
}
BENCHMARK(BM_CollationKey);

void BM_AmountPicture(benchmark::State& state) {
  const rt::Value amount(*rt::Decimal::parse("-1234567.89"));
  for (auto _ : state) benchmark::DoNotOptimize(rt::TRANSFORM(amount, "999 999 999 999.99"));
}
BENCHMARK(BM_AmountPicture);

void BM_DateTexts(benchmark::State& state) {
  const rt::Date d = rt::Date::from_ymd(2026, 12, 14);
  for (auto _ : state) {
    benchmark::DoNotOptimize(rt::DTOS(d));
    benchmark::DoNotOptimize(rt::CTOD(rt::DTOC(d)));
  }
}
BENCHMARK(BM_DateTexts);

void BM_AmountInWords(benchmark::State& state) {
  const rt::Decimal amount = *rt::Decimal::parse("1234567.89");
  for (auto _ : state) benchmark::DoNotOptimize(rt::SLOWNIE(amount, 1, true));
}
BENCHMARK(BM_AmountInWords);

}  // namespace

BENCHMARK_MAIN();

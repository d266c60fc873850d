// Speed of the transfer-file writer: 10,000 transfers written into one open file, for each
// of the ten home-banking formats (aim: under a second per format); and the white-list
// check of 30 counterparties against a flat file of 5,000,000 hashes (aim: under 5 s).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/rt/text.h"
#include "platform/suite/whitelist.h"
#include "transfers/titles.h"
#include "transfers/writer.h"

namespace {

transfers::TransferData sample(int format, bool split, int i) {
  transfers::TransferData d;
  d[1] = rt::Date::from_ymd(2026, 12, 14);
  d[2] = rt::Value(rt::Decimal(100000 + i));
  d[3] = rt::Value(rt::Decimal::from_units(100000 + i, 2));
  d[4] = rt::Date::from_ymd(2026, 12, 10);
  d[5] = "PLN";
  d[6] = transfers::dzieltekst(
      rt::_P("Zapl`ata za dokumenty: FV-" + std::to_string(i) + "/2026, FV-124/2026"), format);
  d[8] = "10500028";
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
  if (split) {
    d[54] = rt::Value(rt::Decimal::from_units(23000, 2));
    d[55] = "1234563218";
    d[56] = "FAK FV-123/2026";
    d[57] = "FV-123/2026";
  }
  return d;
}

void BM_TenThousandTransfers(benchmark::State& state) {
  const int format = static_cast<int>(state.range(0));
  const bool split = state.range(1) != 0;
  const std::string dir = std::filesystem::temp_directory_path().string();
  const std::string name = "bench_przel_" + std::to_string(format) + (split ? "s" : "") + ".txt";
  std::vector<transfers::TransferData> rows;
  for (int i = 0; i < 10000; ++i) rows.push_back(sample(format, split, i));
  const transfers::WriterSettings settings{2, 3, 1};  // with the ISO letter conversion
  transfers::TransferFileOps ops;
  for (auto _ : state) {
    int h = transfers::kCreateAndKeepOpen;
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto w = transfers::write_transfer(rows[i], dir, name, format, h, i + 1 == rows.size(),
                                               split, settings, ops);
      if (!w.ok) state.SkipWithError("a transfer was not written");
    }
  }
  std::filesystem::remove(std::filesystem::path(dir) / name);
}
BENCHMARK(BM_TenThousandTransfers)
    ->ArgsProduct({{1, 2, 3, 4, 5, 6, 7}, {0}})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({3, 1})
    ->Unit(benchmark::kMillisecond);

// A flat file of `n` hashes in the temporary directory (about 130 bytes a hash).
std::string flat_file(int64_t n) {
  const auto path =
      std::filesystem::temp_directory_path() / ("bench_bialalista_" + std::to_string(n) + ".json");
  std::ofstream f(path, std::ios::binary);
  f << "{\"naglowek\":{\"dataGenerowaniaDanych\":\"20261214\",\"liczbaTransformacji\":\"5000\"},"
    << "\"skrotyPodatnikowCzynnych\":[";
  std::string h(128, '0');
  for (int64_t i = 0; i < n; ++i) {
    const std::string d = std::to_string(i);
    h.replace(128 - d.size(), d.size(), d);
    f << (i ? ",\"" : "\"") << h << '"';
  }
  f << "],\"skrotyPodatnikowZwolnionych\":[],\"maski\":[\"XX10901014YYYYYYXXXXXXXXXX\"]}";
  return path.string();
}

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

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs them from their seed corpora
# in fuzz/corpus/<name> for N seconds in all (default 160), shared among the targets: the seven
# statement dialects share one reader frame, so they count as two targets between them.
set -euo pipefail
cd "$(dirname "$0")/.."
total=${1:-160}
ls fuzz/fuzz_*.cpp >/dev/null 2>&1 || { echo "no fuzz targets"; exit 0; }
[ -f build-fuzz/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DDELMOTA_FUZZ=ON -DDELMOTA_BENCH=OFF -DDELMOTA_WERROR=OFF >/dev/null
targets=$(for f in fuzz/fuzz_*.cpp; do basename "$f" .cpp; done)
ninja -C build-fuzz $targets
dialects=$(echo "$targets" | grep -c '^fuzz_mt940_' || true)
shares=$(( $(echo "$targets" | grep -vc '^fuzz_mt940_' || true) + (dialects > 0 ? 2 : 0) ))
share=$(( total / shares )); [ "$share" -ge 1 ] || share=1
dialect_share=$(( dialects > 0 ? 2 * share / dialects : 0 )); [ "$dialect_share" -ge 1 ] || dialect_share=1
for t in $targets; do
  corpus=$(mktemp -d)
  [ -d "fuzz/corpus/$t" ] && cp -r "fuzz/corpus/$t/." "$corpus/"
  t_secs=$share
  case $t in fuzz_mt940_*) t_secs=$dialect_share ;; esac
  echo "fuzzing $t for ${t_secs}s"
  build-fuzz/fuzz/$t -max_total_time="$t_secs" -rss_limit_mb=2048 -print_final_stats=0 "$corpus" 2>&1 | tail -3
  rm -rf "$corpus"
done
echo "fuzzing done"

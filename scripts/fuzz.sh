#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for N seconds
# (default 20) from its seed corpus in fuzz/corpus/<name>, if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-20}
ls fuzz/fuzz_*.cpp >/dev/null 2>&1 || { echo "no fuzz targets"; exit 0; }
[ -f build-fuzz/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
  -DDELMOTA_FUZZ=ON -DDELMOTA_BENCH=OFF -DDELMOTA_WERROR=OFF >/dev/null
targets=$(for f in fuzz/fuzz_*.cpp; do basename "$f" .cpp; done)
ninja -C build-fuzz $targets
for t in $targets; do
  corpus=$(mktemp -d)
  [ -d "fuzz/corpus/$t" ] && cp -r "fuzz/corpus/$t/." "$corpus/"
  # The seven statement dialects share one reader frame: a short run each keeps the budget.
  t_secs=$secs
  case $t in fuzz_mt940_*) t_secs=$(( secs < 5 ? secs : 5 )) ;; esac
  echo "fuzzing $t for ${t_secs}s"
  build-fuzz/fuzz/$t -max_total_time="$t_secs" -rss_limit_mb=2048 -print_final_stats=0 "$corpus" 2>&1 | tail -3
  rm -rf "$corpus"
done
echo "fuzzing done"

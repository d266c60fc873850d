#!/usr/bin/env bash
# Sets up, builds and runs every test: the GoogleTest programs through CTest first (so that a
# failing test shows first), then a short run of each libFuzzer target in a separate clang
# build, then the layout check of the sources (FORMAT_CHECK=0 skips it). Only the test
# programs and what they drive are built; the benchmarks are not run here, so they wait for
# scripts/build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh test_programs
(cd build && ctest --output-on-failure -j"$(nproc)")
scripts/fuzz.sh "${FUZZ_SECONDS:-160}"
[ "${FORMAT_CHECK:-1}" = 0 ] || scripts/format-check.sh

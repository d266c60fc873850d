#!/usr/bin/env bash
# Sets up, builds and runs every test: the GoogleTest programs through CTest first (so that a
# failing test shows first), then a short run of each libFuzzer target in a separate clang
# build, then the layout check of the sources (FORMAT_CHECK=0 skips it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
(cd build && ctest --output-on-failure -j"$(nproc)")
scripts/fuzz.sh "${FUZZ_SECONDS:-160}"
[ "${FORMAT_CHECK:-1}" = 0 ] || scripts/format-check.sh

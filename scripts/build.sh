#!/usr/bin/env bash
# Configures (once) and builds in build/ the given targets, by default all of them: the program,
# its tests and benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
# Line tables only (-g1): backtraces keep their files and lines, and the build takes a third
# less time than with full debug information.
# A compiler cache, where one is installed, serves the unchanged files of another checkout.
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" "${launcher[@]}" >/dev/null
ninja -C build "$@"

#!/usr/bin/env bash
# Builds Trakola and runs every test (unit and GUI tests, the GUI ones on the offscreen platform).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
# ccache (installed by setup.sh) keeps compiled objects between builds of any clone on this machine.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Tests and benchmarks on, whatever ./run.sh left in the build tree's cache.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAKOLA_BUILD_TESTS=ON -DTRAKOLA_BUILD_BENCH=ON \
  "${launcher[@]}" >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"

#!/usr/bin/env bash
# Builds Trakola and runs every test (unit and GUI tests, the GUI ones on the offscreen platform).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
# shellcheck source=scripts/ccache.sh
. scripts/ccache.sh
# Tests and benchmarks on, whatever ./run.sh left in the build tree's cache.
# TRAKOLA_WERROR=ON (as CI sets it) makes every compiler warning an error.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAKOLA_BUILD_TESTS=ON -DTRAKOLA_BUILD_BENCH=ON \
  -DTRAKOLA_WERROR="${TRAKOLA_WERROR:-OFF}" "${launcher[@]}" >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"

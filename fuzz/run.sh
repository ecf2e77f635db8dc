#!/usr/bin/env bash
# Builds the fuzz target with clang, ASan and UBSan in build-fuzz/ and runs it for SECONDS (default
# 600) over the checked-in corpus fuzz/corpus/ (read only: what the run finds new goes to
# build-fuzz/corpus/). A finding lands in build-fuzz/findings/ and makes the script fail.
set -euo pipefail
seconds="${1:-600}"
cd "$(dirname "$0")/.."
root="$PWD"
out="$root/build-fuzz"
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAKOLA_FUZZ=ON \
  -DTRAKOLA_BUILD_TESTS=OFF -DTRAKOLA_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$out" -j2 --target fuzz_analysis >/dev/null
mkdir -p "$out/corpus" "$out/findings"
cd "$out/findings"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$out/bin/fuzz_analysis" -max_total_time="$seconds" -max_len=8200 -timeout=10 -print_final_stats=1 \
  "$out/corpus" "$root/fuzz/corpus"

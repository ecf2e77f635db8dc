#!/usr/bin/env bash
# Builds the fuzz targets with clang, ASan and UBSan in build-fuzz/ and runs each for SECONDS
# (default 600) over its checked-in corpus (fuzz/corpus/ for fuzz_analysis, fuzz/corpus-NAME/ for
# fuzz_NAME; read only: what a run finds new goes to build-fuzz/corpus/TARGET/). A finding lands in
# build-fuzz/findings/TARGET/ and makes the script fail. fuzz/run.sh SECONDS TARGET... runs only those.
set -euo pipefail
seconds="${1:-600}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_analysis fuzz_exact fuzz_tag_rewrite)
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
cmake --build "$out" -j2 --target "${targets[@]}" >/dev/null
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Every target runs, whatever an earlier one found; the script fails at the end if any found a fault.
status=0
for target in "${targets[@]}"; do
  corpus="$root/fuzz/corpus"
  [ "$target" = fuzz_analysis ] || corpus="$root/fuzz/corpus-${target#fuzz_}"
  mkdir -p "$out/corpus/$target" "$out/findings/$target"
  echo "== $target, $seconds s"
  (cd "$out/findings/$target" &&
    "$out/bin/$target" -max_total_time="$seconds" -max_len=8200 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 "$out/corpus/$target" "$corpus") || status=1
done
exit "$status"

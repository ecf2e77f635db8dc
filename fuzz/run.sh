#!/usr/bin/env bash
# Builds the fuzz target with clang, ASan and UBSan in fuzz-build/ and runs it for SECONDS
# (default 600). Seeds: the head and tail of a few files of the benchmark corpus generator.
# Findings land in fuzz-build/findings/; the growing corpus stays in fuzz-build/corpus/.
set -euo pipefail
seconds="${1:-600}"
cd "$(dirname "$0")/.."
root="$PWD"
out="$root/fuzz-build"
CC=clang CXX=clang++ cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAKOLA_FUZZ=ON \
  -DTRAKOLA_BUILD_TESTS=OFF -DTRAKOLA_BUILD_BENCH=ON >/dev/null
cmake --build "$out" -j2 --target fuzz_analysis trakola-make-corpus >/dev/null
mkdir -p "$out/corpus" "$out/findings" "$out/seeds"
if [ ! -f "$out/seeds/.done" ]; then
  "$out/bin/trakola-make-corpus" "$out/seed-files" --files 64 --folders 4 >/dev/null
  i=0
  while IFS= read -r f; do
    # first 4096 bytes and last 128 bytes: what the analysis reads
    { head -c 4096 "$out/seed-files/$f"; tail -c 128 "$out/seed-files/$f"; } > "$out/seeds/seed-$i"
    i=$((i + 1))
  done < "$out/seed-files/corpus-files.txt"
  touch "$out/seeds/.done"
fi
cd "$out/findings"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$out/bin/fuzz_analysis" -max_total_time="$seconds" -max_len=8200 -timeout=10 -print_final_stats=1 \
  "$out/corpus" "$out/seeds"

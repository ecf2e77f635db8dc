# shellcheck shell=bash
# Sourced by every bench/<topic>/run.sh after setting `here` (its own folder), with the build
# outputs it needs as arguments:
#   here="$(cd "$(dirname "$0")" && pwd)"
#   . "$here/../common/prologue.sh" trakola-cli trakola-bench-xyz
# Sets BUILD, CORPUS and bin (overridable with TRAKOLA_BUILD and TRAKOLA_CORPUS), checks that the
# outputs exist, makes the benchmark corpus when it is missing, and defines the timing helpers.
set -euo pipefail
BUILD="${TRAKOLA_BUILD:-$here/../../build}"
CORPUS="${TRAKOLA_CORPUS:-$here/../corpus}"
bin="$BUILD/bin"
for t in trakola-make-corpus "$@"; do
  [ -e "$bin/$t" ] || { echo "manque $bin/$t : construire d'abord (cmake --build)" >&2; exit 1; }
done
"$bin/trakola-make-corpus" "$CORPUS" >/dev/null

now_ns() { date +%s%N; }
# time_one NAME: runs run_NAME once (output and failure ignored) and keeps its best time in µs
# in best[NAME].
declare -A best
time_one() {
  local t0 t1 d
  t0=$(now_ns)
  "run_$1" >/dev/null 2>&1 || true
  t1=$(now_ns)
  d=$(( (t1 - t0) / 1000 ))
  if [ -z "${best[$1]:-}" ] || [ "$d" -lt "${best[$1]}" ]; then best[$1]=$d; fi
}
# per_file US N: µs per file, one decimal; ratio A B: A / B, two decimals.
per_file() { awk -v us="$1" -v n="$2" 'BEGIN { printf "%.1f", us / n }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

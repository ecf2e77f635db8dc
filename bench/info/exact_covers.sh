#!/usr/bin/env bash
# info --exact on the files people have, in bulk: `trakola-cli info --exact --files-from` against
# `trakola-cli info --files-from` (the windows' reading) on the same list, one process, warm page
# cache, for two lists made with lame (make_exact_corpus.py): files whose audio lies after a 300 KB
# cover picture (the target: under 2x), and VBR files without a Xing frame (walked frame by frame).
# Prints µs per file (best of the runs) and both ratios.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
BUILD="${TRAKOLA_BUILD:-$here/../../build}"
CORPUS="${TRAKOLA_EXACT_CORPUS:-$here/../corpus-exact}"
bin="$BUILD/bin"
RUNS="${RUNS:-7}"
COUNT="${COUNT:-60}"
[ -e "$bin/trakola-cli" ] || { echo "manque $bin/trakola-cli : construire d'abord (cmake --build)" >&2; exit 1; }
command -v lame >/dev/null || { echo "lame manque (scripts/setup.sh l'installe)" >&2; exit 1; }
python3 "$here/make_exact_corpus.py" "$CORPUS" "$COUNT"

now_ns() { date +%s%N; }
best_us() { # best_us LIST ARGS...: the best time of RUNS runs of info ARGS --files-from LIST, in µs
  local list=$1 best="" t0 t1 d
  shift
  "$bin/trakola-cli" info "$@" --files-from "$list" >/dev/null 2>&1 || true
  for ((r = 0; r < RUNS; r++)); do
    t0=$(now_ns)
    "$bin/trakola-cli" info "$@" --files-from "$list" >/dev/null 2>&1 || true
    t1=$(now_ns)
    d=$(( (t1 - t0) / 1000 ))
    if [ -z "$best" ] || [ "$d" -lt "$best" ]; then best=$d; fi
  done
  echo "$best"
}
per_file() { awk -v us="$1" -v n="$2" 'BEGIN { printf "%.1f", us / n }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "Corpus $CORPUS, meilleur de $RUNS passages, cache chaud"
for list in covers xingless; do
  file="$CORPUS/$list.txt"
  n=$(wc -l < "$file")
  plain=$(best_us "$file")
  exact=$(best_us "$file" --exact)
  case $list in
    covers) what="pochette de 300 Ko avant l'audio" ;;
    xingless) what="VBR sans en-tête Xing (trames parcourues)" ;;
  esac
  echo "  $n fichiers, $what :"
  printf "    %-40s %8s µs/fichier\n" "info --files-from" "$(per_file "$plain" "$n")"
  printf "    %-40s %8s µs/fichier   x%s de info --files-from\n" "info --exact --files-from" \
    "$(per_file "$exact" "$n")" "$(ratio "$exact" "$plain")"
done

# shellcheck shell=bash
# Sourced by every bench/<topic>/*.sh after setting `here` (its own folder), with the build outputs
# it needs as arguments:
#   here="$(cd "$(dirname "$0")" && pwd)"
#   . "$here/../common/prologue.sh" [--release] [--no-corpus] trakola-cli trakola-bench-xyz
# Sets BUILD (TRAKOLA_BUILD, else build/ beside bench/, or build-rel/ with --release), bin and
# CORPUS (TRAKOLA_CORPUS, else bench/corpus, as an absolute path), checks that the outputs exist,
# makes the benchmark corpus when it is missing (not with --no-corpus), makes the work folder
# `work` (removed at exit) and defines the helpers below.
set -euo pipefail
build_default=build
make_corpus=1
while [ $# -gt 0 ]; do
  case "$1" in
    --release) build_default=build-rel ;;
    --no-corpus) make_corpus=0 ;;
    *) break ;;
  esac
  shift
done
BUILD="${TRAKOLA_BUILD:-$here/../../$build_default}"
bin="$BUILD/bin"
needed=("$@")
[ "$make_corpus" = 0 ] || needed+=(trakola-make-corpus)
for t in "${needed[@]}"; do
  [ -e "$bin/$t" ] || { echo "manque $bin/$t : construire d'abord (cmake --build)" >&2; exit 1; }
done
if [ "$make_corpus" = 1 ]; then
  CORPUS="${TRAKOLA_CORPUS:-$here/../corpus}"
  "$bin/trakola-make-corpus" "$CORPUS" >/dev/null
  CORPUS="$(cd "$CORPUS" && pwd)"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# need_tools [--or-skip] TOOL...: ends the benchmark when a tool is missing, with status 1, or with
# status 0 (the benchmark is skipped and says so) after --or-skip.
need_tools() {
  local skip=0 tool
  if [ "$1" = --or-skip ]; then skip=1; shift; fi
  for tool in "$@"; do
    command -v "$tool" >/dev/null && continue
    if [ "$skip" = 1 ]; then echo "  $tool absent (scripts/setup.sh l'installe)"; exit 0; fi
    echo "$tool absent (scripts/setup.sh l'installe)" >&2
    exit 1
  done
}

now_ns() { date +%s%N; }
# time_one NAME: runs run_NAME once (output and failure ignored) and keeps its best time in µs
# in best[NAME]; the time of this run is left in last_us.
declare -A best
time_one() {
  local t0 t1 d
  t0=$(now_ns)
  "run_$1" >/dev/null 2>&1 || true
  t1=$(now_ns)
  d=$(( (t1 - t0) / 1000 ))
  # shellcheck disable=SC2034 # read by the sourcing script
  last_us=$d
  if [ -z "${best[$1]:-}" ] || [ "$d" -lt "${best[$1]}" ]; then best[$1]=$d; fi
}
# time_rounds ROUNDS NAME...: runs each run_NAME once to warm the caches, then ROUNDS rounds of all
# of them in turn (so that all share the machine's load), keeping each one's best in best[NAME].
time_rounds() {
  local rounds="$1" k r
  shift
  for k in "$@"; do "run_$k" >/dev/null 2>&1 || true; done
  for ((r = 0; r < rounds; r++)); do
    for k in "$@"; do time_one "$k"; done
  done
}
# per_file US N: µs per file, one decimal; ratio A B: A / B, two decimals; ms US: µs as ms, one
# decimal.
per_file() { awk -v us="$1" -v n="$2" 'BEGIN { printf "%.1f", us / n }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }
# value FILE KEY: what follows KEY on the first line of a driver's output (FILE) that begins with it.
value() { awk -v k="$2" '$1 == k { $1 = ""; sub(/^ /, ""); print; exit }' "$1"; }
# link_files DIR N: a folder DIR of links to the first N files of the corpus, named 000001.mp3...,
# so that the commands and windows compared list the very same folder.
link_files() {
  mkdir -p "$1"
  head -n "$2" "$CORPUS/corpus-files.txt" | awk '{ printf "%s\t%06d.mp3\n", $0, NR }' |
    while IFS=$'\t' read -r rel link; do ln -s "$CORPUS/$rel" "$1/$link"; done
}
# mp3info_files LIST: mp3info (header and tag fields) over the files of LIST, by xargs.
mp3info_files() {
  tr '\n' '\0' < "$1" | xargs -0 mp3info -p '%f|%t|%a|%l|%y|%c|%g|%v|%L|%r|%Q|%o|%m:%02s|%k\n'
}
# drive NAME DRIVER ARG...: runs the C++ driver bin/DRIVER (offscreen unless QT_QPA_PLATFORM is
# set; its stderr dropped) with its output kept in $work/NAME.txt, which `get KEY` then reads.
drive() {
  local name="$1" driver="$2"
  shift 2
  driven="$work/$name.txt"
  QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$bin/$driver" "$@" > "$driven" 2>/dev/null
}
get() { value "$driven" "$1"; }
# filled_catalogue FILE ROWS: a copy of the empty catalogue filled by trakola-bench-catalogue with
# ROWS generated rows (listed among the prologue's arguments by the benchmarks that use it).
filled_catalogue() {
  cp "$bin/Trakola.mdb" "$1"
  "$bin/trakola-bench-catalogue" make "$1" "$2" >/dev/null
}

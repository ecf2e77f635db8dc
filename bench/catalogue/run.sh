#!/usr/bin/env bash
# Catalogue timings, each printed next to a reference run made in the same go:
#   - trakola-cli add of the whole benchmark corpus (every row stored at once) against
#     trakola-cli info --json over the same files (the analysis alone);
#   - with 100,000 rows: opening the record set against the sqlite3 command reading the same table,
#     sorting by each column against std::sort of the same strings, keyword queries against sqlite3
#     with its built-in LIKE, and the record set's memory against the table's text size.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
BUILD="${TRAKOLA_BUILD:-$here/../../build}"
CORPUS="${TRAKOLA_CORPUS:-$here/../corpus}"
RUNS="${RUNS:-3}"
ROWS="${ROWS:-100000}"
bin="$BUILD/bin"
for t in trakola-make-corpus trakola-cli trakola-bench-catalogue Trakola.mdb; do
  [ -e "$bin/$t" ] || { echo "manque $bin/$t : construire d'abord (cmake --build)" >&2; exit 1; }
done
command -v sqlite3 >/dev/null || { echo "sqlite3 absent (scripts/setup.sh l'installe)" >&2; exit 1; }
"$bin/trakola-make-corpus" "$CORPUS" >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
n=$(wc -l < "$CORPUS/corpus-files.txt")

now_ns() { date +%s%N; }
declare -A best
run_info() { (cd "$CORPUS" && "$bin/trakola-cli" info --json --files-from corpus-files.txt); }
run_add() {
  cp "$bin/Trakola.mdb" "$work/add.mdb"
  "$bin/trakola-cli" add --catalogue "$work/add.mdb" --archive bench "$CORPUS"
}
# The store's own floor: the same number of rows of a similar size, each committed on its own, by
# the sqlite3 command.
awk '{ gsub(/\x27/, "\x27\x27"); q = "\x27" $0 "\x27";
       printf "INSERT INTO ListeMP3 (Titre, Artiste, Album, Nom_Fichier, Nom_Archive, Taille, \"Durée\", Type, Debit, Mode, CRC, Copyright, Original, Emphasis) VALUES (%s, %s, %s, %s, \x27bench\x27, \x270,03 Mo\x27, \x273:07\x27, \x27MPEG 3.0 layer 1\x27, \x27128kbit, 9543 frames\x27, \x2744100Hz Joint Stereo\x27, \x27Faux\x27, \x27Faux\x27, \x27Vrai\x27, \x27None\x27);\n", q, q, q, q }' \
  "$CORPUS/corpus-files.txt" > "$work/inserts.sql"
run_commits() {
  cp "$bin/Trakola.mdb" "$work/commits.mdb"
  sqlite3 "$work/commits.mdb" < "$work/inserts.sql"
}
time_one() { # name
  local t0 t1 d
  t0=$(now_ns)
  "run_$1" >/dev/null 2>&1 || true
  t1=$(now_ns)
  d=$(( (t1 - t0) / 1000 ))
  if [ -z "${best[$1]:-}" ] || [ "$d" -lt "${best[$1]}" ]; then best[$1]=$d; fi
}
run_info >/dev/null 2>&1 || true # warm the page cache
for ((r = 0; r < RUNS; r++)); do
  time_one info
  time_one add
  time_one commits
done
stored=$(sqlite3 "$work/add.mdb" "SELECT COUNT(*) FROM ListeMP3")
per_file() { awk -v us="$1" -v n="$n" 'BEGIN { printf "%.1f", us / n }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "Ajout au catalogue : $n fichiers ($stored lignes enregistrées), meilleur de $RUNS passages, cache chaud"
printf "  %-44s %8s µs/fichier\n" "trakola-cli info --json (référence)" "$(per_file "${best[info]}")"
printf "  %-44s %8s µs/fichier\n" "sqlite3 : une ligne validée à la fois" "$(per_file "${best[commits]}")"
printf "  %-44s %8s µs/fichier   x%s de trakola-cli info, x%s de info + validations sqlite3\n" \
  "trakola-cli add (une validation par ligne)" "$(per_file "${best[add]}")" "$(ratio "${best[add]}" "${best[info]}")" \
  "$(ratio "${best[add]}" "$(( ${best[info]} + ${best[commits]} ))")"

echo "Catalogue de $ROWS lignes"
cp "$bin/Trakola.mdb" "$work/big.mdb"
"$bin/trakola-bench-catalogue" make "$work/big.mdb" "$ROWS" >/dev/null
"$bin/trakola-bench-catalogue" measure "$work/big.mdb" | sed 's/^/  /'

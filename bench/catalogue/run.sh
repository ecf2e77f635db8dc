#!/usr/bin/env bash
# Catalogue timings, each printed next to a reference run made in the same go:
#   - trakola-cli add of the whole benchmark corpus (rows committed in batches of at most 1,000
#     rows or 250 ms); reference: trakola-cli info --json over the same files (the analysis alone);
#     goal: at most 2x; with the sqlite3 command storing rows of a similar size in batches of 1,000
#     as the store's own floor;
#   - with 100,000 rows: opening the record set against the sqlite3 command reading the same table,
#     sorting by each column against std::sort of the same strings, keyword queries against sqlite3
#     with its built-in LIKE, and the record set's memory against the table's text size;
#   - the text order of 100,000 generated rows, column by column: the key tables of TextOrder
#     against the collator's own sort keys made once per distinct text.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=bench/common/prologue.sh
. "$here/../common/prologue.sh" trakola-cli trakola-bench-catalogue Trakola.mdb
RUNS="${RUNS:-3}"
ROWS="${ROWS:-100000}"
need_tools sqlite3
n=$(wc -l < "$CORPUS/corpus-files.txt")

run_info() { (cd "$CORPUS" && "$bin/trakola-cli" info --json --files-from corpus-files.txt); }
run_add() {
  cp "$bin/Trakola.mdb" "$work/add.mdb"
  "$bin/trakola-cli" add --catalogue "$work/add.mdb" --archive bench "$CORPUS"
}
# The store's own floor: the same number of rows of a similar size, committed 1,000 at a time, by
# the sqlite3 command.
awk 'NR % 1000 == 1 { print "BEGIN IMMEDIATE;" }
     { gsub(/\x27/, "\x27\x27"); q = "\x27" $0 "\x27";
       printf "INSERT INTO ListeMP3 (Titre, Artiste, Album, Nom_Fichier, Nom_Archive, Taille, \"Durée\", Type, Debit, Mode, CRC, Copyright, Original, Emphasis) VALUES (%s, %s, %s, %s, \x27bench\x27, \x270,03 Mo\x27, \x273:07\x27, \x27MPEG 3.0 layer 1\x27, \x27128kbit, 9543 frames\x27, \x2744100Hz Joint Stereo\x27, \x27Faux\x27, \x27Faux\x27, \x27Vrai\x27, \x27None\x27);\n", q, q, q, q }
     NR % 1000 == 0 { print "COMMIT;" }
     END { if (NR % 1000 != 0) print "COMMIT;" }' \
  "$CORPUS/corpus-files.txt" > "$work/inserts.sql"
run_commits() {
  cp "$bin/Trakola.mdb" "$work/commits.mdb"
  sqlite3 "$work/commits.mdb" < "$work/inserts.sql"
}
run_info >/dev/null 2>&1 || true # warm the page cache
for ((r = 0; r < RUNS; r++)); do
  time_one info
  time_one add
  time_one commits
done
stored=$(sqlite3 "$work/add.mdb" "SELECT COUNT(*) FROM ListeMP3")
echo "Ajout au catalogue : $n fichiers ($stored lignes enregistrées), meilleur de $RUNS passages, cache chaud"
printf "  %-44s %8s µs/fichier\n" "trakola-cli info --json (référence)" "$(per_file "${best[info]}" "$n")"
printf "  %-44s %8s µs/fichier\n" "sqlite3 : lignes validées par lots de 1000" "$(per_file "${best[commits]}" "$n")"
printf "  %-44s %8s µs/fichier   x%s de trakola-cli info (objectif <= 2), x%s de info + sqlite3\n" \
  "trakola-cli add (validation par lots)" "$(per_file "${best[add]}" "$n")" "$(ratio "${best[add]}" "${best[info]}")" \
  "$(ratio "${best[add]}" "$(( best[info] + best[commits] ))")"

echo "Catalogue de $ROWS lignes"
filled_catalogue "$work/big.mdb" "$ROWS"
"$bin/trakola-bench-catalogue" measure "$work/big.mdb" | sed 's/^/  /'
"$bin/trakola-bench-catalogue" textorder "$ROWS" | sed 's/^/  /'

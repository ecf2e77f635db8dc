#!/usr/bin/env bash
# The spreadsheet export of 100,000 catalogue rows (a Release build; warm cache). Reference:
# libxlsxwriter writing the same cells in a plain loop in the same go; goal: at most 2x; and the
# export window's run with its yields. The catalogue copy against a plain byte copy of the same
# file (the speed floor, no goal: the program never copies that way, a byte copy is not
# consistent while another program writes).
#   TRAKOLA_BUILD (default: build-rel beside bench/), ROWS (100000), RUNS (5)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../common/prologue.sh" --release --no-corpus trakola-bench-export
ROWS="${ROWS:-100000}"
RUNS="${RUNS:-5}"

LC_ALL=C.UTF-8 drive export trakola-bench-export --rows "$ROWS" --runs "$RUNS"

echo "Enregistrements : $(get rows), meilleur de $RUNS passages"
echo "  libxlsxwriter seul, boucle simple                 $(get plain_ms) ms   (référence)"
echo "  libxlsxwriter seul, boucle simple, mémoire fixe   $(get plain_constant_ms) ms   (dont mise en paquet zip : $(get close_ms) ms)"
echo "  exportation (cœur, trakola-cli)                   $(get export_ms) ms   x$(ratio "$(get export_ms)" "$(get plain_ms)") de la référence (objectif <= 2), x$(ratio "$(get export_ms)" "$(get plain_constant_ms)") de la boucle à mémoire fixe"
echo "  exportation dans la fenêtre (clic -> message)     $(get window_ms) ms   x$(ratio "$(get window_ms)" "$(get plain_ms)"), x$(ratio "$(get window_ms)" "$(get plain_constant_ms)") ; un minuteur de 0 ms a tourné $(get window_yields) fois pendant l'exportation"
echo "  feuille de calcul : $(get bytes_xlsx) octets ; catalogue : $(get bytes_catalogue) octets"
echo "  copie du catalogue                                $(get copy_ms) ms   x$(ratio "$(get copy_ms)" "$(get byte_copy_ms)") d'une copie octet par octet ($(get byte_copy_ms) ms)"

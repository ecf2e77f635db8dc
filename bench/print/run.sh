#!/usr/bin/env bash
# The print preview of a 10,000-row catalogue against printing the same pages straight to a PDF
# file (the reference, measured in the same go): time to show the preview (goal: at most 2x the
# PDF) and the peak memory each adds, at 1,000 and 10,000 rows (goal: the preview's memory does not
# grow with the page count beyond one page), and the time to go to the last page and back.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# No MP3 corpus here: the catalogues are made with sqlite3.
BUILD="${TRAKOLA_BUILD:-$here/../../build}"
bin="$BUILD/bin"
for t in trakola-bench-print Trakola.mdb; do
  [ -e "$bin/$t" ] || { echo "manque $bin/$t : construire d'abord (cmake --build)" >&2; exit 1; }
done
RUNS="${RUNS:-3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/common/catalogue.sh
. "$here/../common/catalogue.sh"

declare -A ms rss pages leaf
for rows in 1000 10000; do
  make_catalogue "$work/$rows.mdb" "$rows"
  for mode in pdf preview; do
    if [ "$mode" = pdf ]; then args=(pdf "$work/out.pdf"); else args=(preview); fi
    QT_QPA_PLATFORM=offscreen "$bin/trakola-bench-print" "$work/$rows.mdb" "${args[@]}" --runs "$RUNS" \
      > "$work/out.txt" 2>/dev/null
    ms[$mode$rows]=$(awk '$1 == "ms" { print $2 }' "$work/out.txt")
    rss[$mode$rows]=$(awk '$1 == "rss_kib" { print $2 }' "$work/out.txt")
    pages[$rows]=$(awk '$1 == "pages" { print $2 }' "$work/out.txt")
    leaf[$mode$rows]=$(awk '$1 == "leaf_ms" { print $2 }' "$work/out.txt")
  done
done

echo "Impression du catalogue, largeurs par défaut, A4 (meilleur de $RUNS passages)"
for rows in 1000 10000; do
  printf "  %6d lignes, %4d pages : PDF %8s ms, aperçu %8s ms   x%s du PDF (objectif <= 2)\n" \
    "$rows" "${pages[$rows]}" "${ms[pdf$rows]}" "${ms[preview$rows]}" \
    "$(awk -v a="${ms[preview$rows]}" -v b="${ms[pdf$rows]}" 'BEGIN { printf "%.2f", a / b }')"
done
for rows in 1000 10000; do
  printf "  %6d lignes : dans l'aperçu, dernière page puis première %s ms\n" "$rows" "${leaf[preview$rows]}"
done
echo "Mémoire de pointe ajoutée (Kio)"
for mode in pdf preview; do
  printf "  %-8s %6d lignes : %8s   %6d lignes : %8s   soit %s Kio par page de plus\n" "$mode" \
    1000 "${rss[${mode}1000]}" 10000 "${rss[${mode}10000]}" \
    "$(awk -v a="${rss[${mode}10000]}" -v b="${rss[${mode}1000]}" -v p="${pages[10000]}" -v q="${pages[1000]}" \
      'BEGIN { printf "%.1f", (a - b) / (p - q) }')"
done

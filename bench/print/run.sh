#!/usr/bin/env bash
# The print preview of a 10,000-row catalogue. Reference: printing the same pages straight to a PDF
# file, measured in the same go. Time to show the preview (goal: at most 2x the PDF) and the peak
# memory each adds, at 1,000 and 10,000 rows (goal: the preview's memory does not grow with the
# page count beyond one page), and the time to go to the last page and back.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# No MP3 corpus here: the catalogues are made with sqlite3.
. "$here/../common/prologue.sh" --no-corpus trakola-bench-print Trakola.mdb
. "$here/../common/catalogue.sh"
RUNS="${RUNS:-3}"

declare -A took rss pages leaf
for rows in 1000 10000; do
  make_catalogue "$work/$rows.mdb" "$rows"
  for mode in pdf preview; do
    if [ "$mode" = pdf ]; then args=(pdf "$work/out.pdf"); else args=(preview); fi
    drive out trakola-bench-print "$work/$rows.mdb" "${args[@]}" --runs "$RUNS"
    took[$mode$rows]=$(get ms)
    rss[$mode$rows]=$(get rss_kib)
    pages[$rows]=$(get pages)
    leaf[$mode$rows]=$(get leaf_ms)
  done
done

echo "Impression du catalogue, largeurs par défaut, A4 (meilleur de $RUNS passages)"
for rows in 1000 10000; do
  printf "  %6d lignes, %4d pages : PDF %8s ms, aperçu %8s ms   x%s du PDF (objectif <= 2)\n" \
    "$rows" "${pages[$rows]}" "${took[pdf$rows]}" "${took[preview$rows]}" \
    "$(ratio "${took[preview$rows]}" "${took[pdf$rows]}")"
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

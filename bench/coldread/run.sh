#!/usr/bin/env bash
# Cold media: the commands and windows that analyse file after file, with the page cache emptied
# before each run (root only; otherwise the reason is printed and nothing is measured), best of RUNS:
#   - trakola-cli info --files-from and trakola-cli add over the corpus (20,000 files); reference:
#     the best parallel bare read of the same bytes, 8 and 32 threads; goal: at most 1.3x;
#   - the totals of the main window over the corpus and the catalogue window's "&Ajouter tout" over
#     FILES of its files (offscreen drivers of bench/list and bench/catalogue_window); reference: a
#     strictly serial bare read of the same files; goal: at least 2x faster; and against the same
#     walks without readers (TRAKOLA_READERS=0), where each file waits for the disk in turn;
# then the same four warm, with their readers (as shipped: started only when a walk meets files out
# of memory) and without (TRAKOLA_READERS=0): reading ahead must cost nothing when the files are in
# memory.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../common/prologue.sh" trakola-cli trakola-bare-read trakola-bench-list trakola-bench-add-gui Trakola.mdb
RUNS="${RUNS:-3}"
FILES="${FILES:-5000}"
cd "$CORPUS"
list=corpus-files.txt
n=$(wc -l < "$list")

drop() { sync && echo 1 > /proc/sys/vm/drop_caches; }
if ! (drop) 2>/dev/null; then
  echo "Mesures à froid sautées : le cache du système ne peut pas être vidé ici (il faut être root et pouvoir écrire /proc/sys/vm/drop_caches)."
  exit 0
fi
echo "Charge de la machine au départ : $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cœurs)"

# The programs and their libraries are read back right after each drop: only the files are cold,
# as for a collection on a removable drive.
mapfile -t libraries < <(ldd "$bin/trakola-cli" | awk '$3 ~ /^\// { print $3 }')
programs=("$bin/trakola-cli" "$bin/trakola-bare-read" "${libraries[@]}")
cold() { drop; cat "${programs[@]}" >/dev/null; }

# The catalogue window's add lists one folder of links to the first FILES files of the corpus.
link_files "$work/files" "$FILES"
mkdir -p "$work/program"
find "$work/files" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort | sed "s|^|$work/files/|" > "$work/window-files.txt"
nw=$(wc -l < "$work/window-files.txt")
cp "$bin/Trakola.mdb" "$work/program/Trakola.empty.mdb"

run_bare1()  { "$bin/trakola-bare-read" "$list" 1; }
run_bare8()  { "$bin/trakola-bare-read" "$list" 8; }
run_bare32() { "$bin/trakola-bare-read" "$list" 32; }
run_wbare1() { "$bin/trakola-bare-read" "$work/window-files.txt" 1; }
run_info()   { "$bin/trakola-cli" info --json --files-from "$list"; }
run_add()    { "$bin/trakola-cli" add --catalogue "$work/add.mdb" --archive bench "$CORPUS"; }
run_info0()  { TRAKOLA_READERS=0 run_info; }
run_add0()   { TRAKOLA_READERS=0 run_add; }
# Warm, with the readers and without.
run_winfo()  { run_info; }
run_wadd()   { run_add; }
run_winfo0() { TRAKOLA_READERS=0 run_info; }
run_wadd0()  { TRAKOLA_READERS=0 run_add; }

# Cold: every run begins with an empty page cache; the kinds are interleaved so that all share the
# machine's load.
for ((r = 0; r < RUNS; r++)); do
  for k in bare1 bare8 bare32 info add wbare1 info0 add0; do
    cp "$bin/Trakola.mdb" "$work/add.mdb"
    cold
    time_one "$k"
  done
done
QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "$bin/trakola-bench-list" "$CORPUS" --runs "$RUNS" --cold \
  > "$work/totals-cold.txt" 2>/dev/null || true
QT_QPA_PLATFORM=offscreen "$bin/trakola-bench-add-gui" "$work/program" "$work/files" --runs "$RUNS" --stops 0 --cold \
  > "$work/add-cold.txt" 2>/dev/null || true
totals_cold=$(value "$work/totals-cold.txt" totals_ms)
wadd_cold=$(value "$work/add-cold.txt" add_best_ms)
# The same window walks cold without readers: each file waits for the disk in turn, as before.
TRAKOLA_READERS=0 QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "$bin/trakola-bench-list" "$CORPUS" --runs "$RUNS" --cold \
  > "$work/totals-cold0.txt" 2>/dev/null || true
TRAKOLA_READERS=0 QT_QPA_PLATFORM=offscreen "$bin/trakola-bench-add-gui" "$work/program" "$work/files" --runs "$RUNS" \
  --stops 0 --cold > "$work/add-cold0.txt" 2>/dev/null || true
totals_cold0=$(value "$work/totals-cold0.txt" totals_ms)
wadd_cold0=$(value "$work/add-cold0.txt" add_best_ms)

# Warm: the same commands with and without readers, interleaved.
run_info >/dev/null 2>&1 || true
for ((r = 0; r < RUNS; r++)); do
  for k in winfo winfo0 wadd wadd0; do
    cp "$bin/Trakola.mdb" "$work/add.mdb"
    time_one "$k"
  done
done
for readers in "" 0; do
  TRAKOLA_READERS=$readers QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "$bin/trakola-bench-list" "$CORPUS" \
    --runs "$RUNS" --entries 2 > "$work/totals-warm$readers.txt" 2>/dev/null || true
  TRAKOLA_READERS=$readers QT_QPA_PLATFORM=offscreen "$bin/trakola-bench-add-gui" "$work/program" "$work/files" \
    --runs "$RUNS" --stops 0 > "$work/add-warm$readers.txt" 2>/dev/null || true
done
[ -z "${TRAKOLA_READERS+x}" ] || echo "(TRAKOLA_READERS=$TRAKOLA_READERS pour les mesures « avec lecteurs »)"

best_parallel=$(( best[bare8] < best[bare32] ? best[bare8] : best[bare32] ))
echo "À froid (cache vidé avant chaque passage), meilleur de $RUNS passages"
echo "  $n fichiers du corpus $CORPUS :"
printf "    %-46s %7s ms\n" "lecture brute en série" "$(ms "${best[bare1]}")"
printf "    %-46s %7s ms\n" "lecture brute sur 8 fils" "$(ms "${best[bare8]}")"
printf "    %-46s %7s ms\n" "lecture brute sur 32 fils" "$(ms "${best[bare32]}")"
printf "    %-46s %7s ms   x%s de la meilleure lecture parallèle (objectif <= 1,3)\n" \
  "trakola-cli info --json --files-from" "$(ms "${best[info]}")" "$(ratio "${best[info]}" "$best_parallel")"
printf "    %-46s %7s ms   x%s de la meilleure lecture parallèle (objectif <= 1,3)\n" \
  "trakola-cli add (liste du dossier comprise)" "$(ms "${best[add]}")" "$(ratio "${best[add]}" "$best_parallel")"
printf "    %-46s %7s ms   x%s du temps avec lecteurs\n" "trakola-cli info sans lecteurs (TRAKOLA_READERS=0)" \
  "$(ms "${best[info0]}")" "$(ratio "${best[info0]}" "${best[info]}")"
printf "    %-46s %7s ms   x%s du temps avec lecteurs\n" "trakola-cli add sans lecteurs (TRAKOLA_READERS=0)" \
  "$(ms "${best[add0]}")" "$(ratio "${best[add0]}" "${best[add]}")"
# window_walk LABEL COLD_MS COLD_WITHOUT_READERS_MS SERIAL_READ_MS RAW_OUTPUT_FILE
window_walk() {
  if [ -n "$2" ]; then
    printf "    %-46s %7s ms   %s fois plus rapide que la lecture en série (objectif >= 2)\n" \
      "$1" "$2" "$(ratio "$4" "$2")"
    [ -z "$3" ] || printf "    %-46s %7s ms   %s fois le temps avec lecteurs\n" \
      "  sans lecteurs (TRAKOLA_READERS=0)" "$3" "$(ratio "$3" "$2")"
  else
    echo "    $1 : $(cat "$5")"
  fi
}
window_walk "totaux de la fenêtre principale" "$totals_cold" "$totals_cold0" "$(ms "${best[bare1]}")" \
  "$work/totals-cold.txt"
echo "  $nw fichiers (liens vers le corpus) :"
printf "    %-46s %7s ms\n" "lecture brute en série" "$(ms "${best[wbare1]}")"
window_walk "fenêtre du catalogue, « &Ajouter tout »" "$wadd_cold" "$wadd_cold0" "$(ms "${best[wbare1]}")" \
  "$work/add-cold.txt"
echo "À chaud, avec les lecteurs / sans (TRAKOLA_READERS=0), meilleur de $RUNS passages"
printf "    %-46s %7s / %s ms   x%s\n" "trakola-cli info --json --files-from" "$(ms "${best[winfo]}")" \
  "$(ms "${best[winfo0]}")" "$(ratio "${best[winfo]}" "${best[winfo0]}")"
printf "    %-46s %7s / %s ms   x%s\n" "trakola-cli add" "$(ms "${best[wadd]}")" "$(ms "${best[wadd0]}")" \
  "$(ratio "${best[wadd]}" "${best[wadd0]}")"
tw=$(value "$work/totals-warm.txt" totals_ms); tw0=$(value "$work/totals-warm0.txt" totals_ms)
aw=$(value "$work/add-warm.txt" add_best_ms); aw0=$(value "$work/add-warm0.txt" add_best_ms)
printf "    %-46s %7s / %s ms   x%s\n" "totaux de la fenêtre principale" "$tw" "$tw0" "$(ratio "$tw" "$tw0")"
printf "    %-46s %7s / %s ms   x%s\n" "fenêtre du catalogue, « &Ajouter tout »" "$aw" "$aw0" "$(ratio "$aw" "$aw0")"
echo "Charge de la machine à la fin : $(cut -d' ' -f1-3 /proc/loadavg)"

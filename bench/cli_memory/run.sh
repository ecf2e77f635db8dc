#!/usr/bin/env bash
# Peak memory (maximum resident set, /usr/bin/time) of the trakola-cli commands that go through the
# whole catalogue, on a catalogue of 300,000 rows (about 70 MB), each round also running the same
# read done by the sqlite3 command (the reference: SQLite streaming the rows in the same order);
# goal: at most 40 MB. Then trakola-cli add of 300,000 files in 1,000 folders (hard links to one
# small MP3 file, so the tree costs no disk space and little time to make); goal: at most 80 MB.
# Each figure is the median of ROUNDS rounds, every command of a round run one after the other
# (print, which takes minutes, in the first round only).
#   TRAKOLA_BUILD (default: build-rel beside bench/), ROWS (300000), FILES (300000), ROUNDS (3)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
BUILD="${TRAKOLA_BUILD:-$here/../../build-rel}"
bin="$BUILD/bin"
ROWS="${ROWS:-300000}"
FILES="${FILES:-300000}"
ROUNDS="${ROUNDS:-3}"
for t in trakola-cli trakola-cli-print Trakola.mdb; do
  [ -e "$bin/$t" ] || { echo "manque $bin/$t : construire d'abord (cmake --build)" >&2; exit 1; }
done
for tool in sqlite3 python3; do
  command -v "$tool" >/dev/null || { echo "$tool absent (scripts/setup.sh l'installe)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "/usr/bin/time absent (paquet time)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# shellcheck source=bench/common/catalogue.sh
. "$here/../common/catalogue.sh"
cat="$work/catalogue.mdb"
make_catalogue "$cat" "$ROWS"
cli="$bin/trakola-cli"
fields='Compteur, Titre, Artiste, Album, "Année", Genre, Commentaire, Nom_Fichier, Nom_Archive, Taille, "Durée", Type, Debit, Frames, Taux, Mode, CRC, Copyright, Original, Emphasis'

# The tree for add: FILES names in 1,000 folders, all hard links to one MP3 file (a frame header and
# an ID3v1 tag).
python3 - "$work/tree" "$FILES" <<'PY'
import os, sys
root, files = sys.argv[1], int(sys.argv[2])
os.makedirs(root)
frame = bytes([0xFF, 0xFB, 0x90, 0x64]) + bytes(413)
tag = b"TAG" + b"Titre".ljust(30, b"\0") + b"Artiste".ljust(30, b"\0") + b"Album".ljust(30, b"\0") + b"1999" + bytes(30) + bytes([17])
per = max(1, files // 1000)
for i in range(files):
    if i % 60000 == 0: # a file takes at most 65,000 links
        one = os.path.join(root, f"modèle {i}.bin")
        open(one, "wb").write(frame * 8 + tag)
    d = os.path.join(root, f"Artiste {i // per // 20:03d}", f"Album {i // per:04d}")
    if i % per == 0:
        os.makedirs(d, exist_ok=True)
    os.link(one, os.path.join(d, f"{i % per:03d} - Titre de la chanson numéro {i}.mp3"))
for name in os.listdir(root):
    if name.endswith(".bin"):
        os.remove(os.path.join(root, name))
PY

# NAME COMMAND...: runs the command once (output dropped) and appends "KiB ms" to $work/NAME.
measure() {
  local name="$1"
  shift
  /usr/bin/time -f '%M %e' -o "$work/time" "$@" >/dev/null 2>&1 || true
  awk '{ printf "%d %d\n", $1, $2 * 1000 }' "$work/time" >> "$work/$name"
}
for ((r = 0; r < ROUNDS; r++)); do
  measure sqlite sqlite3 -batch "$cat" "SELECT $fields FROM ListeMP3 ORDER BY Compteur"
  measure list "$cli" list --catalogue "$cat"
  measure sqlite_sorted sqlite3 -batch "$cat" "SELECT $fields FROM ListeMP3 ORDER BY Nom_Fichier"
  measure list_sorted "$cli" list --catalogue "$cat" --sort Nom_Fichier
  measure list_title "$cli" list --catalogue "$cat" --sort Titre
  measure search "$cli" search --catalogue "$cat" Titre '*chanson*'
  measure export "$cli" export --catalogue "$cat" --xlsx "$work/out.xlsx"
  # Printing 300,000 rows takes minutes: once.
  if [ "$r" -eq 0 ]; then measure print "$cli" print --catalogue "$cat" --pdf "$work/out.pdf"; fi
  cp "$bin/Trakola.mdb" "$work/add.mdb"
  measure add "$cli" add --catalogue "$work/add.mdb" --archive bench "$work/tree"
done

python3 - "$work" "$ROWS" "$FILES" <<'PY'
import os, statistics, sys
work, rows, files = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def med(name):
    pairs = [tuple(map(int, l.split())) for l in open(os.path.join(work, name))]
    return statistics.median(p[0] for p in pairs) / 1024, statistics.median(p[1] for p in pairs)
ref_mb, ref_ms = med("sqlite")
sref_mb, sref_ms = med("sqlite_sorted")
print(f"Mémoire de pointe, {rows} lignes (médiane de {len(open(os.path.join(work, 'list')).readlines())} séries)")
print(f"  sqlite3, ordre du Compteur (référence)      {ref_mb:6.1f} Mo {ref_ms:6d} ms")
print(f"  sqlite3, ORDER BY Nom_Fichier (référence)   {sref_mb:6.1f} Mo {sref_ms:6d} ms")
for name, label, ref in [("list", "list", (ref_mb, ref_ms)), ("list_sorted", "list --sort Nom_Fichier", (sref_mb, sref_ms)),
                         ("list_title", "list --sort Titre", (sref_mb, sref_ms)), ("search", "search Titre *chanson*", (sref_mb, sref_ms)),
                         ("export", "export --xlsx", (ref_mb, ref_ms)), ("print", "print --pdf", (ref_mb, ref_ms))]:
    mb, ms = med(name)
    print(f"  trakola-cli {label:<30} {mb:6.1f} Mo {ms:6d} ms   x{mb / ref[0]:.2f} de sqlite3 en mémoire (objectif <= 40 Mo), x{ms / ref[1]:.2f} en temps")
mb, ms = med("add")
print(f"  trakola-cli add, {files} fichiers            {mb:6.1f} Mo {ms:6d} ms   {mb * 1024 / files:.2f} Kio par fichier (objectif <= 80 Mo)")
PY

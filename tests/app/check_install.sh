#!/usr/bin/env bash
# Installs the build into a temporary prefix, as `cmake --install` does for a user, and checks what
# an installed copy needs and does: the GNU layout (programs in bin/, the helpers of trakola-cli in
# libexec/trakola/, the empty catalogue in share/trakola/template/), a valid desktop entry and AppStream
# description, and, used from two home folders, two catalogues of their own, each in its user's data
# folder, with nothing written under the prefix; uninstalling leaves those catalogues alone. Then the
# per-user install of the README (prefix ~/.local, whose share/trakola/ is that user's data folder):
# installing again over a catalogue with rows, and uninstalling through the install manifest, keep
# every file of the data folder.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "$*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/trakola bin/trakola-cli libexec/trakola/trakola-cli-catalogue libexec/trakola/trakola-cli-print \
         libexec/trakola/libtrakola-playbin.so libexec/trakola/libtrakola-taglib.so \
         share/trakola/template/Trakola.mdb \
         share/applications/fr.trakola.trakola.desktop share/icons/hicolor/scalable/apps/trakola.svg \
         share/metainfo/fr.trakola.trakola.metainfo.xml share/man/fr/man1/trakola.1.gz \
         share/man/fr/man1/trakola-cli.1.gz share/man/man1/trakola.1.gz \
         share/man/man1/trakola-cli.1.gz share/bash-completion/completions/trakola-cli \
         share/doc/trakola/copyright; do
  [ -e "$prefix/$f" ] || fail "absent après installation : $f"
done
# trakola opens TagLib's library (libexec/trakola/libtrakola-taglib.so) at its first tag, not at start;
# that library exports TagLib's functions the program looks up.
! readelf -d "$prefix/bin/trakola" | grep -q 'NEEDED.*libtag' || fail "trakola est lié à TagLib au démarrage"
exported="$(nm -D --defined-only "$prefix/libexec/trakola/libtrakola-taglib.so" | awk '$3 ~ /^trakola_/ {print $3}' | sort | tr '\n' ' ')"
[ "$exported" = "trakola_taglib_free trakola_taglib_free_texts trakola_taglib_read_texts trakola_taglib_save " ] \
  || fail "fonctions de libtrakola-taglib.so : $exported"
# The icon in every fixed size of the theme beside the SVG, each picture of its own size.
for size in 16 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/trakola.png"
  [ "$(identify -format '%m %wx%h' "$png")" = "PNG ${size}x${size}" ] || fail "icône $size : $(identify "$png" 2>&1)"
done
# bin/ holds the two programs and nothing else: no catalogue, no helper on the PATH.
installed="$(find "$prefix/bin" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' ')"
[ "$installed" = "trakola trakola-cli " ] || fail "bin/ contient : $installed"
desktop-file-validate "$prefix/share/applications/fr.trakola.trakola.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/fr.trakola.trakola.metainfo.xml" >/dev/null
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$prefix/share/metainfo/fr.trakola.trakola.metainfo.xml" \
  || fail "licence absente de la description AppStream"
# One id for the entry and the description; the entry opens folders and MP3 files it is given.
metainfo="$prefix/share/metainfo/fr.trakola.trakola.metainfo.xml"
desktop="$prefix/share/applications/fr.trakola.trakola.desktop"
grep -qxF '  <id>fr.trakola.trakola</id>' "$metainfo" || fail "id de la description AppStream"
grep -qxF '  <launchable type="desktop-id">fr.trakola.trakola.desktop</launchable>' "$metainfo" \
  || fail "la description AppStream ne nomme pas l'entrée de bureau"
grep -qxF 'Exec=trakola %F' "$desktop" || fail "Exec de l'entrée de bureau : $(grep ^Exec "$desktop")"
grep -qxF 'MimeType=inode/directory;audio/mpeg;' "$desktop" || fail "MimeType de l'entrée de bureau"
! grep -qi 'example\.org\|Jean Dupont' "$metainfo" "$prefix/share/doc/trakola/copyright" || fail "coordonnées de remplissage"
# Published, the screenshot of the main window goes into the description with its real size.
source_dir="$(dirname "$0")/../.."
shot="$source_dir/packaging/screenshots/fenetre-principale.png"
cmake -DSOURCE="$source_dir/src/app/trakola.metainfo.xml" -DSCREENSHOT="$shot" \
      -DSCREENSHOT_URL=https://trakola.invalid/captures/fenetre-principale.png \
      -DOUTPUT="$work/avec-capture.metainfo.xml" -P "$source_dir/packaging/Metainfo.cmake"
appstreamcli validate --no-net "$work/avec-capture.metainfo.xml" >/dev/null || fail "description avec capture invalide"
size="$(identify -format 'width="%w" height="%h"' "$shot")"
grep -qF "<image type=\"source\" $size>https://trakola.invalid/captures/fenetre-principale.png</image>" \
  "$work/avec-capture.metainfo.xml" || fail "capture absente ou mal mesurée : $(grep image "$work/avec-capture.metainfo.xml")"

# The prefix as installed (owner, mode, size and content of every file), to compare after use.
snapshot() { (cd "$prefix" && find . -printf '%p %m %s\n' | sort && find . -type f -exec md5sum {} + | sort); }
before="$(snapshot)"

# A small MP3 file: one MPEG-1 layer III frame header and silence.
music="$work/musique"
mkdir -p "$music"
{ printf '\377\373\220\144'; head -c 413 /dev/zero; } > "$music/un.mp3"

# Runs the installed trakola-cli for one user: their own home, no TRAKOLA_DIR, no display.
as_user() {
  local home="$1"; shift
  env -u TRAKOLA_DIR -u XDG_DATA_HOME -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" LC_ALL=C.UTF-8 \
    "$prefix/bin/trakola-cli" "$@"
}

for user in lea marc; do
  home="$work/home-$user"
  data="$home/.local/share/trakola"
  mkdir -p "$home"
  version="$(as_user "$home" --version)"
  [ "$(sed -n 2p <<<"$version")" = "Dossier des données : $data (dossier de l'utilisateur)" ] \
    || fail "--version : $version"
  [ ! -e "$data" ] || fail "--version a créé $data"
  # add and list run in the helper trakola-cli-catalogue, found in libexec/trakola/.
  as_user "$home" add --archive "CD de $user" "$music" >/dev/null
  [ -f "$data/Trakola.mdb" ] || fail "pas de catalogue dans $data"
  grep -q "CD de $user" <<<"$(as_user "$home" list)" || fail "la ligne ajoutée manque au catalogue de $user"
  # The print helper is found in libexec/trakola/ and reads the same catalogue.
  as_user "$home" print --pdf "$work/$user.pdf"
  [ "$(head -c 5 "$work/$user.pdf")" = "%PDF-" ] || fail "pas de PDF pour $user"
  # trakola answers --help and --version without a display (no window system at all), and names
  # the same folder.
  gui() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u TRAKOLA_DIR -u XDG_DATA_HOME HOME="$home" \
            "$prefix/bin/trakola" "$@"; }
  grep -qxF "Dossier des données : $data (dossier de l'utilisateur)" <<<"$(gui --version)" \
    || fail "trakola --version ne nomme pas $data"
  [ "$(gui --help | head -n 1)" = "Utilisation : trakola [--help] [--version] [DOSSIER | FICHIER.mp3...]" ] || fail "trakola --help"
done
# Two users, two catalogues: each holds its own row only.
for pair in "lea:marc" "marc:lea"; do
  own="${pair%%:*}" other="${pair##*:}"
  rows="$(as_user "$work/home-$own" list)"
  if [ "$(printf '%s\n' "$rows" | wc -l)" != 1 ] || grep -q "CD de $other" <<<"$rows"; then
    fail "le catalogue de $own contient : $rows"
  fi
done
[ "$(snapshot)" = "$before" ] || fail "l'utilisation a écrit sous le préfixe d'installation"

# Installing again and uninstalling (every installed file removed) leave the users' data alone.
saved="$(md5sum "$work"/home-*/.local/share/trakola/*)"
cmake --install "$build" --prefix "$prefix" >/dev/null
(cd "$prefix" && find . -type f -delete)
[ "$(md5sum "$work"/home-*/.local/share/trakola/*)" = "$saved" ] || fail "données des utilisateurs touchées"

# A copy whose bin/ holds a catalogue its user may write: trakola-cli and its helpers of
# libexec/trakola/ (add and list, print) all use that one, and no data folder is made.
portable="$work/portable"
cmake --install "$build" --prefix "$portable" >/dev/null
cp "$portable/share/trakola/template/Trakola.mdb" "$portable/bin/Trakola.mdb"
chmod u+w "$portable/bin/Trakola.mdb"
home="$work/home-portable"
mkdir -p "$home"
carried() { env -u TRAKOLA_DIR -u XDG_DATA_HOME -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" LC_ALL=C.UTF-8 \
              "$portable/bin/trakola-cli" "$@"; }
[ "$(sed -n 2p <<<"$(carried --version)")" = "Dossier des données : $portable/bin (dossier du programme)" ] \
  || fail "--version de la copie portable : $(carried --version)"
carried add --archive "CD portable" "$music" >/dev/null
[ "$(sqlite3 "$portable/bin/Trakola.mdb" 'SELECT count(*) FROM ListeMP3')" = 1 ] || fail "add hors du catalogue de bin/"
grep -q "CD portable" <<<"$(carried list)" || fail "list hors du catalogue de bin/ : $(carried list)"
carried print --pdf "$work/portable.pdf"
[ "$(head -c 5 "$work/portable.pdf")" = "%PDF-" ] || fail "pas de PDF pour la copie portable"
[ ! -e "$home/.local" ] || fail "la copie portable a créé $(find "$home/.local" | head -3)"

# One user installs into ~/.local, uses the program, installs again (an update) and uninstalls.
home="$work/home-zoe"
local_prefix="$home/.local"
data="$local_prefix/share/trakola"
mkdir -p "$home"
cmake --install "$build" --prefix "$local_prefix" >/dev/null
[ ! -e "$data/Trakola.mdb" ] || fail "l'installation a mis un catalogue dans le dossier des données"
zoe() { env -u TRAKOLA_DIR -u XDG_DATA_HOME -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" LC_ALL=C.UTF-8 \
          "$local_prefix/bin/trakola-cli" "$@"; }
[ "$(sed -n 2p <<<"$(zoe --version)")" = "Dossier des données : $data (dossier de l'utilisateur)" ] \
  || fail "--version après installation dans ~/.local : $(zoe --version)"
zoe add --archive "CD de zoe" "$music" >/dev/null
zoe add --archive "CD de zoe 2" "$music" >/dev/null
# The other files of the data folder, as the windows leave them.
printf '%s\n' "$music" > "$data/RecPath.opt"
printf '1200\n' > "$data/Trakola.opt"
[ "$(zoe list | wc -l)" = 2 ] || fail "catalogue de zoe : $(zoe list)"
data_files() { (cd "$data" && find . -maxdepth 1 -type f -exec md5sum {} + | sort); }
kept="$(data_files)"
cmake --install "$build" --prefix "$local_prefix" >/dev/null
[ "$(data_files)" = "$kept" ] || fail "la mise à jour a touché le dossier des données :
$(diff <(echo "$kept") <(data_files) || true)"
[ "$(zoe list | wc -l)" = 2 ] || fail "catalogue de zoe après la mise à jour : $(zoe list)"
xargs rm -f < "$build/install_manifest.txt"
if [ -e "$local_prefix/bin/trakola-cli" ] || [ -e "$data/template/Trakola.mdb" ]; then
  fail "la désinstallation a laissé des fichiers du programme"
fi
[ "$(data_files)" = "$kept" ] || fail "la désinstallation a touché le dossier des données :
$(diff <(echo "$kept") <(data_files) || true)"
[ "$(sqlite3 "$data/Trakola.mdb" 'SELECT count(*) FROM ListeMP3')" = 2 ] || fail "lignes perdues"
echo "installation complète et valide"

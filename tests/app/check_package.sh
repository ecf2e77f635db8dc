#!/usr/bin/env bash
# Builds the Debian package from the build tree (cpack -G DEB), then checks it as a packager would:
# its name, its fields (dependencies computed from the programs, licence), its file list, stripped
# programs, and the unpacked trakola-cli running from the package's own tree. Then dpkg itself
# installs, upgrades and removes the package in a root folder of its own (dpkg --root, with its own
# database) whose users already have catalogues with rows: every file of their data folders stays.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) \
  || { cat "$work/cpack.log" >&2; fail "cpack a échoué"; }
version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")"
deb="$work/out/trakola_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "paquet absent : $(ls "$work/out")"

# Fields: the libraries found by dpkg-shlibdeps, the plug-ins named by hand.
depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libqt6core6 libqt6widgets6 libgstreamer1.0-0 gstreamer1.0-plugins-base libsqlite3-0 libxlsxwriter qt6-qpa-plugins libc6; do
  grep -q "\b$needed" <<<"$depends" || fail "Depends sans $needed : $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = trakola ] || fail "nom du paquet"
[ "$(dpkg-deb -f "$deb" Section)/$(dpkg-deb -f "$deb" Priority)" = sound/optional ] || fail "section ou priorité"
! grep -qi 'example\.org\|Jean Dupont' <<<"$(dpkg-deb -f "$deb")" || fail "champs de remplissage : $(dpkg-deb -f "$deb")"

# lintian as a Debian packager runs it: no error, no warning, and none of the informational tags
# that say a program was built without the hardening flags or kept the compiler's notes.
status=0
lintian --pedantic --info --display-level '>=pedantic' --allow-root "$deb" >"$work/lintian.log" 2>&1 || status=$?
[ "$status" -le 1 ] || fail "lintian n'a pas tourné ($status) : $(cat "$work/lintian.log")"
faults="$(grep -E '^(E|W): |^I: [^ ]+ (hardening-|binary-has-unneeded-section)' "$work/lintian.log" || true)"
[ -z "$faults" ] || fail "lintian :
$faults"

# The file list, exactly: programs, helpers, template, desktop files, man pages, completion, licence,
# lintian's overrides.
expected="./usr/bin/trakola
./usr/bin/trakola-cli
./usr/libexec/trakola/libtrakola-playbin.so
./usr/libexec/trakola/libtrakola-taglib.so
./usr/libexec/trakola/trakola-cli-catalogue
./usr/libexec/trakola/trakola-cli-print
./usr/share/applications/fr.trakola.trakola.desktop
./usr/share/bash-completion/completions/trakola-cli
./usr/share/doc/trakola/changelog.gz
./usr/share/doc/trakola/copyright
./usr/share/icons/hicolor/128x128/apps/trakola.png
./usr/share/icons/hicolor/16x16/apps/trakola.png
./usr/share/icons/hicolor/24x24/apps/trakola.png
./usr/share/icons/hicolor/256x256/apps/trakola.png
./usr/share/icons/hicolor/32x32/apps/trakola.png
./usr/share/icons/hicolor/48x48/apps/trakola.png
./usr/share/icons/hicolor/64x64/apps/trakola.png
./usr/share/icons/hicolor/scalable/apps/trakola.svg
./usr/share/lintian/overrides/trakola
./usr/share/man/fr/man1/trakola-cli.1.gz
./usr/share/man/fr/man1/trakola.1.gz
./usr/share/man/man1/trakola-cli.1.gz
./usr/share/man/man1/trakola.1.gz
./usr/share/metainfo/fr.trakola.trakola.metainfo.xml
./usr/share/trakola/template/Trakola.mdb"
listed="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)"
[ "$listed" = "$expected" ] || fail "liste des fichiers du paquet :
$(diff <(echo "$expected") <(echo "$listed") || true)"
# Programs executable by all, the playback and tag libraries and data read-only for all but root.
dpkg-deb -c "$deb" | awk '$1 ~ /^d/ {next}
                           $6 ~ /\.so$/ {if ($1 != "-rw-r--r--") bad = bad " " $6; next}
                           $6 ~ /bin\/|libexec\// && $1 != "-rwxr-xr-x" {bad = bad " " $6}
                           $6 ~ /share\/trakola\// && $1 != "-rw-r--r--" {bad = bad " " $6}
                           END {if (bad) {print "droits :" bad; exit 1}}' >&2

root="$work/root"
dpkg -x "$deb" "$root"
for program in usr/bin/trakola usr/bin/trakola-cli usr/libexec/trakola/trakola-cli-catalogue \
               usr/libexec/trakola/trakola-cli-print; do
  ! grep -q '\.debug_info' <<<"$(readelf -S "$root/$program")" || fail "$program n'est pas dépouillé"
done
grep -q 'License: GPL-3.0-or-later' "$root/usr/share/doc/trakola/copyright" || fail "copyright sans licence"

# The unpacked trakola-cli works from the package's tree: a data folder of its own, seeded from the
# packaged template, and the helpers found in libexec/trakola/ for add and list, and for print.
home="$work/home"
template="$(md5sum <"$root/usr/share/trakola/template/Trakola.mdb")"
mkdir -p "$home" "$work/musique"
{ printf '\377\373\220\144'; head -c 413 /dev/zero; } > "$work/musique/un.mp3"
run() { env -u TRAKOLA_DIR -u XDG_DATA_HOME -u DISPLAY HOME="$home" LC_ALL=C.UTF-8 "$root/usr/bin/trakola-cli" "$@"; }
grep -qxF "Dossier des données : $home/.local/share/trakola (dossier de l'utilisateur)" <<<"$(run --version)" \
  || fail "--version : $(run --version)"
run add --archive paquet "$work/musique" >/dev/null
grep -q paquet <<<"$(run list)" || fail "la ligne ajoutée manque"
run print --pdf "$work/c.pdf"
[ "$(head -c 5 "$work/c.pdf")" = "%PDF-" ] || fail "pas de PDF"
[ "$(md5sum <"$root/usr/share/trakola/template/Trakola.mdb")" = "$template" ] || fail "modèle du paquet modifié"
cmp -s "$root/usr/share/trakola/template/Trakola.mdb" "$build/share/trakola/template/Trakola.mdb" || fail "le modèle n'est pas le catalogue vide"

# No file of the package can be a file of a data folder (Trakola.mdb, RecPath.opt or Trakola.opt
# directly in a folder named trakola, as ~/.local/share/trakola or $XDG_DATA_HOME/trakola are).
clash="$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -E '/trakola/(Trakola\.mdb|RecPath\.opt|Trakola\.opt)$' || true)"
[ -z "$clash" ] || fail "le paquet contient un fichier de dossier des données : $clash"

# dpkg -i over users who already have catalogues: lea's data folder in her home, and a user whose
# XDG_DATA_HOME is the package's own share folder, so that their data folder is usr/share/trakola.
sysroot="$work/sysroot"
mkdir -p "$sysroot/var/lib/dpkg/info" "$sysroot/var/lib/dpkg/updates" "$sysroot/var/lib/dpkg/triggers"
touch "$sysroot/var/lib/dpkg/status" "$sysroot/var/lib/dpkg/available"
lea="$sysroot/home/lea"
folders=("$lea/.local/share/trakola" "$sysroot/usr/share/trakola")
for data in "${folders[@]}"; do
  mkdir -p "$data"
  cp "$root/usr/share/trakola/template/Trakola.mdb" "$data/Trakola.mdb"
  TRAKOLA_DIR="$data" LC_ALL=C.UTF-8 "$root/usr/bin/trakola-cli" add --archive "avant" "$work/musique" >/dev/null
  printf '%s\n' "$work/musique" > "$data/RecPath.opt"
  printf '1200\n' > "$data/Trakola.opt"
done
data_files() { for data in "${folders[@]}"; do (cd "$data" && find . -maxdepth 1 -type f -exec md5sum {} + | sort); done; }
kept="$(data_files)"
# The programs' libraries are the running system's: the sysroot holds no dependency.
pkg() { dpkg --root="$sysroot" --force-depends --force-not-root "$@" >"$work/dpkg.log" 2>&1 \
          || { cat "$work/dpkg.log" >&2; fail "dpkg $* a échoué"; }; }
for step in install upgrade; do
  pkg -i "$deb"
  [ "$(dpkg-query --root="$sysroot" -W -f='${Status}' trakola)" = "install ok installed" ] || fail "$step : paquet non installé"
  [ "$(data_files)" = "$kept" ] || fail "dpkg -i ($step) a touché un dossier des données :
$(diff <(echo "$kept") <(data_files) || true)"
  # The installed program goes on with lea's catalogue: it lists her row and adds to it.
  lea_cli() { env -u TRAKOLA_DIR -u XDG_DATA_HOME -u DISPLAY HOME="$lea" LC_ALL=C.UTF-8 "$sysroot/usr/bin/trakola-cli" "$@"; }
  grep -q avant <<<"$(lea_cli list)" || fail "$step : le catalogue de lea a perdu sa ligne : $(lea_cli list)"
done
lea_cli add --archive "après" "$work/musique" >/dev/null
[ "$(lea_cli list | wc -l)" = 2 ] || fail "catalogue de lea : $(lea_cli list)"
kept="$(data_files)"
pkg -i "$deb"
pkg --purge trakola
if [ -e "$sysroot/usr/bin/trakola-cli" ] || [ -e "$sysroot/usr/share/trakola/template" ]; then
  fail "--purge a laissé le programme"
fi
[ "$(data_files)" = "$kept" ] || fail "dpkg --purge a touché un dossier des données :
$(diff <(echo "$kept") <(data_files) || true)"
[ "$(sqlite3 "$lea/.local/share/trakola/Trakola.mdb" 'SELECT count(*) FROM ListeMP3')" = 2 ] || fail "lignes de lea perdues"
echo "paquet $(basename "$deb") complet"

#!/usr/bin/env bash
# Builds the Debian package from the build tree (cpack -G DEB), then checks it as a packager would:
# its name, its fields (dependencies computed from the programs, licence), its file list, stripped
# programs, and the unpacked trakola-cli running from the package's own tree.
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

# The file list, exactly: programs, helper, template, desktop files, man pages, completion, licence.
expected="./usr/bin/trakola
./usr/bin/trakola-cli
./usr/libexec/trakola/trakola-cli-print
./usr/share/applications/trakola.desktop
./usr/share/bash-completion/completions/trakola-cli
./usr/share/doc/trakola/copyright
./usr/share/icons/hicolor/scalable/apps/trakola.svg
./usr/share/man/man1/trakola-cli.1.gz
./usr/share/man/man1/trakola.1.gz
./usr/share/metainfo/fr.trakola.trakola.metainfo.xml
./usr/share/trakola/Trakola.mdb"
listed="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)"
[ "$listed" = "$expected" ] || fail "liste des fichiers du paquet :
$(diff <(echo "$expected") <(echo "$listed") || true)"
# Programs executable by all, data read-only for all but root.
dpkg-deb -c "$deb" | awk '$1 ~ /^d/ {next}
                           $6 ~ /bin\/|libexec\// && $1 != "-rwxr-xr-x" {bad = bad " " $6}
                           $6 ~ /share\/trakola\// && $1 != "-rw-r--r--" {bad = bad " " $6}
                           END {if (bad) {print "droits :" bad; exit 1}}' >&2

root="$work/root"
dpkg -x "$deb" "$root"
for program in usr/bin/trakola usr/bin/trakola-cli usr/libexec/trakola/trakola-cli-print; do
  ! grep -q '\.debug_info' <<<"$(readelf -S "$root/$program")" || fail "$program n'est pas dépouillé"
done
grep -q 'License: GPL-3.0-or-later' "$root/usr/share/doc/trakola/copyright" || fail "copyright sans licence"

# The unpacked trakola-cli works from the package's tree: a data folder of its own, seeded from the
# packaged template, and the helper found in libexec/trakola/ for print.
home="$work/home"
template="$(md5sum <"$root/usr/share/trakola/Trakola.mdb")"
mkdir -p "$home" "$work/musique"
{ printf '\377\373\220\144'; head -c 413 /dev/zero; } > "$work/musique/un.mp3"
run() { env -u TRAKOLA_DIR -u XDG_DATA_HOME -u DISPLAY HOME="$home" LC_ALL=C.UTF-8 "$root/usr/bin/trakola-cli" "$@"; }
grep -qxF "Dossier des données : $home/.local/share/trakola (dossier de l'utilisateur)" <<<"$(run --version)" \
  || fail "--version : $(run --version)"
run add --archive paquet "$work/musique" >/dev/null
grep -q paquet <<<"$(run list)" || fail "la ligne ajoutée manque"
run print --pdf "$work/c.pdf"
[ "$(head -c 5 "$work/c.pdf")" = "%PDF-" ] || fail "pas de PDF"
[ "$(md5sum <"$root/usr/share/trakola/Trakola.mdb")" = "$template" ] || fail "modèle du paquet modifié"
cmp -s "$root/usr/share/trakola/Trakola.mdb" "$build/share/trakola/Trakola.mdb" || fail "le modèle n'est pas le catalogue vide"
echo "paquet $(basename "$deb") complet"

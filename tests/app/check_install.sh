#!/usr/bin/env bash
# Installs the build into a temporary prefix, as `cmake --install` does for a user, and checks what
# a desktop needs: both executables, the empty catalogue beside them (the program folder), a valid
# desktop entry, its icon, and a valid AppStream description.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/trakola bin/trakola-cli bin/trakola-cli-print bin/Trakola.mdb share/applications/trakola.desktop \
         share/icons/hicolor/scalable/apps/trakola.svg share/metainfo/fr.trakola.trakola.metainfo.xml; do
  [ -e "$prefix/$f" ] || { echo "absent après installation : $f" >&2; exit 1; }
done
desktop-file-validate "$prefix/share/applications/trakola.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/fr.trakola.trakola.metainfo.xml" >/dev/null
# An existing catalogue (the user's data) is never overwritten by a second installation.
echo "données" > "$prefix/bin/Trakola.mdb"
cmake --install "$build" --prefix "$prefix" >/dev/null
[ "$(cat "$prefix/bin/Trakola.mdb")" = "données" ] || { echo "catalogue existant écrasé" >&2; exit 1; }
echo "installation complète et valide"

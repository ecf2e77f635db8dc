#!/usr/bin/env bash
# scripts/setup.sh as ./run.sh and ./test.sh call it, on a machine where nothing is installed yet:
# dpkg-query, apt-get and sudo are stand-ins that record what they are asked, so no package is
# touched. Checks which packages each profile asks for and that apt waits for the package lock.
set -euo pipefail
source_dir="$1"
fail() { echo "$*" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat > "$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
exit 1
STUB
cat > "$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "$*" >> "$CALLS"
STUB
cat > "$work/bin/sudo" <<'STUB'
#!/bin/sh
exec "$@"
STUB
chmod +x "$work/bin/"*

# Tools of the tests, benchmarks, sanitizers and fuzzing, and of the package checks.
test_only=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev xvfb hyperfine mp3info
           imagemagick poppler-utils pulseaudio sox dosfstools mtools desktop-file-utils appstream dpkg-dev)
# What building and running cannot do without.
build_and_run=(build-essential cmake ccache qt6-base-dev libgstreamer1.0-dev qt6-qpa-plugins libsqlitecpp-dev
               libxlsxwriter-dev sqlite3 gstreamer1.0-plugins-good)

for profile in run all; do
  export CALLS="$work/$profile.calls"
  : > "$CALLS"
  args=(); [ "$profile" = run ] && args=(run)
  PATH="$work/bin:$PATH" "$source_dir/scripts/setup.sh" "${args[@]}"
  [ "$(wc -l < "$CALLS")" = 2 ] || fail "$profile : appels à apt-get : $(cat "$CALLS")"
  while read -r call; do
    grep -q -- '-o DPkg::Lock::Timeout=[1-9]' <<<"$call" || fail "$profile : apt-get n'attend pas le verrou : $call"
  done < "$CALLS"
  installed=" $(sed -n 2p "$CALLS") "
  [[ $installed == *" install "* ]] || fail "$profile : pas d'installation : $installed"
  for p in "${build_and_run[@]}"; do
    [[ $installed == *" $p "* ]] || fail "$profile : $p manque"
  done
  for p in "${test_only[@]}"; do
    if [ "$profile" = run ]; then
      [[ $installed != *" $p "* ]] || fail "run : $p installé pour rien"
    else
      [[ $installed == *" $p "* ]] || fail "all : $p manque"
    fi
  done
  # --list prints what would be installed, one a line.
  [ "$("$source_dir/scripts/setup.sh" --list "${args[@]}" | tr '\n' ' ')" = "$(sed -n 2p "$CALLS" | sed 's/.*--no-install-recommends //') " ] \
    || fail "$profile : --list ne dit pas la même liste"
done

# Everything present: nothing is asked of apt.
printf '#!/bin/sh\necho "install ok installed"\n' > "$work/bin/dpkg-query"
export CALLS="$work/present.calls"
: > "$CALLS"
PATH="$work/bin:$PATH" "$source_dir/scripts/setup.sh" run
[ ! -s "$CALLS" ] || fail "apt-get appelé alors que tout est installé : $(cat "$CALLS")"
echo "scripts/setup.sh conforme"

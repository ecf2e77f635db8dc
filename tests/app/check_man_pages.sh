#!/usr/bin/env bash
# The man pages made at build time: clean for man's own checker, laid out for an 80-column terminal,
# installed where Debian puts French pages, and saying every command, option and exit code that the
# programs' --help texts name.
set -euo pipefail
build="$1"
fail() { echo "$*" >&2; exit 1; }
export LC_ALL=C.UTF-8 MANWIDTH=200 TRAKOLA_DIR="$build/bin"

for page in trakola trakola-cli; do
  source="$build/man/$page.1"
  [ -s "$source" ] || fail "page absente : $source"
  warnings="$(man --warnings -l "$source" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "$page.1 : $warnings"
  zcmp -s "$source" "$build/man/$page.1.gz" || fail "$page.1.gz n'est pas $page.1"
  width="$(MANWIDTH=80 man -l "$source" 2>/dev/null | col -bx | wc -L)"
  [ "$width" -le 80 ] || fail "$page.1 : des lignes de $width colonnes à MANWIDTH=80 :
$(MANWIDTH=80 man -l "$source" 2>/dev/null | col -bx | awk 'length > 80')"
  grep -q '^\.SH "CODE DE RETOUR"$' "$source" || fail "$page.1 sans ses codes de retour"
done

# Every option and command of the --help texts, as the reader sees the page. (grep -q reads from
# here-strings: at the end of a pipe its early exit would fail the pipe under pipefail.)
declare -A rendered squeezed
for page in trakola trakola-cli; do
  rendered[$page]="$(man -l "$build/man/$page.1" 2>/dev/null | col -bx)"
  # One line: the help's lines are cut at 80 columns in the page.
  squeezed[$page]="$(tr '\n' ' ' <<<"${rendered[$page]}" | tr -s ' ')"
done
check() {
  local page="$1" text="$2" word
  while IFS= read -r word; do
    grep -qF -- "$word" <<<"${rendered[$page]}" || fail "$page.1 ne dit pas $word"
  done < <(grep -o -- '--[a-z][a-z-]*' <<<"$text" | sort -u)
  # Each help line appears whole (spacing aside). sed, not ${text//...}: anchored at each line.
  # shellcheck disable=SC2001
  while IFS= read -r line; do
    line="$(tr -s ' ' <<<"$line" | sed 's/^ //; s/^Code de retour :$/CODE DE RETOUR/')"
    [ -z "$line" ] || grep -qF -- "$line" <<<"${squeezed[$page]}" || fail "$page.1 n'a pas la ligne : $line"
  done < <(sed 's/^Utilisation : //' <<<"$text")
}
check trakola "$("$build/bin/trakola" --help)"
cli="$build/bin/trakola-cli"
check trakola-cli "$("$cli" --help)"
for command in $("$cli" --help | sed -n '/^Commandes :/,/^$/s/^  \([a-z][a-z]*\) .*/\1/p'); do
  grep -qx "$command" <<<"$(sed -n 's/^   \([a-z][a-z]*\)$/\1/p' <<<"${rendered[trakola-cli]}")" || fail "pas de section $command"
  check trakola-cli "$("$cli" "$command" --help)"
done
# Every exit code, 130 (add stopped by Ctrl-C) too.
for code in 0 1 2 130; do
  grep -q "CODE DE RETOUR.* $code " <<<"${squeezed[trakola-cli]}" || fail "trakola-cli.1 : code $code absent"
done
for code in 0 1 2; do
  grep -q "CODE DE RETOUR.* $code " <<<"${squeezed[trakola]}" || fail "trakola.1 : code $code absent"
done
echo "pages de manuel propres et complètes"

#!/usr/bin/env bash
# The bash completion of trakola-cli, driven as bash drives it: each case sets the words typed so far
# and checks the candidates offered.
set -euo pipefail
source_dir="$1" build="$2"
fail() { echo "$*" >&2; exit 1; }
export LC_ALL=C.UTF-8 TRAKOLA_DIR="$build/bin"
# shellcheck source=/dev/null
source "$source_dir/packaging/trakola-cli.bash-completion"
grep -q -- '-F _trakola_cli' <<<"$(complete -p trakola-cli)" || fail "complétion non enregistrée"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/dossier"
touch "$work/fichier.mdb"
cd "$work"

# words typed (the last one is being completed) | candidates that must be offered | that must not
cases=(
  "li|list|info"
  "|info scan add list search tag attrib print export duplicates archives --help --version|"
  "--v|--version|--help"
  "list --|--catalogue --sort --json|--pdf"
  "list --sort |Titre Artiste Nom_Fichier Emphasis Compteur Frames Taux|list"
  "print --sort Ta|Taille Taux|Titre"
  "export --sort Co|Commentaire Compteur Copyright|Titre"
  "list --sort Ar|Artiste|Album"
  "export --sort Ann|Année|"
  "search |Titre Genre Durée|--json"
  "search --catalogue fichier.mdb |Titre|fichier.mdb"
  "search Titre ||"
  "list --catalogue fi|fichier.mdb|dossier"
  "add --|--archive --catalogue --no-recursive|--pdf"
  "add dos|dossier|"
  "print --pdf fi|fichier.mdb|"
  "print --title ||"
  "prune --|--archive --offline --dry-run --catalogue|--sort"
  "prune --archive ||"
  "dup|duplicates|"
  "duplicates --|--by --json --catalogue|--dry-run"
  "duplicates --by |audio tags|--json"
  "duplicates --by a|audio|tags"
  "archives --|--json --catalogue|--by"
  "add --|--update --skip-existing|"
)
for c in "${cases[@]}"; do
  IFS='|' read -r typed wanted unwanted <<<"$c"
  read -r -a COMP_WORDS <<<"$build/bin/trakola-cli $typed"
  [[ $typed == *" " || -z $typed ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  set +e # as in an interactive shell
  _trakola_cli
  set -e
  offered=" ${COMPREPLY[*]-} "
  for w in $wanted; do
    [[ $offered == *" $w "* ]] || fail "« $typed » : $w manque dans :$offered"
  done
  for w in $unwanted; do
    [[ $offered != *" $w "* ]] || fail "« $typed » : $w offert à tort dans :$offered"
  done
  [[ -n $wanted || -n $unwanted || $offered == "  " ]] || fail "« $typed » : rien n'est attendu, offert :$offered"
done
# --sort: exactly the fields the command takes, as its refusal of a wrong one lists them.
for command in list "print --pdf x.pdf" "export --xlsx x.xlsx"; do
  # shellcheck disable=SC2086 # the command and the options it needs
  accepted="$({ "$build/bin/trakola-cli" $command --sort Aucun 2>&1 >/dev/null || true; } \
               | sed -n 's/.*Champs possibles : \(.*\)\.$/\1/p' | tr -d ',' | tr ' ' '\n' | sort)"
  [ -n "$accepted" ] || fail "$command --sort Aucun ne dit pas les champs possibles"
  read -r -a COMP_WORDS <<<"$build/bin/trakola-cli ${command%% *} --sort"
  COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  set +e
  _trakola_cli
  set -e
  offered="$(printf '%s\n' "${COMPREPLY[@]}" | sort)"
  [ "$offered" = "$accepted" ] || fail "$command --sort : offert
$offered
au lieu de
$accepted"
done
echo "complétion conforme"

#!/bin/sh
# A program's --help, its manual page and the README agree on its options: every option ("-d",
# "--format", "V=", "/S"), environment variable and command that --help names is in the manual page
# and the README, and every one that the README's section on the program names (in its tables'
# first column, or written as `-x` or `--name` anywhere in the section) is in --help.
#   options_agree_test.sh PROGRAM PAGE README SECTION
# SECTION is the README's heading line of the program's section ("### Settings").
set -eu
program=$1
page=$2
readme=$3
section=$4
help=$("$program" --help)
manual=$(LC_ALL=C MANWIDTH=200 man -l "$page" 2>/dev/null | col -bx)
# Options: words that begin with one or two hyphens or a slash, or a letter and "=" at the start
# of an option line; the value after "=" is not part of the name.
options=$(printf '%s\n' "$help" |
  grep -oE '(^|[ [|(])--?[A-Za-z][-A-Za-z]*|^  [A-Z]=|(^|[ ,])/[A-Z]\b' | sed -E 's/^[ [|(,]*//' | sort -u)
commands=$(printf '%s\n' "$help" | awk '/^[A-Z][a-z ]*:$/ { section = $0; next } section == "Commands:" && /^  [a-z]/ { print $1 }' | sort -u)
# Environment variables: the capitalised names at the start of the lines of "Environment:"
# ("QVXVM0..QVXVM4" names both ends, "NOLOCKS, QVXVID" both).
variables=$(printf '%s\n' "$help" |
  awk '/^[A-Z][a-z ]*:$/ { section = $0; next } /^[^ ]/ { section = "" } section == "Environment:" && /^  [A-Z]/ { print $0 }' |
  sed -E 's/^  ([A-Z0-9_.,]+( [A-Z0-9_]+)?) .*/\1/; s/\.\./ /; s/,/ /g' | tr ' ' '\n' | grep -E '^[A-Z][A-Z0-9_]+$' | sort -u || true)
[ -n "$options" ] || { echo "no options found in $program --help"; exit 1; }
# A name as a whole word: "-d" is not found in "kelvano-db", nor "-h" in "--help".
whole() {
  case $1 in
    *=) printf '(^|[^-A-Za-z0-9/])%s' "$1" ;;
    *) printf '(^|[^-A-Za-z0-9/])%s($|[^-A-Za-z0-9])' "$1" ;;
  esac
}
missing=0
for word in $options $commands $variables; do
  pattern=$(whole "$word")
  printf '%s\n' "$manual" | grep -qE -- "$pattern" || { echo "$word: in --help, not in $page"; missing=1; }
  grep -qE -- "$pattern" "$readme" || { echo "$word: in --help, not in $readme"; missing=1; }
done

# The README's section: from its heading to the next heading of its level or above.
text=$(awk -v heading="$section" '$0 == heading { inside = 1; next } inside && /^##/ { exit } inside' "$readme")
[ -n "$text" ] || { echo "no section \"$section\" in $readme"; exit 1; }
# Names in the first column of its tables (the first word and the hyphened words of each `...`
# piece; "V=n" is "V=") and the hyphened words of every `...` piece of the section that is a command
# line of the program or an option ("`kelvano --help`", "`-h`"; not "`crontab -e`"). An escaped "\|" in a
# table cell is not a column border.
unescaped=$(printf '%s\n' "$text" | sed 's/\\|/~/g')
cell_pieces=$(printf '%s\n' "$unescaped" | grep -E '^\| `' | cut -d'|' -f2 | grep -oE '`[^`]+`')
first_cells=$(printf '%s\n' "$cell_pieces" | tr -d '`' | awk '{ print $1 }' | sed -E 's/^([A-Za-z]=).*/\1/')
name=$(basename "$program")
hyphened=$(printf '%s\n%s\n' "$cell_pieces" "$(printf '%s\n' "$unescaped" | grep -oE '`[^`]+`' | grep -E "^\`($name |-)")" |
  grep -oE '(^|[ `(\[])--?[A-Za-z][-A-Za-z]*' | sed -E 's/^[ `(\[]*//')
in_tables=$(printf '%s\n%s\n' "$first_cells" "$hyphened" |
  grep -E '^(--?[A-Za-z][-A-Za-z]*|/[A-Z]|[A-Z]=|[A-Z]|[A-Z][A-Z0-9_]+|[a-z]+)$' | sort -u)
for word in $in_tables; do
  printf '%s\n' "$help" | grep -qE -- "$(whole "$word")" || { echo "$word: in $readme ($section), not in --help"; missing=1; }
done
[ $missing -eq 0 ] && echo "$name: $(echo $options $commands $variables | wc -w) names of --help and $(echo $in_tables | wc -w) of the README agree"
exit $missing

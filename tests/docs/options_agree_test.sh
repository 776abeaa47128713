#!/bin/sh
# What a program's --help names, its manual page and the README name too: every option ("-d",
# "--format", "V=") and every command of its Commands: section.
#   options_agree_test.sh PROGRAM PAGE README
set -eu
program=$1
page=$2
readme=$3
help=$("$program" --help)
manual=$(LC_ALL=C MANWIDTH=200 man -l "$page" 2>/dev/null | col -bx)
# Options: words that begin with one or two hyphens, or a letter and "=" at the start of an
# option line; the value after "=" is not part of the name.
options=$(printf '%s\n' "$help" | grep -oE '(^|[ [|(])--?[A-Za-z][-A-Za-z]*|^  [A-Z]=' | sed -E 's/^[ [|(]*//' | sort -u)
commands=$(printf '%s\n' "$help" | awk '/^[A-Z][a-z ]*:$/ { section = $0; next } section == "Commands:" && /^  [a-z]/ { print $1 }' | sort -u)
[ -n "$options" ] || { echo "no options found in $program --help"; exit 1; }
# A name as a whole word: "-d" is not found in "kelvano-db", nor "-h" in "--help".
whole() {
  case $1 in
    *=) printf '(^|[^-A-Za-z0-9])%s' "$1" ;;
    *) printf '(^|[^-A-Za-z0-9])%s($|[^-A-Za-z0-9])' "$1" ;;
  esac
}
missing=0
for word in $options $commands; do
  pattern=$(whole "$word")
  printf '%s\n' "$manual" | grep -qE -- "$pattern" || { echo "$word: in --help, not in $page"; missing=1; }
  grep -qE -- "$pattern" "$readme" || { echo "$word: in --help, not in $readme"; missing=1; }
done
[ $missing -eq 0 ] && echo "$(basename "$program"): $(echo $options $commands | wc -w) names agree"
exit $missing

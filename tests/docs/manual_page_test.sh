#!/bin/sh
# A manual page renders through man with every formatter warning on, and without one.
#   manual_page_test.sh PAGE
set -eu
page=$1
[ -s "$page" ] || { echo "no manual page at $page"; exit 1; }
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=all -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  printf '%s: formatter warnings:\n%s\n' "$page" "$warnings"
  exit 1
fi
echo "$page: no warnings"

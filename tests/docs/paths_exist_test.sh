#!/bin/sh
# Every file name in a document of the tree is a real path of the tree: every word that begins with
# a lower-case letter and holds a "/" (a folder or a file below one), and every name ending in .cc,
# .h, .sh, .txt or .md.
#   paths_exist_test.sh ROOT DOCUMENT
set -eu
root=$1
document=$2
names=$(tr -s ' \t()`*,;:"' '\n' <"$document" | sed -E 's/\.+$//' |
  grep -E '^[a-z][A-Za-z0-9_.-]*/[A-Za-z0-9_./-]*$|^[A-Za-z0-9_./-]+\.(cc|h|sh|txt|md)$' | sort -u)
[ -n "$names" ] || { echo "no file names found in $document"; exit 1; }
missing=0
for name in $names; do
  [ -e "$root/$name" ] || { echo "$name: named in $(basename "$document"), not in the tree"; missing=1; }
done
[ $missing -eq 0 ] && echo "$(basename "$document"): $(echo $names | wc -w) paths exist"
exit $missing

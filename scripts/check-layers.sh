#!/usr/bin/env bash
# Checks every #include "folder/..." of the plug-in's folders against the layer
# table cmake/layers.txt: a folder may include itself, every folder of a lower
# rank, and the folders of its own rank that its line lists; nothing else.
# Also fails when the same-rank lists make a cycle or name an unknown folder.
#   scripts/check-layers.sh [ROOT]      (default: the repository this script is in)
# Prints each wrong include as "file:line: error: ..." and exits 1; exits 0
# silently otherwise. Works on a plain copy of the tree and on folders that
# do not exist yet (a table line without a folder is skipped).
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
table=$root/cmake/layers.txt
[ -f "$table" ] || { echo "check-layers: $table is missing" >&2; exit 1; }

declare -A rank same
folders=()
while read -r folder r rest; do
  case $folder in '' | \#*) continue ;; esac
  [[ $r =~ ^[0-9]+$ ]] || { echo "$table: error: '$folder' has no rank" >&2; exit 1; }
  rank[$folder]=$r
  same[$folder]=" ${rest%%#*} "
  folders+=("$folder")
done <"$table"

problems=0
# The same-rank lists: known folders of that very rank, and no cycle.
pairs=()
for f in "${folders[@]}"; do
  pairs+=("$f" "$f")
  for d in ${same[$f]}; do
    if [ -z "${rank[$d]+x}" ]; then
      echo "$table: error: $f lists unknown folder $d" >&2; problems=$((problems + 1))
    elif [ "${rank[$d]}" != "${rank[$f]}" ]; then
      echo "$table: error: $f lists $d, which is not of rank ${rank[$f]}" >&2; problems=$((problems + 1))
    else
      pairs+=("$f" "$d")
    fi
  done
done
if ! printf '%s %s\n' "${pairs[@]}" | tsort >/dev/null 2>"${TMPDIR:-/tmp}/check-layers.$$"; then
  echo "$table: error: the same-rank lists make a cycle:" >&2
  cat "${TMPDIR:-/tmp}/check-layers.$$" >&2
  problems=$((problems + 1))
fi
rm -f "${TMPDIR:-/tmp}/check-layers.$$"

for f in "${folders[@]}"; do
  [ -d "$root/$f" ] || continue
  while IFS=: read -r file line target; do
    if [ -z "${rank[$target]+x}" ]; then
      why="$target/ is not a layer of the plug-in"
    elif [ "$target" = "$f" ] || [ "${rank[$target]}" -lt "${rank[$f]}" ] ||
      [[ ${same[$f]} == *" $target "* ]]; then
      continue
    elif [ "${rank[$target]}" -gt "${rank[$f]}" ]; then
      why="$f (rank ${rank[$f]}) may not include $target (rank ${rank[$target]}), a higher layer"
    else
      why="$f may not include $target: same rank ${rank[$f]}, not listed for $f in cmake/layers.txt"
    fi
    echo "${file#"$root"/}:$line: error: $why" >&2
    problems=$((problems + 1))
  done < <(find "$root/$f" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.in' \) -print0 | sort -z |
    xargs -0 -r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' |
    sed -E 's/^([^:]*):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"/]+)\/.*/\1:\2:\3/')
done

if [ "$problems" -gt 0 ]; then
  echo "check-layers: $problems wrong-way include(s) or table error(s); see docs/architecture.md" >&2
  exit 1
fi

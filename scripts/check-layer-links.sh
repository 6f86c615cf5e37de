#!/usr/bin/env bash
# The link-level half of the layer check: fails when an object of a layer
# uses a symbol that only a higher layer defines (a function declared low but
# defined high), against the same table as scripts/check-layers.sh.
#   scripts/check-layer-links.sh NM --layer FOLDER OBJECT... [--layer FOLDER OBJECT...]...
# NM is the nm of the build's target; the objects of each layer follow its
# folder (cmake/layers.cmake passes them after every link of Evlogue.tap).
# Prints each wrong use as "object: error: ..." and exits 1; exits 0 silently
# otherwise.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
nm=${1:?usage: check-layer-links.sh NM --layer FOLDER OBJECT...}
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sed -e 's/#.*//' "$root/cmake/layers.txt" | awk 'NF >= 2' >"$work/table"
# One line per symbol use or definition: layer, kind (U or D), symbol, object.
folder=
for arg in "$@"; do
  if [ "$arg" = --layer ]; then
    folder=next
  elif [ "$folder" = next ]; then
    folder=$arg
  else
    "$nm" --defined-only -g "$arg" | awk -v l="$folder" -v o="${arg##*/}" 'NF >= 3 {print l, "D", $3, o}'
    "$nm" --undefined-only "$arg" | awk -v l="$folder" -v o="${arg##*/}" 'NF >= 2 {print l, "U", $2, o}'
  fi
done >"$work/symbols"

awk '
  FNR == NR { rank[$1] = $2; for (i = 3; i <= NF; i++) same[$1, $i] = 1; next }
  $2 == "D" { if (!(($3) in owner)) owner[$3] = $1; else if (rank[$1] < rank[owner[$3]]) owner[$3] = $1; next }
  { use[++n] = $0 }
  END {
    bad = 0
    for (i = 1; i <= n; i++) {
      split(use[i], f, " ")
      if (!((f[3]) in owner)) continue
      d = owner[f[3]]
      if (d == f[1] || rank[d] < rank[f[1]] || ((f[1], d) in same)) continue
      printf "%s: error: %s uses %s, defined in %s (a higher layer)\n", f[4], f[1], f[3], d > "/dev/stderr"
      bad++
    }
    exit bad > 0
  }' "$work/table" "$work/symbols" || {
  echo "check-layer-links: a layer uses a symbol of a higher one; see docs/architecture.md" >&2
  exit 1
}

#!/usr/bin/env bash
# Runs every fuzz target of the fuzz build for a number of executions each
# (default 20000), each in its own scratch folder.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20000}
shopt -s nullglob
for target in build-fuzz/bin/fuzz_*; do
  name=$(basename "$target")
  work=build-fuzz/runs/$name
  rm -rf "$work" && mkdir -p "$work/corpus"
  seeds=fuzz/corpus/$name
  echo "-- $name ($runs runs)"
  (cd "$work" && "$OLDPWD/$target" -runs="$runs" -seed=1 corpus $( [ -d "$OLDPWD/$seeds" ] && echo "$OLDPWD/$seeds" ) 2>&1 | tail -n 2)
done

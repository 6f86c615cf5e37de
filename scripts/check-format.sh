#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what clang-format makes of it.
# Works on a plain copy of the tree (no git needed) and whatever folders exist.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find . \( -path ./.git -o -path './build*' -o -path ./sim-output \) -prune \
  -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
[ ${#files[@]} -gt 0 ] || { echo "check-format: no C++ files found"; exit 1; }
clang-format --dry-run --Werror "${files[@]}"

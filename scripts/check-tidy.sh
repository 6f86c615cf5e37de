#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy: the bugprone checks and the cognitive
# complexity of functions) on the plug-in's sources, the folders of
# cmake/layers.txt, with the host build's compile_commands.json.
#   scripts/check-tidy.sh [BUILD_DIR]     (default: build/)
# Fails when any file has a finding; a deliberate exception carries a
# NOLINT comment that says why.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
[ -f "$build/compile_commands.json" ] ||
  { echo "check-tidy: $build/compile_commands.json is missing (cmake --preset default)" >&2; exit 1; }
command -v clang-tidy >/dev/null || { echo "check-tidy: clang-tidy is missing (scripts/setup.sh test)" >&2; exit 1; }

folders=$(sed -e 's/#.*//' "$root/cmake/layers.txt" | awk 'NF >= 2 {print $1}')
files=()
for f in $folders; do
  [ -d "$root/$f" ] || continue
  while IFS= read -r -d '' file; do files+=("$file"); done < <(find "$root/$f" -maxdepth 1 -name '*.cpp' -print0 | sort -z)
done
[ ${#files[@]} -gt 0 ] || { echo "check-tidy: no plug-in sources found" >&2; exit 1; }

log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The plug-in's headers are checked through the files that include them.
if ! printf '%s\0' "${files[@]}" |
  xargs -0 -n 8 -P "$(nproc)" clang-tidy -p "$build" --quiet \
    --header-filter="^$root/($(tr ' \n' '||' <<<"$folders" | sed 's/|*$//'))/" >"$log" 2>&1; then
  grep -E 'warning:|error:' "$log" | sort -u >&2 || cat "$log" >&2
  echo "check-tidy: clang-tidy found problems in the plug-in's sources" >&2
  exit 1
fi
echo "check-tidy: ${#files[@]} files clean"

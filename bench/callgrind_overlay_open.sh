#!/usr/bin/env bash
# Instructions from the Info key to the guide's complete first frame (load,
# layout, drawing), counted by callgrind inside evlogueBenchOpen, for a
# three-hour recording of twelve programmes with 8 KB texts; the goal is at
# most 20 million per opening. Also prints the three costliest functions (own
# cost) and the plug-in's peak memory from the firmware's pool while open.
#   bench/callgrind_overlay_open.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
bin=$build/bin/bench_overlay_open
[ -x "$bin" ] || { echo "no $bin: build the default preset first" >&2; exit 1; }
# See callgrind_list_recordings.sh: plain store loops for memset and memcpy.
export GLIBC_TUNABLES=${GLIBC_TUNABLES:-glibc.cpu.x86_rep_stosb_threshold=0x7fffffff:glibc.cpu.x86_rep_movsb_threshold=0x7fffffff}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --toggle-collect='evlogueBenchOpen' \
  --callgrind-out-file="$out/open.out" "$bin" --runs="$runs" >"$out/open.log" 2>&1 ||
  { cat "$out/open.log" >&2; exit 1; }
total=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$out/open.out")
openings=$((runs + 1))
callgrind_annotate --auto=no --threshold=100 "$out/open.out" 2>/dev/null | grep -E '^ *[0-9,]+ \(' |
  grep -v 'PROGRAM TOTALS' >"$out/functions.txt"
# The plug-in's own work: functions of the plug-in's source folders (the
# simulated firmware's drawing, sim/, is the receiver's work, not ours).
own=$(grep -E ' (platform|support|core|config|capture|playback|archive|external|fonts|graphics|overlay)/[^ ]*:' \
  "$out/functions.txt" | awk '{gsub(",", "", $1); sum += $1} END {print sum + 0}')
echo "Info to the first frame, per opening ($openings openings):"
echo "  $((own / openings)) instructions in the plug-in's own code"
echo "  $((total / openings)) instructions with the simulated firmware's drawing"
grep "peak plug-in memory" "$out/open.log"
echo "costliest functions of the plug-in (own instructions, all openings):"
grep -E ' (platform|support|core|config|capture|playback|archive|external|fonts|graphics|overlay)/[^ ]*:' \
  "$out/functions.txt" | head -3 | sed 's/ \[.*//'

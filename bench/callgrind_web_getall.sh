#!/usr/bin/env bash
# Instructions per byte of the web front end's "getall" reply for a recording
# of 100 programmes with 8 KB texts, counted by callgrind inside
# evlogueBenchGetall (the request from its body to the finished reply, the
# load of the records included); the goal is at most 50 per output byte.
#   bench/callgrind_web_getall.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-3}
bin=$build/bin/bench_web_getall
[ -x "$bin" ] || { echo "no $bin: build the default preset first" >&2; exit 1; }
# See callgrind_list_recordings.sh: plain store loops for memset and memcpy.
export GLIBC_TUNABLES=${GLIBC_TUNABLES:-glibc.cpu.x86_rep_stosb_threshold=0x7fffffff:glibc.cpu.x86_rep_movsb_threshold=0x7fffffff}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --toggle-collect='evlogueBenchGetall' \
  --callgrind-out-file="$out/getall.out" "$bin" --runs="$runs" >"$out/getall.log" 2>&1 ||
  { cat "$out/getall.log" >&2; exit 1; }
total=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$out/getall.out")
bytes=$(sed -n 's/^reply bytes: \([0-9]*\).*/\1/p' "$out/getall.log")
# The first request (before --runs) is counted too: it processes the file.
requests=$((runs + 1))
per_request_bytes=$((bytes / runs))
echo "getall of 100 records with 8 KB texts, $requests requests:"
echo "  $((total / requests)) instructions per request, $per_request_bytes reply bytes"
awk -v t="$total" -v b="$((per_request_bytes * requests))" \
  'BEGIN {printf "  %.1f instructions per output byte (goal: at most 50)\n", t / b}'
echo "costliest functions (own instructions, all requests):"
callgrind_annotate --auto=no --threshold=100 "$out/getall.out" 2>/dev/null |
  grep -E '^ *[0-9,]+ \(' | grep -v 'PROGRAM TOTALS' | head -4 | sed 's/ \[.*//'

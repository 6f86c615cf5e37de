#!/usr/bin/env bash
# Instructions per input byte of wordWrap on a programme text at the width of
# the guide's details area, counted by callgrind inside wordWrap only (not the
# copy of the text into inWrap), for texts of 1 to 8 KB. The goal is at most
# 40 instructions per byte, growing linearly with the text; a text of more
# than 50 lines is walked only up to its 50th line.
#   bench/callgrind_word_wrap.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-20}
bin=$build/bin/bench_word_wrap
[ -x "$bin" ] || { echo "no $bin: build the default preset first" >&2; exit 1; }
# See callgrind_list_recordings.sh: plain store loops for memset and memcpy.
export GLIBC_TUNABLES=${GLIBC_TUNABLES:-glibc.cpu.x86_rep_stosb_threshold=0x7fffffff:glibc.cpu.x86_rep_movsb_threshold=0x7fffffff}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "wordWrap at the details width (Medium font), $runs wraps per size:"
for bytes in 1024 2048 4096 8191; do
  valgrind --tool=callgrind --toggle-collect='wordWrap*' \
    --callgrind-out-file="$out/$bytes.out" "$bin" --bytes=$bytes --runs=$runs >"$out/$bytes.log" 2>&1 ||
    { cat "$out/$bytes.log" >&2; exit 1; }
  total=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$out/$bytes.out")
  lines=$(sed -n 's/.*: \([0-9]*\) lines$/\1/p' "$out/$bytes.log")
  per=$((total / runs))
  awk -v b="$bytes" -v p="$per" -v l="$lines" 'BEGIN { printf "  %5d bytes: %8d instructions per wrap, %.1f per byte, %s lines\n", b, p, p / b, l }'
done

#!/usr/bin/env bash
# Compressed size and instructions per input byte of CompressTFD on a 32 KiB
# text, a 32 KiB binary and a 200 x 60 ARGB picture, beside a reference lh5
# encoder (jlha, method 5; the size of its compressed data without the
# archive's header) and gzip -9 (the whole .gz file). Instructions are counted
# with callgrind inside CompressTFD only, over several compressions.
#   bench/tfd-compare.sh [BUILD_DIR] [TIMES]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
times=${2:-20}
bin=$build/bin/bench_tfd_compress
[ -x "$bin" ] || { echo "no $bin: build the default preset first" >&2; exit 1; }
command -v jlha >/dev/null || { echo "jlha missing: scripts/setup.sh installs jlha-utils" >&2; exit 1; }
# As in the other callgrind scripts: memset and memcpy counted as plain loops.
export GLIBC_TUNABLES=${GLIBC_TUNABLES:-glibc.cpu.x86_rep_stosb_threshold=0x7fffffff:glibc.cpu.x86_rep_movsb_threshold=0x7fffffff}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" --write-inputs="$work"

printf '%-8s %7s %9s %9s %9s %8s %13s\n' input bytes CompressTFD jlha-lh5 "gzip -9" "ours/ref" "instr/byte"
status=0
for name in text binary picture; do
  size=$(stat -c %s "$work/$name")
  ours=$("$bin" --compress="$name",1)
  ours=$((ours - 10 - 8))  # the lh5 stream without the container's headers (one block)
  [ "$size" -gt 32762 ] && ours=$((ours - 8))  # a second block header
  (cd "$work" && jlha ao5q "$name.lzh" "$name" >/dev/null)
  # Compressed size: the 32-bit field at offset 7 of the member header.
  ref=$(od -An -tu4 -j7 -N4 "$work/$name.lzh" | tr -d ' ')
  method=$(dd if="$work/$name.lzh" bs=1 skip=2 count=5 2>/dev/null)
  [ "$method" = "-lh5-" ] || { echo "jlha stored $name as $method" >&2; exit 1; }
  gz=$(gzip -9 -c "$work/$name" | wc -c)
  valgrind --tool=callgrind --toggle-collect=evlogueBenchCompress \
    --callgrind-out-file="$work/$name.cg" "$bin" --compress="$name,$times" >/dev/null 2>"$work/$name.vg" ||
    { cat "$work/$name.vg" >&2; exit 1; }
  instr=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$work/$name.cg")
  perbyte=$(awk -v i="$instr" -v t="$times" -v s="$size" 'BEGIN { printf "%.1f", i / t / s }')
  ratio=$(awk -v a="$ours" -v b="$ref" 'BEGIN { printf "%.3f", a / b }')
  printf '%-8s %7d %9d %9d %9d %8s %13s\n' "$name" "$size" "$ours" "$ref" "$gz" "$ratio" "$perbyte"
  [ "$ours" -le "$ref" ] || status=1
  awk -v p="$perbyte" 'BEGIN { exit !(p <= 150) }' || status=1
done
[ $status -eq 0 ] && echo "goals met: size <= the reference's, <= 150 instructions per byte" ||
  echo "GOAL MISSED: size above the reference's or more than 150 instructions per byte"
exit $status

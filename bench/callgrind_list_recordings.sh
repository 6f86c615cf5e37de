#!/usr/bin/env bash
# Instruction count of one scan of the recording monitor (four recording slots,
# nothing to write), measured with callgrind over many scans; only the scans
# are counted (--toggle-collect), not the receiver's set-up. Two figures:
#  - the whole scan, the simulated firmware's work included;
#  - the plug-in's own part: collection is switched off inside the firmware's
#    entry points (TAP_*, the EPG and service-table functions, the simulated
#    system library).
#   bench/callgrind_list_recordings.sh [BUILD_DIR] [SCANS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scans=${2:-1000}
bin=$build/bin/bench_list_recordings
[ -x "$bin" ] || { echo "no $bin: build the default preset first" >&2; exit 1; }
# Callgrind counts every byte step of the C library's "rep stos"/"rep movs"
# memset and memcpy as one instruction; the vector loops used below these
# thresholds are closer to the plain store loops of the receiver's C library.
export GLIBC_TUNABLES=${GLIBC_TUNABLES:-glibc.cpu.x86_rep_stosb_threshold=0x7fffffff:glibc.cpu.x86_rep_movsb_threshold=0x7fffffff}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# count NAME [toggles...]: instructions per scan.
count() {
  local name=$1
  shift
  valgrind --tool=callgrind --toggle-collect=evlogueBenchScans "$@" \
    --callgrind-out-file="$out/$name.out" "$bin" --scans="$scans" >"$out/$name.log" 2>&1 ||
    { cat "$out/$name.log" >&2; exit 1; }
  local total
  total=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$out/$name.out")
  [ -n "$total" ] || { echo "no summary in the callgrind output" >&2; exit 1; }
  echo $((total / scans))
}

whole=$(count whole)
own=$(count own --toggle-collect='TAP_*' \
  --toggle-collect='sim::(anonymous namespace)::sim*' \
  --toggle-collect='Appl_GetEvtListHeadInHash(unsigned short, unsigned short, unsigned short)' \
  --toggle-collect='Appl_GetEvtListHeadInUsePool()' \
  --toggle-collect='Appl_GetEvtCountInFreePool()' \
  --toggle-collect='Appl_TimeToLocal(unsigned int)' \
  --toggle-collect='ApplSvc_Get*(unsigned char,*')
echo "listRecordings, four recording slots, no change, $scans scans:"
echo "  $whole instructions per scan, simulated firmware included"
echo "  $own instructions per scan in the plug-in itself"
echo "Inclusive costs of the whole scan (all scans):"
callgrind_annotate --inclusive=yes "$out/whole.out" 2>/dev/null |
  sed -n '/file:function/,/Auto-annotated/p' | grep -v -e '^--' -e '^$' -e 'Auto-annotated' |
  sed 's/ \[.*//' | head -n 25

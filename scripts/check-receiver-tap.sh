#!/usr/bin/env bash
# Checks that a receiver build of the plug-in is loadable by the receiver:
#   scripts/check-receiver-tap.sh [FILE]     (default: build-mips/bin/Evlogue.tap)
# Fails (exit 1) when the file is not a 32-bit little-endian MIPS shared object,
# holds a MIPS32 release 2 instruction, lacks an identification block or has
# one of the wrong size or content, needs a library other than libc, libdl and
# libm, does not export __TAP_Init_, defines a TAP_* symbol instead of leaving
# it to the firmware, needs any other symbol the receiver cannot supply, or
# needs a C-library symbol version newer than EVLOGUE_MAX_GLIBC (default 2.2).
# Prints the C-library symbol versions required and the file's size.
set -euo pipefail
tap=$(realpath -m "${1:-$(dirname "$0")/../build-mips/bin/Evlogue.tap}")
max_glibc=${EVLOGUE_MAX_GLIBC:-2.2}
cross=mipsel-linux-gnu-
readelf=${cross}readelf
objdump=${cross}objdump
objcopy=${cross}objcopy

problems=0
fail() {
  echo "FAIL: $*" >&2
  problems=$((problems + 1))
}

if [ ! -f "$tap" ]; then
  echo "FAIL: $tap does not exist (build it: cmake --preset mips && cmake --build --preset mips)" >&2
  exit 1
fi
for tool in "$readelf" "$objdump" "$objcopy"; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh test)" >&2; exit 1; }
done
if ! header=$("$readelf" -h "$tap" 2>/dev/null); then
  echo "FAIL: $tap is not an ELF file" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- ELF header: ELF32, little-endian, MIPS, shared object ----
field() { sed -n "s/^ *$1: *//p" <<<"$header"; }
[ "$(field Class)" = ELF32 ] || fail "class is '$(field Class)', not ELF32"
[[ "$(field Data)" == *"little endian"* ]] || fail "data encoding is '$(field Data)', not little endian"
[[ "$(field Machine)" == MIPS* ]] || fail "machine is '$(field Machine)', not MIPS"
[[ "$(field Type)" == DYN* ]] || fail "type is '$(field Type)', not a shared object (DYN)"
flags=$(field Flags)
if [ "$problems" -gt 0 ]; then
  echo "check-receiver-tap: $tap is not a receiver plug-in file" >&2
  exit 1
fi

# ---- Code: MIPS32 release 1 only ----
# The receiver's processor has no release 2 instructions; the header's ISA
# flag alone cannot tell, since a library helper built for release 2 raises it
# whatever its code holds.
r2_only='^(ext|ins|seb|seh|wsbh|rotr|rotrv|di|ei|ehb|pause|synci|rdpgpr|wrpgpr|jalr\.hb|jr\.hb|mfhc1|mthc1|lwxc1|swxc1|ldxc1|sdxc1|luxc1|suxc1|prefx|madd\.[sd]|msub\.[sd]|nmadd\.[sd]|nmsub\.[sd]|recip\.[sd]|rsqrt\.[sd]|(cvt|trunc|round|ceil|floor)\.l\.[sd]|cvt\.[sd]\.l)$'
"$objdump" -d --no-show-raw-insn "$tap" |
  awk -F'\t' 'NF >= 2 && $1 ~ /^ *[0-9a-f]+:$/ {print $2}' >"$work/mnemonics.txt"
[ -s "$work/mnemonics.txt" ] || fail "no code found to disassemble"
r2_found=$(grep -E "$r2_only" "$work/mnemonics.txt" | sort | uniq -c |
  awk '{printf " %s (%d)", $2, $1}' || true)
[ -z "$r2_found" ] || fail "MIPS32 release 2 instructions in the code:$r2_found"

# ---- Identification blocks: each in its own section, exact size and content ----
"$readelf" -S -W "$tap" | sed -n 's/^ *\[ *[0-9]*\] //p' | awk '{print $1, $5}' >"$work/sections.txt"
expect_block() {  # name size text  (text NUL-padded to size)
  local name=$1 size=$2 text=$3 hex actual
  hex=$(awk -v n="$name" '$1 == n {print $2}' "$work/sections.txt")
  if [ -z "$hex" ]; then
    fail "section $name is missing"
    return
  fi
  actual=$((16#$hex))
  if [ "$actual" -ne "$size" ]; then
    fail "section $name has $actual bytes instead of $size"
    return
  fi
  "$objcopy" --dump-section "$name=$work/block" "$tap" "$work/discard" 2>/dev/null ||
    { fail "cannot read section $name"; return; }
  printf '%b' "$text" >"$work/want"
  truncate -s "$size" "$work/want"
  cmp -s "$work/block" "$work/want" || fail "section $name does not hold \"$text\" padded with NULs"
}
# The blocks, their sizes and what each holds come from the one table the
# plug-in and the simulator use.
ident_table=$(dirname "$0")/../platform/tap_ident_blocks.h
ident_blocks=$(sed -n '/^#define EVLOGUE_TAP_IDENT_BLOCKS/,/^$/p' "$ident_table" 2>/dev/null |
  sed 's/\\$//' | tr '\n' ' ' | grep -o 'IDENT_BLOCK([^)]*)' |
  sed -n 's/^IDENT_BLOCK([A-Za-z]*, *"\([^"]*\)", *\([0-9]*\), *"\([^"]*\)")$/\1 \2 \3/p' || true)
[ -n "$ident_blocks" ] || fail "no identification blocks found in $ident_table"
while read -r name size text; do
  [ -n "$name" ] || continue
  expect_block "$name" "$size" "$text"
done <<<"$ident_blocks"

# ---- Libraries: the C library, libdl and libm only ----
needed=$("$readelf" -d -W "$tap" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
for lib in $needed; do
  case $lib in
    libc.so.* | libdl.so.* | libm.so.*) ;;
    libstdc++* | libgcc_s*) fail "needs $lib: the receiver has no C++ runtime (libstdc++, libgcc_s)" ;;
    *) fail "needs $lib, which the receiver does not have" ;;
  esac
done

# ---- Symbols: __TAP_Init_ exported, TAP_* left to the firmware ----
# Columns of --dyn-syms: Num Value Size Type Bind Vis Ndx Name [(version)]
"$readelf" --dyn-syms -W "$tap" | awk '$1 ~ /^[0-9]+:$/ && NF >= 8' >"$work/dynsym.txt"
init=$(awk '$8 == "__TAP_Init_" && $7 != "UND" && $4 == "FUNC" && $5 == "GLOBAL" && $6 == "DEFAULT"' \
  "$work/dynsym.txt")
[ -n "$init" ] || fail "__TAP_Init_ is not exported as a global function"
defined_tap=$(awk '$8 ~ /^TAP_/ && $7 != "UND" {printf " %s", $8}' "$work/dynsym.txt")
[ -z "$defined_tap" ] || fail "firmware calls defined in the plug-in instead of left undefined:$defined_tap"
firmware_calls=$(awk '$8 ~ /^TAP_/ && $7 == "UND"' "$work/dynsym.txt" | wc -l)
[ "$firmware_calls" -gt 0 ] || fail "no undefined TAP_* symbol: the firmware calls are not imported"
# Anything else undefined must come from the C library with a version.
strays=$(awk '$7 == "UND" && $8 !~ /^TAP_/ && $8 !~ /@GLIBC_/ {printf " %s", $8}' "$work/dynsym.txt")
[ -z "$strays" ] || fail "undefined symbols neither firmware calls nor versioned C-library symbols:$strays"

# ---- C-library symbol versions ----
versions=$("$readelf" -V -W "$tap" | sed -n 's/.*Name: \(GLIBC_[0-9.]*\).*/\1/p' | sort -uV)
echo "Receiver plug-in: $tap"
echo "  ELF flags: $flags"
echo "  needs: ${needed:-nothing}"
echo "  firmware calls imported: $firmware_calls TAP_* symbols"
echo "  C-library symbol versions required:"
for v in $versions; do
  users=$(awk -v v="$v" '$7 == "UND" {split($8, p, "@"); if (p[2] == v) printf " %s", p[1]}' \
    "$work/dynsym.txt")
  echo "    $v:$users"
  number=${v#GLIBC_}
  if [ "$(printf '%s\n%s\n' "$number" "$max_glibc" | sort -V | tail -n 1)" != "$max_glibc" ]; then
    fail "needs $v (newer than GLIBC_$max_glibc) for:$users"
  fi
done
echo "  size: $(stat -c %s "$tap") bytes"

if [ "$problems" -gt 0 ]; then
  echo "check-receiver-tap: $problems problem(s) in $tap" >&2
  exit 1
fi
echo "check-receiver-tap: $tap is fit for the receiver"

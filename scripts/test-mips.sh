#!/usr/bin/env bash
# The receiver build, proven under emulation:
#  1. builds the `mips` preset (Evlogue.tap and evlogue-sim for MIPS32 little-endian)
#     and checks the receiver's Evlogue.tap (scripts/check-receiver-tap.sh);
#  2. runs the system-library seam's C-library side on both targets;
#  3. runs the default scenario and every tests/scenarios/*.scn with the host build
#     and, under qemu-mipsel, with the MIPS build, and compares the two receivers'
#     disks byte by byte: the same file names, types and contents.
# Fails on the first unfit file, failed run or difference, naming it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
jobs=$(nproc)
sysroot=/usr/mipsel-linux-gnu
qemu=(qemu-mipsel -L "$sysroot")

echo "-- receiver build (preset mips)"
cmake --preset mips >/dev/null
cmake --build --preset mips -j"$jobs" >/dev/null
scripts/check-receiver-tap.sh build-mips/bin/Evlogue.tap

echo "-- host build (preset default)"
cmake --preset default >/dev/null
cmake --build --preset default -j"$jobs" --target Evlogue evlogue-sim evlogue-syslib-check >/dev/null

out=build-mips/compare
rm -rf "$out"
mkdir -p "$out"

echo "-- system-library seam on both targets"
build/bin/evlogue-syslib-check "$out/syslib-host"
"${qemu[@]}" build-mips/bin/evlogue-syslib-check "$out/syslib-mips"

# Lists every entry under a disk folder as "<type> <path>", sorted.
listing() { (cd "$1" && find . -mindepth 1 -printf '%y %P\n' | LC_ALL=C sort); }

# compare NAME: the host's and the receiver's disk after scenario NAME.
compare() {
  local name=$1 host=$out/host/$1/disk mips=$out/mips/$1/disk differences=0 path
  for dir in "$host" "$mips"; do
    [ -d "$dir" ] || { echo "FAIL: scenario $name left no disk folder $dir" >&2; return 1; }
  done
  listing "$host" >"$out/$name.host-files"
  listing "$mips" >"$out/$name.mips-files"
  while IFS= read -r line; do
    case $line in
      '< '*) echo "FAIL: scenario $name: only on the host's disk: ${line#< }" >&2 ;;
      '> '*) echo "FAIL: scenario $name: only on the MIPS disk: ${line#> }" >&2 ;;
      *) continue ;;
    esac
    differences=$((differences + 1))
  done < <(diff "$out/$name.host-files" "$out/$name.mips-files" || true)
  while IFS= read -r path; do
    if ! cmp -s "$host/$path" "$mips/$path"; then
      echo "FAIL: scenario $name: disk/$path differs: $(cmp "$host/$path" "$mips/$path" 2>&1 || true)" >&2
      differences=$((differences + 1))
    fi
  done < <(comm -12 "$out/$name.host-files" "$out/$name.mips-files" | sed -n 's/^f //p')
  [ "$differences" -eq 0 ] || return 1
  echo "   $name: $(grep -c '^f ' "$out/$name.host-files") files identical"
}

echo "-- scenarios: host build and MIPS build under qemu-mipsel"
shopt -s nullglob
scenarios=(default tests/scenarios/*.scn)
failed=0
for scenario in "${scenarios[@]}"; do
  args=()
  name=default
  if [ "$scenario" != default ]; then
    name=$(basename "$scenario" .scn)
    args=(--scenario "$scenario")
  fi
  if ! build/bin/evlogue-sim "${args[@]}" --out "$out/host/$name" >"$out/$name.host-log" 2>&1; then
    echo "FAIL: scenario $name did not pass on the host build:" >&2
    cat "$out/$name.host-log" >&2
    failed=$((failed + 1))
    continue
  fi
  if ! "${qemu[@]}" build-mips/bin/evlogue-sim --tap build-mips/bin/Evlogue.tap "${args[@]}" \
    --out "$out/mips/$name" >"$out/$name.mips-log" 2>&1; then
    echo "FAIL: scenario $name did not pass on the MIPS build under qemu-mipsel:" >&2
    cat "$out/$name.mips-log" >&2
    failed=$((failed + 1))
    continue
  fi
  compare "$name" || failed=$((failed + 1))
done

if [ "$failed" -gt 0 ]; then
  echo "test-mips: $failed of ${#scenarios[@]} scenario(s) failed or differ" >&2
  exit 1
fi
echo "test-mips: ${#scenarios[@]} scenario(s) give the same disk on the host and on MIPS"

#!/usr/bin/env bash
# Runs every fuzz target of the fuzz build for a number of executions each
# (default 20000), but for at most FUZZ_SECONDS seconds each (default 30: the
# targets that rebuild files per input are slow), each in its own scratch
# folder under build-fuzz/runs/.
# The hand-made seeds in fuzz/corpus/<target>/ are read, never written: what
# the fuzzer finds goes to build-fuzz/runs/<target>/corpus. A target whose
# format has keywords has them in fuzz/dict/<target>.dict, given with -dict=.
# Any finding (a crash, a sanitizer report, a leak) shows the target's whole
# report and makes the script exit with status 1 after all targets have run.
set -uo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20000}
seconds=${FUZZ_SECONDS:-30}
root=$PWD
shopt -s nullglob
targets=(build-fuzz/bin/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz.sh: no fuzz targets in build-fuzz/bin (build the fuzz preset first)" >&2
  exit 1
fi
failed=()
for target in "${targets[@]}"; do
  name=$(basename "$target")
  work=build-fuzz/runs/$name
  rm -rf "$work" && mkdir -p "$work/corpus"
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")
  dict=()
  [ -f "fuzz/dict/$name.dict" ] && dict=("-dict=$root/fuzz/dict/$name.dict")
  echo "-- $name ($runs runs, at most $seconds s)"
  if (cd "$work" && "$root/$target" -runs="$runs" -max_total_time="$seconds" "${dict[@]}" -seed=1 \
    corpus "${seeds[@]}" >fuzz.log 2>&1); then
    tail -n 1 "$work/fuzz.log"
  else
    echo "!! $name FAILED; its report ($work/fuzz.log):"
    cat "$work/fuzz.log"
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: findings in ${failed[*]}" >&2
  exit 1
fi

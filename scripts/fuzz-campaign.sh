#!/usr/bin/env bash
# Runs fuzz targets at length and writes down what they did.
#   scripts/fuzz-campaign.sh SECONDS [TARGET...]
# Builds the fuzz-campaign preset (the fuzz build, optimised), then runs every
# target (or the ones named) for SECONDS seconds each, one after the other.
# Each target keeps its corpus outside the repository, in
# $FUZZ_CAMPAIGN_DIR/<target>/corpus (default ~/.cache/evlogue-fuzz-campaign),
# so later runs go on from what earlier ones found; the hand-made seeds in
# fuzz/corpus/<target>/ and the dictionary fuzz/dict/<target>.dict are read,
# never written. A finding (crash, sanitizer report, leak, timeout, memory
# exhaustion) ends that target's run and is kept in
# $FUZZ_CAMPAIGN_DIR/<target>/findings/.
# For every target run one row is appended to the table at the end of
# docs/reliability.md: date, target, seconds, executions, executions a second,
# the target's executions over all rows so far, findings. The script exits with
# status 1 when anything was found.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
doc=$root/docs/reliability.md
header='| Date | Target | Seconds | Executions | Per second | Total executions | Findings |'

seconds=${1:-}
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz-campaign.sh SECONDS [TARGET...]" >&2
  exit 2
fi
shift
store=${FUZZ_CAMPAIGN_DIR:-$HOME/.cache/evlogue-fuzz-campaign}
jobs=$(nproc 2>/dev/null || echo 2)
scratch_root=/dev/shm
[ -d "$scratch_root" ] && [ -w "$scratch_root" ] || scratch_root=${TMPDIR:-/tmp}

scripts/setup.sh test
cmake --preset fuzz-campaign >/dev/null || exit 1
cmake --build --preset fuzz-campaign -j"$jobs" >/dev/null || {
  echo "fuzz-campaign.sh: the fuzz-campaign build failed" >&2
  exit 1
}

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for t in build-fuzz-campaign/bin/fuzz_*; do targets+=("$(basename "$t")"); done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz-campaign.sh: no fuzz targets built" >&2
  exit 1
fi

# Executions of TARGET in the rows already in the table.
earlier_total() {
  awk -F'|' -v t=" $1 " '$3 == t { gsub(/[ ,]/, "", $5); s += $5 } END { print s + 0 }' "$doc"
}

# The table is the last thing in the page; its header is written once.
append_row() {
  (
    flock 9
    grep -qxF "$header" "$doc" || printf '\n%s\n|---|---|---:|---:|---:|---:|---|\n' "$header" >>"$doc"
    local total=$(($(earlier_total "$2") + $4))
    printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$1" "$2" "$3" "$4" "$5" "$total" "$6" >>"$doc"
  ) 9>>"$doc"
}

status=0
for name in "${targets[@]}"; do
  binary=$root/build-fuzz-campaign/bin/$name
  if [ ! -x "$binary" ]; then
    echo "fuzz-campaign.sh: no target $name" >&2
    status=1
    continue
  fi
  work=$store/$name
  mkdir -p "$work/corpus" "$work/findings"
  before=$(find "$work/findings" -type f | wc -l)
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")
  dict=()
  [ -f "fuzz/dict/$name.dict" ] && dict=("-dict=$root/fuzz/dict/$name.dict")
  echo "-- $name: $seconds s (corpus $work/corpus)"
  started=$(date +%s)
  # The simulated receiver's disk lives in the folder the target runs in: in
  # memory where the machine offers it, which spares the real disk's writeback.
  scratch=$(mktemp -d "$scratch_root/evlogue-fuzz-$name.XXXXXX")
  # Allocation stacks two frames deep: recording the full stack of every
  # allocation took a sixth of the slower targets' time. A finding's input is
  # kept, and run alone it reports with full stacks.
  (cd "$scratch" && ASAN_OPTIONS="malloc_context_size=2${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
    "$binary" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/findings/" "${dict[@]}" \
    "$work/corpus" "${seeds[@]}" >"$work/run.log" 2>&1)
  result=$?
  rm -rf "$scratch"
  took=$(($(date +%s) - started))
  [ "$took" -gt 0 ] || took=1
  runs=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$work/run.log" | tail -n 1)
  # A run cut short by a finding may end before its statistics: take the last
  # progress line instead.
  [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9][0-9]*\).*/\1/p' "$work/run.log" | tail -n 1)
  runs=${runs:-0}
  found=$(($(find "$work/findings" -type f | wc -l) - before))
  if [ "$result" -ne 0 ] && [ "$found" -eq 0 ]; then found=1; fi
  cp "$work/run.log" "$work/run-$(date +%Y%m%d-%H%M%S).log"
  append_row "$(date +%F)" "$name" "$took" "$runs" "$((runs / took))" "$found"
  echo "   $runs executions in $took s, $found findings"
  if [ "$found" -ne 0 ]; then
    echo "!! $name: findings in $work/findings; the run's report: $work/run.log"
    status=1
  fi
done
exit $status

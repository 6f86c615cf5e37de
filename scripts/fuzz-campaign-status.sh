#!/usr/bin/env bash
# Where the fuzz campaign stands, from the table at the end of
# docs/reliability.md: for every target its executions over all runs, the
# rate of its latest run, its findings, and the hours of one core it still
# needs at that rate to reach GOAL executions (default 10000000). Prints a
# Markdown table, the targets furthest from the goal last.
#   scripts/fuzz-campaign-status.sh [GOAL]
set -euo pipefail
cd "$(dirname "$0")/.."
goal=${1:-10000000}
if ! [[ "$goal" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz-campaign-status.sh [GOAL]" >&2
  exit 2
fi
echo "| Target | Executions | Latest per second | Findings | Core hours to $goal |"
echo "|---|---:|---:|---:|---:|"
awk -F'|' -v goal="$goal" '
  /^\| [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] \| fuzz_/ {
    t = $3; gsub(/ /, "", t)
    runs = $5; gsub(/[ ,]/, "", runs)
    rate = $6; gsub(/[ ,]/, "", rate)
    found = $8; gsub(/ /, "", found)
    total[t] += runs; last[t] = rate; findings[t] += found
  }
  END {
    for (t in total) {
      left = goal - total[t]
      hours = left <= 0 ? 0 : (last[t] > 0 ? left / last[t] / 3600 : -1)
      printf "%s|%d|%d|%d|%.1f\n", t, total[t], last[t], findings[t], hours
    }
  }' docs/reliability.md |
  sort -t'|' -k5,5g -k1,1 |
  awk -F'|' '{ printf "| `%s` | %d | %d | %d | %s |\n", $1, $2, $3, $4,
               $5 == "0.0" ? "reached" : ($5 < 0 ? "unknown" : $5) }'

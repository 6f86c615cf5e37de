#!/usr/bin/env bash
# Runs the soak (tests/reliability/make_soak.sh, DAYS simulated days, default
# 7) in the host build and draws its series as docs/images/soak.png with the
# project's own tool (tools/soakplot). The run's output goes to
# build/soak-out (a folder of the simulator's, emptied by it); the figures of
# docs/reliability.md are printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
days=${1:-7}

cmake --preset default >/dev/null
cmake --build --preset default -j2 --target evlogue-sim soakplot-tool >/dev/null
mkdir -p build/soak
bash tests/reliability/make_soak.sh "$days" >build/soak/soak.scn
start=$(date +%s%N)
build/bin/evlogue-sim --scenario build/soak/soak.scn --out build/soak-out
end=$(date +%s%N)

out=build/soak-out
recordings=$(grep -c 'record start: slot' $out/sim.log)
guides=$(grep -c 'key Info 0x00010014 -> 0x00000000' $out/sim.log)
build/host-tools/soakplot $out/soak.csv docs/images/soak.png \
  "Soak: $days simulated days, $recordings recordings, $guides guide openings"

echo "wall time: $(((end - start) / 1000000)) ms"
echo "recordings: $recordings, guide openings: $guides"
echo "configuration screens: $(grep -c 'Loading configuration screen.' \
  $out/disk/ProgramFiles/Settings/Evlogue/Logs/Evlogue.log)"
echo "peer requests: $(grep -c 'peer: sent code' $out/sim.log)," \
  "web requests: $(grep -c '] web: ' $out/sim.log)"
# Peak and last (before the stop) of every column, and the row after the stop.
awk -F, 'NR == 1 { for (i = 3; i <= NF; i++) name[i] = $i; next }
  { rows[NR] = $0; for (i = 3; i <= NF; i++) if (NR == 2 || $i + 0 > peak[i] + 0) peak[i] = $i }
  END { split(rows[NR - 1], last, ","); split(rows[NR], stopped, ",")
    for (i = 3; i in name; i++)
      printf "%s: peak %s, last %s, after the stop %s\n", name[i], peak[i], last[i], stopped[i] }' \
  $out/soak.csv

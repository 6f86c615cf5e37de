#!/usr/bin/env bash
# Builds the plug-in and the simulated receiver, then runs a scenario
# (the built-in default scenario when no arguments are given).
# Output: sim-output/<scenario name>/ (screenshots/, disk/, console.txt, sim.log).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh sim
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target evlogue-sim Evlogue >/dev/null
exec build/bin/evlogue-sim "$@"

#!/usr/bin/env bash
# Builds the plug-in and the simulated receiver, then runs a scenario
# (the built-in default scenario when no arguments are given).
# Output: sim-output/<scenario name>/ of the repository (screenshots/, disk/,
# console.txt, sim.log), or the folder --out names.
# Relative paths given to --scenario, --out and --tap are taken from the
# folder this script is called from.
set -euo pipefail
caller=$PWD
root=$(cd "$(dirname "$0")/.." && pwd)

args=()
while [ $# -gt 0 ]; do
  case $1 in
    --scenario | --out | --tap)
      args+=("$1")
      if [ $# -ge 2 ]; then
        case $2 in
          /*) args+=("$2") ;;
          *) args+=("$caller/$2") ;;
        esac
        shift
      fi
      ;;
    *) args+=("$1") ;;
  esac
  shift
done

cd "$root"
scripts/setup.sh sim
echo "== configuring the host build (build/)"
cmake --preset default >/dev/null
echo "== building evlogue-sim and Evlogue.tap"
log=build/run-sim-build.log
# One line per step of the build; the whole output when it fails.
if ! cmake --build --preset default -j"$(nproc)" --target evlogue-sim Evlogue 2>&1 | tee "$log" |
  sed -un -e 's/^\[ *\([0-9]*%\)\] Building [A-Z]* object .*\.dir\/\(.*\)\.o$/   [\1] compiling \2/p' \
    -e 's/^\[ *\([0-9]*%\)\] Linking .* \(\S*\)$/   [\1] linking \2/p'; then
  echo "== the build failed; its output ($log):" >&2
  cat "$log" >&2
  exit 1
fi
echo "== running the scenario"
exec build/bin/evlogue-sim ${args[@]+"${args[@]}"}

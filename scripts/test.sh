#!/usr/bin/env bash
# Builds everything and runs every test: the host build, the sanitizer build,
# formatting, the receiver build under emulation, and short fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
jobs=$(nproc)

echo "== host build and tests"
cmake --preset default >/dev/null
cmake --build --preset default -j"$jobs"
ctest --preset default -j"$jobs"

echo "== sanitizer build (ASan + UBSan) and tests"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs"

echo "== formatting"
scripts/check-format.sh

echo "== receiver build (MIPS) under emulation"
scripts/test-mips.sh

echo "== fuzz targets (short runs)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs"
scripts/fuzz.sh 3000

echo "All tests passed."

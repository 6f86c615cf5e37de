#!/usr/bin/env bash
# Fails when a C++ file differs from what clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || true)
[ -n "$files" ] || files=$(find platform core capture playback archive external config support assets sim tools tests bench fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null)
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files

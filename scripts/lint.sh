#!/usr/bin/env bash
# Runs clang-tidy over the sources, or over those whose path matches.   Usage: scripts/lint.sh [PATTERN]
set -euo pipefail
cd "$(dirname "$0")/.."

# A build folder of its own, because clang cannot read GCC's precompiled headers.
cmake --preset dev -B build-lint -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null
run-clang-tidy -quiet -p build-lint -extra-arg=-Wno-error "$PWD/src/.*${1:-}"

#!/usr/bin/env bash
# Builds everything and runs every test, without a display.   Usage: ./test.sh [PRESET]
set -euo pipefail
cd "$(dirname "$0")"
preset=${1:-default}

scripts/install-packages.sh
cmake --preset "$preset"
cmake --build --preset "$preset" --parallel "$(nproc)"
# Without the table of labels' times, which would push the count of tests far above the end.
ctest --preset "$preset" --parallel "$(nproc)" --no-label-summary

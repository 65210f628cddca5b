#!/usr/bin/env bash
# Builds everything and runs every test, without a display.   Usage: ./test.sh [PRESET]
set -euo pipefail
cd "$(dirname "$0")"
preset=${1:-default}

scripts/install-packages.sh
cmake --preset "$preset"
cmake --build --preset "$preset" --parallel "$(nproc)"
# Without the table of labels' times, and with the count of tests again last, below the list of those skipped. A failure
# ends with the list of those that failed.
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
ctest --preset "$preset" --parallel "$(nproc)" --no-label-summary | tee "$summary"
# ctest gives no reason for a skip. The imaging tests that skip want real photos.
without_photos=$(grep -cE '^[[:space:]]*[0-9]+ - ImagingTest\..*\(Skipped\)$' "$summary" || true)
if ((without_photos)); then
    printf '\n%s\n%s\n' "$without_photos imaging tests were skipped: they need real photos in the folder that MATTECRAFT_PHOTOS" \
        "names. README.md, \"Tests with real photos\", says which and how. They said:"
    # Each skipped test names the photos that it lacks in its own output, which ctest keeps in its log.
    build_folder=build$([[ $preset == default ]] || echo "-$preset")
    grep -hE '^Without .+ in ' "$build_folder/Testing/Temporary/LastTest.log" | sort | uniq -c || true
fi
grep -E '^[0-9]+% tests passed' "$summary"

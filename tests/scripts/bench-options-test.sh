#!/usr/bin/env bash
# mattecraft-bench's own options: --size is taken within its bounds and refused past them, as is any option that
# neither it nor the benchmark library knows. Usage: bench-options-test.sh BENCH_PROGRAM
set -uo pipefail
bench=$1
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

refused() {
    local expected=$1
    shift
    if output=$("$bench" "$@" --benchmark_list_tests=true 2>&1); then
        fail "$* was taken: $output"
    elif [[ $output != *"$expected"* ]]; then
        fail "$* said \"$output\", not \"$expected\""
    fi
}

# A bad one after a good one is refused as well, whichever form each takes.
for arguments in "--size 199" "--size 8001" "--size abc" "--size 2000x" "--size=-5" "--size" "--size ''" \
    "--size 300 --size 100" "--size=300 --size=abc" "--size 300 --size"; do
    # shellcheck disable=SC2086
    refused "--size takes a side of 200 to 8000 pixels" $arguments
done
refused "unrecognized command-line flag: --sise" --sise 4000
refused "unrecognized command-line flag: extra" --size 300 extra

for arguments in "--size 300" "--size=300"; do
    # shellcheck disable=SC2086
    if ! output=$("$bench" $arguments --benchmark_filter='^copyPicture' --benchmark_min_time=0.001 \
        --benchmark_format=json 2>/dev/null); then
        fail "$arguments with a filter failed"
    elif [[ $output != *'"picture_side": "300"'* || $output != *'"name": "copyPicture/real_time"'* ]]; then
        fail "$arguments did not run copyPicture on pictures of 300: $output"
    fi
done

exit $((failures > 0))

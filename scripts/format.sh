#!/usr/bin/env bash
# Formats the sources. With --check it only reports those that are not formatted.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=(-i)
[[ ${1:-} != --check ]] || mode=(--dry-run --Werror)
find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 -n 64 -P "$(nproc)" clang-format "${mode[@]}"

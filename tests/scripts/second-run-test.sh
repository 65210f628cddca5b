#!/usr/bin/env bash
# run.sh's start of the local service while another service holds its data folder, as an earlier ./run.sh's does: it
# says that Matte Craft is already running and stops, and the first service goes on as it was. Any other failure to
# start says so. Usage: second-run-test.sh BUILD_BIN_FOLDER
set -uo pipefail
run=$(realpath "$(dirname "$0")/../../run.sh")
bin=$(realpath "$1")
work=$(mktemp -d)
first=
trap '[[ -z $first ]] || kill "$first"; rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# run.sh's own function, in a folder whose build/bin/ is the given one or a stand-in.
start_service_in() {
    (
        cd "$1" || exit 2
        service_data=$work/Service
        eval "$(sed -n '/^start_service() {/,/^}/p' "$run")"
        start_service
        echo "started: $greeting"
    ) >"$work/out" 2>&1
}

mkdir -p "$work/real/build" "$work/other/build/bin"
ln -s "$bin" "$work/real/build/bin"
coproc FIRST { exec "$bin/mattecraft-service" --data "$work/Service" 2>/dev/null; }
first=$FIRST_PID
read -r greeting <&"${FIRST[0]}" || fail "the first service did not start"
settings=$(cat "$work/Service/settings.ini")

start_service_in "$work/real"
status=$?
((status == 1)) || fail "a second start ended with $status"
grep -q "^Matte Craft is already running: use its window" "$work/out" || fail "the second start said: $(cat "$work/out")"
grep -q "is in use by process $first" "$work/out" || fail "the service did not name the first: $(cat "$work/out")"
[[ $(cat "$work/Service/settings.ini") == "$settings" ]] || fail "the second start wrote the settings"
python3 -c 'import ssl, sys, urllib.request
urllib.request.urlopen(sys.argv[2], context=ssl.create_default_context(cafile=sys.argv[1]), timeout=5)' \
    "$work/Service/certificate.pem" "${greeting#listening on }/base/support/location" ||
    fail "the first service stopped answering"

printf '#!/bin/sh\necho "Cannot make the folder" >&2\nexit 1\n' >"$work/other/build/bin/mattecraft-service"
chmod +x "$work/other/build/bin/mattecraft-service"
start_service_in "$work/other"
grep -qx "The local service did not start." "$work/out" || fail "another failure said: $(cat "$work/out")"

((failures == 0))

#!/bin/bash
# The local service on a disk with no room left, for its first start and for a start again: it starts, or it says
# which folder's disk is full and what to do. Needs root, to mount a small disk of its own; else skipped (77).
set -u
bin=$1
[ "$(id -u)" = 0 ] || exit 77
disk=$(mktemp -d)
mount -t tmpfs -o size=32m tmpfs "$disk" 2>/dev/null || { rmdir "$disk"; exit 77; }
trap 'umount "$disk"; rmdir "$disk"' EXIT
failed=0

# Starts the service on $1 for a few seconds at most; what it said, and whether it listened.
start() {
    timeout 10 "$bin/mattecraft-service" --data "$1" >"$disk.out" 2>&1 </dev/null &
    local process=$!
    for _ in $(seq 100); do
        grep -q "listening on" "$disk.out" 2>/dev/null && break
        kill -0 $process 2>/dev/null || break
        sleep 0.1
    done
    kill $process 2>/dev/null
    wait $process 2>/dev/null
    said=$(grep -v XDG_RUNTIME_DIR "$disk.out")
    rm -f "$disk.out"
}

fill() {
    dd if=/dev/zero of="$disk/filler-$1" bs=1M status=none 2>/dev/null
    dd if=/dev/zero of="$disk/filler-$1" bs=4k oflag=append conv=notrunc status=none 2>/dev/null
}

check() {
    if grep -q "listening on" <<<"$said"; then
        return
    fi
    if ! grep -qF "The disk that holds $1 is full" <<<"$said" || ! grep -q "free some space on it" <<<"$said"; then
        echo "FAILED: $2: $said" >&2
        failed=1
    fi
}

start "$disk/made"
grep -q "listening on" <<<"$said" || { echo "FAILED: no first start: $said" >&2; exit 1; }
fill 1
start "$disk/made"
check "$disk/made" "a start again on a full disk"
start "$disk/new"
check "$disk/new" "a first start on a full disk"
exit $failed

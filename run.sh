#!/usr/bin/env bash
# Builds and starts the app, with the local service beside it.   Usage: ./run.sh [PHOTO_FOLDER]
set -euo pipefail

photos=
if (($#)); then
    [[ -d $1 ]] || { echo "No such folder: $1" >&2; exit 1; }
    photos=$(realpath "$1")
fi
own_settings=$(realpath -m "${MATTECRAFT_SETTINGS:-${XDG_CONFIG_HOME:-$HOME/.config}/mattecraft/settings.ini}")
service_data=${XDG_DATA_HOME:-$HOME/.local/share}/mattecraft/Service
cd "$(dirname "$0")"

has_photos() {
    [[ -n $(find -L "$1" -maxdepth 2 -type f -iregex '.*\.\(jpe?g\|png\|webp\)' -print -quit 2>/dev/null) ]]
}

names_real_hosts() {
    grep -Eqs '^\s*[a-z_]*gateway\s*=' "$own_settings"
}

start_service() {
    local status=0
    exec 3< <(exec build/bin/mattecraft-service --data "$service_data")
    service=$!
    trap 'kill "$service" 2>/dev/null' EXIT
    if ! read -r greeting <&3; then
        wait "$service" || status=$?
        # EX_TEMPFAIL: another service holds the data folder, which it has said. That is most likely the one that an
        # earlier ./run.sh started, which stops it when its app closes: a second app beside it would lose its service
        # then, and the two would share one set of the app's own files.
        if ((status == 75)); then
            echo "Matte Craft is already running: use its window, or close it and run ./run.sh again." >&2
        else
            echo "The local service did not start." >&2
        fi
        exit 1
    fi
    echo "Local service: $greeting"
    # What it prints from here on, such as verification codes, is for the user to read.
    cat <&3 &
}

# Shows ninja's "[done/all] …" lines as one line of progress: rewritten in place on a terminal, else at a new tenth of
# the way, at most every 15 s.
show_progress() {
    local line steps=0 total tenth shown=-1 now last=0
    while IFS= read -r line; do
        # Where a CMakeLists.txt has changed, ninja has CMake configure again before it builds.
        [[ ! $line =~ ^\[[0-9]+/[0-9]+\]\ Re-running\ CMake ]] || echo "Configuring the build"
        # Checking the sources' globs is no step of the build.
        [[ ! $line =~ \]\ Re-(checking|running) && $line =~ ^\[([0-9]+)/([0-9]+)\]\  ]] || continue
        # Its total shrinks as it finds steps needless, and it counts anew after configuring again.
        ((BASH_REMATCH[1] >= steps)) || shown=-1
        steps=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
        if [[ -t 1 ]]; then
            printf '\r\e[KBuilding: step %d of %d' "$steps" "$total"
            shown=0
        elif printf -v now '%(%s)T' && (((tenth = 10 * steps / total) > shown && now - last >= 15)); then
            echo "Building: step $steps of $total"
            shown=$tenth last=$now
        fi
    done
    ((shown < 0)) || [[ ! -t 1 ]] || printf '\r\e[K'
}

# Builds the app and the service, with CMake's and the compiler's output in a log, which is shown if a step fails.
build() {
    local log=build/run.log status=0
    mkdir -p build
    : >"$log"
    SECONDS=0
    # `cmake --build` configures again by itself when a CMakeLists.txt has changed, but not when the presets have.
    if [[ ! -f build/build.ninja || CMakePresets.json -nt build/build.ninja ||
        CMakeUserPresets.json -nt build/build.ninja ]]; then
        echo "Configuring the build"
        cmake --preset default >>"$log" 2>&1 || status=$?
    fi
    ((status)) || NINJA_STATUS='[%f/%t] ' cmake --build --preset default --parallel "$(nproc)" \
        --target mattecraft mattecraft-service 2>&1 | tee -a "$log" | show_progress || status=${PIPESTATUS[0]}
    if ((status)); then
        cat "$log" >&2
        echo "The build failed: its whole output is above, and in $log." >&2
        exit 1
    fi
    if grep -E '^\[[0-9]+/[0-9]+\] ' "$log" | grep -qv '\] Re-'; then
        echo "Built in $SECONDS s."
    fi
}

# The app runs without the person network; the service then cuts out by colour alone.
scripts/install-packages.sh --network-optional
build

if [[ -z $photos ]]; then
    pictures=$(xdg-user-dir PICTURES 2>/dev/null || true)
    [[ -n $pictures && $pictures != "$HOME" ]] || pictures=$HOME/Pictures
    if has_photos "$pictures"; then
        photos=$pictures
    else
        # A copy, because the app saves its results into the photo folder.
        photos=${XDG_DATA_HOME:-$HOME/.local/share}/mattecraft/Photos
        mkdir -p "$photos"
        cp -rn samples/. "$photos"
    fi
fi

if names_real_hosts; then
    export MATTECRAFT_SETTINGS=$own_settings
else
    start_service
    export MATTECRAFT_SETTINGS=$service_data/app.ini
    {
        cat "$service_data/settings.ini"
        echo
        # The user's own settings, such as a device profile, come last and so win.
        [[ ! -f $own_settings ]] || cat "$own_settings"
    } >"$MATTECRAFT_SETTINGS"
fi

build/bin/mattecraft "$photos"

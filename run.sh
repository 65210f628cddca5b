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
    exec 3< <(exec build/bin/mattecraft-service --data "$service_data")
    service=$!
    trap 'kill "$service" 2>/dev/null' EXIT
    read -r greeting <&3 || { echo "The local service did not start." >&2; exit 1; }
    echo "Local service: $greeting"
    # What it prints from here on, such as verification codes, is for the user to read.
    cat <&3 &
}

# The app runs without the person network; the service then cuts out by colour alone.
scripts/install-packages.sh --network-optional
cmake --preset default
cmake --build --preset default --parallel "$(nproc)" --target mattecraft mattecraft-service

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

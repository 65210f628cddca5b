#!/usr/bin/env bash
# Installs those packages of packages.txt that are missing, and the local service's person network.
set -euo pipefail

# A package counts as present when it is installed or an installed one provides it, as Node.js's own build provides npm.
present=$(dpkg-query -W -f='${db:Status-Status} ${Package}, ${Provides}\n' | awk '$1 == "installed"' |
    cut -d' ' -f2- | tr ',' '\n' | sed -E 's/\(.*\)//; s/:.*//; s/ //g' | sort -u)
missing=()
while read -r package; do
    grep -qxF "$package" <<<"$present" || missing+=("$package")
done < <(grep -Ev '^(#|$)' "$(dirname "$0")/packages.txt")

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    as_root=()
    ((EUID == 0)) || as_root=(sudo)
    "${as_root[@]}" apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The person network, from the npm registry, into the user's own data folder, where the service looks for it. A fixed
# version, so that its checksums hold; the service checks them too.
models=${XDG_DATA_HOME:-$HOME/.local/share}/mattecraft/Models
package=@mediapipe/selfie_segmentation@0.1.1675465747
sums=$(<"$(dirname "$0")/person-network.sha256")
(cd "$models" 2>/dev/null && sha256sum --quiet --check <<<"$sums" >/dev/null 2>&1) && exit 0

echo "Fetching the person network: $package"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && npm pack --silent "$package" >/dev/null && tar -xzf ./*.tgz --strip-components=1 --wildcards "package/*.tflite")
(cd "$unpacked" && sha256sum --quiet --check <<<"$sums") || { echo "The person network's checksum is wrong." >&2; exit 1; }
mkdir -p "$models"
chmod 644 "$unpacked"/*.tflite
mv "$unpacked"/*.tflite "$models/"

#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: install what is missing, configure, build.
# Usage: scripts/setup.sh BUILD_DIR [extra cmake arguments...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:?build directory}
shift

packages=(
    cmake ninja-build g++ pkg-config
    libjpeg62-turbo-dev libpng-dev zlib1g-dev libgif-dev
    libfreetype-dev libharfbuzz-dev libfontconfig-dev
    fonts-dejavu-core fonts-dejavu-extra fonts-wqy-microhei
    libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-translations-l10n xvfb xauth ccache clang-format
    parallel librsvg2-bin clang libclang-rt-14-dev
    desktop-file-utils appstream shared-mime-info libxml2-utils
    man-db groff-base bash-completion file dpkg-dev lintian
    poppler-utils
)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$here" -B "$here/$build" -G Ninja "$@" >/dev/null
cmake --build "$here/$build"

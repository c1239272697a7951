#!/usr/bin/env bash
# Installs what is missing, builds, and starts Brushvale.
#   ./run.sh [PICTURE|FILE.bvp]   starts the program (with the sample pictures when no picture is given)
#   ./run.sh cli ARGS             runs the command line (brushvale-cli ARGS)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/setup.sh" build -DCMAKE_BUILD_TYPE=Release
if [ "${1:-}" = cli ]; then
    shift
    exec "$here/build/src/cli/brushvale-cli" "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found (DISPLAY and WAYLAND_DISPLAY are empty): start ./run.sh from a desktop session," >&2
    echo "or use the command line: ./run.sh cli render photo.jpg -o drawing.png --style 14" >&2
    exit 1
fi
exec "$here/build/src/ui/brushvale" "$@"

#!/usr/bin/env bash
# Installs what is missing, builds, and starts Brushvale.
#   ./run.sh            renders the built-in sample picture and prints where the drawing is
#   ./run.sh cli ARGS   runs the command line (brushvale-cli ARGS)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/setup.sh" build -DCMAKE_BUILD_TYPE=Release
cli="$here/build/brushvale-cli"
if [ "${1:-}" = cli ]; then
    shift
    exec "$cli" "$@"
fi
out="${XDG_DATA_HOME:-$HOME/.local/share}/brushvale"
mkdir -p "$out"
"$cli" render "$here/assets/samples/source.png" -o "$out/sample_drawing.png" --style 14 --texture 0 --texture-strength normal
echo "The drawing is in $out/sample_drawing.png"

#!/usr/bin/env bash
# Starts the real program under a virtual X server, renders a style, takes a
# screenshot of the screen through the program's --screenshot switch and
# checks that the picture is a real window: large, many colours, not blank.
#
# Usage: xvfb_screenshot.sh PATH/TO/brushvale [STYLE_CODE] [OUTPUT.png]
set -euo pipefail

program=${1:?usage: xvfb_screenshot.sh PATH/TO/brushvale [STYLE_CODE] [OUTPUT.png]}
style=${2:-14}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shot=${3:-$work/screenshot.png}

if ! command -v xvfb-run >/dev/null; then
    echo "xvfb-run is not installed" >&2
    exit 1
fi

# A fresh settings folder, so that no earlier run's window geometry applies.
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
export BRUSHVALE_NO_UPDATE_CHECK=1  # no network in the test

timeout 120 xvfb-run -a -s "-screen 0 1440x900x24" \
    "$program" --render-style "$style" --screenshot "$shot"

if ! command -v python3 >/dev/null; then
    # Without python only the file itself can be checked.
    size=$(stat -c %s "$shot")
    [ "$size" -gt 100000 ] || { echo "the screenshot is nearly empty ($size bytes)" >&2; exit 1; }
    echo "screenshot check passed (size only): $shot"
    exit 0
fi

PYTHONPATH="$(cd "$(dirname "$0")/../support" && pwd)" python3 - "$shot" <<'PY'
import sys
from png_rows import read_png

width, height, bpp, rows = read_png(open(sys.argv[1], "rb").read())
colours = set()
for row in rows[::4]:
    for x in range(0, width * bpp, bpp * 4):
        colours.add(bytes(row[x:x + 3]))
print(f"screenshot {width}x{height}, {len(colours)} colours in the sample")
assert width >= 770 and height >= 400, "the window is too small"
assert len(colours) >= 500, "the screenshot is nearly blank"
PY
echo "screenshot check passed: $shot"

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

python3 - "$shot" <<'PY'
import struct, sys, zlib

def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and interlace == 0 and colour in (2, 6), f"unexpected PNG layout {header}"
    bpp = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows

width, height, bpp, rows = read_png(sys.argv[1])
colours = set()
for row in rows[::4]:
    for x in range(0, width * bpp, bpp * 4):
        colours.add(row[x:x + 3])
print(f"screenshot {width}x{height}, {len(colours)} colours in the sample")
assert width >= 770 and height >= 400, "the window is too small"
assert len(colours) >= 500, "the screenshot is nearly blank"
PY
echo "screenshot check passed: $shot"

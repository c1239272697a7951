#!/usr/bin/env python3
"""Makes fixture.png, the picture the golden style test paints: the 384 x 288
block at (160, 260) of assets/samples/source.png (tree edge, house, hills,
bushes), laid on white where it is transparent and shrunk to 96 x 72 by the
rounded mean of each 4 x 4 block. Only the standard library is used (through
tests/support/png_rows.py).

    python3 tests/data/golden/make_fixture.py   (from the repository's root)
"""

import sys
from pathlib import Path

LEFT, TOP, WIDTH, HEIGHT, FACTOR = 160, 260, 384, 288, 4
ROOT = Path(__file__).resolve().parents[3]
SOURCE = ROOT / "assets" / "samples" / "source.png"
TARGET = Path(__file__).resolve().parent / "fixture.png"

sys.path.insert(0, str(ROOT / "tests" / "support"))
from png_rows import png_bytes, read_png  # noqa: E402


def on_white(rows, channels, x, y):
    px = rows[y][x * channels:(x + 1) * channels]
    alpha = px[3] if channels == 4 else 255
    return [(px[c] * alpha + 255 * (255 - alpha) + 127) // 255 for c in range(3)]


def main():
    try:
        _, _, channels, rows = read_png(SOURCE.read_bytes())
    except ValueError as error:
        sys.exit(f"{SOURCE}: {error}")
    out_w, out_h, area = WIDTH // FACTOR, HEIGHT // FACTOR, FACTOR * FACTOR
    out = []
    for oy in range(out_h):
        row = bytearray()
        for ox in range(out_w):
            sums = [0, 0, 0]
            for dy in range(FACTOR):
                for dx in range(FACTOR):
                    px = on_white(rows, channels, LEFT + ox * FACTOR + dx, TOP + oy * FACTOR + dy)
                    for c in range(3):
                        sums[c] += px[c]
            row += bytes((s + area // 2) // area for s in sums)
        out.append(row)
    TARGET.write_bytes(png_bytes(out_w, out_h, out))
    print(f"wrote {TARGET} ({out_w} x {out_h})")


if __name__ == "__main__":
    main()

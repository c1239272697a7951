#!/usr/bin/env python3
"""Makes fixture.png, the picture the golden style test paints: the 384 x 288
block at (160, 260) of assets/samples/source.png (tree edge, house, hills,
bushes), laid on white where it is transparent and shrunk to 96 x 72 by the
rounded mean of each 4 x 4 block. Only the standard library is used.

    python3 tests/data/golden/make_fixture.py   (from the repository's root)
"""

import struct
import sys
import zlib
from pathlib import Path

LEFT, TOP, WIDTH, HEIGHT, FACTOR = 160, 260, 384, 288, 4
ROOT = Path(__file__).resolve().parents[3]
SOURCE = ROOT / "assets" / "samples" / "source.png"
TARGET = Path(__file__).resolve().parent / "fixture.png"


def read_png(path):
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path} is not a PNG file")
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
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        sys.exit("only 8-bit, non-interlaced RGB or RGBA pictures are read")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def on_white(rows, channels, x, y):
    px = rows[y][x * channels:(x + 1) * channels]
    alpha = px[3] if channels == 4 else 255
    return [(px[c] * alpha + 255 * (255 - alpha) + 127) // 255 for c in range(3)]


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" +
                     chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                     chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    _, _, channels, rows = read_png(SOURCE)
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
    write_png(TARGET, out_w, out_h, out)
    print(f"wrote {TARGET} ({out_w} x {out_h})")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the starting seeds of the fuzz targets (fuzz/corpus/<target>/seed_*).

Small well-formed files of every kind each reader takes, so that the fuzzer
starts inside the formats rather than at their signatures. The JPEG seeds copy
a small JPEG the program wrote, given as the first argument (e.g.
`brushvale-cli edit tests/data/golden/style_05.png -o base.jpg --resize 24x18`).
Files named other than seed_* in these folders are reproducers of faults the
fuzzers found; they stay.
"""
import struct
import sys
import zlib
from pathlib import Path

here = Path(__file__).resolve().parent


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, colour_type, pixel, depth=8, palette=None, trns=None, interlace=0):
    """A PNG whose every pixel is the bytes pixel(x, y), rows unfiltered."""
    if interlace:
        passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
                  (0, 1, 1, 2)]
    else:
        passes = [(0, 0, 1, 1)]
    raw = b""
    for x0, y0, dx, dy in passes:
        if x0 >= width:
            continue
        for y in range(y0, height, dy):
            raw += b"\0" + b"".join(pixel(x, y) for x in range(x0, width, dx))
    out = b"\x89PNG\r\n\x1a\n" + png_chunk(
        b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, interlace))
    if palette:
        out += png_chunk(b"PLTE", palette)
    if trns:
        out += png_chunk(b"tRNS", trns)
    return out + png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b"")


def bmp24(width, height):
    stride = (width * 3 + 3) & ~3
    rows = b"".join(
        b"".join(bytes((x * 40 % 256, y * 60 % 256, 128)) for x in range(width)).ljust(stride, b"\0")
        for y in range(height))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 54 + len(rows), 0, 0, 54) + info + rows


def bmp_rle8(width, height):
    palette = b"".join(bytes((v * 16, 255 - v * 16, v * 8, 0)) for v in range(16))
    rle = b""
    for y in range(height):
        rle += bytes((width // 2, y % 16, width - width // 2, (y + 5) % 16)) + b"\0\0"
    rle += b"\0\1"
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(rle), 2835, 2835, 16, 0)
    offset = 54 + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(rle), 0, 0, offset) + info + palette + rle


def gif(width, height, transparent):
    """A picture of two colours, every pixel colour 0 (LZW: clear, 0 ..., end)."""
    gce = b"\x21\xf9\x04\x01\x00\x00\x01\x00" if transparent else b""
    # Codes of 3 bits: clear (4), width*height zeros, end (5); clear again
    # before the table would widen the codes.
    codes, count = [4], 0
    for _ in range(width * height):
        codes.append(0)
        count += 1
        if count == 2:
            codes.append(4)
            count = 0
    codes.append(5)
    bits = "".join(format(c, "03b")[::-1] for c in codes)
    data = bytes(int(bits[i:i + 8][::-1].ljust(8, "0")[::-1], 2) for i in range(0, len(bits), 8))
    blocks = b"".join(bytes((len(data[i:i + 255]),)) + data[i:i + 255] for i in range(0, len(data), 255))
    return (b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80, 0, 0) + b"\x10\x20\x30\xf0\xe0\xd0" +
            gce + b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x02" + blocks + b"\0\x3b")


def lines(values):
    return ("\r\n".join(values) + "\r\n").encode("utf-8")


def settings(window=("10", "20", "800", "600")):
    return lines(["[Skin number]", "2", "[Main window size and position]", *window,
                  "[Language]", "French", "[Directories]", "/home/ana/Pictures", "/home/ana/Brushes",
                  "[Frames]", "3", "7", "4", "2", "-10", "20", "255", "1193046", "65280", "120",
                  "60", "Checked", "[Text]", "Caf\u00e9", "0", "15", "25", "DejaVu Sans", "18",
                  "Bold Underline ", "255", "[Texture]", "4", "2", "[Update]", "False",
                  "[Preview]", "False", "[SaveParametersInFilename]", "True"])


def parameters(row, brushes, names):
    values = []
    for code in range(31):
        values += [f"[{code}]"] + [str((code * 7 + slot * 13) % 90) for slot in range(5)]
    values.append(str(row))
    values += ["[Custom brushes - Painting 4]", *brushes]
    if names:
        values += ["[Source and result filenames]", *names]
    return lines(values)


def frame_png(width, height, hole):
    def pixel(x, y):
        inside = hole and width // 4 <= x < width - width // 4 and height // 4 <= y < height - height // 4
        return bytes((x // 16 * 30, y // 16 * 30, 90, 0 if inside else 255))
    return png(width, height, 6, pixel)


def main():
    jpeg = Path(sys.argv[1]).read_bytes() if len(sys.argv) > 1 else None
    rgb = lambda x, y: bytes((x * 60 % 256, y * 80 % 256, (x + y) * 30 % 256))
    seeds = {
        "picture": {
            "seed_rgb.png": png(5, 4, 2, rgb),
            "seed_rgba_interlaced.png": png(9, 9, 6, lambda x, y: rgb(x, y) + bytes((x * 28,)),
                                             interlace=1),
            "seed_palette.png": png(4, 4, 3, lambda x, y: bytes(((x + y) % 3,)),
                                    palette=b"\xff\0\0\0\xff\0\0\0\xff", trns=b"\x80"),
            "seed_grey16.png": png(3, 3, 0, lambda x, y: struct.pack(">H", x * 9000 + y * 300), depth=16),
            "seed_24.bmp": bmp24(5, 3),
            "seed_rle8.bmp": bmp_rle8(6, 4),
            "seed.gif": gif(4, 3, False),
            "seed_transparent.gif": gif(3, 3, True),
        },
        "settings": {
            "seed_window.ini": settings(),
            "seed_maximised.ini": settings(("0", "0", "-1", "-1")),
            "seed_offscreen.ini": settings(("3000", "-50", "0", "20000")),
            "seed_short.ini": lines(["[Skin number]", "1", "[Main window size and position]", "5"]),
        },
        "parameters": {
            "seed_full.bvp": parameters(12, ["/tmp/a.png", "/tmp/b.png"], ["/tmp/in.jpg", "out.png"]),
            "seed_no_names.bvp": parameters(34, [], None),
            "seed_short.bvp": lines(["[0]", "10", "20", "30"]),
        },
        "brush": {
            "seed_rgba.png": png(6, 5, 6, lambda x, y: rgb(x, y) + bytes((x * 50 % 256,))),
            "seed_wide.png": png(12, 1, 6, lambda x, y: bytes((0, 0, 0, x * 20))),
            "seed_24.bmp": bmp24(4, 4),
            "seed.gif": gif(3, 2, True),
        },
        "frame": {
            "seed_opening.png": frame_png(120, 100, True),
            "seed_solid.png": frame_png(30, 20, False),
            "seed_grey_alpha.png": png(60, 60, 4, lambda x, y: bytes((x * 4, 0 if 10 < x < 50 else 255))),
        },
    }
    if jpeg:
        seeds["picture"]["seed.jpg"] = jpeg
        seeds["brush"]["seed.jpg"] = jpeg
    for target, files in seeds.items():
        (here / target).mkdir(exist_ok=True)
        for name, data in files.items():
            (here / target / name).write_bytes(data)
            print(f"{target}/{name}: {len(data)} bytes")


main()

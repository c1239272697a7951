#!/usr/bin/env python3
"""Writes the hostile and careless files of the small-memory run into this folder.

Each file is tiny but says something the readers must not trust: a picture
size its bytes cannot hold, a scan cut short, a brush far too wide, or a
parameter file that is no parameter file. Two are legal flat pictures that
must still be read quickly. The JPEG ones start from a small real JPEG, given
as the first argument (any JPEG the program wrote, e.g.
`brushvale-cli edit tests/data/golden/style_00.png -o base.jpg --resize 32x24`).
"""
import random
import struct
import sys
import zlib
from pathlib import Path

here = Path(__file__).resolve().parent


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, colour_type, idat=None):
    ihdr = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    out = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr)
    if idat is not None:
        out += png_chunk(b"IDAT", idat)
    return out + png_chunk(b"IEND", b"")


def jpeg_segments(data):
    """(marker, offset of the segment's length field) up to the start of scan."""
    i = 2
    while i + 4 <= len(data):
        marker = data[i + 1]
        yield marker, i + 2
        if marker == 0xDA:
            return
        i += 2 + struct.unpack(">H", data[i + 2:i + 4])[0]


def patched_frame(jpeg, width, height):
    data = bytearray(jpeg)
    for marker, at in jpeg_segments(data):
        if marker in (0xC0, 0xC1, 0xC2):
            data[at + 3:at + 7] = struct.pack(">HH", height, width)
            return bytes(data)
    raise SystemExit("no frame header in the base JPEG")


def main():
    files = {}
    # A PNG header claiming 65500 x 4580 (300 megapixels, within the side and
    # pixel limits) with no picture data, and with 20 bytes of it.
    files["huge_claim.png"] = png(65500, 4580, 2)
    files["huge_claim_idat.png"] = png(65500, 4580, 2, zlib.compress(b"\0" * 1000))
    # A valid brush picture 65500 x 1: one transparent row, a few hundred bytes.
    files["brush_65500x1.png"] = png(65500, 1, 6, zlib.compress(b"\0" + b"\0" * 4 * 65500, 9))
    # 35 bytes: a 65500 x 4580 screen holding one 1 x 1 frame.
    files["flat_screen.gif"] = (b"GIF89a" + struct.pack("<HHBBB", 65500, 4580, 0x80, 0, 0) +
                                b"\0\0\0\xff\xff\xff" + b"\x2c" + struct.pack("<HHHHB", 0, 0, 1, 1, 0) +
                                b"\x02\x02\x44\x01\x00" + b"\x3b")
    # 1,080 bytes: an 8-bit RLE BMP of 65500 x 4580 whose data is only the
    # end-of-picture code.
    palette = b"".join(bytes((v, v, v, 0)) for v in range(256))
    info = struct.pack("<IiiHHIIiiII", 40, 65500, 4580, 1, 8, 1, 2, 2835, 2835, 256, 0)
    rle = b"\x00\x01"
    files["flat_rle.bmp"] = (b"BM" + struct.pack("<IHHI", 14 + 40 + 1024 + 2, 0, 0, 14 + 40 + 1024) +
                             info + palette + rle)
    if len(sys.argv) > 1:
        base = Path(sys.argv[1]).read_bytes()
        # The base JPEG with its frame header saying 20000 x 15000.
        files["patched_frame.jpg"] = patched_frame(base, 20000, 15000)
        # The first third of the base JPEG with an end marker appended.
        files["truncated.jpg"] = base[:len(base) // 3] + b"\xff\xd9"
    rng = random.Random(1969)
    files["random.bvp"] = bytes(rng.randrange(256) for _ in range(4096))
    files["empty.bvp"] = b""
    for name, data in files.items():
        (here / name).write_bytes(data)
        print(f"{name}: {len(data)} bytes")


main()

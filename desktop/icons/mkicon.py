#!/usr/bin/env python3
"""Writes the icon of kelvmark: kelvmark.svg and kelvmark-<size>.png for the hicolor sizes.

The icon is drawn once, below, as 16 x 16 pixels in the 16 VGA colours: the grey menu bar
with the menu mark (three bars) and a red hotkey letter, and under it on the blue screen a
framed cyan window with two lines of text, a yellow link and its shadow. The SVG draws the
same pixels as squares, so that it stays sharp at every size; the PNGs repeat each pixel
size/16 times in each direction.

    python3 mkicon.py [FOLDER]      writes the files into FOLDER (default: this script's folder)
"""
import os
import struct
import sys
import zlib

# The VGA colours the icon uses.
COLOURS = {
    "K": (0x00, 0x00, 0x00),  # black
    "B": (0x00, 0x00, 0xAA),  # blue
    "C": (0x00, 0xAA, 0xAA),  # cyan
    "R": (0xAA, 0x00, 0x00),  # red
    "G": (0xAA, 0xAA, 0xAA),  # light grey
    "Y": (0xFF, 0xFF, 0x55),  # yellow
    "W": (0xFF, 0xFF, 0xFF),  # white
}

PIXELS = [
    "GGGGGGGGGGGGGGGG",
    "GKKKKKGGGGGGGGGG",
    "GGGGGGGGRGKKGKKG",
    "GKKKKKGGRGKKGKKG",
    "GGGGGGGGRGKKGKKG",
    "GKKKKKGGGGGGGGGG",
    "GGGGGGGGGGGGGGGG",
    "BBBBBBBBBBBBBBBB",
    "BBBWWWWWWWWWWWBB",
    "BBBWCCCCCCCCCWKB",
    "BBBWCKKKKKKCCWKB",
    "BBBWCCCCCCCCCWKB",
    "BBBWCYYYCKKKCWKB",
    "BBBWCCCCCCCCCWKB",
    "BBBWWWWWWWWWWWKB",
    "BBBBKKKKKKKKKKKB",
]
SIZES = [16, 32, 48, 64, 128, 256]


def svg():
    n = len(PIXELS)
    out = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{n * 16}" height="{n * 16}" '
        f'viewBox="0 0 {n} {n}" shape-rendering="crispEdges">',
        "  <title>QZ-KELVMARK</title>",
    ]
    for y, row in enumerate(PIXELS):
        x = 0
        while x < n:
            end = x
            while end < n and row[end] == row[x]:
                end += 1
            r, g, b = COLOURS[row[x]]
            out.append(f'  <rect x="{x}" y="{y}" width="{end - x}" height="1" '
                       f'fill="#{r:02X}{g:02X}{b:02X}"/>')
            x = end
    out.append("</svg>")
    return "\n".join(out) + "\n"


def png(size):
    n = len(PIXELS)
    rows = []
    for y in range(size):
        line = bytearray([0])  # filter type 0 for each row
        src = PIXELS[y * n // size]
        for x in range(size):
            line += bytes(COLOURS[src[x * n // size]])
        rows.append(bytes(line))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    head = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    assert all(len(row) == len(PIXELS) for row in PIXELS)
    with open(os.path.join(folder, "kelvmark.svg"), "w", encoding="utf-8") as f:
        f.write(svg())
    for size in SIZES:
        with open(os.path.join(folder, f"kelvmark-{size}.png"), "wb") as f:
            f.write(png(size))
    return 0


if __name__ == "__main__":
    sys.exit(main())

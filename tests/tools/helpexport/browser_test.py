#!/usr/bin/env python3
"""An exported page in a real browser: headless Chromium draws the page of a small help file,
and its screenshot is compared pixel by pixel with the picture kept beside this test. Skips
(exit 77) where no Chromium is installed; KV_CHROMIUM names one that is not on the PATH.

usage: browser_test.py HELPEXPORT PAGE.hlp EXPECTED.png WORK [--update]"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

WIDTH, HEIGHT = 800, 600


def readpng(path):
    """Width, height and rows of RGB triples of an 8-bit, non-interlaced RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    w, h, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: PNG of a kind this test does not read")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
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
        rows.append(bytes(line[i] for i in range(stride) if i % bpp < 3))
        prev = line
    return w, h, rows


def chromium():
    for name in (os.environ.get("KV_CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


def main():
    exe, hlp, expected, work = sys.argv[1:5]
    update = "--update" in sys.argv[5:]
    browser = chromium()
    if browser is None:
        print("no Chromium installed: skipped")
        return 77
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    page = os.path.join(work, "page.html")
    subprocess.run([exe, "--html", "-o", page, hlp], check=True)
    shot = os.path.join(work, "page.png")
    with tempfile.TemporaryDirectory() as profile:
        args = [browser, "--headless", "--disable-gpu", "--no-first-run", "--disable-sync",
                "--disable-background-networking", "--disable-component-update",
                "--hide-scrollbars", "--force-device-scale-factor=1",
                f"--user-data-dir={profile}", f"--window-size={WIDTH},{HEIGHT}",
                f"--screenshot={shot}", "file://" + os.path.abspath(page)]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium refuses to start as root without it
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=120)
    if update:
        shutil.copy(shot, expected)
        print(f"{expected} written")
        return 0
    w, h, got = readpng(shot)
    ew, eh, want = readpng(expected)
    if (w, h) != (ew, eh):
        print(f"screenshot {w}x{h}, expected {ew}x{eh}")
        return 1
    differing = 0
    ink = 0
    for y in range(h):
        g, e = got[y], want[y]
        for i in range(0, len(g), 3):
            if max(abs(g[i + k] - e[i + k]) for k in range(3)) > 48:
                differing += 1
            if g[i] < 128:
                ink += 1
    share = differing / (w * h)
    print(f"{differing} of {w * h} pixels differ ({share:.3%}); {ink} dark pixels")
    # The page must show text at all, and show it as the expected picture does.
    if ink < 2000:
        print("the page shows next to nothing")
        return 1
    return 0 if share <= 0.01 else 1


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Makes a comics directory whose page shows local strip images.

Usage: page_fixture.py SHIPPED_DATA_DIR DEST_DIR

DEST_DIR gets the shipped data, then a comics.ini of date rules only and a
comic_in.htm with the shipped template's header and credit line and two
strips whose image names Funnex fills in from the date:
strip_<yyyymmdd>.png for the day and for the day before. The images are
written for FIXED_DAY, so Funnex must run on that day (faketime) in UTC;
a wrong date gives the page a broken image.
"""

import os
import shutil
import struct
import sys
import zlib

FIXED_DAY = "2026-12-15 12:00:00"  # a Tuesday: no update check
STRIP_FILES = ["strip_20261215.png", "strip_20261214.png"]

RULES = [
    "DATELONG|0|%A, %B %#d, %Y",
    "TODAYSTRIP|0|strip_%Y%m%d.png",
    "YESTERDAYSTRIP|1|strip_%Y%m%d.png",  # the offset counts days back
    "URL|",
]
STRIP_LINES = [
    '<h3>Local Strip</h3><img src="TODAYSTRIP" alt="Local Strip for DATELONG"><p>',
    '<h3>Yesterday\'s Strip</h3><img src="YESTERDAYSTRIP" alt="The day before DATELONG"><p>',
]


def png(width, height, pixel):
    """An 8-bit RGB PNG; pixel(x, y) gives (r, g, b)."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw += bytes(pixel(x, y))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def strip_image(sky):
    """Three framed panels: sky, grass and a yellow face in the middle."""
    width, height, panel = 600, 180, 200

    def pixel(x, y):
        px, py = x % panel, y
        if px < 6 or px >= panel - 6 or py < 6 or py >= height - 6:
            return (0, 0, 0) if (px < 4 or px >= panel - 4 or py < 4 or
                                 py >= height - 4) else (255, 255, 255)
        cx, cy = px - panel // 2, py - 80
        if cx * cx + cy * cy < 35 * 35:
            return (255, 220, 0)
        return (40, 170, 40) if py > 130 else sky

    return png(width, height, pixel)


def template_head(shipped_template):
    """The shipped template's lines up to and including the credit line."""
    with open(shipped_template, newline="") as f:
        lines = f.read().split("\r\n")
    for i, line in enumerate(lines):
        if "ReadMe.txt" in line:
            return lines[:i + 1] + [""]
    raise ValueError("no ReadMe.txt credit line in " + shipped_template)


def write_fixture(shipped, dest):
    os.makedirs(dest, exist_ok=True)
    for name in os.listdir(shipped):
        shutil.copy(os.path.join(shipped, name), dest)
    lines = template_head(os.path.join(shipped, "comic_in.htm"))
    lines += STRIP_LINES + ["</body></html>"]
    for name, lines_ in (("comic_in.htm", lines), ("comics.ini", RULES)):
        with open(os.path.join(dest, name), "w", newline="") as f:
            f.write("".join(line + "\r\n" for line in lines_))
    for name, sky in zip(STRIP_FILES, [(120, 200, 255), (255, 170, 120)]):
        with open(os.path.join(dest, name), "wb") as f:
            f.write(strip_image(sky))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: page_fixture.py SHIPPED_DATA_DIR DEST_DIR")
    write_fixture(sys.argv[1], sys.argv[2])

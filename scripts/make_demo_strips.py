#!/usr/bin/env python3
"""Draws the demo's comic strips as small palette PNGs.

Each strip is three panels in flat colours under a caption bar, drawn with a
few shapes and a 3 x 5 pixel font, so each file stays at a few KB:

  harbourcat-1..4.png   Harbour Cat, a cat on a quay watching boats
  pip-1..4.png          Pip and Parsnip, two vegetables in a garden bed
  garden-1..4.png       Sunday Garden, one flower growing over three panels
  lighthouse-Sun..Sat   Lighthouse Log, one strip per weekday
  NotFound.png          the card shown for a strip whose site was down

Usage: python3 scripts/make_demo_strips.py [output_dir]   (default: demo/strips/)
The output is deterministic, so the generated files are kept in the repo.
"""

import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 360, 132
CAPTION = 20

def png_bytes(width, height, palette, rows):
    """An 8-bit paletted PNG of |rows|, lists of palette indexes."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)) +
            chunk(b"PLTE", b"".join(bytes(c) for c in palette)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


PALETTE = [
    (0xFF, 0xFF, 0xFF),  # 0 paper
    (0x22, 0x22, 0x22),  # 1 ink
    (0xF4, 0xE3, 0xB5),  # 2 sand
    (0x7F, 0xB7, 0xE6),  # 3 day sky
    (0x2E, 0x5E, 0xA8),  # 4 sea
    (0xE8, 0x8A, 0x2E),  # 5 orange
    (0x5C, 0xA4, 0x4B),  # 6 leaf
    (0x8B, 0x5A, 0x2B),  # 7 soil
    (0xD9, 0x3B, 0x3B),  # 8 red
    (0xF6, 0xD3, 0x3C),  # 9 yellow
    (0x1B, 0x26, 0x4F),  # 10 night sky
    (0xB8, 0xB8, 0xB8),  # 11 grey
    (0xE7, 0x7F, 0xB0),  # 12 pink
    (0xF2, 0x9E, 0x5B),  # 13 dusk
]
PAPER, INK, SAND, SKY, SEA, ORANGE, LEAF, SOIL = range(8)
RED, YELLOW, NIGHT, GREY, PINK, DUSK = range(8, 14)

# 3 x 5 glyphs, one string of five rows of three pixels each.
FONT = {
    "A": "010101111101101", "B": "110101110101110", "C": "011100100100011",
    "D": "110101101101110", "E": "111100110100111", "F": "111100110100100",
    "G": "011100101101011", "H": "101101111101101", "I": "111010010010111",
    "K": "101101110101101", "L": "100100100100111", "M": "101111111101101",
    "N": "110101101101101", "O": "010101101101010", "P": "110101110100100",
    "R": "110101110101101", "S": "011100010001110", "T": "111010010010010",
    "U": "101101101101111", "W": "101101111111101", "Y": "101101010010010",
    "0": "111101101101111", "1": "010110010010111", "2": "110001010100111",
    "3": "110001010001110", "4": "101101111001001",
    "-": "000000111000000", " ": "000000000000000", "&": "010101010101011",
}


class Canvas:
    def __init__(self):
        self.rows = [bytearray([PAPER]) * WIDTH for _ in range(HEIGHT)]

    def fill(self, x0, y0, x1, y1, colour):
        """Fills the rectangle with corners (x0, y0) and (x1, y1), inclusive."""
        for y in range(max(y0, 0), min(y1, HEIGHT - 1) + 1):
            for x in range(max(x0, 0), min(x1, WIDTH - 1) + 1):
                self.rows[y][x] = colour

    def disc(self, cx, cy, r, colour):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r and 0 <= x < WIDTH and 0 <= y < HEIGHT:
                    self.rows[y][x] = colour

    def triangle(self, x0, x1, y_base, apex_x, apex_y, colour):
        """A triangle on the base from (x0, y_base) to (x1, y_base) to its apex, above or below."""
        height = abs(y_base - apex_y)
        step = 1 if apex_y <= y_base else -1
        for i in range(height + 1):
            t = i / height if height else 1
            left = round(x0 + (apex_x - x0) * t)
            right = round(x1 + (apex_x - x1) * t)
            self.fill(left, y_base - i * step, right, y_base - i * step, colour)

    def text(self, x, y, words, colour, scale=3):
        for ch in words.upper():
            glyph = FONT[ch]
            for i, bit in enumerate(glyph):
                if bit == "1":
                    gx, gy = x + (i % 3) * scale, y + (i // 3) * scale
                    self.fill(gx, gy, gx + scale - 1, gy + scale - 1, colour)
            x += 4 * scale

    def png(self):
        return png_bytes(WIDTH, HEIGHT, PALETTE, self.rows)


def panels(title, background):
    """A canvas with the caption bar and three framed panels; yields each panel's left edge."""
    c = Canvas()
    c.fill(0, 0, WIDTH - 1, CAPTION - 1, INK)
    c.text(6, 3, title, PAPER)
    lefts = [4 + i * 118 for i in range(3)]
    for i, left in enumerate(lefts):
        c.fill(left, CAPTION + 4, left + 113, HEIGHT - 5, INK)
        c.fill(left + 2, CAPTION + 6, left + 111, HEIGHT - 7, background(i))
    return c, lefts


def cat(c, x, y, colour, looking_up):
    c.disc(x, y, 14, colour)                      # body
    c.disc(x + 10, y - 16, 9, colour)             # head
    c.triangle(x + 2, x + 8, y - 21, x + 4, y - 30, colour)
    c.triangle(x + 12, x + 18, y - 21, x + 16, y - 30, colour)
    c.fill(x + 12, y - 18 - (2 if looking_up else 0), x + 13, y - 17 - (2 if looking_up else 0), INK)
    c.fill(x - 22, y + 8, x - 12, y + 10, colour)  # tail


def harbour_cat(episode):
    skies = [SKY, DUSK, SKY, NIGHT]
    c, lefts = panels("HARBOUR CAT - %d" % episode, lambda i: skies[(episode + i) % 4])
    for i, left in enumerate(lefts):
        c.fill(left + 2, 86, left + 111, HEIGHT - 7, SEA)
        c.fill(left + 2, 96, left + 50, HEIGHT - 7, SAND)      # the quay
        cat(c, left + 28, 84, ORANGE, i == episode % 3)
        boat_x = left + 60 + ((episode * 13 + i * 17) % 30)
        c.fill(boat_x, 80, boat_x + 22, 86, RED)
        c.triangle(boat_x + 4, boat_x + 18, 79, boat_x + 11, 79 - 10 - episode * 3, PAPER)
    return c


def pip_and_parsnip(episode):
    c, lefts = panels("PIP & PARSNIP - %d" % episode, lambda i: SKY)
    for i, left in enumerate(lefts):
        c.fill(left + 2, 100, left + 111, HEIGHT - 7, SOIL)
        lean = (episode + i) % 3 - 1
        c.disc(left + 35, 88, 12, PINK)                        # Pip, a radish
        c.triangle(left + 30, left + 40, 77, left + 35 + lean * 6, 64, LEAF)
        c.triangle(left + 64, left + 84, 70, left + 74, 112, PAPER)   # Parsnip
        c.triangle(left + 66, left + 82, 69, left + 74 - lean * 6, 52, LEAF)
        if i == 1:
            c.fill(left + 46, 44, left + 64, 54, PAPER)         # a speech bubble
            c.text(left + 48, 45, "HI", INK, 2)
    return c


def sunday_garden(episode):
    blooms = [RED, YELLOW, PINK, ORANGE]
    c, lefts = panels("SUNDAY GARDEN - %d" % episode, lambda i: SKY)
    for i, left in enumerate(lefts):
        c.fill(left + 2, 104, left + 111, HEIGHT - 7, SOIL)
        c.disc(left + 92, 40, 8, YELLOW)                       # the sun
        stem = 20 + i * 20
        c.fill(left + 55, 104 - stem, left + 57, 104, LEAF)
        if i > 0:
            c.disc(left + 56, 104 - stem, 4 + i * 3, blooms[(episode - 1) % 4])
    return c


def lighthouse(weekday, name):
    c, lefts = panels("LIGHTHOUSE LOG - " + name, lambda i: NIGHT if i == 2 else SKY)
    for i, left in enumerate(lefts):
        c.fill(left + 2, 92, left + 111, HEIGHT - 7, SEA)
        c.triangle(left + 30, left + 56, 100, left + 43, 40, PAPER)
        c.fill(left + 36, 60, left + 50, 66, RED)
        c.fill(left + 38, 34, left + 48, 42, YELLOW if i == 2 else GREY)
        for n in range(weekday + 1):                           # the day's gulls
            gx = left + 64 + (n % 4) * 11
            gy = 36 + (n // 4) * 12 + i * 3
            c.fill(gx, gy, gx + 7, gy + 1, INK)
    return c


def not_found():
    c = Canvas()
    c.fill(0, 0, WIDTH - 1, HEIGHT - 1, GREY)
    c.fill(4, 4, WIDTH - 5, HEIGHT - 5, PAPER)
    c.text(40, 46, "NO STRIP TODAY", INK, 5)
    c.text(96, 86, "SITE DOWN", RED, 3)
    return c


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "demo", "strips")
    os.makedirs(out, exist_ok=True)
    images = {}
    for episode in range(1, 5):
        images["harbourcat-%d" % episode] = harbour_cat(episode)
        images["pip-%d" % episode] = pip_and_parsnip(episode)
        images["garden-%d" % episode] = sunday_garden(episode)
    for weekday, name in enumerate(["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"]):
        images["lighthouse-" + name] = lighthouse(weekday, name)
    images["NotFound"] = not_found()
    for name, canvas in sorted(images.items()):
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(canvas.png())


if __name__ == "__main__":
    main()

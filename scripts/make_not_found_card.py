#!/usr/bin/env python3
"""Draws data/NotFound, the card a failed strip shows on the day's page.

A strip whose identifier Funnex could not cut out of its site's page gets
the text NotFound in its place; for a strip of the whole-address form
(<img src="TOKEN">) that is the picture's whole address, so the browser
shows the picture file of that name in the comics directory. Browsers tell
a picture by its content, so the file needs no extension.

The card is a small palette PNG in quiet greys: "NO STRIP TODAY" and, under
it, what happened, drawn with a 5 x 7 pixel font. The output is
deterministic, so the file is kept in the repository.

Usage: python3 scripts/make_not_found_card.py [output_file]   (default: data/NotFound)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_demo_strips import png_bytes  # noqa: E402

WIDTH, HEIGHT = 480, 120

PALETTE = [
    (0xF4, 0xF4, 0xF2),  # 0 card
    (0xB0, 0xB0, 0xB0),  # 1 frame
    (0x33, 0x33, 0x33),  # 2 ink
    (0x70, 0x70, 0x70),  # 3 soft ink
]
CARD, FRAME, INK, SOFT = range(4)

# 5 x 7 glyphs, seven rows of five pixels each.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    " ": ["00000"] * 7,
}


class Canvas:
    def __init__(self):
        self.rows = [bytearray([CARD]) * WIDTH for _ in range(HEIGHT)]

    def fill(self, x0, y0, x1, y1, colour):
        """Fills the rectangle with corners (x0, y0) and (x1, y1), inclusive."""
        for y in range(max(y0, 0), min(y1, HEIGHT - 1) + 1):
            for x in range(max(x0, 0), min(x1, WIDTH - 1) + 1):
                self.rows[y][x] = colour

    def text_width(self, words, scale):
        return (6 * len(words) - 1) * scale

    def centred_text(self, y, words, colour, scale):
        x = (WIDTH - self.text_width(words, scale)) // 2
        for ch in words:
            for row, bits in enumerate(FONT[ch]):
                for column, bit in enumerate(bits):
                    if bit == "1":
                        gx, gy = x + column * scale, y + row * scale
                        self.fill(gx, gy, gx + scale - 1, gy + scale - 1, colour)
            x += 6 * scale

    def png(self):
        return png_bytes(WIDTH, HEIGHT, PALETTE, self.rows)


def card():
    c = Canvas()
    c.fill(0, 0, WIDTH - 1, HEIGHT - 1, FRAME)
    c.fill(3, 3, WIDTH - 4, HEIGHT - 4, CARD)
    c.centred_text(30, "NO STRIP TODAY", INK, 4)
    c.centred_text(77, "IT WAS NOT FOUND ON ITS SITE", SOFT, 2)
    return c


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data", "NotFound")
    with open(out, "wb") as f:
        f.write(card().png())


if __name__ == "__main__":
    main()

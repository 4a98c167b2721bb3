#!/usr/bin/env python3
"""Draws the two program icons and writes them as Windows .ico files.

resources/funnex.ico (icon 131, the reader): a newspaper page with a masthead,
a column of text and comic panels.
resources/pikora.ico (icon 132, the selector): a small window holding a grid
of toggle buttons, some pressed and ticked.

Each file holds a 32 x 32 and a 16 x 16 image in 16 colours: 4 bits per pixel
over the standard VGA palette, stored as BMP-in-ICO (BITMAPINFOHEADER with
doubled height, colour table, XOR bitmap, AND mask). Pixels drawn with
TRANSPARENT are masked out.

For the desktop menu the same drawings, and a 48 x 48 one of each, are also
written as PNG files (RGBA, transparent where the .ico is masked) in the
icon theme's layout: hicolor/<size>x<size>/apps/<program>.png.

Usage: python3 scripts/make_icons.py [output_dir]   (default: resources/)
The output is deterministic, so the generated files are kept in the repo.
"""

import os
import struct
import sys
import zlib

# The standard 16-colour VGA palette in Windows order, as (R, G, B).
PALETTE = [
    (0x00, 0x00, 0x00),  # 0 black
    (0x80, 0x00, 0x00),  # 1 dark red
    (0x00, 0x80, 0x00),  # 2 dark green
    (0x80, 0x80, 0x00),  # 3 dark yellow
    (0x00, 0x00, 0x80),  # 4 dark blue
    (0x80, 0x00, 0x80),  # 5 dark magenta
    (0x00, 0x80, 0x80),  # 6 dark cyan
    (0xC0, 0xC0, 0xC0),  # 7 light grey
    (0x80, 0x80, 0x80),  # 8 dark grey
    (0xFF, 0x00, 0x00),  # 9 red
    (0x00, 0xFF, 0x00),  # 10 green
    (0xFF, 0xFF, 0x00),  # 11 yellow
    (0x00, 0x00, 0xFF),  # 12 blue
    (0xFF, 0x00, 0xFF),  # 13 magenta
    (0x00, 0xFF, 0xFF),  # 14 cyan
    (0xFF, 0xFF, 0xFF),  # 15 white
]
BLACK, DARK_RED, DARK_GREEN, DARK_YELLOW, DARK_BLUE = 0, 1, 2, 3, 4
DARK_CYAN, LIGHT_GREY, DARK_GREY, RED, GREEN = 6, 7, 8, 9, 10
YELLOW, BLUE, CYAN, WHITE = 11, 12, 14, 15
TRANSPARENT = -1


class Canvas:
    """A square image of palette indexes, TRANSPARENT where nothing is drawn."""

    def __init__(self, size):
        self.size = size
        self.pixels = [[TRANSPARENT] * size for _ in range(size)]

    def put(self, x, y, colour):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.pixels[y][x] = colour

    def fill(self, x0, y0, x1, y1, colour):
        """Fills the rectangle with corners (x0, y0) and (x1, y1), inclusive."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        self.fill(x0, y0, x1, y0, colour)
        self.fill(x0, y1, x1, y1, colour)
        self.fill(x0, y0, x0, y1, colour)
        self.fill(x1, y0, x1, y1, colour)

    def box(self, x0, y0, x1, y1, inside, edge=BLACK):
        self.fill(x0, y0, x1, y1, inside)
        self.frame(x0, y0, x1, y1, edge)

    def points(self, coords, colour):
        for x, y in coords:
            self.put(x, y, colour)


# ---------------------------------------------------------------- Funnex


def draw_funnex_32():
    c = Canvas(32)
    c.fill(6, 3, 28, 31, DARK_GREY)  # shadow
    c.box(4, 1, 26, 29, WHITE)  # the page
    c.fill(6, 3, 24, 6, DARK_BLUE)  # masthead
    c.points([(x, 4 + (x % 2)) for x in range(8, 23, 2)], WHITE)
    c.fill(6, 8, 24, 8, BLACK)  # rule under the masthead
    for y, end in ((10, 12), (12, 11), (14, 12), (16, 10), (18, 12)):
        c.fill(6, y, end, y, DARK_GREY)  # a column of text
    # The big comic panel: sky, ground and a smiling face.
    c.box(14, 10, 24, 19, CYAN)
    c.fill(15, 17, 23, 18, GREEN)
    c.box(17, 12, 21, 16, YELLOW)
    c.points([(17, 12), (21, 12), (17, 16), (21, 16)], CYAN)
    c.points([(18, 13), (20, 13)], BLACK)
    c.points([(18, 15), (19, 15), (20, 15)], RED)
    # A strip of three panels along the bottom.
    for x0, colour in ((6, YELLOW), (13, RED), (20, CYAN)):
        c.box(x0, 21, x0 + 4, 27, colour)
    c.points([(8, 23), (8, 24)], BLACK)
    c.points([(15, 24), (16, 24)], WHITE)
    c.points([(22, 23), (22, 25)], BLUE)
    return c


def draw_funnex_48():
    c = Canvas(48)
    c.fill(9, 5, 43, 47, DARK_GREY)  # shadow
    c.box(6, 2, 40, 44, WHITE)  # the page
    c.fill(9, 5, 37, 10, DARK_BLUE)  # masthead
    c.points([(x, 7 + (x % 2)) for x in range(12, 35, 2)], WHITE)
    c.fill(9, 13, 37, 13, BLACK)  # rule under the masthead
    for y, end in ((16, 18), (19, 17), (22, 18), (25, 15), (28, 18)):
        c.fill(9, y, end, y, DARK_GREY)  # a column of text
    # The big comic panel: sky, ground and a smiling face.
    c.box(21, 15, 37, 29, CYAN)
    c.fill(22, 26, 36, 28, GREEN)
    c.box(25, 17, 33, 25, YELLOW)
    c.points([(25, 17), (33, 17), (25, 25), (33, 25)], CYAN)
    c.points([(27, 19), (28, 19), (30, 19), (31, 19)], BLACK)
    c.points([(27, 22), (28, 23), (29, 23), (30, 23), (31, 22)], RED)
    # A strip of three panels along the bottom.
    for x0, colour in ((9, YELLOW), (20, RED), (31, CYAN)):
        c.box(x0, 32, x0 + 6, 41, colour)
    c.points([(12, 35), (12, 36), (12, 37)], BLACK)
    c.points([(22, 36), (23, 36), (24, 36), (25, 36)], WHITE)
    c.points([(34, 35), (34, 36), (34, 38)], BLUE)
    return c


def draw_funnex_16():
    c = Canvas(16)
    c.fill(3, 2, 15, 15, DARK_GREY)  # shadow
    c.box(2, 1, 14, 14, WHITE)  # the page
    c.fill(3, 2, 13, 3, DARK_BLUE)  # masthead
    c.points([(5, 2), (7, 3), (9, 2), (11, 3)], WHITE)
    for y in (5, 7, 9):
        c.fill(4, y, 6, y, DARK_GREY)
    c.box(8, 5, 12, 9, CYAN)  # comic panel with a face
    c.fill(9, 6, 11, 8, YELLOW)
    c.points([(9, 6), (11, 6)], BLACK)
    for x0, colour in ((3, YELLOW), (6, RED), (9, CYAN)):
        c.box(x0, 11, x0 + 2, 13, colour)
    c.fill(12, 11, 12, 13, BLACK)
    return c


# ---------------------------------------------------------------- Pikora


def draw_toggle(c, x0, y0, x1, y1, pressed):
    """A push-like toggle button; a pressed one is sunken and ticked."""
    c.fill(x0, y0, x1, y1, LIGHT_GREY)
    light, dark = (DARK_GREY, WHITE) if pressed else (WHITE, DARK_GREY)
    c.fill(x0, y0, x1, y0, light)
    c.fill(x0, y0, x0, y1, light)
    c.fill(x0, y1, x1, y1, dark)
    c.fill(x1, y0, x1, y1, dark)
    return (x0 + 1, y0 + 1, x1 - 1, y1 - 1)


def draw_pikora_32():
    c = Canvas(32)
    c.box(1, 2, 30, 29, LIGHT_GREY)  # the window
    c.fill(2, 3, 29, 6, DARK_BLUE)  # title bar
    c.box(26, 4, 28, 5, LIGHT_GREY, LIGHT_GREY)  # close box
    c.fill(3, 4, 12, 5, WHITE)  # caption
    c.fill(5, 4, 6, 5, DARK_BLUE)
    pressed = {(0, 0), (2, 0), (1, 1), (0, 2), (2, 2)}
    for row in range(3):
        for col in range(3):
            x0, y0 = 3 + col * 9, 8 + row * 7
            x1, y1 = x0 + 7, y0 + 5
            inner = draw_toggle(c, x0, y0, x1, y1, (col, row) in pressed)
            if (col, row) in pressed:
                ix, iy = inner[0], inner[1]
                tick = [(ix + 1, iy + 1), (ix + 2, iy + 2), (ix + 3, iy + 1),
                        (ix + 4, iy), (ix + 2, iy + 3), (ix + 1, iy + 2),
                        (ix + 3, iy + 2), (ix + 4, iy + 1), (ix + 5, iy)]
                c.points(tick, DARK_GREEN)
            else:
                c.fill(x0 + 2, y0 + 3, x1 - 2, y0 + 3, DARK_GREY)
    return c


def draw_pikora_48():
    c = Canvas(48)
    c.box(2, 3, 45, 44, LIGHT_GREY)  # the window
    c.fill(3, 4, 44, 9, DARK_BLUE)  # title bar
    c.box(39, 5, 42, 8, LIGHT_GREY, LIGHT_GREY)  # close box
    c.fill(5, 6, 19, 7, WHITE)  # caption
    c.fill(8, 6, 9, 7, DARK_BLUE)
    pressed = {(0, 0), (2, 0), (1, 1), (0, 2), (2, 2)}
    for row in range(3):
        for col in range(3):
            x0, y0 = 5 + col * 13, 12 + row * 10
            x1, y1 = x0 + 11, y0 + 8
            inner = draw_toggle(c, x0, y0, x1, y1, (col, row) in pressed)
            if (col, row) in pressed:
                ix, iy = inner[0] + 1, inner[1] + 1
                for dy in (0, 1):  # a tick two pixels thick
                    c.points([(ix + 0, iy + 2 + dy), (ix + 1, iy + 3 + dy),
                              (ix + 2, iy + 4 + dy), (ix + 3, iy + 3 + dy),
                              (ix + 4, iy + 2 + dy), (ix + 5, iy + 1 + dy),
                              (ix + 6, iy + 0 + dy), (ix + 7, iy - 1 + dy)],
                             DARK_GREEN)
            else:
                c.fill(x0 + 3, y0 + 4, x1 - 3, y0 + 4, DARK_GREY)
    return c


def draw_pikora_16():
    c = Canvas(16)
    c.box(0, 1, 15, 14, LIGHT_GREY)  # the window
    c.fill(1, 2, 14, 3, DARK_BLUE)  # title bar
    c.fill(2, 2, 7, 2, WHITE)
    pressed = {(0, 0), (2, 0), (1, 1)}
    for row in range(2):
        for col in range(3):
            x0, y0 = 1 + col * 5, 5 + row * 4
            inner = draw_toggle(c, x0, y0, x0 + 3, y0 + 3,
                                (col, row) in pressed)
            if (col, row) in pressed:
                c.fill(inner[0], inner[1], inner[2], inner[3], GREEN)
    return c


# ---------------------------------------------------------------- ICO


def row_bytes(bits_per_pixel, width):
    """Bytes in one bitmap row, padded to a multiple of four."""
    return ((bits_per_pixel * width + 31) // 32) * 4


def encode_image(canvas):
    """Returns one BMP-in-ICO image: header, palette, XOR bitmap, AND mask."""
    n = canvas.size
    xor_stride, and_stride = row_bytes(4, n), row_bytes(1, n)
    xor_rows, and_rows = [], []
    for y in reversed(range(n)):  # bottom-up
        line = canvas.pixels[y]
        xor_row = bytearray(xor_stride)
        and_row = bytearray(and_stride)
        for x, colour in enumerate(line):
            index = BLACK if colour == TRANSPARENT else colour
            xor_row[x // 2] |= index << (4 if x % 2 == 0 else 0)
            if colour == TRANSPARENT:
                and_row[x // 8] |= 0x80 >> (x % 8)
        xor_rows.append(bytes(xor_row))
        and_rows.append(bytes(and_row))
    pixels = b"".join(xor_rows) + b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 4, 0, len(pixels),
                         0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    return header + palette + pixels


def encode_ico(canvases):
    images = [encode_image(c) for c in canvases]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b""
    for canvas, image in zip(canvases, images):
        entries += struct.pack("<BBBBHHII", canvas.size, canvas.size, 16, 0, 1,
                               4, len(image), offset)
        offset += len(image)
    return directory + entries + b"".join(images)


# ---------------------------------------------------------------- PNG


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(
        ">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(canvas):
    """Returns the canvas as an 8-bit RGBA PNG, alpha 0 where TRANSPARENT."""
    n = canvas.size
    raw = bytearray()
    for line in canvas.pixels:
        raw.append(0)  # filter type None
        for colour in line:
            if colour == TRANSPARENT:
                raw += bytes(4)
            else:
                raw += bytes(PALETTE[colour]) + b"\xff"
    header = struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
            png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            png_chunk(b"IEND", b""))


def write_file(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    print("wrote", path)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        root, "resources")
    drawings = {
        "funnex": [draw_funnex_32(), draw_funnex_16(), draw_funnex_48()],
        "pikora": [draw_pikora_32(), draw_pikora_16(), draw_pikora_48()],
    }
    for program, canvases in drawings.items():
        # The .ico keeps the two sizes the dialogs have always shown.
        write_file(os.path.join(out_dir, program + ".ico"),
                   encode_ico(canvases[:2]))
        for canvas in canvases:
            size = "%dx%d" % (canvas.size, canvas.size)
            write_file(os.path.join(out_dir, "hicolor", size, "apps",
                                    program + ".png"), encode_png(canvas))


if __name__ == "__main__":
    main()

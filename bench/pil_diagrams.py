#!/usr/bin/python3
"""A peer of the batch benchmark: Pillow drawing each diagram's 100 glyph
cells of the diagram font with ImageDraw.text over the background, and
saving the PNG, one file a position, as a program that draws with PIL would.

  pil_diagrams.py POSITIONS FONT OUT_DIR
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

SIZE = 48
INK = (0x62, 0x57, 0x50)
BACKGROUND = (0xE0, 0xE2, 0xE4)
TOP, BOTTOM = "1222222223", "7\xc8\xc9\xca\xcb\xcc\xcd\xce\xcf9"
LEFT, RIGHT = "\xc0\xc1\xc2\xc3\xc4\xc5\xc6\xc7", "55555555"
WHITE, BLACK = "pnbrqk", "omvtwl"


def cells(placement):
    """(code, column, row from the top) of every cell."""
    out = [(c, column, 0) for column, c in enumerate(TOP)]
    out += [(c, column, 9) for column, c in enumerate(BOTTOM)]
    out += [(LEFT[7 - rank], 0, 1 + rank) for rank in range(8)]
    out += [(RIGHT[rank], 9, 1 + rank) for rank in range(8)]
    for row, rank in enumerate(placement.split("/")[:8]):
        column = 0
        for c in rank:
            if c.isdigit():
                for _ in range(int(c)):
                    light = (column + row) % 2 == 0
                    out.append(("*" if light else "+", column + 1, row + 1))
                    column += 1
                continue
            light = (column + row) % 2 == 0
            code = (WHITE if c.isupper() else BLACK)["pnbrqk".index(c.lower())]
            out.append((code if light else code.upper(), column + 1, row + 1))
            column += 1
    return out


def main(positions, font_path, out_dir):
    font = ImageFont.truetype(font_path, SIZE)
    for number, line in enumerate(open(positions, encoding="ascii"), 1):
        image = Image.new("RGB", (10 * SIZE, 10 * SIZE), BACKGROUND)
        draw = ImageDraw.Draw(image)
        for code, column, row in cells(line.split()[0]):
            draw.text((column * SIZE, row * SIZE), code, font=font, fill=INK)
        image.save(os.path.join(out_dir, f"{number:06d}.png"))


if __name__ == "__main__":
    main(*sys.argv[1:])

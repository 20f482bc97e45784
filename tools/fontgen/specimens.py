#!/usr/bin/python3
"""Renders the specimens of the committed diagram fonts with the program.

  specimens.py PROGRAM ROOT

For every font in fontgen.FONTS, into ROOT/docs/specimens/: one position at
SIZES pixels per square, <font>-<size>.png, and the top-left corner of the
diagram at CORNER_SIZE, <font>-<size>-corner.png. The default font's 48 px
picture is also the README's opening diagram, ROOT/docs/diagram-tolvendi-48.png.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from fontgen import FONTS  # noqa: E402

FEN = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8"
SIZES = (16, 20, 24, 36, 48)
CORNER_SIZE = 96
CORNER_CELLS = 4  # the corner shows the frame and three files of three ranks
OPENING_DIAGRAM = ("fonts/tolvendi/tolvfont.ttf", 48, "docs/diagram-tolvendi-48.png")
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def render(program, font, size, output):
    """Runs a copy of program, set to font and size, on FEN into output."""
    with tempfile.TemporaryDirectory() as directory:
        copy = os.path.join(directory, "velmora2")
        shutil.copy(program, copy)
        with open(os.path.join(directory, "velmora2.ini"), "w") as settings:
            settings.write(f"[main]\nfont={font}\nsize={size}\n")
        subprocess.run([copy, FEN, output], check=True)
        with open(os.path.join(directory, "velmora2.log")) as log:
            if f"Font file exists: [{font}]" not in log.read():
                raise RuntimeError(f"{program} did not find {font}")


def _chunks(data):
    position = len(PNG_SIGNATURE)
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        yield kind, data[position + 8:position + 8 + length]
        position += 12 + length


def _paeth(left, up, up_left):
    estimate = left + up - up_left
    distances = [abs(estimate - value) for value in (left, up, up_left)]
    return (left, up, up_left)[distances.index(min(distances))]


def _unfilter(kind, line, previous):
    """Undoes a PNG row filter on 4-byte pixels."""
    for i in range(len(line)):
        left = line[i - 4] if i >= 4 else 0
        up_left = previous[i - 4] if i >= 4 else 0
        predictor = (0, left, previous[i], (left + previous[i]) // 2, _paeth(left, previous[i], up_left))[kind]
        line[i] = (line[i] + predictor) & 0xFF
    return line


def read_top_left(path, side):
    """The top-left side x side pixels of an 8-bit RGBA PNG without
    interlacing, as rows of bytes. Filters look only left and up, so the
    rest of the picture need not be decoded."""
    with open(path, "rb") as file:
        chunks = list(_chunks(file.read()))
    width, _, depth, colour_type = struct.unpack(">IIBB", dict(chunks)[b"IHDR"][:10])
    assert (depth, colour_type) == (8, 6), f"{path} is no 8-bit RGBA picture"
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    stride, rows, previous = 4 * width + 1, [], bytearray(4 * side)
    for start in range(0, side * stride, stride):
        previous = _unfilter(raw[start], bytearray(raw[start + 1:start + 1 + 4 * side]), previous)
        rows.append(bytes(previous))
    return rows


def write_rgba(path, width, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, len(rows), 8, 6, 0, 0, 0)
    data = zlib.compress(b"".join(b"\0" + row for row in rows), 9)
    with open(path, "wb") as file:
        file.write(PNG_SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b""))


def crop_top_left(path, side):
    """Cuts the picture at path down to its top-left side x side pixels."""
    write_rgba(path, side, read_top_left(path, side))


def font_name(font_path):
    return os.path.basename(os.path.dirname(font_path))


def write_specimens(program, root):
    directory = os.path.join(root, "docs", "specimens")
    os.makedirs(directory, exist_ok=True)
    for font_path, *_ in FONTS:
        font = os.path.join(root, font_path)
        for size in SIZES:
            render(program, font, size, os.path.join(directory, f"{font_name(font_path)}-{size}.png"))
        corner = os.path.join(directory, f"{font_name(font_path)}-{CORNER_SIZE}-corner.png")
        render(program, font, CORNER_SIZE, corner)
        crop_top_left(corner, CORNER_CELLS * CORNER_SIZE)
    font_path, size, output = OPENING_DIAGRAM
    render(program, os.path.join(root, font_path), size, os.path.join(root, output))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    write_specimens(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))

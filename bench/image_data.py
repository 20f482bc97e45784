#!/usr/bin/python3
"""Writes the image data of a PNG file, its IDAT chunks inflated: the rows
the benchmarks' floors compress.

  image_data.py PICTURE.png OUT.bin [SIZE]

With SIZE, fails unless the image data holds exactly that many bytes.
"""
import struct
import sys
import zlib


def main(picture, out, size=None):
    png = open(picture, "rb").read()
    offset, data = 8, b""
    while offset < len(png):
        length, kind = struct.unpack(">I4s", png[offset:offset + 8])
        if kind == b"IDAT":
            data += png[offset + 8:offset + 8 + length]
        offset += 12 + length
    rows = zlib.decompress(data)
    assert size is None or len(rows) == int(size), len(rows)
    open(out, "wb").write(rows)


if __name__ == "__main__":
    main(*sys.argv[1:])

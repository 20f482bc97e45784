#!/usr/bin/python3
"""Writes COUNT chess positions as FEN lines, the same ones on every run: the
pieces of both sides, from two kings to all 32, on random squares, so that
the pictures differ as a puzzle collection's do.

  positions.py COUNT OUT.txt
"""

import random
import sys

PIECES = "QRRBBNNPPPPPPPP"


def placement(rng):
    squares = [None] * 64
    count = rng.randint(0, len(PIECES))
    pieces = ["K", "k"] + rng.sample(PIECES, count) + rng.sample(PIECES.lower(), count)
    for piece, square in zip(pieces, rng.sample(range(64), len(pieces))):
        squares[square] = piece
    ranks = []
    for rank in range(8):
        text, empty = "", 0
        for square in squares[rank * 8:rank * 8 + 8]:
            if square is None:
                empty += 1
                continue
            text += (str(empty) if empty else "") + square
            empty = 0
        ranks.append(text + (str(empty) if empty else ""))
    return "/".join(ranks)


def main(count, path):
    rng = random.Random(20261220)
    with open(path, "w", encoding="ascii") as out:
        for _ in range(count):
            out.write(f"{placement(rng)} {rng.choice('wb')} - - 0 1\n")


if __name__ == "__main__":
    main(int(sys.argv[1]), sys.argv[2])

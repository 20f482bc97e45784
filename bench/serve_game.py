#!/usr/bin/python3
"""What a game's per-frame overlays cost the service: POST /game.png of 64
frames at the largest size, a rook walking the board, with each frame's own
last move, against the same frames sharing one look (none, or one last move
in all). The service runs with --cache-mb 0 and one thread, on 127.0.0.1;
each body is sent a few times and the least time kept.

  serve_game.py PROGRAM [--size PX] [--runs N]

Prints the three times and the ratio of the frames' own last moves to no
shared look; exit status 1 when it is above 1.5."""

import argparse
import http.client
import json
import re
import subprocess
import sys
import time

FRAMES = 64


def walk():
    """The rook's squares, rank by rank, back and forth, but the kings'."""
    squares = []
    for rank in range(8):
        files = range(8) if rank % 2 == 0 else range(7, -1, -1)
        squares += [(f, rank) for f in files if (f, rank) not in ((0, 0), (7, 7))]
    return (squares * 2)[:FRAMES + 1]


def fen(rook):
    ranks = []
    for rank in range(7, -1, -1):
        row = ["R" if (f, rank) == rook else "K" if (f, rank) == (0, 0) else
               "k" if (f, rank) == (7, 7) else "1" for f in range(8)]
        ranks.append(re.sub("1+", lambda m: str(len(m.group())), "".join(row)))
    return "/".join(ranks) + " b - - 1 1"


def name(square):
    return "abcdefgh"[square[0]] + str(square[1] + 1)


def body(size, frame_of):
    squares = walk()
    frames = [frame_of(i, fen(squares[i + 1]), name(squares[i]) + name(squares[i + 1]))
              for i in range(FRAMES)]
    return json.dumps({"frames": frames, "size": size})


def timed(port, payload, runs):
    seconds = []
    for _ in range(runs):
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=300)
        start = time.perf_counter()
        connection.request("POST", "/game.png", body=payload)
        response = connection.getresponse()
        response.read()
        seconds.append(time.perf_counter() - start)
        connection.close()
        if response.status != 200:
            sys.exit("answered %d" % response.status)
    return min(seconds)  # the least disturbed by the machine's other work


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--size", type=int, default=128)
    parser.add_argument("--runs", type=int, default=9)
    arguments = parser.parse_args()
    service = subprocess.Popen([arguments.program, "serve", "--listen", "127.0.0.1:0",
                                "--cache-mb", "0", "--threads", "1",
                                "--max-frames", str(FRAMES)], stdout=subprocess.PIPE)
    try:
        port = int(re.search(r":(\d+)$", service.stdout.readline().decode().strip()).group(1))
        shared = timed(port, body(arguments.size, lambda i, f, m: {"fen": f}), arguments.runs)
        one_move = timed(port, body(arguments.size, lambda i, f, m: {"fen": f, "lastMove": "a1b1"}),
                         arguments.runs)
        distinct = timed(port, body(arguments.size, lambda i, f, m: {
            "fen": f, "lastMove": m}), arguments.runs)
    finally:
        service.terminate()
        service.wait(60)
    ratio = distinct / shared
    print("64 frames at %d px: one shared look %.3f s, one last move in all %.3f s, "
          "a last move of their own in each %.3f s: %.2f x the shared look"
          % (arguments.size, shared, one_move, distinct, ratio))
    sys.exit(0 if ratio <= 1.5 else 1)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""The service's resident memory under the load that grew it without bound:
distinct uncached boards at the largest size (each with its own caption and
an arrow) from many clients at once, then rounds of concurrent 64-frame games
whose frames each have their own last move. Bounded in count and time, on
127.0.0.1.

  serve_memory.py PROGRAM [--boards N] [--clients N] [--rounds N] [--games N]
                  [--seconds S] [-- SERVE-OPTIONS...]

Prints the peak resident memory (VmHWM), the statuses counted, and whether
any connection was cut; exit status 1 when a request got anything but 200 or
503, or the service ended."""

import argparse
import collections
import concurrent.futures
import http.client
import json
import re
import subprocess
import sys
import threading
import time
import urllib.parse

PAWN = "8/8/8/4k3/8/8/4P3/4K3"
FILES = "abcdefgh"


def resident(pid, field):
    with open("/proc/%d/status" % pid, encoding="ascii") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1]) * 1024
    return 0


def last_moves(count):
    """count distinct moves, from and to squares of the board."""
    squares = [f + r for f in FILES for r in "12345678"]
    moves = []
    for origin in squares:
        for target in squares:
            if origin != target:
                moves.append(origin + target)
                if len(moves) == count:
                    return moves
    return moves


def game_body(index):
    frames = [{"fen": PAWN, "lastMove": move, "delay": 100} for move in last_moves(64 + index)[index:]]
    return json.dumps({"frames": frames, "size": 128})


class Load:
    def __init__(self, port, deadline):
        self.port = port
        self.deadline = deadline
        self.statuses = {"boards": collections.Counter(), "games": collections.Counter()}
        self.lock = threading.Lock()

    def ask(self, phase, method, target, body=None):
        if time.monotonic() > self.deadline:
            outcome = "not sent (time)"
        else:
            connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=120)
            try:
                connection.request(method, target, body=body)
                response = connection.getresponse()
                response.read()
                outcome = response.status
            except (OSError, http.client.HTTPException) as error:
                outcome = "cut: " + type(error).__name__
            finally:
                connection.close()
        with self.lock:
            self.statuses[phase][outcome] += 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--boards", type=int, default=6000)
    parser.add_argument("--clients", type=int, default=80)
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--games", type=int, default=16)
    parser.add_argument("--seconds", type=float, default=240)
    parser.add_argument("serve", nargs="*")
    arguments = parser.parse_args()
    service = subprocess.Popen([arguments.program, "serve", "--listen", "127.0.0.1:0",
                                *arguments.serve], stdout=subprocess.PIPE)
    first = service.stdout.readline().decode()
    match = re.search(r":(\d+)$", first.strip())
    if not match:
        service.kill()
        sys.exit("the service did not start: %r" % first)
    load = Load(int(match.group(1)), time.monotonic() + arguments.seconds)
    start = resident(service.pid, "VmRSS")
    began = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(arguments.clients) as pool:
        list(pool.map(lambda i: load.ask("boards", "GET", "/board.png?" + urllib.parse.urlencode(
            {"fen": PAWN, "size": 128, "arrows": "Ge2e4", "caption": "x%d" % i})),
            range(arguments.boards)))
    after_boards = resident(service.pid, "VmHWM")
    with concurrent.futures.ThreadPoolExecutor(arguments.games) as pool:
        for round_ in range(arguments.rounds):
            list(pool.map(lambda i: load.ask("games", "POST", "/game.png", game_body(round_ * 97 + i)),
                          range(arguments.games)))
    seconds = time.monotonic() - began
    peak = resident(service.pid, "VmHWM")
    now = resident(service.pid, "VmRSS")
    alive = service.poll() is None
    service.terminate()
    service.wait(60)
    print("resident at start %.0f MB, peak after the boards %.0f MB, peak %.0f MB, at the end "
          "%.0f MB; %.1f s" % (start / 2**20, after_boards / 2**20, peak / 2**20, now / 2**20,
                               seconds))
    for phase, statuses in load.statuses.items():
        print("%s answered:" % phase, dict(statuses))
    bad = [k for statuses in load.statuses.values() for k in statuses if k not in (200, 503)]
    if bad or not alive:
        print("FAILED: %s%s" % (bad, "" if alive else ", the service ended"))
        sys.exit(1)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Helpers of the service benchmarks (bench/serve.sh, bench/serve-scale.sh).

  serve_load.py lua POSITIONS.txt SIZE OUT.lua
      a wrk script that asks for /board.png of every position in turn (each
      wrk thread from its own offset) and prints one RESULT line when done;
  serve_load.py spawner PROGRAM PORTFILE
      an HTTP server on 127.0.0.1 that answers /board.png?fen=..&size=.. by
      running `PROGRAM render -o -` once a request (the process-per-request
      baseline), writing its port to PORTFILE;
  serve_load.py port
      a free port of 127.0.0.1, for nginx, which cannot pick one itself;
  serve_load.py fetch URL FILE
      the body of URL into FILE (the cached picture, for nginx to serve);
  serve_load.py report RESULTS.txt
      the Markdown tables of bench/serve.sh; exit status 1 when a target is
      missed.
"""

import http.server
import socket
import subprocess
import sys
import urllib.parse
import urllib.request

LUA = """
local paths = {%s}
local index = 0
setup = function(thread)
  thread:set("offset", index * 997)
  index = index + 1
end
init = function(args)
  counter = offset
end
request = function()
  counter = counter + 1
  return wrk.format("GET", paths[counter %% #paths + 1])
end
done = function(summary, latency, requests)
  local e = summary.errors
  io.write(string.format("RESULT %%d %%d %%d %%d %%d\\n", summary.requests, summary.duration,
    latency:percentile(50), latency:percentile(99),
    e.connect + e.read + e.write + e.status + e.timeout))
end
"""


def lua(positions, size, out):
    paths = []
    for line in open(positions, encoding="ascii"):
        query = urllib.parse.urlencode({"fen": line.strip(), "size": size})
        paths.append('"/board.png?%s"' % query)
    with open(out, "w", encoding="ascii") as script:
        script.write(LUA % ",\n".join(paths))


def spawner(program, port_file):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
            run = subprocess.run([program, "render", "-o", "-", "-s", query["size"][0],
                                  query["fen"][0]], capture_output=True, check=False)
            self.send_response(200 if run.returncode == 0 else 400)
            self.send_header("Content-Type", "image/png")
            self.send_header("Content-Length", str(len(run.stdout)))
            self.end_headers()
            self.wfile.write(run.stdout)

        def log_message(self, *arguments):
            pass

    class Server(http.server.ThreadingHTTPServer):
        def handle_error(self, request, client_address):
            pass  # wrk closes its connections at the end of a run

    server = Server(("127.0.0.1", 0), Handler)
    with open(port_file, "w", encoding="ascii") as out:
        out.write(str(server.server_address[1]))
    server.serve_forever()


def fetch(url, out):
    with urllib.request.urlopen(url) as answer, open(out, "wb") as file:
        file.write(answer.read())


def port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        print(probe.getsockname()[1])


def report(results):
    runs, switches = {}, {}
    for line in open(results, encoding="ascii"):
        name, *values = line.split()
        if name == "switches":
            switches[values[0]] = float(values[1])
        else:
            runs[name] = [float(v) for v in values]
    count, seconds, batch_kb = runs["batch"]

    def rate(name):
        requests, duration_us = runs[name][0], runs[name][1]
        return requests / (duration_us / 1e6)

    batch_rate = count / seconds
    labels = {"uncached": "velmora serve --threads 8, uncached (--cache-mb 0)",
              "uncached64": "the same, 64 connections",
              "cached": "velmora serve --threads 8, one cached picture, 64 connections",
              "nginx": "nginx (8 workers) serving the same bytes as a file, 64 connections",
              "spawn": "a process a request: velmora render -o - behind the same load"}
    print("| run | requests | requests/s | p50 (ms) | p99 (ms) | errors | peak memory (MB) "
          "| context switches a request |")
    print("|---|---|---|---|---|---|---|---|")
    for name, label in labels.items():
        requests, _, p50, p99, errors, kb = runs[name]
        memory = f"{kb / 1024:.1f}" if kb else "–"
        per_request = f"{switches[name] / requests:.2f}" if name in switches else "–"
        print(f"| {label} | {requests:.0f} | {rate(name):.0f} | {p50 / 1000:.2f} | "
              f"{p99 / 1000:.2f} | {errors:.0f} | {memory} | {per_request} |")
    print(f"| velmora batch -j 8, the same positions into files | {count:.0f} | {batch_rate:.0f} "
          f"| – | – | – | {batch_kb / 1024:.1f} | – |")
    targets = [
        # At 64 connections the eight drawing threads are kept busy, as the
        # batch's eight workers are; at 8 each waits for its client's turn.
        ("uncached at 64 connections at least 0.8 × velmora batch -j 8",
         rate("uncached64") / batch_rate, "×", 0.8, True),
        ("cached at least 50,000 requests/s", rate("cached"), "/s", 50000, True),
        ("cached at least 0.9 × nginx serving the same bytes", rate("cached") / rate("nginx"), "×",
         0.9, True),
        ("uncached at least 40,000 requests/s at 64 connections", rate("uncached64"), "/s", 40000,
         True),
        ("p99 latency uncached under load at most 20 ms", runs["uncached"][3] / 1000, "ms", 20, False),
        ("uncached at least 20 × a process a request", rate("uncached") / rate("spawn"), "×", 20, True),
        ("no failed requests", sum(runs[n][4] for n in labels), "", 0, False),
    ]
    print("\n| target | measured | |\n|---|---|---|")
    missed = 0
    for text, value, unit, bound, at_least in targets:
        met = value >= bound if at_least else value <= bound
        missed += not met
        print(f"| {text} | {value:,.2f} {unit} | {'met' if met else 'MISSED'} |")
    return 1 if missed else 0


if __name__ == "__main__":
    command, *rest = sys.argv[1:]
    if command == "lua":
        lua(*rest)
    elif command == "spawner":
        spawner(*rest)
    elif command == "port":
        port()
    elif command == "fetch":
        fetch(*rest)
    elif command == "report":
        sys.exit(report(*rest))

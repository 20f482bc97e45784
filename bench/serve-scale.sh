#!/usr/bin/env bash
# Past one machine: two `velmora serve` instances behind a local nginx
# (docs/deploy/nginx.conf's upstream, on 127.0.0.1) against one, each with
# --threads 4 and the cache off, under the same wrk load of uncached
# positions (bench/positions.py at 48 px per square). Prints a Markdown
# table of the throughput of one and of two.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/serve_setup.sh

# instance NAME: a service on a port of its own; sets address to its host:port.
instance() {
  "$velmora" serve --listen 127.0.0.1:0 --threads 4 --cache-mb 0 >"$work/$1.out" 2>&1 &
  pids+=("$!")
  for _ in $(seq 100); do
    address="$(sed -n 's|^listening on http://||p' "$work/$1.out")"
    [ -n "$address" ] && return 0
    sleep 0.1
  done
  echo "velmora serve did not start: $(cat "$work/$1.out")" >&2
  return 1
}

# balancer NAME ADDRESS...: nginx on a free port with those upstreams; sets port.
balancer() {
  local name="$1"
  shift
  port="$(/usr/bin/python3 bench/serve_load.py port)"
  mkdir -p "$work/$name"
  {
    echo "worker_processes 2; pid $work/$name/nginx.pid; error_log $work/$name/error.log;"
    echo "events { worker_connections 1024; }"
    echo "http { access_log off;"
    echo "  upstream velmora { least_conn; keepalive 64;"
    for address in "$@"; do echo "    server $address;"; done
    echo "  }"
    echo "  server { listen 127.0.0.1:$port;"
    echo "    location / { proxy_pass http://velmora; proxy_http_version 1.1;"
    echo "      proxy_set_header Connection \"\"; } } }"
  } >"$work/$name/nginx.conf"
  nginx -p "$work/$name" -c "$work/$name/nginx.conf" -g "daemon off;" >/dev/null 2>&1 &
  pids+=("$!")
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
    sleep 0.1
  done
  echo "nginx did not start: $(cat "$work/$name/error.log")" >&2
  return 1
}

load() {
  wrk -t 2 -c 16 -d "${seconds}s" --timeout 10s -s "$work/boards.lua" "http://127.0.0.1:$1" \
    | sed -n 's/^RESULT //p'
}

instance first
first="$address"
instance second
second="$address"
balancer one "$first"
one="$port"
balancer two "$first" "$second"
two="$port"
load "$one" >/dev/null  # warms both instances' renderers
load "$two" >/dev/null
read -r one_requests one_us _ one_p99 one_errors < <(load "$one")
read -r two_requests two_us _ two_p99 two_errors < <(load "$two")

/usr/bin/python3 - "$one_requests" "$one_us" "$one_p99" "$one_errors" \
  "$two_requests" "$two_us" "$two_p99" "$two_errors" "$seconds" <<'PYTHON'
import sys

one = [float(v) for v in sys.argv[1:5]]
two = [float(v) for v in sys.argv[5:9]]
rate = lambda run: run[0] / (run[1] / 1e6)
print(f"nginx in front, wrk with 2 threads and 16 connections, {sys.argv[9]} s a run; "
      "each instance --threads 4 --cache-mb 0\n")
print("| behind nginx | requests/s | p99 (ms) | errors | × one |")
print("|---|---|---|---|---|")
for name, run in (("one instance", one), ("two instances", two)):
    print(f"| {name} | {rate(run):.0f} | {run[2] / 1000:.2f} | {run[3]:.0f} | {rate(run) / rate(one):.2f} |")
PYTHON

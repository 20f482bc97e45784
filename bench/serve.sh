#!/usr/bin/env bash
# The service benchmark: `velmora serve --threads 8` under wrk on 127.0.0.1,
# uncached (the cache off, every request another position of
# bench/positions.py at 48 px per square) and cached (one picture asked for
# again and again), beside `velmora batch -j 8` drawing the same positions
# into files and beside a process a request (`velmora render -o -` started
# by a small HTTP server for every request) under the same load. All in one
# run, so the ratios share the machine's load. Prints Markdown tables and
# fails when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/serve_setup.sh
connections="${CONNECTIONS:-8}"

# serve NAME OPTION...: starts the service, sets url and pid.
serve() {
  local name="$1"
  shift
  "$velmora" serve --listen 127.0.0.1:0 --threads 8 "$@" >"$work/$name.out" 2>&1 &
  pid=$!
  pids+=("$pid")
  for _ in $(seq 100); do
    url="$(sed -n 's/^listening on //p' "$work/$name.out")"
    [ -n "$url" ] && return 0
    sleep 0.1
  done
  echo "velmora serve did not start: $(cat "$work/$name.out")" >&2
  return 1
}

# load NAME URL CONNECTIONS [wrk options...]: one wrk run, its RESULT line.
# Two wrk threads are plenty for pictures that are drawn; the cached picture
# takes four.
load() {
  local name="$1" target="$2" clients="$3"
  shift 3
  local threads=2
  [ "$clients" -gt 16 ] && threads=4
  wrk -t "$threads" -c "$clients" -d "${seconds}s" --timeout 10s "$@" "$target" >"$work/$name.wrk"
  sed -n 's/^RESULT //p' "$work/$name.wrk"
}

peak_kb() { sed -n 's/^VmHWM:\s*\([0-9]*\) kB/\1/p' "/proc/$1/status"; }

# switches PID...: the context switches of the processes' threads so far.
switches() {
  local pid
  for pid in "$@"; do cat /proc/"$pid"/task/*/status; done \
    | awk '/ctxt_switches/ { total += $2 } END { print total }'
}

# counted NAME URL CONNECTIONS PID... [-- wrk options...]: one wrk run, its
# RESULT line then a "switches NAME N" line of the processes' switches in it.
counted() {
  local name="$1" target="$2" clients="$3" counted_pids=()
  shift 3
  while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do counted_pids+=("$1"); shift; done
  shift
  local before result
  before="$(switches "${counted_pids[@]}")"
  result="$(load "$name" "$target" "$clients" "$@")"
  echo "$result"
  echo "switches $name $(( $(switches "${counted_pids[@]}") - before ))" >&3
}

# nginx_serving FILE: nginx with 8 workers serving FILE at every path; sets
# nginx_url and nginx_pids.
nginx_serving() {
  local port root="$work/nginx"
  port="$(/usr/bin/python3 bench/serve_load.py port)"
  mkdir -p "$root/www"
  cp "$1" "$root/www/board.png"
  # Its workers run as another user when it is started as root.
  chmod a+x "$work"
  chmod a+rX -R "$root"
  {
    echo "worker_processes 8; pid $root/nginx.pid; error_log $root/error.log;"
    echo "events { worker_connections 1024; }"
    echo "http { access_log off; server { listen 127.0.0.1:$port; root $root/www;"
    echo "  location / { try_files /board.png =404; } } }"
  } >"$root/nginx.conf"
  nginx -p "$root" -c "$root/nginx.conf" -g "daemon off;" >/dev/null 2>&1 &
  pids+=("$!")
  local master="$!"
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.1
  done
  nginx_url="http://127.0.0.1:$port"
  mapfile -t nginx_pids < <(pgrep -P "$master")
  nginx_pids+=("$master")
}

{
  serve uncached --cache-mb 0
  load warm "$url" "$connections" -s "$work/boards.lua" >/dev/null
  echo "uncached $(load uncached "$url" "$connections" -s "$work/boards.lua") $(peak_kb "$pid")"
  echo "uncached64 $(load uncached64 "$url" 64 -s "$work/boards.lua") $(peak_kb "$pid")"
  kill "$pid"

  serve cached
  # The first position alone, asked for again and again.
  head -n 1 "$work/positions.txt" >"$work/first.txt"
  /usr/bin/python3 bench/serve_load.py lua "$work/first.txt" 48 "$work/one.lua"
  load cached "$url" 64 -s "$work/one.lua" >/dev/null
  # The same bytes from nginx, measured right after, under the same load.
  /usr/bin/python3 bench/serve_load.py fetch "$url$(sed -n 's/^local paths = {"\(.*\)"}$/\1/p' \
    "$work/one.lua")" "$work/first.png"
  nginx_serving "$work/first.png"
  load nginx "$nginx_url" 64 -s "$work/one.lua" >/dev/null
  echo "cached $(counted cached "$url" 64 "$pid" -- -s "$work/one.lua") $(peak_kb "$pid")"
  echo "nginx $(counted nginx "$nginx_url" 64 "${nginx_pids[@]}" -- -s "$work/one.lua") 0"
  kill "$pid" "${nginx_pids[-1]}"

  /usr/bin/python3 bench/serve_load.py spawner "$velmora" "$work/spawner.port" &
  pids+=("$!")
  for _ in $(seq 100); do [ -s "$work/spawner.port" ] && break; sleep 0.1; done
  echo "spawn $(load spawn "http://127.0.0.1:$(cat "$work/spawner.port")" "$connections" \
    -s "$work/boards.lua") 0"

  /usr/bin/time -f "%e %M" -o "$work/batch.time" \
    "$velmora" batch "$work/positions.txt" -d "$work/batch" -q -j 8
  echo "batch $count $(cat "$work/batch.time")"
} >"$work/results.txt" 3>&1

echo "$count positions at 48 px per square; wrk with 2 threads and $connections connections" \
  "(4 and 64 for the cached picture), ${seconds} s a run"
echo
/usr/bin/python3 bench/serve_load.py report "$work/results.txt"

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

{
  serve uncached --cache-mb 0
  load warm "$url" "$connections" -s "$work/boards.lua" >/dev/null
  echo "uncached $(load uncached "$url" "$connections" -s "$work/boards.lua") $(peak_kb "$pid")"
  kill "$pid"

  serve cached
  # The first position alone, asked for again and again.
  head -n 1 "$work/positions.txt" >"$work/first.txt"
  /usr/bin/python3 bench/serve_load.py lua "$work/first.txt" 48 "$work/one.lua"
  load cached "$url" 64 -s "$work/one.lua" >/dev/null
  echo "cached $(load cached "$url" 64 -s "$work/one.lua") $(peak_kb "$pid")"
  kill "$pid"

  /usr/bin/python3 bench/serve_load.py spawner "$velmora" "$work/spawner.port" &
  pids+=("$!")
  for _ in $(seq 100); do [ -s "$work/spawner.port" ] && break; sleep 0.1; done
  echo "spawn $(load spawn "http://127.0.0.1:$(cat "$work/spawner.port")" "$connections" \
    -s "$work/boards.lua") 0"

  /usr/bin/time -f "%e %M" -o "$work/batch.time" \
    "$velmora" batch "$work/positions.txt" -d "$work/batch" -q -j 8
  echo "batch $count $(cat "$work/batch.time")"
} >"$work/results.txt"

echo "$count positions at 48 px per square; wrk with 2 threads and $connections connections" \
  "(4 and 64 for the cached picture), ${seconds} s a run"
echo
/usr/bin/python3 bench/serve_load.py report "$work/results.txt"

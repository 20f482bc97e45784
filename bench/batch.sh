#!/usr/bin/env bash
# The batch benchmark: 10,000 positions (bench/positions.py) drawn at 48 px
# per square by `velmora batch` with one worker and with eight, with and
# without --compact, beside one velmora2 run of a position and beside
# `xargs -P 8` running velmora2 once per position, each of the eight in a
# directory of its own so that their locks do not clash. All in one run of
# this script, so the ratios share the machine's load. Prints a Markdown
# table and fails when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

install_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --parallel "$(nproc)" --target velmora velmora2 velmora_fonts \
  -- --quiet >/dev/null

count="${POSITIONS:-10000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 bench/positions.py "$count" "$work/positions.txt"
velmora="$PWD/build-bench/velmora"

# seconds_and_kb COMMAND...: runs it under /usr/bin/time, prints "seconds kilobytes".
seconds_and_kb() {
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/err.txt" \
    || { cat "$work/err.txt" >&2; return 1; }
  cat "$work/time.txt"
}

# batch NAME OPTION...: a fresh output directory, the positions drawn.
batch() {
  local name="$1"
  shift
  rm -rf "$work/$name"
  read -r seconds kb < <(seconds_and_kb "$velmora" batch "$work/positions.txt" -d "$work/$name" -q "$@")
  local bytes
  bytes="$(du -sb --apparent-size "$work/$name" | cut -f1)"
  echo "$name $seconds $kb $bytes"
}

# velmora2 in eight directories with its fonts and default settings.
for slot in 0 1 2 3 4 5 6 7; do
  mkdir -p "$work/v2-$slot/out"
  cp -r build-bench/velmora2 build-bench/fonts "$work/v2-$slot/"
  "$work/v2-$slot/velmora2"
done
first="$(head -n 1 "$work/positions.txt")"
hyperfine --style none --warmup 5 --runs 50 --export-json "$work/single.json" \
  "$work/v2-0/velmora2 '$first' $work/v2-0/out/single.png" >/dev/null

{
  batch one -j 1
  batch eight -j 8
  batch compact-one -j 1 --compact
  batch compact-eight -j 8 --compact
  nl -ba -nrz -w6 "$work/positions.txt" | tr '\t' '\n' >"$work/xargs-input.txt"
  read -r seconds kb < <(seconds_and_kb xargs -P 8 --process-slot-var=SLOT -d '\n' -n 2 \
    sh -c 'exec "$0/v2-$SLOT/velmora2" "$2" "$0/v2-$SLOT/out/$1.png"' "$work" \
    <"$work/xargs-input.txt")
  echo "xargs $seconds $kb 0"
} >"$work/results.txt"

/usr/bin/python3 - "$count" "$work/single.json" "$work/results.txt" <<'PYTHON'
import json, sys

count = int(sys.argv[1])
single = json.load(open(sys.argv[2]))["results"][0]["mean"]
runs = {}
for line in open(sys.argv[3]):
    name, seconds, kb, size = line.split()
    runs[name] = (float(seconds), int(kb) / 1024, int(size))

def rate(name):
    return count / runs[name][0]

print(f"{count} positions at 48 px per square; one velmora2 run: {single * 1000:.2f} ms\n")
print("| run | seconds | diagrams/s | ms a diagram | peak memory (MB) | files (MB) |")
print("|---|---|---|---|---|---|")
labels = {"one": "velmora batch -j 1", "eight": "velmora batch -j 8",
          "compact-one": "velmora batch -j 1 --compact", "compact-eight": "velmora batch -j 8 --compact",
          "xargs": "xargs -P 8 velmora2"}
for name, label in labels.items():
    seconds, mb, size = runs[name]
    files = f"{size / 1e6:.1f}" if size else "–"
    print(f"| {label} | {seconds:.2f} | {rate(name):.0f} | {seconds / count * 1000:.2f} | {mb:.1f} | {files} |")

targets = [
    ("one worker: time a diagram at most 0.5 x one velmora2 run",
     runs["one"][0] / count / single, "×", lambda v: v <= 0.5),
    ("8 workers: at least 5 x the one-worker rate", rate("eight") / rate("one"), "×", lambda v: v >= 5),
    ("8 workers: at least 3 x xargs -P 8 velmora2", rate("eight") / rate("xargs"), "×", lambda v: v >= 3),
    ("--compact: files at most 60 % of the default", runs["compact-one"][2] / runs["one"][2], "×",
     lambda v: v <= 0.6),
    ("--compact: no lower rate, one worker", rate("compact-one") / rate("one"), "×", lambda v: v >= 1),
    ("--compact: no lower rate, 8 workers", rate("compact-eight") / rate("eight"), "×", lambda v: v >= 1),
    ("peak memory, one worker, at most 8 + 3 MB", runs["one"][1], "MB", lambda v: v <= 11),
    ("peak memory, 8 workers, at most 8 + 24 MB", runs["eight"][1], "MB", lambda v: v <= 32),
]
print("\n| target | measured | |\n|---|---|---|")
missed = 0
for text, value, unit, met in targets:
    ok = met(value)
    missed += not ok
    print(f"| {text} | {value:.2f} {unit} | {'met' if ok else 'MISSED'} |")
sys.exit(1 if missed else 0)
PYTHON

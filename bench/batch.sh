#!/usr/bin/env bash
# The batch benchmark: POSITIONS positions (bench/positions.py, 4,000 unless
# given) drawn at 48 px per square, side by side in one run so that the
# ratios share the machine's load: `velmora batch` with one worker, eight and
# fourteen (indexed files through the tile encoder), one worker with --rgba,
# the floor program at the same thread counts (composing each picture from
# tiles and writing a file of the same mean size the way the batch does, into
# one directory, velmora_batch_floor), what libdeflate at levels 6 and 12
# makes of the same pictures' rows (velmora_deflate_sizes, on the first
# 400), a one-position batch, `velmora render` (a PNG, and a PDF, which
# loads the PDF writer's module) and `velmora --version` beside a velmora2
# run (hyperfine), `xargs -P 8` running velmora2 once a
# position, velmora2 against its zlib floor (velmora_floor), the peers on
# PEER_POSITIONS positions (the vector route through python3-cairosvg and
# through rsvg-convert, one process a diagram, of the SVG velmora writes;
# PIL drawing the same glyphs with ImageDraw.text), and the allocations of a
# long batch after warm-up (velmora_allocations). Prints Markdown tables and
# fails when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

install_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" python3-pil librsvg2-bin
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH=ON >/dev/null
cmake --build build-bench --parallel "$(nproc)" --target velmora velmora2 velmora_fonts \
  velmora_floor velmora_batch_floor velmora_allocations velmora_deflate_sizes -- --quiet >/dev/null

count="${POSITIONS:-4000}"
peers="${PEER_POSITIONS:-200}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 bench/positions.py "$count" "$work/positions.txt"
head -n "$peers" "$work/positions.txt" >"$work/peer-positions.txt"
velmora="$PWD/build-bench/velmora"
font="$PWD/fonts/tolvendi/tolvfont.ttf"

# seconds_and_kb COMMAND...: runs it under /usr/bin/time, prints "seconds kilobytes"
# (the seconds from the shell's clock, finer than time's hundredths).
seconds_and_kb() {
  local start="$EPOCHREALTIME"
  /usr/bin/time -f "%M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/err.txt" \
    || { cat "$work/err.txt" >&2; return 1; }
  echo "$(/usr/bin/python3 -c "print(f'{$EPOCHREALTIME - $start:.4f}')") $(cat "$work/time.txt")"
}

# batch NAME OPTION...: a fresh output directory, the positions drawn.
batch() {
  local name="$1"
  shift
  rm -rf "$work/$name"
  read -r seconds kb < <(seconds_and_kb "$velmora" batch "$work/positions.txt" -d "$work/$name" -q "$@")
  echo "$name $seconds $kb $(du -sb --apparent-size "$work/$name" | cut -f1) $count"
}

# velmora2 in eight directories with its fonts and default settings.
for slot in 0 1 2 3 4 5 6 7; do
  mkdir -p "$work/v2-$slot/out"
  cp -r build-bench/velmora2 build-bench/fonts "$work/v2-$slot/"
  "$work/v2-$slot/velmora2"
done
/usr/bin/python3 bench/image_data.py "$work/v2-0/velmora2.png" "$work/rows.bin"
start="rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
echo "$start" >"$work/one-position.txt"
hyperfine -N --style none --warmup 5 --runs 50 --export-json "$work/velmora2.json" \
  -n velmora2 "$work/v2-0/velmora2" \
  -n floor "$PWD/build-bench/bench/velmora_floor $work/rows.bin $work/floor.zlib" \
  -n render "$velmora render -o $work/render.png '$start'" \
  -n render-pdf "$velmora render -o $work/render.pdf '$start'" \
  -n start "$velmora --version" \
  -n one-position "$velmora batch $work/one-position.txt -d $work/one-position -q -j 1" \
  >/dev/null

# The SVG files of the vector peers, at 36 points a square: 480 pixels a side.
"$velmora" batch "$work/peer-positions.txt" -d "$work/svg" -q --format svg -s 36

# floor NAME THREADS [apart]: the floor program into a fresh directory (with
# apart, a directory a thread under it).
floor() {
  rm -rf "$work/$1"
  mkdir -p "$work/$1"
  read -r seconds kb < <(seconds_and_kb build-bench/bench/velmora_batch_floor \
    "$work/positions.txt" 48 "$mean" "$work/$1" "$2" ${3:+"$3"})
  echo "$1 $seconds $kb $(du -sb --apparent-size "$work/$1" | cut -f1) $count"
}

{
  batch one -j 1
  mean=$(( $(du -sb --apparent-size "$work/one" | cut -f1) / count ))
  floor floor 1
  batch eight -j 8
  floor floor8 8
  floor floor8apart 8 apart
  batch fourteen -j 14
  floor floor14 14
  floor floor14apart 14 apart
  batch rgba -j 1 --rgba
  nl -ba -nrz -w6 "$work/positions.txt" | tr '\t' '\n' >"$work/xargs-input.txt"
  read -r seconds kb < <(seconds_and_kb xargs -P 8 --process-slot-var=SLOT -d '\n' -n 2 \
    sh -c 'exec "$0/v2-$SLOT/velmora2" "$2" "$0/v2-$SLOT/out/$1.png"' "$work" \
    <"$work/xargs-input.txt")
  echo "xargs $seconds $kb 0 $count"
  mkdir -p "$work/rsvg"
  read -r seconds kb < <(seconds_and_kb sh -c 'for f in "$0"/svg/*.svg; do
      rsvg-convert -o "$0/rsvg/$(basename "$f" .svg).png" "$f" || exit 1; done' "$work")
  echo "rsvg $seconds $kb $(du -sb --apparent-size "$work/rsvg" | cut -f1) $peers"
  mkdir -p "$work/cairosvg"
  read -r seconds kb < <(seconds_and_kb /usr/bin/python3 -c '
import glob, os, sys, cairosvg
for name in sorted(glob.glob(os.path.join(sys.argv[1], "svg", "*.svg"))):
    cairosvg.svg2png(url=name, write_to=os.path.join(sys.argv[1], "cairosvg", os.path.basename(name)[:-4] + ".png"))
' "$work")
  echo "cairosvg $seconds $kb $(du -sb --apparent-size "$work/cairosvg" | cut -f1) $peers"
  mkdir -p "$work/pil"
  read -r seconds kb < <(seconds_and_kb /usr/bin/python3 bench/pil_diagrams.py \
    "$work/peer-positions.txt" "$font" "$work/pil")
  echo "pil $seconds $kb $(du -sb --apparent-size "$work/pil" | cut -f1) $peers"
} >"$work/results.txt"
build-bench/bench/velmora_allocations "$work/positions.txt" "$font" 100 >"$work/allocations.txt"
build-bench/bench/velmora_deflate_sizes "$work/one" 400 >"$work/sizes.txt"

/usr/bin/python3 bench/batch_report.py "$work/velmora2.json" "$work/results.txt" \
  "$work/allocations.txt" "$work/sizes.txt"

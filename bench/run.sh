#!/usr/bin/env bash
# The whole-program benchmark. Builds a Release velmora2 and the floor
# program velmora_floor in build-bench/, then measures with hyperfine and
# /usr/bin/time -v, each program copy in a temporary directory of its own
# with its fonts and a settings file for its square size:
#  - at 48 px per square, the starting position drawn by the whole program
#    beside the floor (velmora_floor deflating the 922,080 bytes of filtered
#    rows of that very picture at level 6 and writing them) and /bin/true
#    (process start), side by side in one hyperfine run, five times;
#  - the growth series 24, 48, 96, 192 and 384 px per square: mean time and
#    peak memory (the largest maximum resident set size of a few runs).
# Prints the tables in Markdown and fails when a target is missed: a whole
# run within 1.5 x the floor, under 8 MB at 48 px, and no step of the series
# more than 4.5 x in time or memory per doubling of the square size.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

install_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH=ON >/dev/null
cmake --build build-bench --parallel "$(nproc)" --target velmora2 velmora_fonts velmora_floor \
  -- --quiet >/dev/null

sizes=(24 48 96 192 384)
memory_runs=5
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A program directory per size: the first run writes the default settings,
# whose size is then set; the second draws the picture at that size.
for size in "${sizes[@]}"; do
  dir="$work/size-$size"
  mkdir -p "$dir"
  cp -r build-bench/velmora2 build-bench/fonts "$dir/"
  "$dir/velmora2"
  sed -i "s/^size=48\$/size=$size/" "$dir/velmora2.ini"
  grep -qx "size=$size" "$dir/velmora2.ini"
  "$dir/velmora2"
done

# The floor's input, outside any timing: the image data of the 48 px picture
# inflated back into its filtered rows.
rows="$work/rows-48.bin"
/usr/bin/python3 bench/image_data.py "$work/size-48/velmora2.png" "$rows" 922080

# From a directory without fonts, as a user's run would be.
cd "$work"
floor="$OLDPWD/build-bench/bench/velmora_floor"
# Other work on the machine slows one command more than another; of five
# rounds, the table shows the one with the median ratio to the floor.
for round in 1 2 3 4 5; do
  hyperfine -N --style basic --warmup 10 --min-runs 60 --export-json "floor-$round.json" \
    -n "velmora2, 48 px" "$work/size-48/velmora2" \
    -n "floor: deflate 922,080 bytes" "$floor $rows $work/floor.zlib" \
    -n "/bin/true" "/bin/true"
done
series=()
for size in "${sizes[@]}"; do series+=(-n "$size px" "$work/size-$size/velmora2"); done
hyperfine -N --style basic --warmup 3 --min-runs 10 --export-json series.json "${series[@]}"

# peak_kb COMMAND...: the largest maximum resident set size of a few runs.
peak_kb() {
  local peak=0 kb
  for _ in $(seq "$memory_runs"); do
    /usr/bin/time -v -o time.txt "$@" >/dev/null
    kb="$(awk -F': ' '/Maximum resident set size/ {print $2}' time.txt)"
    [ "$kb" -gt "$peak" ] && peak="$kb"
  done
  echo "$peak"
}
{
  echo "velmora2, 48 px $(peak_kb "$work/size-48/velmora2")"
  echo "floor: deflate 922,080 bytes $(peak_kb "$floor" "$rows" "$work/floor.zlib")"
  echo "/bin/true $(peak_kb /bin/true)"
  for size in "${sizes[@]}"; do echo "$size px $(peak_kb "$work/size-$size/velmora2")"; done
} >memory.txt

/usr/bin/python3 "$OLDPWD/bench/report.py" series.json memory.txt floor-*.json

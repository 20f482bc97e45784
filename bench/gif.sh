#!/usr/bin/env bash
# GIF beside PNG and APNG (bench/gif_bench.cpp): builds velmora_gif_bench
# (Release) in build-bench/, runs it once (every ratio from the same run),
# prints its tables and fails when a target is missed: a still GIF at most
# 1.5 x the PNG of the same picture, a game's GIF at most 1.5 x its APNG, and
# making a game's GIF at most 2 x the time of its APNG.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

install_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH=ON >/dev/null
cmake --build build-bench --parallel "$(nproc)" --target velmora_gif_bench -- --quiet >/dev/null

report="$(build-bench/bench/velmora_gif_bench)"
grep -v '^ratio ' <<<"$report"
failed=0
while read -r _ name value; do
  case "$name" in
    still_size | game_size) limit=1.5 ;;
    game_time) limit=2.0 ;;
  esac
  if awk -v v="$value" -v l="$limit" 'BEGIN { exit !(v > l) }'; then
    echo "missed: $name is $value, more than $limit" >&2
    failed=1
  fi
done < <(grep '^ratio ' <<<"$report")
exit "$failed"

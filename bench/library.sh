#!/usr/bin/env bash
# The library benchmarks of bench/library_bench.cpp at 48 px per square:
# builds velmora_bench (Release) in build-bench/, runs them five times each
# and prints the tables of bench/library_report.py, medians of the five, all
# from one run of the program so the ratios share the machine's load. Fails
# when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

install_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH=ON >/dev/null
cmake --build build-bench --parallel "$(nproc)" --target velmora_bench -- --quiet >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
build-bench/bench/velmora_bench \
  --benchmark_filter='^(BM_Diagram|BM_DrawTVelmora|BM_DrawRenderer|BM_Compress|DrawPlacement|BM_RendererHeap|BM_PictureFile)' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/library.json" --benchmark_out_format=json >/dev/null
/usr/bin/python3 bench/library_report.py "$work/library.json"

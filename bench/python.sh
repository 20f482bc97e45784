#!/usr/bin/env bash
# The Python module's benchmark (bench/python_bench.py): velmora.render,
# Renderer.render and render_many against a child process a diagram and
# against an SVG rendered by cairosvg, at 48 px per square. Builds Release in
# build-bench/; prints Markdown tables and fails when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

install_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --parallel "$(nproc)" --target velmora _velmora velmora_fonts \
  -- --quiet >/dev/null
PYTHONPATH="$PWD/build-bench/python:$PWD/bench" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 \
  bench/python_bench.py "$PWD/build-bench/velmora" fonts/tolvendi/tolvfont.ttf "${POSITIONS:-2000}"

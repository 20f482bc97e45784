# The common start of the service benchmarks (bench/serve.sh,
# bench/serve-scale.sh), sourced from the repository's top: the packages, a
# Release velmora in build-bench/, a work directory with the positions and
# the wrk script that asks for them, and the processes in pids ended on exit.
# shellcheck shell=bash
source scripts/packages.sh

install_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" "${SERVE_BENCH_PACKAGES[@]}"
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --parallel "$(nproc)" --target velmora velmora_fonts -- --quiet >/dev/null

count="${POSITIONS:-10000}"
seconds="${SECONDS_A_RUN:-10}"
work="$(mktemp -d)"
pids=()
stop_all() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap stop_all EXIT
velmora="$PWD/build-bench/velmora"
/usr/bin/python3 bench/positions.py "$count" "$work/positions.txt"
/usr/bin/python3 bench/serve_load.py lua "$work/positions.txt" 48 "$work/boards.lua"

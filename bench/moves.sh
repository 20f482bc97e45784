#!/usr/bin/env bash
# The move benchmark: GAMES random legal games of 60 to 160 plies (500
# unless given; bench/random_games.h) drawn at 48 px by `velmora batch -j 1`,
# once as a PGN (the last position of each game, replayed from its SAN) and
# once as a list of the same final FENs, timed side by side by hyperfine; and
# the replayed plies a second of the library (BM_ReplayPgn). Prints a Markdown
# table and fails when the PGN batch costs more than 1.3 x the FEN batch.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

install_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH=ON >/dev/null
cmake --build build-bench --parallel "$(nproc)" --target velmora velmora_fonts velmora_bench \
  velmora_random_games -- --quiet >/dev/null

count="${GAMES:-500}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
plies="$(build-bench/bench/velmora_random_games "$count" "$work/games")"
velmora="$PWD/build-bench/velmora"
hyperfine -N --style none --warmup 2 --runs 10 --export-json "$work/batch.json" \
  -n pgn "$velmora batch $work/games.pgn -d $work/pgn -j 1 -q -s 48" \
  -n fens "$velmora batch $work/games.txt -d $work/fens -j 1 -q -s 48" >/dev/null
build-bench/bench/velmora_bench --benchmark_filter='^BM_(ReplayPgn|LegalMoves)$' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/replay.json" --benchmark_out_format=json >/dev/null

/usr/bin/python3 - "$work/batch.json" "$work/replay.json" "$count" "$plies" <<'PY'
import json
import sys

batch = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
replay = {b["run_name"]: b for b in json.load(open(sys.argv[2]))["benchmarks"]
          if b.get("aggregate_name") == "median"}
games, plies = int(sys.argv[3]), int(sys.argv[4])
pgn, fens = batch["pgn"]["median"], batch["fens"]["median"]
ratio = pgn / fens
rate = replay["BM_ReplayPgn"]["plies"]
legal = replay["BM_LegalMoves"]["real_time"]
print(f"| {games} games, {plies} plies, 48 px, -j 1 | median |")
print("|---|---|")
print(f"| batch of the PGN's last positions | {pgn * 1000:.0f} ms |")
print(f"| batch of the same final FENs | {fens * 1000:.0f} ms |")
print(f"| PGN / FENs (target <= 1.3) | {ratio:.2f} |")
print(f"| replayed plies a second (PGN read, each SAN resolved, every position kept) | {rate / 1e6:.2f} M |")
print(f"| legal moves of Kiwipete (48 moves) | {legal / 1000:.2f} us |")
sys.exit(0 if ratio <= 1.3 else 1)
PY

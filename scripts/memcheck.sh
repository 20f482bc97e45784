#!/usr/bin/env bash
# Runs the Release programs (built in build/, the build preset "programs")
# under valgrind's memcheck, each run in a fresh temporary directory with the
# program and its fonts copied beside it: a normal run that creates the
# settings file and draws the starting position, a run with a FEN whose
# placement holds an unexpected byte and an output path, and a failing run
# with a bad colour in the settings file; then velmora render with every
# option that draws, to standard output, as an indexed file, as SVG and as
# PDF, velmora render of an invalid FEN, and velmora check-font with a specimen sheet.
# Fails on any memory error, any definite leak or an exit status other than
# the run's own.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/presets.sh

install_packages "${BUILD_PACKAGES[@]}" "${MEMCHECK_PACKAGES[@]}"
configure_preset release build
cmake --build --preset programs --parallel "${JOBS:-$(nproc)}" -- --quiet >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# memcheck NAME EXPECTED_STATUS [ARGUMENT...]: runs the program prepared in
# $work/NAME (velmora2, or $program) and checks its exit status and the
# memcheck report.
memcheck() {
  local name="$1" expected="$2"
  shift 2
  local dir="$work/$name" status=0
  (cd "$dir" && valgrind --error-exitcode=1 --leak-check=full \
    --errors-for-leak-kinds=definite --log-file="$dir/memcheck.txt" "./${program:-velmora2}" "$@" \
    >"$dir/stdout.bin" 2>"$dir/stderr.txt") || status=$?
  if [ "$status" -ne "$expected" ]; then
    cat "$dir/memcheck.txt" "$dir/stderr.txt" >&2
    echo "memcheck $name: exit status $status, expected $expected" >&2
    return 1
  fi
  echo "memcheck $name: clean, exit status $status;" \
    "$(grep -E 'in use at exit|definitely lost|ERROR SUMMARY' "$dir/memcheck.txt" \
       | sed 's/^==[0-9]*== *//' | paste -sd ';')"
}

# A fresh directory holding a copy of the programs and their fonts.
prepare() {
  mkdir -p "$work/$1"
  cp -r build/velmora2 build/velmora build/velmora-pdf.so build/fonts "$work/$1/"
}

# require WHAT COMMAND...: fails, saying what was expected, unless the command succeeds.
require() {
  local what="$1"
  shift
  "$@" || { echo "memcheck: expected $what" >&2; exit 1; }
}

prepare normal
memcheck normal 0
require "the picture of the normal run" test -s "$work/normal/velmora2.png"
require "the settings file it created" test -s "$work/normal/velmora2.ini"

prepare unexpected_byte
memcheck unexpected_byte 0 "rnbqkbnr/pppppppp/8/8/4x3/8/PPPPPPPP/RNBQKBNR w - - 0 1" out.png
require "the log line of the unexpected byte" \
  grep -q "ERROR Unexpected character: #120" "$work/unexpected_byte/velmora2.log"
require "the picture at the given path" test -s "$work/unexpected_byte/out.png"

prepare bad_colour
printf '[main]\nsize=48\n\n[colors]\nbackground=red\n' >"$work/bad_colour/velmora2.ini"
memcheck bad_colour 217
require "the report of the bad colour" \
  grep -q '"red" is an invalid integer' "$work/bad_colour/stderr.txt"

prepare render
program=velmora memcheck render 0 render --flip --mark e4,d5 --arrow e2e4 --side-to-move \
  --background none -s 24 -o - "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"
require "the picture on standard output" test -s "$work/render/stdout.bin"
program=velmora memcheck render 0 render --no-frame -s 16 -o compact.png \
  "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"
require "the compact picture" test -s "$work/render/compact.png"
for vector in svg pdf; do
  program=velmora memcheck render 0 render --flip --mark e4 --arrow e2e4 --side-to-move \
    --background none -o "board.$vector" "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"
  require "the $vector picture" test -s "$work/render/board.$vector"
done

prepare invalid_fen
program=velmora memcheck invalid_fen 2 render "rnbqkbnr/pppppppp/8/ppppppppp/8/8/PPPPPPPP/RNBQKBNR"
require "the message of the invalid FEN" \
  grep -q "velmora: invalid FEN: rank 5 has 9 squares" "$work/invalid_fen/stderr.txt"

prepare check_font
program=velmora memcheck check_font 0 check-font tolvendi --sheet sheet.png --size 16
require "the specimen sheet" test -s "$work/check_font/sheet.png"

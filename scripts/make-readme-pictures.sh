#!/usr/bin/env bash
# Draws the pictures of the velmora command (README.md, docs/velmora.md) into
# docs/ with the Release build (scripts/setup.sh): one position plain,
# flipped with marks and arrows (also as SVG, 24 pt a square: the PNG's
# 320 px at 96 px an inch), on a transparent background, in every theme, and
# annotated as web diagrams are; the coordinate styles, a board of each
# piece set of the Debian fonts with the chess symbols; a short game as an
# animation; and the service's front page in headless Chromium
# (docs/serve-page.png).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/packages.sh
install_packages chromium python3

fen="r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4"
build/velmora render -s 32 -o docs/velmora-plain.png "$fen"
build/velmora render -s 32 --flip --mark f7,h5 --arrow h5f7,c4f7 --side-to-move \
  -o docs/velmora-flipped.png "$fen"
build/velmora render -s 24 --flip --mark f7,h5 --arrow h5f7,c4f7 --side-to-move \
  -o docs/velmora-flipped.svg "$fen"
build/velmora render -s 32 --background none -o docs/velmora-transparent.png "$fen"
for theme in print brown blue green grey; do
  build/velmora render -s 32 --theme "$theme" -o "docs/velmora-theme-$theme.png" "$fen"
done
mate="r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4"
build/velmora render -s 48 --theme brown --flip --last-move h5f7 --check auto \
  --arrow Gc4f7,Rf7e8 --caption "4. Qxf7#, the scholar's mate" \
  -o docs/velmora-annotated.png "$mate"
build/velmora render -s 36 --theme brown --flip --last-move h5f7 --check auto \
  --arrow Gc4f7,Rf7e8 --caption "4. Qxf7#, the scholar's mate" \
  -o docs/velmora-annotated.svg "$mate"
for style in outside inside none all; do
  build/velmora render -s 32 --theme green --coordinates "$style" \
    -o "docs/velmora-coordinates-$style.png" "$fen"
done
for font in "DejaVu Sans" "FreeSerif" "Noto Sans Symbols2" "Symbola"; do
  name="$(echo "$font" | tr -d ' ' | tr '[:upper:]' '[:lower:]')"
  build/velmora render -s 32 --theme brown --pieces "$font" -o "docs/velmora-pieces-$name.png" "$fen"
done
# The scholar's mate as an animation (README.md, docs/velmora.md).
printf '1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0\n' |
  build/velmora game - -s 32 --theme brown --delay 800 -o docs/velmora-game.png
VELMORA_PROGRAM=build/velmora /usr/bin/python3 scripts/page-picture.py docs/serve-page.png

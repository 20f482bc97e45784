#!/usr/bin/env bash
# Regenerates every committed font, fonts/ and the fixture fonts in
# tests/fixtures/, from the Debian source fonts, with their licence files, and
# the layout's header of the glyph codes, src/font/glyph_codes.h; then
# builds the program and draws the font specimens in docs/ with it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

install_packages "${FONT_PACKAGES[@]}"
/usr/bin/python3 -B tools/fontgen/fontgen.py all .
/usr/bin/python3 -B tools/fontgen/codeheader.py src/font/glyph_codes.h
scripts/setup.sh
/usr/bin/python3 -B tools/fontgen/specimens.py build/velmora2 .

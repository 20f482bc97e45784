#!/usr/bin/env bash
# Formats the C++ sources of the repository with clang-format and the
# .clang-format at its top, in place. With --check, changes nothing and fails,
# naming each place, when a file is not formatted. Generated files are left
# out: src/font/glyph_codes.h is written by tools/fontgen.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

usage() { echo "usage: scripts/format.sh [--check]" >&2; exit 2; }
[ $# -le 1 ] || usage
mode=(-i)
case "${1:-}" in
  "") ;;
  --check) mode=(--dry-run --Werror) ;;
  *) usage ;;
esac
install_packages "${FORMAT_PACKAGES[@]}"
git ls-files -z -- '*.cpp' '*.h' ':!:src/font/glyph_codes.h' \
  | xargs -0 --no-run-if-empty clang-format --style=file "${mode[@]}" \
  || { echo "scripts/format.sh: not formatted as .clang-format says; run scripts/format.sh" >&2; exit 1; }

#!/usr/bin/env bash
# Installs what the build needs on a Debian machine and builds a Release
# velmora2 in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

install_packages "${BUILD_PACKAGES[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel "$(nproc)" -- --quiet >/dev/null

#!/usr/bin/env bash
# Installs what the build needs on a Debian machine and builds the Release
# programs in build/ (the preset "release" of CMakePresets.json).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/presets.sh

install_packages "${BUILD_PACKAGES[@]}"
configure_preset release build
cmake --build --preset release --parallel "${JOBS:-$(nproc)}" -- --quiet >/dev/null

#!/usr/bin/env bash
# Installs what the build needs on a Debian machine and builds the Release
# programs in build/ (the preset "release" of CMakePresets.json). Each step is
# named on standard error, since the build is silent for half a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/presets.sh

step() { echo "setup.sh: $*" >&2; }

step "checking the build packages (installing those missing)"
install_packages "${BUILD_PACKAGES[@]}"
step "configuring the Release build in build/"
# A user's compiler may warn where ours does not: warnings stay warnings here.
configure_preset release build -DVELMORA_WERROR=OFF
step "building velmora2, velmora, the library and the Python module in build/"
cmake --build --preset release --parallel "${JOBS:-$(nproc)}" -- --quiet >/dev/null
step "built: build/velmora2 and build/velmora"

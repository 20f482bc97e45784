#!/usr/bin/env bash
# Installs what the build and the tests need, builds the tests with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-test/ and runs
# them; then runs the fuzz targets for a bounded time (scripts/fuzz.sh) and
# the Release program under valgrind (scripts/memcheck.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" \
  "${MEMCHECK_PACKAGES[@]}"
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DVELMORA_TESTS=ON -DVELMORA_WERROR=ON \
  -DCMAKE_CXX_FLAGS="-O1 $sanitizers" -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" >/dev/null
cmake --build build-test --parallel "$(nproc)" -- --quiet
(cd build-test && ctest --output-on-failure --parallel "$(nproc)")
scripts/fuzz.sh
scripts/memcheck.sh

#!/usr/bin/env bash
# Installs what the build and the tests need, builds the tests with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-test/ and runs
# them; then runs the fuzz targets for a bounded time (scripts/fuzz.sh) and
# the Release programs under valgrind (scripts/memcheck.sh). The builds of
# the tests and of the Release programs run at the same time, and so do the
# fuzzing and the memory check, since each alone leaves processors idle.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" \
  "${MEMCHECK_PACKAGES[@]}"
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DVELMORA_TESTS=ON -DVELMORA_WERROR=ON \
  -DCMAKE_CXX_FLAGS="-O1 $sanitizers" -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" >/dev/null
scripts/setup.sh &
release=$!
cmake --build build-test --parallel "$(nproc)" -- --quiet
wait "$release"
(cd build-test && ctest --output-on-failure --parallel "$(nproc)")
scripts/fuzz.sh &
fuzzing=$!
memcheck=0
scripts/memcheck.sh || memcheck=$?
wait "$fuzzing"
exit "$memcheck"

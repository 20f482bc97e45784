#!/usr/bin/env bash
# scripts/test.sh [--quick]
#
# Installs what the build and the tests need, builds the unit and end-to-end
# tests with AddressSanitizer and UndefinedBehaviorSanitizer in build-test/
# and runs them. Without --quick it builds, at the same time as the tests,
# the whole Release build, warnings as errors, in build/ (the memory check
# runs its programs), and the fuzz
# targets, in build-fuzz/; after the tests it runs the fuzz targets for a
# bounded time (scripts/fuzz.sh) beside the Release programs under valgrind
# (scripts/memcheck.sh). Before building, it checks that the C++ sources are
# laid out as .clang-format says (scripts/format.sh --check). The tests run
# when the builds are done, on a machine without their load. The build
# directories are those of the presets in CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/presets.sh

quick=false
case "$*" in
  "") ;;
  --quick) quick=true ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac
jobs="$(nproc)"

run_tests() {
  (cd build-test && ctest --output-on-failure --parallel "$jobs")
}

if $quick; then
  install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
  configure_preset test build-test
  cmake --build --preset test --parallel "$jobs" -- --quiet
  run_tests
  exit
fi

install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" \
  "${MEMCHECK_PACKAGES[@]}" "${FORMAT_PACKAGES[@]}"
scripts/format.sh --check
configure_preset test build-test
# The Release build treats warnings as errors: the optimiser warns of what
# the debug builds do not see.
configure_preset release build -DVELMORA_WERROR=ON
configure_preset fuzz build-fuzz
# The smaller builds take the processors the test build leaves idle.
cmake --build --preset release --parallel "$(( (jobs + 1) / 2 ))" -- --quiet &
release=$!
cmake --build --preset fuzz --parallel "$(( (jobs + 1) / 2 ))" -- --quiet &
fuzz_build=$!
built=0
cmake --build --preset test --parallel "$jobs" -- --quiet || built=$?
wait "$release" || built=$?
wait "$fuzz_build" || built=$?
[ "$built" -eq 0 ] || exit "$built"
run_tests
scripts/fuzz.sh &
fuzzing=$!
memcheck=0
scripts/memcheck.sh || memcheck=$?
wait "$fuzzing"
exit "$memcheck"

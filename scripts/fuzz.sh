#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ (the preset "fuzz") and runs each
# for FUZZ_SECONDS (default 60), all at the same time, on a copy of its seed
# corpus fuzz/corpus/<target>/ in a temporary directory, so the committed
# corpus stays as it is. Any crash, sanitizer report, leak, time-out or broken
# invariant fails the script; the input that caused it is kept in
# build-fuzz/findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/presets.sh

install_packages "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
seconds="${FUZZ_SECONDS:-60}"
configure_preset fuzz build-fuzz
cmake --build --preset fuzz --parallel "${JOBS:-$(nproc)}" -- --quiet

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# fuzz TARGET: runs one target on its copy of the corpus and tells how it went.
fuzz() {
  local target="$1"
  local findings="build-fuzz/findings/$target" log="$work/$target.log"
  rm -rf "$findings"
  mkdir -p "$findings"
  # The target's own temporary files go to the work directory too.
  if TMPDIR="$work" "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=60 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$work/$target" >"$log" 2>&1 \
    && ! grep -qE 'ERROR: [A-Za-z]+Sanitizer|runtime error:|Broken invariant' "$log"; then
    echo "$target: $(awk '/^stat::number_of_executed_units/ {print $2}' "$log") runs clean in ${seconds}s"
  else
    tail -n 60 "$log" >&2
    echo "$target: FAILED; the input is in $findings/" >&2
    return 1
  fi
}

# The targets run at the same time, each for the whole time.
pids=()
targets=()
for source in fuzz/*_fuzz.cpp; do
  target="$(basename "$source" .cpp)"
  if [ ! -d "fuzz/corpus/$target" ]; then
    echo "$target: no seed corpus in fuzz/corpus/$target" >&2
    exit 1
  fi
  cp -r "fuzz/corpus/$target" "$work/$target"
  fuzz "$target" &
  pids+=("$!")
  targets+=("$target")
done
failed=()
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed+=("${targets[$i]}")
done
[ ${#failed[@]} -eq 0 ] || { echo "Fuzzing failed: ${failed[*]}" >&2; exit 1; }

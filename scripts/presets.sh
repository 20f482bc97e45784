# Configures build directories from the presets of CMakePresets.json, shared
# by the set-up and test scripts.
# shellcheck shell=bash

# configure_preset PRESET DIRECTORY [CMAKE-ARGUMENT...]: configures
# DIRECTORY, the binary directory of PRESET, quietly, with the arguments. A directory configured before with another
# generator (the presets use Ninja) is configured afresh.
configure_preset() {
  local preset="$1" dir="$2"
  if [ -f "$dir/CMakeCache.txt" ] \
    && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$dir/CMakeCache.txt"; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  cmake --preset "$preset" "${@:3}" >/dev/null
}

#!/usr/bin/env bash
# quick_start_test.sh SOURCE_DIR BUILD_DIR
#
# The README's quick start clones once, into the directory it then enters,
# and every later command runs from there as written: each program it starts
# is a script of the checkout or a program the release preset builds into
# build/ (the same program is in BUILD_DIR).
set -euo pipefail
source_dir=$1 build_dir=$2
fail() { echo "README quick start: $*" >&2; exit 1; }

commands=$(awk '/^## Quick start/ { inside = 1; next } /^## / { inside = 0 }
  inside && /^    [^ ]/ { sub(/^    /, ""); print }' "$source_dir/README.md")
[ -n "$commands" ] || fail "no commands"
clone=$(grep -c 'git clone' <<<"$commands" || true)
[ "$clone" -eq 1 ] || fail "$clone lines clone the repository, not one"
read -r first <<<"$commands"
[[ "$first" =~ ^git\ clone\ [^\ ]+\ ([^\ ]+)\ \&\&\ cd\ ([^\ ]+)$ ]] \
  && [ "${BASH_REMATCH[1]}" = "${BASH_REMATCH[2]}" ] \
  || fail "the first command does not clone into a directory and enter it: $first"
grep -q '"binaryDir": "${sourceDir}/build"' "$source_dir/CMakePresets.json" \
  || fail "the release preset does not build into build/"

count=0
while IFS= read -r line; do
  [[ "$line" == git\ clone* ]] && continue
  # Each command of the line, split at &&: its first word is the program.
  while IFS= read -r command; do
    read -r program _ <<<"$command"
    case "$program" in
      build/*) [ -x "$build_dir/${program#build/}" ] || fail "the build makes no $program" ;;
      *) [ -x "$source_dir/$program" ] || fail "no program $program in the checkout" ;;
    esac
    count=$((count + 1))
  done < <(sed 's/ && /\n/g' <<<"$line")
done <<<"$commands"
[ "$count" -gt 0 ] || fail "no command after the clone"

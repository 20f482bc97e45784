#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs the program through its
# link in bin/ from another directory: the companions and the fonts must be
# found next to the installed program.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
elsewhere=$(mktemp -d)
trap 'rm -rf "$prefix" "$elsewhere"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
home="$prefix/lib/velmora2"
[ -L "$prefix/bin/velmora2" ] || { echo "bin/velmora2 is not a link"; exit 1; }

cd "$elsewhere"
"$prefix/bin/velmora2" "8/8/8/8/8/8/8/8 w - - 0 1" </dev/null >stdout
[ ! -s stdout ] || { echo "output on stdout"; exit 1; }
for companion in velmora2.log velmora2.ini velmora2.png; do
  [ -f "$home/$companion" ] || { echo "missing $home/$companion"; exit 1; }
done
grep -qxF "Font file exists: [$home/fonts/tolvendi/tolvfont.ttf]" "$home/velmora2.log" \
  || { echo "font not found next to the program:"; cat "$home/velmora2.log"; exit 1; }
[ -z "$(ls -A "$elsewhere" | grep -v '^stdout$')" ] || { echo "files left in the current directory"; exit 1; }

#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs the programs through their
# links in bin/ from another directory: velmora2's companions and the fonts
# must be found next to the installed program, and velmora must find the
# shipped fonts there, and its PDF writer, and write nothing but its picture. The manual pages
# and the licence are installed too.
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
rm stdout

[ -L "$prefix/bin/velmora" ] || { echo "bin/velmora is not a link"; exit 1; }
before=$(ls -A "$home")
"$prefix/bin/velmora" render -o picture.png "8/8/8/8/8/8/8/8 w - - 0 1" </dev/null >stdout 2>stderr \
  || { echo "velmora render failed:"; cat stderr; exit 1; }
[ -s picture.png ] && [ ! -s stdout ] && [ ! -s stderr ] || { echo "velmora render: no picture, or output"; exit 1; }
"$prefix/bin/velmora" render -f tolvendi-serif -o - "8/8/8/8/8/8/8/8" </dev/null >serif.png \
  && [ -s serif.png ] || { echo "velmora: the shipped serif font was not found"; exit 1; }
"$prefix/bin/velmora" render -o picture.pdf "8/8/8/8/8/8/8/8" </dev/null \
  && [ "$(head -c 5 picture.pdf)" = "%PDF-" ] || { echo "velmora: no PDF from its module"; exit 1; }
# cairo loads for a PDF only, from the module.
! readelf -d "$home/velmora" | grep -F libcairo >/dev/null \
  || { echo "velmora links cairo, which only its PDF module needs"; exit 1; }
"$prefix/bin/velmora" check-font tolvendi-sans </dev/null >report \
  || { echo "velmora check-font failed:"; cat report; exit 1; }
[ "$(ls -A "$home")" = "$before" ] || { echo "velmora wrote beside the program"; exit 1; }

# The manual pages and the licence; velmora's page shows every option of
# every command (help2man writes a dash as \-).
man1="$prefix/share/man/man1"
for page in "$man1/velmora.1" "$man1/velmora2.1" "$prefix/share/doc/velmora2/LICENSE"; do
  [ -s "$page" ] || { echo "missing $page"; exit 1; }
done
"$prefix/bin/velmora" serve --help </dev/null >/dev/null \
  || { echo "velmora serve does not find velmora-serve beside it"; exit 1; }
for command in render batch check-font serve; do
  for option in $("$prefix/bin/velmora" "$command" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "${option//-/\\-}" "$man1/velmora.1" || { echo "velmora.1 lacks $command $option"; exit 1; }
  done
done

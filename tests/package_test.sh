#!/usr/bin/env bash
# package_test.sh BUILD_DIR CXX CXXFLAGS LDFLAGS
#
# Installs the build into a fresh prefix and builds the README's library
# program (docs/library.md, "A program on the installed library", shows the
# same one) against the installed package with the build's compiler and
# flags: through CMake with velmora::velmora and with velmora::velmora_static,
# and through pkg-config.
# Each program must write the bytes `velmora render --flip --mark e4 -o -`
# writes for its FEN. The shared library must carry the soname of the
# version's major number and export nothing but names of the public headers,
# which include neither AGG nor FreeType.
set -euo pipefail
build_dir=$1 cxx=$2 cxxflags=$3 ldflags=$4
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "$*" >&2; exit 1; }

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

# doc_block FILE FIRST_LINE: the indented block of the Markdown FILE (relative
# to the source directory) that starts with FIRST_LINE, without its indentation.
doc_block() {
  awk -v first="    $2" '
    $0 == first { inside = 1 }
    inside && /^[^ ]/ { exit }
    inside { sub(/^    /, ""); print }' "$source_dir/$1" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
}
mkdir "$work/cmake"
doc_block README.md "#include <cstdio>" >"$work/cmake/diagram.cpp"
doc_block docs/library.md "cmake_minimum_required(VERSION 3.22)" >"$work/cmake/CMakeLists.txt"
grep -q 'int main' "$work/cmake/diagram.cpp" || fail "no program in the README"
grep -q 'velmora::velmora)' "$work/cmake/CMakeLists.txt" || fail "no CMakeLists.txt in docs/library.md"
doc_block docs/library.md "#include <cstdio>" | cmp -s - "$work/cmake/diagram.cpp" \
  || fail "the program of docs/library.md is not the README's"
cp -r "$work/cmake" "$work/cmake-static"
sed -i 's/velmora::velmora)/velmora::velmora_static)/' "$work/cmake-static/CMakeLists.txt"

fen="rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"
"$prefix/bin/velmora" render --flip --mark e4 -o - "$fen" >"$work/expected.png"
fonts="$prefix/lib/velmora2/"

# same_picture HOW PROGRAM: runs the program and compares its picture.
same_picture() {
  "$2" "$fonts" >"$work/$1.png" || fail "$1: the program failed"
  cmp -s "$work/expected.png" "$work/$1.png" || fail "$1: not the picture velmora render draws"
}

# The directory given as the README says, without its "/", and one where no
# fonts are: an error the program catches and prints.
without_slash() {
  "$1" "${fonts%/}" >"$work/without-slash.png" || fail "$1: the directory without its / fails"
  cmp -s "$work/expected.png" "$work/without-slash.png" || fail "$1: not the picture without the /"
  local status=0
  "$1" "$work" >/dev/null 2>"$work/error.txt" || status=$?
  [ "$status" -eq 1 ] && grep -qxF "diagram: Unable to load font \"$work/fonts/tolvendi/tolvfont.ttf\": \
No such file or directory" "$work/error.txt" \
    || fail "$1: no fonts in the directory: status $status, $(cat "$work/error.txt")"
}

for variant in cmake cmake-static; do
  cmake -S "$work/$variant" -B "$work/$variant/build" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    >"$work/$variant.log" 2>&1 && cmake --build "$work/$variant/build" >>"$work/$variant.log" 2>&1 \
    || { cat "$work/$variant.log" >&2; fail "$variant: the program does not build"; }
  same_picture "$variant" "$work/$variant/build/diagram"
  without_slash "$work/$variant/build/diagram"
done
ldd "$work/cmake/build/diagram" | grep -F "$prefix/lib/libvelmora.so." >/dev/null \
  || fail "velmora::velmora: not linked to the shared library"
! ldd "$work/cmake-static/build/diagram" | grep libvelmora >/dev/null \
  || fail "velmora::velmora_static: linked to the shared library"

export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
[ "$(pkg-config --variable=fontdirectory velmora)" -ef "$fonts" ] \
  || fail "velmora.pc: fontdirectory is not $fonts"
# shellcheck disable=SC2046,SC2086
"$cxx" -std=c++20 $cxxflags "$work/cmake/diagram.cpp" $(pkg-config --cflags --libs velmora) \
  $ldflags -o "$work/pkg-config-diagram" || fail "pkg-config: the program does not build"
LD_LIBRARY_PATH="$prefix/lib" same_picture pkg-config "$work/pkg-config-diagram"

major=$(sed -n 's/^#define VELMORA_VERSION_MAJOR \([0-9]*\)$/\1/p' "$prefix/include/velmora/version.h")
soname=$(readelf -d "$prefix/lib/libvelmora.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = "libvelmora.so.$major" ] || fail "soname '$soname', not libvelmora.so.$major"

# Every function the library exports is a name its public headers declare,
# or an instantiation of the standard library's templates.
exported=$(nm -D --defined-only "$prefix/lib/libvelmora.so" | awk '$2 == "T" || $2 == "W" { print $3 }')
grep '^_ZN\?K\?7velmora' <<<"$exported" >/dev/null || fail "libvelmora.so exports no function of velmora"
while IFS= read -r symbol; do
  case "$symbol" in _ZNSt* | _ZNKSt* | _ZSt*) continue ;; esac
  readable=$(c++filt <<<"$symbol")
  name=$(sed -n 's/^velmora::\([A-Za-z_][A-Za-z0-9_]*\).*/\1/p' <<<"$readable")
  [ -n "$name" ] && grep -qw -- "$name" "$prefix"/include/velmora/*.h \
    || fail "libvelmora.so exports $readable, which no public header declares"
done <<<"$exported"
! grep -lE '#include [<"](agg_|ft2build|freetype)' "$prefix"/include/velmora/*.h \
  || fail "public headers include AGG or FreeType"

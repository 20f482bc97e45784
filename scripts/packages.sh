# Debian packages the project needs, shared by the set-up scripts.
# shellcheck shell=bash
# velmora2 needs AGG, FreeType and zlib; the companion command velmora adds CLI11
# and libdeflate, cairo for its SVG and PDF output, and for its HTTP service
# libmicrohttpd, nlohmann-json and xxHash; giflib encodes the GIF files.
BUILD_PACKAGES=(cmake ninja-build make g++ pkg-config libagg-dev libfreetype-dev zlib1g-dev
  libcli11-dev libdeflate-dev libcairo2-dev libmicrohttpd-dev nlohmann-json3-dev libxxhash-dev
  libgif-dev)
# help2man writes velmora's manual page from its help.
BUILD_PACKAGES+=(help2man)
# The Python module (src/python) is built with pybind11 against Debian's Python.
BUILD_PACKAGES+=(pybind11-dev python3-dev)
# The font generator (tools/fontgen) and the source fonts it reads.
FONT_PACKAGES=(python3 python3-fonttools python3-booleanoperations python3-pyclipper
  fonts-dejavu-core fonts-freefont-ttf fonts-noto-core)
# rsvg-convert, pdftoppm and pdfinfo read the vector output as other programs
# do; pngcheck and Pillow (python3-pil) decode the indexed files, beside zlib.
TEST_PACKAGES=(libgtest-dev libbenchmark-dev librsvg2-bin poppler-utils pngcheck python3-pil
  "${FONT_PACKAGES[@]}")
# The Python module's tests.
TEST_PACKAGES+=(python3-pytest)
# Piece sets from the Debian fonts with the Unicode chess symbols, found by
# name with fontconfig: DejaVu Sans, FreeSerif and Noto Sans Symbols2 above,
# and Symbola.
BUILD_PACKAGES+=(libfontconfig-dev)
TEST_PACKAGES+=(fonts-symbola)
# A face with the CJK letters the caption face lacks, which fontconfig finds
# as a caption's fallback (Greek comes from DejaVu Sans and Noto above).
TEST_PACKAGES+=(fonts-droid-fallback)
# The service's tests talk HTTP from Python, decode its pictures with Pillow and
# load them in a headless browser.
TEST_PACKAGES+=(python3-pil chromium)
# ImageMagick decodes the GIF files as a second reader beside Pillow.
TEST_PACKAGES+=(imagemagick)
# clang and its libFuzzer runtime for the fuzz targets (scripts/fuzz.sh).
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The layout check of the C++ sources (scripts/format.sh).
FORMAT_PACKAGES=(clang-format)
# The memory check of the Release program (scripts/memcheck.sh).
MEMCHECK_PACKAGES=(valgrind)
# The whole-program benchmark (bench/run.sh); python3 takes the image data out
# of a PNG and writes the result table.
BENCH_PACKAGES=(libbenchmark-dev hyperfine time python3)
# The Python module's benchmark (bench/python.sh) draws the same boards as SVG
# rendered by cairosvg, the usual route in Python, its pieces from the font by
# fontTools.
BENCH_PACKAGES+=(python3-cairosvg python3-fonttools)
# The service's benchmarks (bench/serve.sh, bench/serve-scale.sh).
SERVE_BENCH_PACKAGES=(wrk nginx-light)

# Installs the missing ones of the given packages with apt-get as root, or
# prints the apt-get line to run and fails otherwise. Quiet when all are there.
install_packages() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
      || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run as root:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    return 1
  fi
  echo "Installing ${missing[*]}" >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

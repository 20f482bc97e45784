#!/usr/bin/env bash
# Peak memory of a run whose settings file is large: builds a Release
# velmora2 in build-bench/ and runs it, with /usr/bin/time -v, on settings
# files of about SETTINGS_MB (default 100) megabytes of short lines of a few
# shapes, each in a temporary directory of its own with the program and its
# fonts. Prints a Markdown table of the peak resident memory against the
# file's size and fails when a run fails or takes more than 3 x the file's
# size (a file of short lines took some 30 x when every line became entries
# of their own strings).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

install_packages "${BUILD_PACKAGES[@]}" time python3
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --parallel "$(nproc)" --target velmora2 velmora_fonts \
  -- --quiet >/dev/null

megabytes="${SETTINGS_MB:-100}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shape NAME HEAD LINE: a settings file of HEAD and then LINE repeated.
shapes=(
  "four-byte keys|[main]\n|k=v\n"
  "two-byte keys|[main]\n|=\n"
  "lines without =|[main]\n|x\n"
  "empty sections||[]\r"
  "blanks and CR LF|[main]\n|  f  =  x  \r\n"
)
failed=0
echo "| settings file | size (MB) | peak memory (MB) | × file size | time (s) |"
echo "|---|---|---|---|---|"
for shape in "${shapes[@]}"; do
  IFS='|' read -r name head line <<<"$shape"
  dir="$work/run"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp -r build-bench/velmora2 build-bench/fonts "$dir/"
  /usr/bin/python3 - "$dir/velmora2.ini" "$megabytes" "$head" "$line" <<'PYTHON'
import sys
path, megabytes, head, line = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
head = head.encode().decode("unicode_escape").encode()
line = line.encode().decode("unicode_escape").encode()
block = line * ((1 << 20) // len(line))
with open(path, "wb") as out:
    out.write(head)
    written = len(head)
    while written < megabytes * 1000000:
        out.write(block)
        written += len(block)
PYTHON
  bytes="$(stat -c %s "$dir/velmora2.ini")"
  if ! /usr/bin/time -v -o "$work/time.txt" "$dir/velmora2" >/dev/null 2>"$work/err.txt"; then
    echo "$name: the run failed: $(cat "$work/err.txt")" >&2
    failed=1
  fi
  kb="$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")"
  wall="$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt")"
  /usr/bin/python3 - "$name" "$bytes" "$kb" "$wall" <<'PYTHON' || failed=1
import sys
name, size, kb, wall = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
seconds = sum(float(part) * 60 ** i for i, part in enumerate(reversed(wall.split(":"))))
ratio = kb * 1024 / size
print(f"| {name} | {size / 1e6:.0f} | {kb * 1024 / 1e6:.0f} | {ratio:.2f} | {seconds:.2f} |")
sys.exit(0 if ratio <= 3 else 1)
PYTHON
done
exit "$failed"

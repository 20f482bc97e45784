"""The tables of bench/batch.sh in Markdown, from hyperfine's export of
velmora2, its floor, `velmora render` and a one-position batch, the batch
runs' "name seconds kilobytes bytes diagrams" lines, the allocation count and
velmora_deflate_sizes' line; exits with status 1 when a target is missed.

  batch_report.py VELMORA2_JSON RESULTS_TXT ALLOCATIONS_TXT SIZES_TXT
"""
import json
import re
import sys

LABELS = {
    "one": "velmora batch -j 1",
    "floor": "floor: compose from tiles and write, 1 thread",
    "eight": "velmora batch -j 8",
    "floor8": "floor, 8 threads into one directory",
    "floor8apart": "floor, 8 threads, each into a directory of its own",
    "fourteen": "velmora batch -j 14",
    "floor14": "floor, 14 threads into one directory",
    "floor14apart": "floor, 14 threads, each into a directory of its own",
    "rgba": "velmora batch -j 1 --rgba",
    "xargs": "xargs -P 8 velmora2",
    "rsvg": "rsvg-convert of velmora's SVG, a process a diagram",
    "cairosvg": "cairosvg of velmora's SVG, in one process",
    "pil": "PIL drawing the glyphs (ImageDraw.text)",
}


def main(velmora2_json, results_txt, allocations_txt, sizes_txt):
    hyperfine = {r["command"]: r["mean"] * 1000 for r in json.load(open(velmora2_json))["results"]}
    runs = {}
    for line in open(results_txt):
        name, seconds, kb, size, count = line.split()
        runs[name] = {"seconds": float(seconds), "mb": int(kb) / 1024, "bytes": int(size),
                      "count": int(count)}
    for run in runs.values():
        run["us"] = run["seconds"] / run["count"] * 1e6
    one = runs["one"]
    print(f"{one['count']} positions at 48 px per square (the peers on {runs['pil']['count']})\n")
    print("| run | µs a diagram | × batch -j 1 | × its floor | peak memory (MB) | mean file (KB) |")
    print("|---|---|---|---|---|---|")
    floors = {"one": "floor", "eight": "floor8", "fourteen": "floor14"}
    for name, label in LABELS.items():
        run = runs[name]
        size = f"{run['bytes'] / run['count'] / 1000:.1f}" if run["bytes"] else "–"
        floor = f"{run['us'] / runs[floors[name]]['us']:.2f}" if name in floors else "–"
        print(f"| {label} | {run['us']:.1f} | {run['us'] / one['us']:.2f} | {floor} "
              f"| {run['mb']:.1f} | {size} |")

    print("\n| one run (hyperfine) | ms | × velmora2 |\n|---|---|---|")
    for name, label in [("velmora2", "velmora2"), ("floor", "velmora2's floor: zlib level 6 of its rows"),
                        ("render", "velmora render, the starting position"),
                        ("render-pdf", "velmora render of it as a PDF (loads velmora-pdf.so)"),
                        ("start", "velmora --version: the process's start alone"),
                        ("one-position", "velmora batch of one position")]:
        print(f"| {label} | {hyperfine[name]:.2f} | {hyperfine[name] / hyperfine['velmora2']:.2f} |")

    files, file_bytes, idat, six, twelve, us6, us12 = (float(v) for v in open(sizes_txt).read().split())
    print(f"\nThe image data of the first {files:.0f} files, against libdeflate on the same rows:\n")
    print("| encoder | mean stream (KB) | × libdeflate 6 | µs a picture |\n|---|---|---|---|")
    encode_us = one["us"] - runs["floor"]["us"]
    print(f"| the tile encoder (batch -j 1 less its floor) | {idat / files / 1000:.1f} | "
          f"{idat / six:.3f} | {encode_us:.0f} |")
    print(f"| libdeflate level 6 | {six / files / 1000:.1f} | 1.000 | {us6:.0f} |")
    print(f"| libdeflate level 12 | {twelve / files / 1000:.1f} | {twelve / six:.3f} | {us12:.0f} |")

    counted = re.match(r"(\d+) pictures after (\d+): (\d+) allocations", open(allocations_txt).read())
    pictures, warm_up, allocations = (int(group) for group in counted.groups())
    eight = one["seconds"] / runs["eight"]["seconds"]
    fourteen = one["seconds"] / runs["fourteen"]["seconds"]
    floor_eight = runs["floor"]["seconds"] / runs["floor8"]["seconds"]
    floor_fourteen = runs["floor"]["seconds"] / runs["floor14"]["seconds"]
    apart_eight = runs["floor"]["seconds"] / runs["floor8apart"]["seconds"]
    apart_fourteen = runs["floor"]["seconds"] / runs["floor14apart"]["seconds"]
    targets = [
        ("batch -j 1: at most 150 µs a diagram", f"{one['us']:.1f} µs", one["us"] <= 150),
        ("batch -j 1 at most 2.5 x its floor", f"{one['us'] / runs['floor']['us']:.2f} ×",
         one["us"] <= 2.5 * runs["floor"]["us"]),
        ("batch -j 8: at least 6 x -j 1 (the floor's own: "
         f"{floor_eight:.2f} ×, {apart_eight:.2f} × apart)", f"{eight:.2f} ×", eight >= 6),
        ("batch -j 14: at least 7 x -j 1 (the floor's own: "
         f"{floor_fourteen:.2f} ×, {apart_fourteen:.2f} × apart)", f"{fourteen:.2f} ×",
         fourteen >= 7),
        ("files within 1.1 x libdeflate level 6's", f"{idat / six:.3f} ×", idat <= 1.1 * six),
        ("a one-position batch at most 25 ms", f"{hyperfine['one-position']:.1f} ms",
         hyperfine["one-position"] <= 25),
        ("velmora render at most 10 ms", f"{hyperfine['render']:.1f} ms", hyperfine["render"] <= 10),
        ("velmora render at most 0.8 x velmora2", f"{hyperfine['render'] / hyperfine['velmora2']:.2f} ×",
         hyperfine["render"] <= 0.8 * hyperfine["velmora2"]),
        (f"allocations a picture after {warm_up} ({pictures} pictures)",
         f"{allocations / pictures:.2f}", allocations == 0),
        ("velmora2 at most 1.3 x its zlib floor", f"{hyperfine['velmora2'] / hyperfine['floor']:.2f} ×",
         hyperfine["velmora2"] <= 1.3 * hyperfine["floor"]),
    ]
    print("\n| target | measured | |\n|---|---|---|")
    for text, measured, met in targets:
        print(f"| {text} | {measured} | {'met' if met else 'MISSED'} |")
    return 0 if all(met for _, _, met in targets) else 1


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))

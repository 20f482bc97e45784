"""The tables of bench/batch.sh in Markdown, from hyperfine's export of
velmora2 against its floor, the batch runs' "name seconds kilobytes bytes
diagrams" lines and the allocation count; exits with status 1 when a target
is missed.

  batch_report.py VELMORA2_JSON RESULTS_TXT ALLOCATIONS_TXT
"""
import json
import re
import sys

LABELS = {
    "one": "velmora batch -j 1",
    "eight": "velmora batch -j 8",
    "rgba": "velmora batch -j 1 --rgba",
    "floor": "floor: compose from tiles and write",
    "xargs": "xargs -P 8 velmora2",
    "rsvg": "rsvg-convert of velmora's SVG, a process a diagram",
    "cairosvg": "cairosvg of velmora's SVG, in one process",
    "pil": "PIL drawing the glyphs (ImageDraw.text)",
}


def main(velmora2_json, results_txt, allocations_txt):
    hyperfine = {r["command"]: r["mean"] for r in json.load(open(velmora2_json))["results"]}
    runs = {}
    for line in open(results_txt):
        name, seconds, kb, size, count = line.split()
        runs[name] = {"seconds": float(seconds), "mb": int(kb) / 1024, "bytes": int(size),
                      "count": int(count)}
    for run in runs.values():
        run["ms"] = run["seconds"] / run["count"] * 1000
    one = runs["one"]
    print(f"{one['count']} positions at 48 px per square (the peers on {runs['pil']['count']})\n")
    print("| run | ms a diagram | × batch -j 1 | peak memory (MB) | mean file (KB) |")
    print("|---|---|---|---|---|")
    for name, label in LABELS.items():
        run = runs[name]
        size = f"{run['bytes'] / run['count'] / 1000:.1f}" if run["bytes"] else "–"
        print(f"| {label} | {run['ms']:.3f} | {run['ms'] / one['ms']:.2f} | {run['mb']:.1f} "
              f"| {size} |")
    print(f"| velmora2, one run (hyperfine) | {hyperfine['velmora2'] * 1000:.2f} | "
          f"{hyperfine['velmora2'] * 1000 / one['ms']:.1f} | – | – |")
    print(f"| velmora2's floor: zlib level 6 of its rows (hyperfine) | "
          f"{hyperfine['floor'] * 1000:.2f} | {hyperfine['floor'] * 1000 / one['ms']:.1f} | – | – |")

    counted = re.match(r"(\d+) pictures after (\d+): (\d+) allocations", open(allocations_txt).read())
    pictures, warm_up, allocations = (int(group) for group in counted.groups())
    mean_kb = one["bytes"] / one["count"] / 1000
    rgba_kb = runs["rgba"]["bytes"] / runs["rgba"]["count"] / 1000
    targets = [
        ("batch -j 1: time a diagram at most 0.3 ms", f"{one['ms']:.3f} ms", one["ms"] <= 0.3),
        ("batch -j 8: at least 6 x the one-worker rate",
         f"{one['seconds'] / runs['eight']['seconds']:.2f} ×",
         one["seconds"] / runs["eight"]["seconds"] >= 6),
        ("files at most the RGBA default's 33.9 KB at 48 px", f"{mean_kb:.1f} KB ({rgba_kb:.1f} RGBA)",
         mean_kb <= 33.9),
        ("batch -j 1 at most 3 x the floor", f"{one['ms'] / runs['floor']['ms']:.2f} ×",
         one["ms"] <= 3 * runs["floor"]["ms"]),
        (f"allocations a picture after {warm_up} ({pictures} pictures)",
         f"{allocations / pictures:.2f}", allocations == 0),
        ("velmora2 at most 1.2 x its zlib floor", f"{hyperfine['velmora2'] / hyperfine['floor']:.2f} ×",
         hyperfine["velmora2"] <= 1.2 * hyperfine["floor"]),
    ]
    print("\n| target | measured | |\n|---|---|---|")
    for text, measured, met in targets:
        print(f"| {text} | {measured} | {'met' if met else 'MISSED'} |")
    return 0 if all(met for _, _, met in targets) else 1


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))

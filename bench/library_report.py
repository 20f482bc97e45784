"""The tables of bench/library.sh in Markdown, from Google Benchmark's JSON
output with repetitions (the medians are used); exits with status 1 when a
target is missed."""
import json
import sys

from report import print_targets

RENDERER_RATIO_LIMIT = 0.5
THREAD_RATE_MINIMUM = 5.0
RENDERER_HEAP_LIMIT_MB = 3.0
SVG_PNG_RATIO_LIMIT = 3.0


def medians(path):
    runs = {}
    for run in json.load(open(path))["benchmarks"]:
        if run.get("aggregate_name") == "median":
            runs[run["run_name"]] = run
    return runs


def main(path):
    runs = medians(path)
    ms = lambda name: runs[name]["real_time"] / 1000  # noqa: E731 (microseconds in the JSON)
    before = ms("BM_DiagramInPlaceZlib")

    print("### One diagram at 48 px per square: draw and PNG in memory\n")
    print("| path | median (ms) | × velmora2 before the cache | PNG (bytes) |")
    print("|---|---|---|---|")
    paths = [
        ("velmora2 before the cache: TVelmora's steps, every glyph in place, zlib",
         "BM_DiagramInPlaceZlib"),
        ("velmora2 now: TVelmora created, drawn with the coverage cache, zlib",
         "BM_DiagramTVelmoraZlib"),
        ("renderer kept for all diagrams, PNG rows, zlib", "BM_DiagramRendererZlib"),
        ("renderer kept for all diagrams, PNG rows, libdeflate", "BM_DiagramRendererLibdeflate"),
    ]
    for label, name in paths:
        size = runs[name].get("png_bytes")
        print(f"| {label} | {ms(name):.2f} | {ms(name) / before:.2f} | "
              f"{f'{size:.0f}' if size else '–'} |")

    print("\n### Drawing alone\n")
    print("| drawing | median (ms) |")
    print("|---|---|")
    print(f"| TVelmora created and drawn (FreeType, face, glyphs rasterised once) "
          f"| {ms('BM_DrawTVelmora'):.2f} |")
    print(f"| renderer, glyphs from its coverage cache | {ms('BM_DrawRenderer'):.2f} |")

    one = runs["BM_DiagramRendererThreads/real_time/threads:1"]["items_per_second"]
    eight = runs["BM_DiagramRendererThreads/real_time/threads:8"]["items_per_second"]
    print("\n### Threads, each with its own renderer (libdeflate)\n")
    print("| threads | diagrams a second | × one thread |")
    print("|---|---|---|")
    print(f"| 1 | {one:.0f} | 1.00 |")
    print(f"| 8 | {eight:.0f} | {eight / one:.2f} |")

    zlib, libdeflate = runs["BM_CompressZlib"], runs["BM_CompressLibdeflate"]
    print("\n### Compressing the 922,080 bytes of PNG rows (middlegame position)\n")
    print("| compressor | median (ms) | stream (bytes) | time × zlib | size × zlib |")
    print("|---|---|---|---|---|")
    for label, run in (("zlib level 6, memory level 8", zlib), ("libdeflate level 6", libdeflate)):
        print(f"| {label} | {run['real_time'] / 1000:.2f} | {run['stream_bytes']:.0f} "
              f"| {run['real_time'] / zlib['real_time']:.2f} "
              f"| {run['stream_bytes'] / zlib['stream_bytes']:.3f} |")

    print("\n### A placement of 131,000 '8's (TVelmora Draw)\n")
    print("| placement | median (ms) |")
    print("|---|---|")
    print(f"| 131,000 '8's | {runs['DrawPlacement/131000_eights']['real_time']:.1f} |")
    print(f"| \"88\" | {runs['DrawPlacement/two_eights']['real_time']:.1f} |")

    png = ms("BM_PictureFilePng")
    print("\n### One file by format, a renderer kept (48 px or pt a square)\n")
    print("| file | median (ms) | × the indexed PNG | bytes |")
    print("|---|---|---|---|")
    for label, name in (("PNG, indexed", "BM_PictureFilePng"), ("SVG", "BM_PictureFileSvg"),
                        ("PDF (cairo)", "BM_PictureFilePdf")):
        size = runs[name].get("file_bytes")
        print(f"| {label} | {ms(name):.3f} | {ms(name) / png:.2f} | "
              f"{f'{size:.0f}' if size else '–'} |")
    svg_ratio = ms("BM_PictureFileSvg") / png

    ratio = ms("BM_DiagramRendererLibdeflate") / before
    heap = runs["BM_RendererHeap/iterations:3"]["renderer_heap_MB"]
    targets = [
        (f"renderer with libdeflate at most {RENDERER_RATIO_LIMIT} × velmora2 before the cache",
         f"{ratio:.2f} ×", ratio <= RENDERER_RATIO_LIMIT),
        (f"8 threads at least {THREAD_RATE_MINIMUM:.0f} × the rate of one", f"{eight / one:.2f} ×",
         eight / one >= THREAD_RATE_MINIMUM),
        (f"heap a renderer holds at most {RENDERER_HEAP_LIMIT_MB:.0f} MB", f"{heap:.2f} MB",
         heap <= RENDERER_HEAP_LIMIT_MB),
        (f"an SVG at most {SVG_PNG_RATIO_LIMIT:.0f} × the indexed PNG", f"{svg_ratio:.2f} ×",
         svg_ratio <= SVG_PNG_RATIO_LIMIT),
    ]
    return print_targets(targets)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))

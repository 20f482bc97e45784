"""The Python module against the routes Python has without it, per diagram
at 48 px per square, all in one run so that the ratios share the machine's
load: velmora.render, Renderer.render and Renderer.render_many(jobs=8)
in-process; a child process per diagram (velmora render, PNG to a pipe); and
the usual vector route, a chess-board SVG of the same position and size
(squares as rectangles, the pieces as the paths of the same font's glyphs,
coordinates as text) rendered to PNG by cairosvg. Five rounds; the table
shows each route's median. Prints Markdown and exits with status 1 when a
target is missed.

  python_bench.py VELMORA_COMMAND FONT.ttf COUNT
"""

import statistics
import subprocess
import sys
import time

import cairosvg
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.ttLib import TTFont

import positions as position_list
import velmora
from report import print_targets

SIZE = 48
ROUNDS = 5
JOBS = 8
# The slow routes draw fewer diagrams a round.
SLOW_SHARE = 20
LIGHT, DARK, BACKGROUND, INK = "#C6BCB6", "#96897F", "#E0E2E4", "#625750"
# The font's piece codes on light squares, by FEN letter.
PIECE_CODES = dict(zip("PNBRQKpnbrqk", "pnbrqkomvtwl"))


def fens(count):
    rng = position_list.random.Random(20261220)
    return [f"{position_list.placement(rng)} w - - 0 1" for _ in range(count)]


def piece_paths(font_path):
    """The SVG path of each piece's glyph, in em units of the font, y down."""
    font = TTFont(font_path)
    glyphs, cmap = font.getGlyphSet(), font.getBestCmap()
    em = font["head"].unitsPerEm
    paths = {}
    for letter, code in PIECE_CODES.items():
        pen = SVGPathPen(glyphs)
        glyphs[cmap[ord(code)]].draw(pen)
        paths[letter] = (pen.getCommands(), em)
    return paths


def svg_of(fen, paths):
    """A chess-board SVG as web pages draw them: 10 x 10 squares of SIZE px
    with the board in the middle."""
    side = 10 * SIZE
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             f'width="{side}" height="{side}" viewBox="0 0 {side} {side}">',
             f'<rect width="{side}" height="{side}" fill="{BACKGROUND}"/><defs>']
    for letter, (commands, em) in paths.items():
        scale = SIZE / em
        parts.append(f'<path id="{letter}" transform="matrix({scale} 0 0 {-scale} 0 {SIZE})" '
                     f'd="{commands}" fill="{INK}"/>')
    parts.append("</defs>")
    for rank, row in enumerate(fen.split()[0].split("/")):
        file = 0
        for char in row:
            if char.isdigit():
                for _ in range(int(char)):
                    parts.append(square(file, rank))
                    file += 1
                continue
            parts.append(square(file, rank))
            parts.append(f'<use xlink:href="#{char}" x="{(file + 1) * SIZE}" '
                         f'y="{(rank + 1) * SIZE}"/>')
            file += 1
    for index in range(8):
        middle = (index + 1.5) * SIZE
        parts.append(f'<text x="{SIZE / 2}" y="{middle}" font-size="{SIZE // 3}" fill="{INK}" '
                     f'text-anchor="middle" dominant-baseline="middle">{8 - index}</text>')
        parts.append(f'<text x="{middle}" y="{9.5 * SIZE}" font-size="{SIZE // 3}" fill="{INK}" '
                     f'text-anchor="middle" dominant-baseline="middle">{"abcdefgh"[index]}</text>')
    parts.append("</svg>")
    return "".join(parts)


def square(file, rank):
    colour = LIGHT if (file + rank) % 2 == 0 else DARK
    return (f'<rect x="{(file + 1) * SIZE}" y="{(rank + 1) * SIZE}" width="{SIZE}" '
            f'height="{SIZE}" fill="{colour}"/>')


def per_diagram(run, items):
    start = time.perf_counter()
    run(items)
    return (time.perf_counter() - start) / len(items)


def routes(command, paths):
    renderer = velmora.Renderer(size=SIZE)

    def child_processes(items):
        for fen in items:
            subprocess.run([command, "render", "-s", str(SIZE), "-o", "-", fen],
                           capture_output=True, check=True)

    def svg_route(items):
        for fen in items:
            cairosvg.svg2png(bytestring=svg_of(fen, paths).encode())

    return [
        ("velmora.render", False, lambda items: [velmora.render(fen, size=SIZE) for fen in items]),
        ("Renderer.render", False, lambda items: [renderer.render(fen) for fen in items]),
        (f"Renderer.render_many(jobs={JOBS})", False,
         lambda items: renderer.render_many(items, jobs=JOBS)),
        ("child process: velmora render", True, child_processes),
        ("SVG through cairosvg", True, svg_route),
    ]


def main(command, font_path, count):
    items = fens(int(count))
    slow_items = items[: max(1, len(items) // SLOW_SHARE)]
    paths = piece_paths(font_path)
    table = routes(command, paths)
    times = {name: [] for name, _, _ in table}
    for _ in range(ROUNDS):
        for name, slow, run in table:
            times[name].append(per_diagram(run, slow_items if slow else items))
    median = {name: statistics.median(values) for name, values in times.items()}
    base = median["Renderer.render"]
    print(f"{len(items)} positions ({len(slow_items)} for the slow routes) at {SIZE} px per "
          f"square, {ROUNDS} rounds; the median of each route:\n")
    print("| route | ms a diagram | diagrams/s | × Renderer.render's time |")
    print("|---|---|---|---|")
    for name, seconds in median.items():
        print(f"| {name} | {seconds * 1000:.2f} | {1 / seconds:.0f} | {seconds / base:.2f} |")
    svg = median["SVG through cairosvg"] / base
    child = median["child process: velmora render"] / base
    many = base / median[f"Renderer.render_many(jobs={JOBS})"]
    return print_targets([
        ("Renderer.render at least 20 x the SVG route", f"{svg:.1f} ×", svg >= 20),
        ("Renderer.render at least 10 x a child process", f"{child:.1f} ×", child >= 10),
        (f"render_many(jobs={JOBS}) at least 5 x Renderer.render in a loop", f"{many:.1f} ×",
         many >= 5),
    ])


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))

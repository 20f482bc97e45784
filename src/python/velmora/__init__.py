"""Chess diagrams as PNG, SVG or PDF bytes, drawn in-process by the velmora
library.

    import velmora
    png = velmora.render("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
                         size=48, flip=True, last_move="e2e4")

A position is a FEN str or any object with a .fen() method (a python-chess
Board works as it is). The bytes are those ``velmora render`` writes for the
same options; format="svg" or format="pdf" gives the vector file, for print.

The keyword arguments are listed in help(velmora.render).

Errors: FenError (a ValueError) for an invalid FEN, FontError (an OSError)
for a font that cannot be loaded, TypeError and ValueError naming the keyword
for a bad option, OSError for a file that cannot be written.

Threads: render and render_many may be called from any thread; a Renderer is
for one thread at a time; drawing releases the GIL.
"""

import collections
import os
import threading

from . import _options
from ._errors import FenError, FontError
from ._velmora import NativeRenderer as _NativeRenderer, save_bytes as _save_bytes

__all__ = ["Diagram", "FenError", "FontError", "Renderer", "render", "render_many"]
__version__ = "1.0.0"

# Appended to the docstrings of the calls that take them, indented as those.
_KEYWORDS_HELP = """
    Keyword arguments, all optional (None for any is its default):
        format: the file: "png", "svg" or "pdf" ("png").
        size: pixels per square, 1 to 3276 (48); points for SVG and PDF (20).
        width: instead of size, the largest square size whose picture is at
            most this many pixels wide (the picture may be a few narrower).
        scale: for high-density screens, 1 to 4 times the size, and a PNG's
            resolution 96 times it unless dpi is given (1).
        svg_size: the unit of an SVG's width and height: "pt" for print or
            "px" for pages ("pt").
        font: a shipped font's name (tolvendi, tolvendi-serif, tolvendi-sans,
            tolvendi-small) or the path of a TrueType diagram font (tolvendi;
            tolvendi-small below 24 px a square).
        flip: black at the bottom (False).
        coordinates: where the rank and file labels go: "outside" (in the
            frame, as True), "inside" (in the corners of the edge squares,
            without the frame unless frame=True), "none" (as False) or "all"
            (in the frame on all four sides) ("outside").
        frame: the frame round the board; False draws the 8 x 8 board alone
            (True; False with inside coordinates).
        theme: the board's colours: print (the font's own hatched squares),
            brown, blue, green or grey; the colours given beside it win.
        light, dark: solid squares of these colours.
        ink: the colour of every glyph.
        background: the colour behind the glyphs; None is transparent.
        piece_fill: the inside of white pieces: a colour, "auto" (white on
            solid squares) or False for none ("auto").
        marks: squares filled beneath their glyphs: "e4,d5" or ["e4", "d5"];
            a colour letter G, R, B or Y in front gives one its own colour.
        arrows: arrows over the pieces: "e2e4,g8f6", or a list of moves (str,
            or objects with a .uci() method); one square draws a circle, and
            a colour letter in front gives one its own colour ("Ge2e4,Rh7").
        last_move: both squares of the move filled: "e2e4", "e7e8q", or an
            object with a .uci() method.
        check: a glow beneath the king in check: its square, or "auto" (or
            True) for the side to move's king when the placement shows it
            attacked.
        mark_color, arrow_color, last_move_color, check_color: their colours.
        side_to_move: a mark in the frame beside the side to move's first
            rank (False).
        caption: one line under the board; "auto" says whose move it is.
        compact: an indexed-colour PNG when the picture allows it (True);
            only a PNG file can be compact.
        rgba: an 8-bit RGBA PNG instead of the indexed-colour one, as
            compact=False gives (False).
        dpi: the resolution for print, written into the file.
        grey: a greyscale PNG when every pixel is grey (False).
        lenient: draw the placement unchecked, as far as it goes (False).
    Colours are "#RRGGBB", "#RRGGBBAA", a CSS colour name, or (r, g, b[, a])
    tuples.
"""
_FONT_DIRECTORY = os.path.dirname(os.path.abspath(__file__)) + os.sep
_MAX_JOBS = 1024
# Renderers kept for render() on each thread, by their options; a renderer
# keeps its picture, so those of larger squares are not kept.
_KEPT_RENDERERS = 8
_KEPT_MAX_SIZE = 128
_threads = threading.local()


def _native_renderer(keywords):
    return _NativeRenderer(keywords, _FONT_DIRECTORY)


def _key(keywords):
    return tuple(sorted(keywords.items()))


def _kept_renderer(kept, keywords):
    """The renderer of the options from kept (an OrderedDict), where a new
    one is kept for the next calls unless its squares are large."""
    key = _key(keywords)
    renderer = kept.get(key)
    if renderer is not None:
        kept.move_to_end(key)
        return renderer
    renderer = _native_renderer(keywords)
    if keywords.get("size", 0) <= _KEPT_MAX_SIZE:
        kept[key] = renderer
        if len(kept) > _KEPT_RENDERERS:
            kept.popitem(last=False)
    return renderer


def _thread_renderer(keywords):
    """This thread's renderer of the options."""
    kept = getattr(_threads, "renderers", None)
    if kept is None:
        kept = _threads.renderers = collections.OrderedDict()
    return _kept_renderer(kept, keywords)


def _jobs(jobs):
    if jobs is None:
        return len(os.sched_getaffinity(0))
    jobs = _options._integer("jobs", jobs)
    if not 1 <= jobs <= _MAX_JOBS:
        raise ValueError(f"jobs: {jobs} is not in the range 1 to {_MAX_JOBS}")
    return jobs


def _fens(positions):
    if isinstance(positions, str):
        raise TypeError("positions: expected an iterable of positions, not one str")
    return [_options.fen_of(position) for position in positions]


def render(position, **options) -> bytes:
    """The file of the position's diagram (PNG unless format says), as bytes.

    position is a FEN str or an object with a .fen() method; the options are
    the keyword arguments below. Raises FenError, FontError, TypeError and
    ValueError. Safe on any thread: each thread keeps its own renderers of
    the last few option sets.
    """
    keywords = _options.native("render", options)
    return _thread_renderer(keywords).render(_options.fen_of(position))


render.__doc__ += _KEYWORDS_HELP


def render_many(positions, jobs=None, **options) -> list:
    """The files of the positions, in their order, drawn by jobs worker
    threads (the processors this process may use, by default) with the GIL
    released. Every position is checked before any is drawn."""
    keywords = _options.native("render_many", options)
    return _native_renderer(keywords).render_many(_fens(positions), _jobs(jobs), False)


render_many.__doc__ += _KEYWORDS_HELP


class Renderer:
    """Draws many diagrams in one look, keeping its font and glyph cache.

    Renderer(**options) takes the keyword arguments below and raises their
    errors at once, and FontError for a font that cannot be loaded. A Renderer is for one thread at a time (used from
    two at once, one of them gets RuntimeError); make one a thread.
    """

    def __init__(self, **options):
        self._keywords = _options.native("Renderer", options)
        self._native = _native_renderer(self._keywords)
        self._variants = collections.OrderedDict()

    def _with(self, overrides):
        if not overrides:
            return self._native
        keywords = dict(self._keywords)
        for name in overrides:
            keywords.pop(name, None)
        keywords.update(_options.native("render", overrides))
        return _kept_renderer(self._variants, keywords)

    def render(self, position, **overrides) -> bytes:
        """The file of the position as bytes, with the renderer's options and the
        keyword arguments given here in place of theirs."""
        return self._with(overrides).render(_options.fen_of(position))

    def render_many(self, positions, jobs=None) -> list:
        """The files of every position as bytes, in their order, drawn on jobs
        worker threads (the processors this process may use, by default)
        with the GIL released. Every position is checked before any is
        drawn; the first bad one raises FenError. The workers' renderers are
        kept for the next call, their glyph caches warm, unless the squares
        are large."""
        keep = self._keywords.get("size", 0) <= _KEPT_MAX_SIZE
        return self._native.render_many(_fens(positions), _jobs(jobs), keep)

    def save(self, position, path, **overrides) -> None:
        """Draws the position into the file at path, which is replaced whole:
        a reader finds the old file or the new one, never a part, and a
        failure leaves the old one. Unless a format is given, the path's
        extension chooses it (.svg, .pdf, else PNG). Raises OSError naming
        the path."""
        path = _options._path("path", path)
        if overrides.get("format") is None and "format" not in self._keywords:
            overrides = _with_format_of_path(overrides, path)
        _save_bytes(path, self.render(position, **overrides))


Renderer.__doc__ += _KEYWORDS_HELP


def _with_format_of_path(options, path):
    """The options with the format the path's extension names, as the
    command's -o chooses it."""
    chosen = _options.format_of_path(path)
    return options if chosen == "png" else dict(options, format=chosen)


class Diagram:
    """One diagram, drawn at once: Diagram(position, **options).

    A notebook shows it (_repr_png_, or _repr_svg_ for format="svg"); .data
    is its file as bytes, .format that file's format, .png the PNG file
    (None for another format), .fen its position, .save(path) writes a file
    (replaced whole).
    """

    def __init__(self, position, **options):
        self.fen = _options.fen_of(position)
        self.data = render(self.fen, **options)
        self.format = options.get("format") or "png"
        self.png = self.data if self.format == "png" else None
        self._options = options

    def _repr_png_(self):
        return self.png

    def _repr_svg_(self):
        return self.data.decode() if self.format == "svg" else None

    def save(self, path) -> None:
        """Writes the file at path, replaced whole: the diagram's format if
        one was given, else the one the path's extension names (.svg, .pdf,
        else PNG), drawn with the same options. Raises OSError naming the
        path."""
        path = _options._path("path", path)
        data = self.data
        if self._options.get("format") is None:
            options = _with_format_of_path(self._options, path)
            if options is not self._options:
                data = render(self.fen, **options)
        _save_bytes(path, data)

    def __repr__(self):
        return f"Diagram({self.fen!r})"


Diagram.__doc__ += _KEYWORDS_HELP

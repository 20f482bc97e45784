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
for a bad option, ValueError naming the argument for a str with a NUL or a
lone surrogate and for a path that is not UTF-8, OSError for a file that
cannot be written (a FIFO nobody reads, or whose reader goes away, included).

Threads: render and render_many may be called from any thread; a Renderer is
for one thread at a time; drawing releases the GIL. Ctrl-C raises
KeyboardInterrupt at once, in the middle of render_many or of a large
picture; pictures being drawn then are finished and dropped in the
background.
"""

import collections
import os
import textwrap
import threading

from . import _options
from ._errors import FenError, FontError
from ._velmora import NativeRenderer as _NativeRenderer, save_bytes as _save_bytes

__all__ = ["Diagram", "FenError", "FontError", "Renderer", "render", "render_many"]
__version__ = "1.0.0"


def _keywords_help():
    """The keyword arguments' help, from the option table, indented as the
    docstrings it is appended to."""
    lines = ["", "    Keyword arguments, all optional (None for any is its default):"]
    for keyword, _, text, default, kind in _options.keyword_rows():
        if kind == "switch":
            default = {"1": "True", "0": "False"}.get(default, default)
        shown = f" ({default})" if default else ""
        lines += textwrap.wrap(f"{keyword}: {text}{shown}.", width=76,
                               initial_indent="        ", subsequent_indent="            ")
    lines += ["    Colours are \"#RRGGBB\", \"#RRGGBBAA\", a CSS colour name, or (r, g, b[, a])",
              "    tuples; a switch is True or False. background=None is transparent,",
              "    piece_fill=False none, check=True auto; marks and arrows take lists",
              "    too, and a move may be any object with a .uci() method.", ""]
    return "\n".join(lines)


# Appended to the docstrings of the calls that take them.
_KEYWORDS_HELP = _keywords_help()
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
    return [_options.fen_of(position, f"positions[{index}]")
            for index, position in enumerate(positions)]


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
    threads (the processors this process may use, by default, and at most)
    with the GIL released. Every position is checked before any is drawn;
    errors name the position's index (FenError.index)."""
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
        worker threads (the processors this process may use, by default, and
        at most) with the GIL released. Every position is checked before any
        is drawn; the first bad one raises FenError, its index in
        FenError.index. The workers' renderers, one a worker, so no more
        than the processors, are kept for the next call, their glyph caches
        warm, unless the squares are large."""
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

"""Chess diagrams as PNG, SVG or PDF bytes, drawn in-process by the velmora
library.

    import velmora
    png = velmora.render("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
                         size=48, flip=True, last_move="e2e4")

A position is a FEN str, "startpos", or any object with a .fen() method (a
python-chess Board works as it is); moves= plays moves from it first:

    png = velmora.render("startpos", moves="1. e4 e5 2. Nf3", last_move="auto")
    for game in velmora.read_pgn(open("games.pgn").read()):
        open(game.tags.get("Event", "game") + ".png", "wb").write(velmora.animate(game))
 The bytes are those ``velmora render`` writes for the
same options; format="gif" gives a GIF file, for the chat apps and forums
that take no PNG, and format="svg" or format="pdf" the vector file, for print.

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

import base64
import collections
import os
import textwrap
import threading

from . import _options
from ._errors import FenError, FontError
from ._velmora import NativeRenderer as _NativeRenderer, save_bytes as _save_bytes
from ._velmora import animate as _animate, play_moves as _play_moves, read_pgn as _read_pgn

__all__ = ["Diagram", "FenError", "FontError", "Game", "Renderer", "animate", "read_pgn", "render",
           "render_many"]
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


def _move_list(moves):
    """Moves as the native layer takes them: one str of SAN or UCI, or a list
    of str (objects with a .uci() method, such as python-chess moves, give
    theirs)."""
    if isinstance(moves, str):
        return moves
    listed = []
    for move in moves:
        uci = getattr(move, "uci", None)
        listed.append(_options._text("moves", uci() if callable(uci) else move))
    return listed


def _played(position, moves, options):
    """The FEN to draw and the options, the moves played from the position
    first (and last_move="auto" the last of them)."""
    fen = _options.fen_of(position)
    auto = options.get("last_move") == "auto"
    if moves is None and fen.strip() != "startpos":
        return fen, dict(options, last_move=None) if auto else options
    fen, last = _play_moves(fen, [] if moves is None else _move_list(moves))
    return fen, dict(options, last_move=last) if auto else options


def render(position, moves=None, **options) -> bytes:
    """The file of the position's diagram (PNG unless format says), as bytes.

    position is a FEN str, "startpos" or an object with a .fen() method;
    moves, when given, are played from it first: a str of SAN or UCI moves
    ("1. e4 e5 2. Nf3", numbers and a result tolerated) or a list of moves
    (str, or objects with a .uci() method), and last_move="auto" fills the
    last of them. The options are the keyword arguments below. Raises
    FenError, FontError, TypeError, and ValueError (also for an illegal or
    ambiguous move, naming it). Safe on any thread: each thread keeps its
    own renderers of the last few option sets.
    """
    fen, options = _played(position, moves, options)
    keywords = _options.native("render", options)
    return _thread_renderer(keywords).render(fen)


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
        extension chooses it (.gif, .svg, .pdf, else PNG). Raises OSError naming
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

    A notebook shows it (_repr_png_, _repr_svg_ for format="svg", _repr_html_
    for format="gif"); .data is its file as bytes, .format that file's
    format, .png the PNG file (None for another format), .fen its position, .save(path) writes a file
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

    def _repr_html_(self):
        # Notebooks show GIF only as an image in HTML.
        if self.format != "gif":
            return None
        return '<img src="data:image/gif;base64,%s">' % base64.b64encode(self.data).decode()

    def save(self, path) -> None:
        """Writes the file at path, replaced whole: the diagram's format if
        one was given, else the one the path's extension names (.gif, .svg, .pdf,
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


class Game:
    """A game of a PGN text (read_pgn): .tags (a dict, the first of a name
    kept), .moves (the main line in SAN), .result ("1-0", "*", ... or "").
    .fen(ply) and .render(ply, **options) give a position of it: ply moves
    played (0: the start), the last position by default."""

    def __init__(self, native):
        self.tags = {}
        for name, value in native["tags"]:
            self.tags.setdefault(name, value)
        self.moves = list(native["san"])
        self.result = native["result"]
        self._uci = list(native["uci"])
        self._fens = list(native["fens"])

    def _ply(self, ply):
        if ply is None:
            return len(self.moves)
        ply = _options._integer("ply", ply)
        if not 0 <= ply <= len(self.moves):
            raise ValueError(f"ply {ply} is past the end of the game ({len(self.moves)} plies)")
        return ply

    def fen(self, ply=None) -> str:
        """The FEN after ply moves (the last position by default)."""
        return self._fens[self._ply(ply)]

    def render(self, ply=None, **options) -> bytes:
        """The diagram after ply moves, with render's options; last_move="auto"
        fills the move that led there."""
        ply = self._ply(ply)
        if options.get("last_move") == "auto":
            options = dict(options, last_move=self._uci[ply - 1] if ply > 0 else None)
        return render(self._fens[ply], **options)

    def __repr__(self):
        return f"Game({self.tags.get('White', '?')!r} - {self.tags.get('Black', '?')!r}, " \
               f"{len(self.moves)} plies)"


Game.render.__doc__ += _KEYWORDS_HELP


def read_pgn(text) -> list:
    """Every game of a PGN text (a str), as Game objects. Raises ValueError
    naming the game, line, column and move of the first that cannot be
    played."""
    return [Game(native) for native in _read_pgn(_options._text("text", text))]


def _automatic(name, value):
    if value in (True, "auto"):
        return True
    if value in (False, None, "none"):
        return False
    raise ValueError(f"{name}: {value!r} is not True, False, auto or none")


def animate(game, delay=1000, last_delay=3000, last_move=True, check=True, loop=0,
            **options) -> bytes:
    """The animated PNG of the game (a Game), or its GIF with format="gif",
    a frame a position from the start: each shown for delay milliseconds
    (the last for last_delay), with its last move filled and the king in
    check glowing unless last_move or check is False, played loop times (0,
    the default: for ever). The other options are render's (a PNG or a
    GIF only)."""
    if not isinstance(game, Game):
        raise TypeError(f"game: expected a Game, not {type(game).__name__}")
    keywords = _options.native("animate", options)
    counts = [_options._integer(name, value) for name, value in
              (("delay", delay), ("last_delay", last_delay), ("loop", loop))]
    for name, value in zip(("delay", "last_delay", "loop"), counts):
        if not 0 <= value <= 65535:
            raise ValueError(f"{name}: {value} is not in the range 0 to 65535")
    return _animate(keywords, _FONT_DIRECTORY, game._fens[0], game._uci,
                    _automatic("last_move", last_move), _automatic("check", check), *counts)


animate.__doc__ += _KEYWORDS_HELP

"""The keyword arguments of velmora in the forms the native renderer takes:
each a bool, an int or the text the command line takes for the same option.
Values of the wrong type raise TypeError naming the keyword; the native
renderer checks the texts, with the command's messages."""

import operator
import os

# Any object with a .uci() method, such as a python-chess Move, is a move.


def _flag(name, value):
    if not isinstance(value, bool):
        raise TypeError(f"{name}: expected True or False, not {type(value).__name__}")
    return value


def _integer(name, value):
    if isinstance(value, bool):
        raise TypeError(f"{name}: expected an int, not bool")
    try:
        number = operator.index(value)
    except TypeError:
        raise TypeError(f"{name}: expected an int, not {type(value).__name__}") from None
    if not -(2**63) <= number < 2**63:
        raise ValueError(f"{name}: {number} is out of range")
    return number


def _text(name, value):
    if not isinstance(value, str):
        raise TypeError(f"{name}: expected a str, not {type(value).__name__}")
    return value


def _path(name, value):
    try:
        path = os.fspath(value)
    except TypeError:
        raise TypeError(f"{name}: expected a str or a path, not {type(value).__name__}") from None
    return os.fsdecode(path)


def _colour(name, value):
    if isinstance(value, str):
        return value
    if isinstance(value, (tuple, list)) and len(value) in (3, 4):
        channels = []
        for channel in value:
            channel = _integer(name, channel)
            if not 0 <= channel <= 255:
                raise ValueError(f"{name}: {tuple(value)!r} has a channel outside 0 to 255")
            channels.append(channel)
        return "#" + "".join(f"{channel:02X}" for channel in channels)
    raise TypeError(
        f"{name}: expected a colour '#RRGGBB[AA]' or an (r, g, b[, a]) tuple, "
        f"not {type(value).__name__}")


def _background(name, value):
    return "none" if value is None else _colour(name, value)


def _move(name, value):
    if isinstance(value, str):
        return value
    uci = getattr(value, "uci", None)
    if callable(uci):
        return _text(name, uci())
    raise TypeError(f"{name}: expected a move such as 'e2e4', or an object with a .uci() method, "
                    f"not {type(value).__name__}")


def _arrow(name, value):
    """A move as an arrow: a promotion's piece letter is no part of it."""
    text = _move(name, value)
    return text[:4] if not isinstance(value, str) and len(text) == 5 else text


def _listed(item):
    """A comma list of a str, or of an iterable of items made texts by item."""

    def texts(name, value):
        if isinstance(value, str):
            return value
        try:
            items = list(value)
        except TypeError:
            raise TypeError(
                f"{name}: expected a str or a list of str, not {type(value).__name__}") from None
        return ",".join(item(name, element) for element in items) or None

    return texts


def _coordinates(name, value):
    """True and False as before the styles had names, or a style's name."""
    if isinstance(value, bool):
        return value
    return _text(name, value)


def _piece_fill(name, value):
    if value is False:
        return "none"
    return _colour(name, value)


def _check(name, value):
    if value is True:
        return "auto"
    if value is False:
        return None
    return _text(name, value)


KEYWORDS = {
    "format": _text,
    "size": _integer,
    "width": _integer,
    "scale": _integer,
    "svg_size": _text,
    "font": _path,
    "flip": _flag,
    "coordinates": _coordinates,
    "frame": _flag,
    "theme": _text,
    "light": _colour,
    "dark": _colour,
    "ink": _colour,
    "background": _background,
    "piece_fill": _piece_fill,
    "marks": _listed(_text),
    "mark_color": _colour,
    "arrows": _listed(_arrow),
    "arrow_color": _colour,
    "last_move": _move,
    "last_move_color": _colour,
    "check": _check,
    "check_color": _colour,
    "side_to_move": _flag,
    "caption": _text,
    "compact": _flag,
    "rgba": _flag,
    "grey": _flag,
    "dpi": _integer,
    "lenient": _flag,
}

# Keywords whose None is a value of its own rather than the default.
_NONE_IS_A_VALUE = frozenset({"background"})


def native(function, options):
    """The keywords of options in the native forms, without those left to
    their defaults; raises TypeError for a keyword function does not take."""
    keywords = {}
    for name, value in options.items():
        convert = KEYWORDS.get(name)
        if convert is None:
            raise TypeError(f"{function}() got an unexpected keyword argument {name!r}")
        if value is None and name not in _NONE_IS_A_VALUE:
            continue
        value = convert(name, value)
        if value is not None:
            keywords[name] = value
    return keywords


_EXTENSIONS = {".svg": "svg", ".pdf": "pdf"}


def format_of_path(path):
    """The format a file name's extension names in any letter case, as the
    command reads -o: "svg", "pdf", else "png"."""
    end = path[-4:].lower()
    return _EXTENSIONS.get(end, "png")


def fen_of(position):
    """The FEN of a str, or of an object with a .fen() method (such as a
    python-chess Board)."""
    if isinstance(position, str):
        return position
    fen = getattr(position, "fen", None)
    if callable(fen):
        return _text("position.fen()", fen())
    raise TypeError("position: expected a FEN str or an object with a .fen() method, "
                    f"not {type(position).__name__}")

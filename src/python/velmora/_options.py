"""The keyword arguments of velmora in the forms the native renderer takes:
each a bool, an int or the text the command line takes for the same option,
one for each keyword of the library's option table.
Values of the wrong type raise TypeError naming the keyword; the native
renderer checks the texts, with the command's messages."""

import operator
import os

from . import _velmora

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


def checked_text(name, text):
    """The str as the native renderer takes it, which is UTF-8 up to a NUL:
    ValueError naming the keyword for a NUL, as os does for a path, and for
    a lone surrogate, which UTF-8 cannot hold."""
    if "\0" in text:
        raise ValueError(f"{name}: embedded null character")
    try:
        text.encode("utf-8")
    except UnicodeEncodeError as error:
        raise ValueError(f"{name}: {text[error.start]!r} at index {error.start} is a lone "
                         "surrogate, not a character") from None
    return text


def _path(name, value):
    """A str or path-like object as a UTF-8 str; ValueError naming the
    keyword for a NUL (as os gives) and for a name that is not UTF-8."""
    try:
        path = os.fspath(value)
    except TypeError:
        raise TypeError(f"{name}: expected a str or a path, not {type(value).__name__}") from None
    if "\0" in path if isinstance(path, str) else b"\0" in path:
        raise ValueError(f"{name}: embedded null byte")
    path = os.fsdecode(path)
    try:
        path.encode("utf-8")
    except UnicodeEncodeError:
        raise ValueError(f"{name}: {os.fsencode(path)!r} is not UTF-8; velmora takes UTF-8 "
                         "paths") from None
    return path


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
        return "1" if value else "0"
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


# The converter of each type the option table gives a keyword.
_CONVERTERS = {
    "bool": _flag,
    "int": _integer,
    "str": _text,
    "Path": _path,
    "Color": _colour,
    "Color | bool": _piece_fill,
    "Squares": _listed(_text),
    "Moves": _listed(_arrow),
    "Move": _move,
    "str | bool": _check,
    'Literal["png", "svg", "pdf", "gif"]': _text,
    'Literal["outside", "inside", "none", "all"] | bool': _coordinates,
    'Literal["pt", "px"]': _text,
}

# The library's option table, a dict a row (its names on every front end,
# kind, choices, default and help).
OPTIONS = _velmora.options()


def keyword_rows():
    """(keyword, python type, help, default, kind) of every keyword, in the
    table's order, a switch's off keyword (rgba) after its on one."""
    rows = []
    for row in OPTIONS:
        rows.append((row["keyword"], row["python_type"], row["help"], row["default"],
                     row["kind"]))
        if row["off_keyword"]:
            off_default = {"1": "0", "0": "1"}[row["default"]]
            rows.append((row["off_keyword"], row["python_type"], row["off_help"], off_default,
                         row["kind"]))
    return rows


KEYWORDS = {keyword: _CONVERTERS[kind] for keyword, kind, *_ in keyword_rows()}
KEYWORDS["background"] = _background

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
        if isinstance(value, str):
            checked_text(name, value)
        if value is not None:
            keywords[name] = value
    return keywords


def format_of_path(path):
    """The format a file name's extension names in any letter case, as the
    command reads -o: "svg", "pdf", "gif", else "png"."""
    return _velmora.format_of_path(os.fsencode(path))


def fen_of(position, name="position"):
    """The FEN of a str, or of an object with a .fen() method (such as a
    python-chess Board); name is the position's in the messages."""
    if isinstance(position, str):
        return checked_text(name, position)
    fen = getattr(position, "fen", None)
    if callable(fen):
        return checked_text(f"{name}.fen()", _text(f"{name}.fen()", fen()))
    raise TypeError(f"{name}: expected a FEN str or an object with a .fen() method, "
                    f"not {type(position).__name__}")

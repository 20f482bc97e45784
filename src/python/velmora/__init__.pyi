import os
from typing import Iterable, Literal, Protocol, TypedDict, Union

from typing_extensions import Unpack

__version__: str

class _HasFen(Protocol):
    def fen(self) -> str: ...

class _HasUci(Protocol):
    def uci(self) -> str: ...

Position = Union[str, _HasFen]
Color = Union[str, tuple[int, int, int], tuple[int, int, int, int]]
Move = Union[str, _HasUci]
Squares = Union[str, Iterable[str]]
Moves = Union[str, Iterable[Move]]
Path = Union[str, os.PathLike[str]]

class FenError(ValueError):
    fen: str
    offset: int
    reason: str
    def __init__(self, message: str, fen: str, offset: int, reason: str) -> None: ...

class FontError(OSError): ...

class Options(TypedDict, total=False):
    """The keyword arguments of every call that draws; None means the default."""

    format: Literal["png", "svg", "pdf"] | None
    size: int | None  # pixels a square; points for SVG and PDF
    width: int | None  # the widest picture; the largest square size that fits
    scale: int | None  # 1 to 4: times the size, for high-density screens
    svg_size: Literal["pt", "px"] | None
    font: Path | None
    flip: bool | None
    coordinates: Literal["outside", "inside", "none", "all"] | bool | None
    frame: bool | None
    theme: str | None
    light: Color | None
    dark: Color | None
    ink: Color | None
    background: Color | None  # None: transparent
    piece_fill: Color | bool | None  # a colour, "auto", or "none" (False)
    marks: Squares | None
    mark_color: Color | None
    arrows: Moves | None
    arrow_color: Color | None
    last_move: Move | None
    last_move_color: Color | None
    check: str | bool | None  # a square, "auto", or True for "auto"
    check_color: Color | None
    side_to_move: bool | None
    caption: str | None
    compact: bool | None
    rgba: bool | None
    grey: bool | None
    dpi: int | None
    lenient: bool | None

def render(position: Position, **options: Unpack[Options]) -> bytes: ...
def render_many(
    positions: Iterable[Position], jobs: int | None = ..., **options: Unpack[Options]
) -> list[bytes]: ...

class Renderer:
    def __init__(self, **options: Unpack[Options]) -> None: ...
    def render(self, position: Position, **overrides: Unpack[Options]) -> bytes: ...
    def render_many(self, positions: Iterable[Position], jobs: int | None = ...) -> list[bytes]: ...
    def save(self, position: Position, path: Path, **overrides: Unpack[Options]) -> None: ...

class Diagram:
    fen: str
    format: str
    data: bytes
    png: bytes | None
    def __init__(self, position: Position, **options: Unpack[Options]) -> None: ...
    def _repr_png_(self) -> bytes | None: ...
    def _repr_svg_(self) -> str | None: ...
    def save(self, path: Path) -> None: ...

"""The one-byte glyph codes of the diagram font: which code draws what.

The diagram is a 10 x 10 grid of cells, each one glyph of the font chosen by
one byte; these tables say which bytes the program can draw and which glyph
each of them names.
"""

LIGHT_SQUARE = 0x2A  # '*'
DARK_SQUARE = 0x2B  # '+'

# Frame cells round the board, by the side of the board they border.
FRAME_TOP_LEFT = 0x31  # '1'
FRAME_TOP = 0x32  # '2'
FRAME_TOP_RIGHT = 0x33  # '3'
FRAME_LEFT = 0x34  # '4': left edge without a rank digit
FRAME_RIGHT = 0x35  # '5'
FRAME_BOTTOM_LEFT = 0x37  # '7'
FRAME_BOTTOM = 0x38  # '8': bottom edge without a file letter
FRAME_BOTTOM_RIGHT = 0x39  # '9'
RANK_LABELS = {0xC0 + i: str(i + 1) for i in range(8)}  # left edge, ranks 1..8
FILE_LABELS = {0xC8 + i: "abcdefgh"[i] for i in range(8)}  # bottom edge, files a..h

PIECE_NAMES = ("pawn", "knight", "bishop", "rook", "queen", "king")
# Piece code on a light square; the code on a dark square is its upper case.
WHITE_PIECE_CODES = dict(zip(PIECE_NAMES, "pnbrqk"))
BLACK_PIECE_CODES = dict(zip(PIECE_NAMES, "omvtwl"))
# The source fonts' chess symbols: white (hollow) U+2654.., black (solid) U+265A..
WHITE_SYMBOLS = dict(zip(("king", "queen", "rook", "bishop", "knight", "pawn"), range(0x2654, 0x265A)))
BLACK_SYMBOLS = {name: code + 6 for name, code in WHITE_SYMBOLS.items()}

FRAME_CODES = (
    FRAME_TOP_LEFT, FRAME_TOP, FRAME_TOP_RIGHT, FRAME_LEFT, FRAME_RIGHT,
    FRAME_BOTTOM_LEFT, FRAME_BOTTOM, FRAME_BOTTOM_RIGHT,
    *RANK_LABELS, *FILE_LABELS,
)


def piece_codes():
    """Every piece glyph: (code, colour, piece, on_dark) for the 24 codes."""
    result = []
    for colour, table in (("white", WHITE_PIECE_CODES), ("black", BLACK_PIECE_CODES)):
        for piece, letter in table.items():
            result.append((ord(letter), colour, piece, False))
            result.append((ord(letter.upper()), colour, piece, True))
    return result


PIECE_CODES = tuple(code for code, *_ in piece_codes())
DRAWABLE_CODES = tuple(sorted((LIGHT_SQUARE, DARK_SQUARE, *FRAME_CODES, *PIECE_CODES)))

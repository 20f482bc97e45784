"""The exceptions of velmora, raised by its native renderers too."""


class FenError(ValueError):
    """A position that is not a valid FEN.

    str() gives the message ``velmora render`` prints: "invalid FEN: ..."
    and the FEN with a caret under the first character at fault.

    Attributes:
        fen: the FEN as given.
        offset: the index in ``fen`` of the first character at fault
            (``len(fen)`` when something is missing at its end).
        reason: what is wrong, such as "rank 5 has 9 squares".
        index: for render_many, the index of the position in the positions
            given (the message then begins "positions[<index>]: "); else None.
    """

    def __init__(self, message, fen, offset, reason, index=None):
        super().__init__(message)
        self.fen = fen
        self.offset = offset
        self.reason = reason
        self.index = index


class FontError(OSError):
    """A diagram font that cannot be loaded; the message names the path and
    the reason."""

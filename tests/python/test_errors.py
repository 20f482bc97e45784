"""What the module raises: the command's messages, under Python's exception
types, and never a crash."""

import os
import random

import pytest

import velmora
from conftest import SOURCE_DIR, Board, Move

# A FEN, the offset of the character at fault, and the reason; the report
# begins "invalid FEN: <reason>" and shows a caret under that character.
BAD_FENS = [
    ("rnbqkbnr/pppppppp/8/ppppppppp/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 28,
     "rank 5 has 9 squares"),
    ("8/8/8/8/8/8/8/8 x", 16, "the side to move is 'x', not w or b"),
    ("8/8/8/8/8/8/8", 13, None),
    ("8/8/8/8/8/8/8/7é w", 15, None),
    ("", 0, None),
]


@pytest.mark.parametrize("fen, offset, reason", BAD_FENS)
def test_an_invalid_fen_raises_fen_error(fen, offset, reason):
    with pytest.raises(velmora.FenError) as caught:
        velmora.render(fen)
    error = caught.value
    assert isinstance(error, ValueError)
    assert (error.fen, error.offset) == (fen, offset)
    if reason is not None:
        assert error.reason == reason
    lines = str(error).split("\n")
    assert lines[0] == "invalid FEN: " + error.reason
    assert lines[2].index("^") == 2 + offset


def test_render_many_checks_every_position_first():
    with pytest.raises(velmora.FenError) as caught:
        velmora.Renderer(size=8).render_many(["8/8/8/8/8/8/8/8", "8/8/8", "x"])
    assert caught.value.fen == "8/8/8"


@pytest.mark.parametrize("font, reason", [
    ("missing.ttf", "No such file or directory"),
    ("/", "Is a directory"),
    (__file__, "unknown file format"),
])
def test_a_font_that_cannot_be_loaded_raises_font_error(font, reason):
    with pytest.raises(velmora.FontError) as caught:
        velmora.Renderer(font=font)
    assert isinstance(caught.value, OSError)
    assert str(caught.value) == f'Unable to load font "{font}": {reason}'


def test_a_glyph_that_cannot_be_loaded_fails_the_pictures_that_draw_it(tmp_path):
    font = tmp_path / "cut.ttf"
    with open(os.path.join(SOURCE_DIR, "fonts", "tolvendi", "tolvfont.ttf"), "rb") as whole:
        font.write_bytes(whole.read(10000))
    renderer = velmora.Renderer(font=font, size=8)
    # The file ends inside the piece glyphs: the empty board needs none.
    assert renderer.render("8/8/8/8/8/8/8/8").startswith(b"\x89PNG")
    start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"
    message = "glyph 0x74 cannot be loaded: the file ends before its outline"
    with pytest.raises(velmora.FontError, match=message):
        renderer.render(start)
    with pytest.raises(velmora.FontError, match=message):
        renderer.render_many([start] * 20, jobs=4)


# A keyword, a value, the exception and the message it carries.
BAD_OPTIONS = [
    ("size", 0, ValueError, "size: Square size 0 is out of range 1 to 3276"),
    ("size", 3277, ValueError, "size: Square size 3277 is out of range 1 to 3276"),
    ("size", 10**30, ValueError, "size: 1000000000000000000000000000000 is out of range"),
    ("size", 4.5, TypeError, "size: expected an int, not float"),
    ("size", True, TypeError, "size: expected an int, not bool"),
    ("flip", 1, TypeError, "flip: expected True or False, not int"),
    ("ink", "reddish", ValueError,
     "ink: 'reddish' is not a colour: #RGB, #RRGGBB, #RRGGBBAA or a CSS colour name such as red"),
    ("ink", (1, 2, 300), ValueError, "ink: (1, 2, 300) has a channel outside 0 to 255"),
    ("ink", (1, 2), TypeError, "ink: expected a colour"),
    ("mark_color", "#1122334", ValueError, "mark_color: '#1122334' is not a colour"),
    ("background", 7, TypeError, "background: expected a colour"),
    ("background", "nothing", ValueError,
     "background: 'nothing' is not a colour: #RGB, #RRGGBB, #RRGGBBAA or a CSS colour name such "
     "as red, or none"),
    ("marks", ["e4", "z9"], ValueError, "marks: 'z9' is not a square such as e4"),
    ("marks", "e4,", ValueError, "marks: '' is not a square such as e4"),
    ("marks", [4], TypeError, "marks: expected a str, not int"),
    ("marks", 4, TypeError, "marks: expected a str or a list of str, not int"),
    ("arrows", ["e2e2e"], ValueError,
     "arrows: 'e2e2e' is not an arrow such as e2e4, a circle such as e4, or one of them after "
     "G, R, B or Y"),
    ("theme", "pink", ValueError,
     "theme: 'pink' is not a theme: print, brown, blue, green, grey"),
    ("light", (1, 2, 3, 4, 5), TypeError, "light: expected a colour"),
    ("piece_fill", "nope", ValueError, "piece_fill: 'nope' is not a colour"),
    ("last_move", "e2", ValueError, "last_move: 'e2' is not a move such as e2e4 or e7e8q"),
    ("last_move", 4, TypeError, "last_move: expected a move"),
    ("check", "z9", ValueError, "check: 'z9' is not a square such as e4, auto or none"),
    ("caption", "x" * 1025, ValueError, "caption: a caption of 1025 bytes is more than the 1024"),
    ("dpi", 0, ValueError, "dpi: '0' is not a resolution in dots per inch, 1 to 100000"),
    ("grey", "yes", TypeError, "grey: expected True or False, not str"),
    ("arrows", [Move(None)], TypeError, "arrows: expected a str, not NoneType"),
    ("font", 3, TypeError, "font: expected a str or a path, not int"),
    ("sise", 3, TypeError, "unexpected keyword argument 'sise'"),
]


@pytest.mark.parametrize("name, value, exception, message", BAD_OPTIONS)
def test_a_bad_option_names_the_keyword(name, value, exception, message):
    for call in (lambda: velmora.render("8/8/8/8/8/8/8/8", **{name: value}),
                 lambda: velmora.Renderer(**{name: value}),
                 lambda: velmora.Renderer().render("8/8/8/8/8/8/8/8", **{name: value})):
        with pytest.raises(exception) as caught:
            call()
        assert message in str(caught.value)


@pytest.mark.parametrize("call, exception, message", [
    (lambda: velmora.render(42), TypeError, "position: expected a FEN str"),
    (lambda: velmora.render(Board(b"8/8")), TypeError, "position.fen(): expected a str"),
    (lambda: velmora.render("8/8/8/8/8/8/8/8", side_to_move=True), ValueError,
     "side_to_move: the FEN gives no side to move"),
    (lambda: velmora.render("8/8/8/8/8/8/8/8 w", side_to_move=True, frame=False), ValueError,
     "side_to_move: the side-to-move mark needs the frame"),
    (lambda: velmora.Renderer().render_many("8/8/8/8/8/8/8/8"), TypeError,
     "positions: expected an iterable"),
    (lambda: velmora.Renderer().render_many([], jobs=0), ValueError,
     "jobs: 0 is not in the range 1 to 1024"),
    (lambda: velmora.Renderer().save("8/8/8/8/8/8/8/8", 5), TypeError, "path: expected a str"),
])
def test_other_misuse(call, exception, message):
    with pytest.raises(exception) as caught:
        call()
    assert message in str(caught.value)


def random_text(rng):
    alphabet = "pnbrqkPNBRQK12345678/ wb-KQkqabcdefgh0\t\x00é#,"
    return "".join(rng.choice(alphabet) for _ in range(rng.randint(0, 70)))


def random_value(rng):
    choices = [
        lambda: random_text(rng),
        lambda: rng.randint(-5, 40),
        lambda: rng.choice([True, False, None, 1.5, b"e4", object(), [], {}]),
        lambda: tuple(rng.randint(-2, 300) for _ in range(rng.randint(0, 5))),
        lambda: [random_text(rng) for _ in range(rng.randint(0, 3))],
        lambda: rng.choice(["e4", "e2e4", "a1,h8", "#FF000080", "tolvendi-sans", "auto"]),
        lambda: Move(random_text(rng)),
    ]
    return rng.choice(choices)()


def test_random_positions_and_options_raise_only_the_documented_errors():
    rng = random.Random(23)
    names = ["size", "font", "flip", "coordinates", "frame", "ink", "background", "marks",
             "mark_color", "arrows", "arrow_color", "side_to_move", "compact", "lenient",
             "last_move", "check", "theme", "caption", "dpi", "nonsense"]
    drawn = 0
    for _ in range(400):
        position = rng.choice([random_text(rng), Board(random_text(rng)), random_value(rng),
                               "8/8/8/8/8/8/8/8 w - - 0 1"])
        options = {name: random_value(rng) for name in rng.sample(names, rng.randint(0, 4))}
        try:
            png = velmora.render(position, **options)
        except (ValueError, TypeError, OSError):
            continue
        assert png.startswith(b"\x89PNG\r\n\x1a\n")
        drawn += 1
    assert drawn > 0

"""The module's pictures are the command's, whichever way they are asked
for."""

import os
import threading

import pytest

import velmora
from conftest import SOURCE_DIR, Board, Move, command_png

OPENING = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 2 3"
ENDGAME = "8/5k2/8/3K4/8/8/6P1/8 w - - 0 60"
FIXTURE_FONT = os.path.join(SOURCE_DIR, "tests", "fixtures", "geometry.ttf")

# Keyword arguments, and the command's options that ask for the same picture.
OPTION_SETS = [
    ({}, []),
    ({"size": 32, "flip": True}, ["-s", "32", "--flip"]),
    ({"size": 16, "font": "tolvendi-small", "coordinates": False},
     ["-s", "16", "-f", "tolvendi-small", "--no-coordinates"]),
    ({"frame": False, "marks": ["e4", "d5"], "mark_color": (255, 0, 0, 128)},
     ["--no-frame", "--mark", "e4,d5", "--mark-color", "#FF000080"]),
    ({"background": None, "ink": (0x11, 0x22, 0x33)}, ["--background", "none", "--ink", "#112233"]),
    ({"arrows": ["e2e4", Move("g8f6"), Move("b7b8q")], "arrow_color": "#0000FFB0", "size": 24},
     ["--arrow", "e2e4,g8f6,b7b8", "--arrow-color", "#0000FFB0", "-s", "24"]),
    ({"side_to_move": True, "font": "tolvendi-serif", "flip": True},
     ["--side-to-move", "-f", "tolvendi-serif", "--flip"]),
    ({"compact": True, "marks": "a1,h8"}, ["--compact", "--mark", "a1,h8"]),
    ({"rgba": True, "size": 24}, ["--rgba", "-s", "24"]),
    ({"compact": False, "background": None}, ["--rgba", "--background", "none"]),
    ({"font": FIXTURE_FONT, "size": 20, "background": "#000000", "ink": "FFFFFF"},
     ["-f", FIXTURE_FONT, "-s", "20", "--background", "#000000", "--ink", "FFFFFF"]),
    ({"size": 20}, ["-s", "20"]),
    ({"coordinates": "inside", "theme": "green"}, ["--coordinates", "inside", "--theme", "green"]),
    ({"coordinates": "inside", "frame": True, "size": 30},
     ["--coordinates", "inside", "--frame", "-s", "30"]),
    ({"coordinates": "all", "width": 333}, ["--coordinates", "all", "--width", "333"]),
    ({"size": 20, "scale": 2}, ["-s", "20", "--scale", "2"]),
    ({"theme": "brown", "flip": True, "last_move": Move("e2e4"), "check": True,
      "arrows": "Ge6g8,Rh7", "caption": "auto", "size": 32},
     ["--theme", "brown", "--flip", "--last-move", "e2e4", "--check", "auto",
      "--arrow", "Ge6g8,Rh7", "--caption", "auto", "-s", "32"]),
    ({"light": (240, 217, 181), "piece_fill": False, "marks": ["Re4", "d5"], "size": 24},
     ["--light", "#F0D9B5", "--piece-fill", "none", "--mark", "Re4,d5", "-s", "24"]),
    ({"theme": "blue", "dark": "navy", "check": "e8", "check_color": "#0000FF",
      "last_move": "e7e8q", "last_move_color": (0, 255, 0, 100), "caption": "Diagram 12"},
     ["--theme", "blue", "--dark", "navy", "--check", "e8", "--check-color", "#0000FF",
      "--last-move", "e7e8q", "--last-move-color", "#00FF0064", "--caption", "Diagram 12"]),
    # Letters the caption face lacks, from a fallback face where one is installed.
    ({"caption": "\u767d\u306e\u624b\u756a \u039b\u03b5\u03c5\u03ba\u03ac"},
     ["--caption", "\u767d\u306e\u624b\u756a \u039b\u03b5\u03c5\u03ba\u03ac"]),
    ({"theme": "grey", "grey": True, "dpi": 300, "background": None},
     ["--theme", "grey", "--grey", "--dpi", "300", "--background", "none"]),
]


@pytest.mark.parametrize("options, arguments", OPTION_SETS)
@pytest.mark.parametrize("fen", [OPENING, ENDGAME])
def test_the_bytes_are_the_commands(options, arguments, fen):
    expected = command_png(arguments, fen)
    assert velmora.render(fen, **options) == expected
    assert velmora.Renderer(**options).render(fen) == expected
    assert velmora.Diagram(fen, **options)._repr_png_() == expected


def test_the_done_example_is_the_commands():
    assert velmora.render(Board(OPENING), size=48, flip=True, last_move=Move("e2e4")) == \
        command_png(["-s", "48", "--flip", "--last-move", "e2e4"], OPENING)


def test_a_lenient_placement_is_drawn_as_far_as_it_goes():
    placement = "pp9/8 w"
    assert velmora.render(placement, size=12, lenient=True) == command_png(
        ["-s", "12", "--lenient"], placement)


def test_a_board_object_is_drawn_as_its_fen():
    assert velmora.render(Board(ENDGAME), size=20) == velmora.render(ENDGAME, size=20)


def test_none_is_the_default_of_every_keyword_but_background():
    defaults = {name: None for name in velmora._options.KEYWORDS if name != "background"}
    assert velmora.render(OPENING, **defaults) == velmora.render(OPENING)
    assert velmora.render(OPENING, background=None) != velmora.render(OPENING)


def test_overrides_change_one_call_only():
    renderer = velmora.Renderer(size=20, flip=True)
    assert renderer.render(OPENING, flip=False) == velmora.render(OPENING, size=20)
    assert renderer.render(OPENING, size=None) == velmora.render(OPENING, flip=True)
    assert renderer.render(OPENING) == velmora.render(OPENING, size=20, flip=True)


def test_render_many_keeps_the_input_order():
    positions = [OPENING, Board(ENDGAME), "8/8/8/8/8/8/8/8 w - - 0 1", OPENING, ENDGAME]
    renderer = velmora.Renderer(size=16, arrows="e2e4")
    expected = [renderer.render(position) for position in positions]
    # One renderer, its workers kept from call to call, more or fewer.
    for jobs in (None, 1, 3, 8, 2, 64):
        assert renderer.render_many(positions, jobs=jobs) == expected
    assert velmora.render_many(iter(positions), 3, size=16, arrows="e2e4") == expected
    large = velmora.Renderer(size=200, frame=False)
    assert large.render_many(positions[:2], 2) == [large.render(p) for p in positions[:2]]


def test_render_many_of_nothing_is_empty():
    assert velmora.Renderer().render_many([]) == []


def test_render_from_many_threads_at_once():
    fens = [OPENING, ENDGAME] * 4
    expected = [velmora.render(fen, size=24, flip=True) for fen in fens]
    results = [None] * len(fens)

    def draw(index):
        results[index] = [velmora.render(fens[index], size=24, flip=True) for _ in range(5)]

    threads = [threading.Thread(target=draw, args=(index,)) for index in range(len(fens))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(timeout=120)
    assert results == [[png] * 5 for png in expected]


def test_one_renderer_on_two_threads_draws_or_refuses():
    renderer = velmora.Renderer(size=64)
    expected = renderer.render(OPENING)
    outcomes = []

    def draw():
        for _ in range(20):
            try:
                outcomes.append(renderer.render(OPENING) == expected)
            except RuntimeError as error:
                outcomes.append("another thread" in str(error))

    threads = [threading.Thread(target=draw) for _ in range(2)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(timeout=120)
    assert outcomes == [True] * 40


def test_save_replaces_the_file_whole(tmp_path):
    path = tmp_path / "diagram.png"
    path.write_bytes(b"old")
    velmora.Renderer(size=16).save(OPENING, path, flip=True)
    assert path.read_bytes() == velmora.render(OPENING, size=16, flip=True)
    diagram = velmora.Diagram(ENDGAME, size=16)
    diagram.save(str(path))
    assert path.read_bytes() == diagram.png
    assert [entry.name for entry in tmp_path.iterdir()] == ["diagram.png"]


def test_a_failed_save_names_the_path_and_keeps_the_old_file(tmp_path):
    missing = tmp_path / "missing" / "diagram.png"
    with pytest.raises(OSError, match="missing/diagram.png"):
        velmora.Diagram(OPENING, size=16).save(missing)
    full = "/dev/full"
    with pytest.raises(OSError, match=full):
        velmora.Renderer(size=16).save(OPENING, full)
    assert list(tmp_path.iterdir()) == []


def test_a_diagram_shows_in_a_notebook():
    diagram = velmora.Diagram(Board(OPENING), size=16)
    assert diagram._repr_png_().startswith(b"\x89PNG\r\n\x1a\n")
    assert diagram.fen == OPENING
    assert repr(diagram) == f"Diagram({OPENING!r})"

"""Move input: positions reached by moves and PGN games draw what the command
draws for the same input, and their errors name the move."""

import os
import subprocess

import pytest

import velmora
from conftest import SOURCE_DIR, Move, command_png

GAMES = os.path.join(SOURCE_DIR, "tests", "fixtures", "games.pgn")
AFTER_NF3 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2"


def games_text():
    with open(GAMES, encoding="utf-8") as pgn:
        return pgn.read()


@pytest.mark.parametrize("moves", ["1. e4 e5 2. Nf3", "e2e4 e7e5 g1f3", ["e4", "e5", "Nf3"],
                                   [Move("e2e4"), Move("e7e5"), Move("g1f3")]])
def test_moves_from_startpos_draw_the_position_reached(moves):
    assert velmora.render("startpos", moves=moves) == command_png([], AFTER_NF3)
    assert velmora.render("startpos", moves=moves, last_move="auto") == \
        command_png(["--last-move", "g1f3"], AFTER_NF3)


def test_startpos_alone_and_auto_without_moves():
    start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
    assert velmora.render("startpos") == velmora.render(start, last_move="auto")


def test_a_game_reads_its_tags_moves_and_positions():
    games = velmora.read_pgn(games_text())
    assert len(games) == 5
    opera = games[0]
    assert opera.tags["Event"] == 'The "Opera" game \\ Paris'
    assert opera.moves[-1] == "Rd8#" and len(opera.moves) == 33
    assert opera.result == "1-0"
    assert opera.fen() == "1n1Rkb1r/p4ppp/4q3/4p1B1/4P3/8/PPP2PPP/2K5 b k - 1 17"
    assert opera.fen(0) == "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
    assert opera.render(4, size=24, last_move="auto") == command_png(
        ["--size", "24", "--last-move", "d7d6"], opera.fen(4))
    with pytest.raises(ValueError, match=r"ply 34 is past the end of the game \(33 plies\)"):
        opera.fen(34)


def test_the_animation_is_the_commands(tmp_path):
    game = velmora.read_pgn(games_text())[3]
    output = tmp_path / "game.png"
    subprocess.run([os.environ["VELMORA_COMMAND"], "game", GAMES, "--game", "4", "--size", "20",
                    "--delay", "400", "-o", str(output)], check=True, timeout=60)
    assert velmora.animate(game, size=20, delay=400) == output.read_bytes()
    assert velmora.animate(game, size=20, last_move=False, check="none") != output.read_bytes()
    for loop, extension in ((0, "gif"), (3, "gif"), (3, "png")):
        output = tmp_path / ("game." + extension)
        subprocess.run([os.environ["VELMORA_COMMAND"], "game", GAMES, "--game", "4", "--size",
                        "20", "--loop", str(loop), "-o", str(output)], check=True, timeout=60)
        assert velmora.animate(game, size=20, loop=loop, format=extension) == \
            output.read_bytes()
    assert output.read_bytes() != velmora.animate(game, size=20)
    with pytest.raises(ValueError, match="format: an animation is a PNG or a GIF"):
        velmora.animate(game, format="svg")
    with pytest.raises(ValueError, match="loop: 65536 is not in the range 0 to 65535"):
        velmora.animate(game, loop=65536)


def test_errors_name_the_move():
    with pytest.raises(ValueError, match="'Qxe5' is not a legal move for White after 1... e5"):
        velmora.render("startpos", moves="1. e4 e5 2. Qxe5")
    with pytest.raises(ValueError, match="game 1, line 1, column 7: 'e4' is not a legal move"):
        velmora.read_pgn("1. e4 e4 *")
    with pytest.raises(TypeError, match="game: expected a Game"):
        velmora.animate("1. e4")

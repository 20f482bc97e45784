"""Shared by the module's tests: the command to compare with, run from the
build tree, and small stand-ins for a chess library's objects."""

import os
import subprocess

import pytest

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Board:
    """What a chess library's board offers a diagram: its FEN."""

    def __init__(self, fen):
        self._fen = fen

    def fen(self):
        return self._fen


class Move:
    """What a chess library's move offers: its UCI text."""

    def __init__(self, uci):
        self._uci = uci

    def uci(self):
        return self._uci


def command_png(arguments, fen):
    """The PNG that `velmora render` writes to standard output."""
    result = subprocess.run([os.environ["VELMORA_COMMAND"], "render", *arguments, "-o", "-", fen],
                            capture_output=True, check=False, timeout=60)
    assert result.returncode == 0, result.stderr.decode()
    return result.stdout


@pytest.fixture(scope="session")
def build_dir():
    return os.environ["VELMORA_BUILD_DIR"]

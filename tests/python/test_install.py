"""The installed module works from a fresh interpreter that has nothing but
the install prefix on its path, and finds its fonts there."""

import os
import subprocess
import sys

from conftest import command_png

PROGRAM = """
import sys
sys.path[:0] = [sys.argv[1]]
import velmora
assert velmora.__file__.startswith(sys.argv[1]), velmora.__file__
sys.stdout.buffer.write(velmora.render(sys.argv[2], size=48, flip=True, font="tolvendi-sans"))
"""


def test_the_installed_module_draws_as_the_command_does(build_dir, tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run(["cmake", "--install", build_dir, "--prefix", str(prefix)], check=True,
                   capture_output=True, timeout=120)
    packages = prefix / "lib" / "python3" / "dist-packages"
    assert (packages / "velmora" / "fonts" / "tolvendi-sans" / "tolvfont-sans.ttf").is_file()
    fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 2 3"
    # -I: no user site, no PYTHONPATH; -S: no site-packages either.
    result = subprocess.run([sys.executable, "-I", "-S", "-c", PROGRAM, str(packages), fen],
                            capture_output=True, cwd=tmp_path, timeout=60,
                            env={key: value for key, value in os.environ.items()
                                 if key != "PYTHONPATH"})
    assert result.returncode == 0, result.stderr.decode()
    assert result.stdout == command_png(["-s", "48", "--flip", "-f", "tolvendi-sans"], fen)

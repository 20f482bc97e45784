"""What the module does with inputs at the edges: NUL and text UTF-8 cannot
hold in every str it takes, files that are FIFOs, Ctrl-C in the middle of a
long call, and many workers."""

import os
import signal
import subprocess
import sys
import threading
import time

import pytest

import velmora
from conftest import Board, Move

EMPTY = "8/8/8/8/8/8/8/8 w - - 0 1"
START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"

# Every entry point, with the str under test put where the named argument goes.
ENTRY_POINTS = [
    ("position", lambda text, path: velmora.render(text)),
    ("position", lambda text, path: velmora.Diagram(text)),
    ("position", lambda text, path: velmora.Renderer().render(text)),
    ("position.fen()", lambda text, path: velmora.render(Board(text))),
    ("positions[1]", lambda text, path: velmora.render_many([EMPTY, text])),
    ("positions[1]", lambda text, path: velmora.Renderer().render_many([EMPTY, text])),
    ("caption", lambda text, path: velmora.render(EMPTY, caption=text)),
    ("caption", lambda text, path: velmora.Renderer(caption=text)),
    ("caption", lambda text, path: velmora.Renderer().render(EMPTY, caption=text)),
    ("caption", lambda text, path: velmora.render_many([EMPTY], caption=text)),
    ("theme", lambda text, path: velmora.render(EMPTY, theme=text)),
    ("ink", lambda text, path: velmora.Diagram(EMPTY, ink=text)),
    ("arrows", lambda text, path: velmora.render(EMPTY, arrows=[Move(text)])),
    ("marks", lambda text, path: velmora.render(EMPTY, marks=[text])),
    ("font", lambda text, path: velmora.render(EMPTY, font=path)),
    ("font", lambda text, path: velmora.Renderer(font=path)),
    ("path", lambda text, path: velmora.Diagram(EMPTY).save(path)),
    ("path", lambda text, path: velmora.Renderer().save(EMPTY, path)),
]


@pytest.mark.parametrize("name, call", ENTRY_POINTS)
def test_a_nul_raises_value_error_naming_the_argument(tmp_path, name, call):
    for path in (str(tmp_path / "a\0b.png"), os.fsencode(tmp_path / "a\0b.png")):
        with pytest.raises(ValueError) as caught:
            call("e4\0e5", path)
        assert str(caught.value).startswith(f"{name}: embedded null ")
    assert os.listdir(tmp_path) == []


@pytest.mark.parametrize("name, call", ENTRY_POINTS)
def test_text_utf8_cannot_hold_raises_value_error_naming_the_argument(tmp_path, name, call):
    with pytest.raises(ValueError) as caught:
        call("e4\udc80", os.fsencode(tmp_path) + b"/\xff.png")
    message = str(caught.value)
    assert message.startswith(f"{name}: ")
    assert "lone surrogate" in message or "is not UTF-8" in message
    assert os.listdir(tmp_path) == []


def test_names_in_any_case_and_a_fen_with_a_lines_end_are_taken():
    typed = velmora.render(START + "\n", theme="Brown", font="Tolvendi-Sans", size=12)
    assert typed == velmora.render(START, theme="brown", font="tolvendi-sans", size=12)


def test_render_many_names_the_index_of_the_position_at_fault():
    with pytest.raises(velmora.FenError) as caught:
        velmora.render_many([EMPTY, EMPTY, "8/8/8"])
    assert caught.value.index == 2
    assert str(caught.value).startswith("positions[2]: invalid FEN: ")
    with pytest.raises(ValueError, match=r"^positions\[1\]: side_to_move: "):
        velmora.render_many([EMPTY, "8/8/8/8/8/8/8/8"], side_to_move=True)
    with pytest.raises(velmora.FenError) as caught:
        velmora.render("8/8/8")
    assert caught.value.index is None


def fifo_reader(path, limit):
    """A reader of the FIFO in a child process, which opens it at once; its
    output, once waited for, is what it read."""
    script = ("import os, sys, select\n"
              "fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NONBLOCK)\n"
              "sys.stdout.write('ready\\n'); sys.stdout.flush()\n"
              "data = b''\n"
              "while len(data) < int(sys.argv[2]):\n"
              "    if not select.select([fd], [], [], 30)[0]: break\n"
              "    chunk = os.read(fd, min(65536, int(sys.argv[2]) - len(data)))\n"
              "    if not chunk: break\n"
              "    data += chunk\n"
              "os.close(fd)\n"
              "sys.stdout.buffer.write(data)\n")
    reader = subprocess.Popen([sys.executable, "-c", script, path, str(limit)],
                              stdout=subprocess.PIPE)
    assert reader.stdout.readline() == b"ready\n"
    return reader


def test_save_into_a_fifo_only_while_it_is_read(tmp_path):
    diagram = velmora.Diagram(START, size=400, rgba=True)
    assert len(diagram.data) > 100000, "more than a pipe holds"
    fifo = str(tmp_path / "fifo.png")
    os.mkfifo(fifo)
    with pytest.raises(OSError, match=f'"{fifo}": no process reads the FIFO'):
        diagram.save(fifo)

    quitter = fifo_reader(fifo, 100)
    with pytest.raises(OSError, match=f'"{fifo}": Broken pipe'):
        diagram.save(fifo)
    assert len(quitter.communicate(timeout=60)[0]) == 100

    reader = fifo_reader(fifo, 10**9)
    diagram.save(fifo)
    assert reader.communicate(timeout=60)[0] == diagram.data
    assert os.listdir(tmp_path) == ["fifo.png"]


# The call is made in a child, which a SIGINT reaches a second into it; the
# child prints how long the KeyboardInterrupt took to arrive, or "finished".
INTERRUPTED = """
import os, signal, threading, time, velmora
F = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
sent = []
def interrupt():
    sent.append(time.monotonic())
    os.kill(os.getpid(), signal.SIGINT)
threading.Timer(1.0, interrupt).start()
try:
    CALL
    print("finished")
except KeyboardInterrupt:
    print(time.monotonic() - sent[0])
"""


@pytest.mark.parametrize("call", [
    'velmora.render_many([F] * 4000, size=400, arrows="e2e4", jobs=2)',
    "velmora.Renderer(size=128).render_many([F] * 100000, jobs=2)",
    "velmora.render(F, size=3276)",
])
def test_ctrl_c_raises_keyboard_interrupt_within_a_second(call):
    child = subprocess.run([sys.executable, "-c", INTERRUPTED.replace("CALL", call)],
                           capture_output=True, text=True, timeout=600, check=False)
    assert child.returncode == 0, child.stderr
    assert child.stdout.strip() != "finished", "the call ended before the signal"
    # Within a second on a quiet machine; the margin is for a loaded one (the
    # fault this guards against took 20 to 28 s).
    assert float(child.stdout) < 3.0


# Peak memory growth of a child, in MiB, drawing with a thousand jobs asked
# for: a renderer a job would be some 2.5 GiB.
MANY_JOBS = """
import os, resource, velmora
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
renderer = velmora.Renderer(size=32)
threads = len(os.listdir("/proc/self/task"))
files = renderer.render_many(["8/8/8/8/8/8/8/8"] * 3000, jobs=1024)
assert len(set(files)) == 1 and len(files) == 3000
assert len(os.listdir("/proc/self/task")) == threads, "workers left running"
print((resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - before) // 1024)
"""


def test_the_workers_run_and_kept_are_no_more_than_the_processors():
    child = subprocess.run([sys.executable, "-c", MANY_JOBS], capture_output=True, text=True,
                           timeout=600, check=False)
    assert child.returncode == 0, child.stderr
    assert int(child.stdout) < 600

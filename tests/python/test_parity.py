"""The three front ends of one option table: for every row, `velmora render`,
`velmora serve` and the module give the same bytes with and without it, with
and without the size given, for PNG, SVG and GIF; and the default vector file is
the print design at 20 pt in each."""

import os
import subprocess
import sys
import urllib.parse

import pytest

import velmora
from velmora import _options

from conftest import SOURCE_DIR

os.environ.setdefault("VELMORA_PROGRAM", os.environ["VELMORA_COMMAND"])
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "serve"))
import service as serving  # noqa: E402  (needs the program's path first)

FEN = "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 5 4"
SIZE = "30"

# A value of every row other than its default, as the table writes values
# (a switch's "1" or "0"). A new row needs one here.
SAMPLES = {
    "Size": "36",
    "Font": "tolvendi-sans",
    "Theme": "brown",
    "Light": "#123456",
    "Dark": "#654321",
    "WhitePieceFill": "#FF8080",
    "Ink": "#102030",
    "Background": "none",
    "Flip": "1",
    "Coordinates": "0",
    "Frame": "0",
    "Marks": "e4,Rd5",
    "MarkColor": "#FF000080",
    "Arrows": "e2e4,Gg8f6",
    "ArrowColor": "#0000FFB0",
    "LastMove": "c2c4",
    "LastMoveColor": "#00FF0069",
    "Check": "e8",
    "CheckColor": "#00AA00",
    "Caption": "auto",
    "SideToMove": "1",
    "Compact": "0",
    "Smallest": "1",
    "Dpi": "300",
    "Grey": "1",
    "Lenient": "1",
    "Matte": "#204080",
    "Format": None,  # the format is each case's own
    "Width": "333",
    "Scale": "2",
    "SvgSize": "px",
    "Pieces": "DejaVu Sans",
    "CaptionFont": "FreeSerif",
}

# The rows whose sample leaves the file as it is: a colour of what is not
# drawn, a valid FEN read leniently, PNG forms of a vector file or a GIF,
# grey for a picture in colour.
SAME_FILE = {("Lenient", "png"), ("Lenient", "svg"), ("Dpi", "svg"), ("Grey", "svg"),
             ("Compact", "svg"), ("Smallest", "svg"), ("Grey", "png"), ("SvgSize", "png"),
             ("Lenient", "gif"), ("Dpi", "gif"), ("Grey", "gif"), ("Compact", "gif"),
             ("Smallest", "gif"), ("SvgSize", "gif")}
# The rows of one format alone.
ONLY = {"Matte": "gif"}
# A colour is drawn only with what it colours, given with it and without it.
COMPANIONS = {"MarkColor": "Marks", "ArrowColor": "Arrows", "LastMoveColor": "LastMove",
              "CheckColor": "Check", "CaptionFont": "Caption", "Matte": "Background"}
BY_FIELD = {row["field"]: row for row in _options.OPTIONS}

ROWS = [row for row in _options.OPTIONS if SAMPLES.get(row["field"], "") is not None]


def test_every_row_has_a_sample():
    assert sorted(row["field"] for row in _options.OPTIONS) == sorted(SAMPLES)


def command_arguments(row, value):
    if row["kind"] == "switch":
        return [row["flag"] if value == "1" else row["off_flag"]]
    return [row["flag"], value]


def query_pair(row, value):
    if row["kind"] == "switch":
        value = row["query_on"] if value == "1" else row["query_off"]
    return (row["query"], value)


def keyword_pair(row, value):
    if row["kind"] == "switch":
        return (row["keyword"], value == "1")
    if row["kind"] == "number":
        return (row["keyword"], int(value))
    return (row["keyword"], value)


@pytest.fixture(scope="module")
def service():
    running = serving.Service("--piece-sets", SAMPLES["Pieces"])
    yield running
    assert running.stop() == 0


def files_of(service, given, image_format, sized):
    """The file of each front end for the rows given ({row: value}), by
    front end; the service only when it has every row."""
    given = dict(given)
    size = next(row for row in _options.OPTIONS if row["field"] == "Size")
    if sized:
        given[size["field"]] = (size, SIZE)
    arguments, query, keywords = ["--format", image_format], [("fen", FEN)], {}
    for row, value in given.values():
        arguments += command_arguments(row, value)
        query.append(query_pair(row, value))
        keywords.update([keyword_pair(row, value)])
    files = {"command": serving.render(*arguments, FEN),
             "module": velmora.render(FEN, format=image_format, **keywords)}
    if all(name for name, _ in query):
        path = "/board." + image_format + "?" + urllib.parse.urlencode(query)
        status, _, body = service.get(path)
        assert status == 200, body
        files["service"] = body
    return files


@pytest.mark.parametrize("image_format", ["png", "svg", "gif"])
@pytest.mark.parametrize("sized", [False, True])
def test_the_front_ends_agree_without_any_row(service, image_format, sized):
    files = files_of(service, {}, image_format, sized)
    assert len(files) == 3
    assert files["command"] == files["module"] == files["service"]


@pytest.mark.parametrize("image_format", ["png", "svg", "gif"])
@pytest.mark.parametrize("sized", [False, True])
@pytest.mark.parametrize("row", ROWS, ids=[row["field"] for row in ROWS])
def test_the_front_ends_agree_on_each_row(service, row, image_format, sized):
    if sized and row["field"] == "Size":
        pytest.skip("the size row is the size given")
    if ONLY.get(row["field"], image_format) != image_format:
        pytest.skip(row["field"] + " is for " + ONLY[row["field"]] + " only")
    without = {}
    if row["field"] in COMPANIONS:
        companion = COMPANIONS[row["field"]]
        without[companion] = (BY_FIELD[companion], SAMPLES[companion])
    files = files_of(service, {**without, row["field"]: (row, SAMPLES[row["field"]])},
                     image_format, sized)
    first = files["command"]
    assert [name for name, data in files.items() if data != first] == []
    plain_files = files_of(service, without, image_format, sized)
    plain = plain_files["command"]
    assert [name for name, data in plain_files.items() if data != plain] == []
    if (row["field"], image_format) not in SAME_FILE:
        assert first != plain, row["field"] + " changes nothing"


def test_the_default_vector_file_is_the_print_design_at_20_points(service, tmp_path):
    print_design = serving.render("--format", "svg", "-f", "tolvendi", "-s", "20", FEN)
    assert b'width="200pt"' in print_design
    small = serving.render("--format", "svg", "-f", "tolvendi-small", "-s", "20", FEN)
    assert small != print_design
    status, _, served = service.get("/board.svg?" + urllib.parse.urlencode({"fen": FEN}))
    assert status == 200
    assert serving.render("--format", "svg", FEN) == print_design
    assert served == print_design
    assert velmora.render(FEN, format="svg") == print_design
    batch = subprocess.run([serving.PROGRAM, "batch", "-q", "-d", str(tmp_path), "--format", "svg"],
                           input=f"start\t{FEN}\n".encode(), capture_output=True, timeout=60,
                           check=False)
    assert batch.returncode == 0, batch.stderr
    assert (tmp_path / "start.svg").read_bytes() == print_design

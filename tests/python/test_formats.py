"""The module's GIF, SVG and PDF files are the command's, whichever way they are
asked for, and a file saved takes the format its name says."""

import base64
import os
import subprocess

import pytest

import velmora
from conftest import Move

OPENING = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 2 3"

# Keyword arguments, and the command's options that ask for the same picture.
OPTION_SETS = [
    ({}, []),
    ({"size": 36, "flip": True, "coordinates": False}, ["-s", "36", "--flip", "--no-coordinates"]),
    ({"theme": "brown", "last_move": Move("e2e4"), "check": True, "arrows": "Ge6g8,Rh7",
      "caption": "auto", "background": None},
     ["--theme", "brown", "--last-move", "e2e4", "--check", "auto", "--arrow", "Ge6g8,Rh7",
      "--caption", "auto", "--background", "none"]),
    ({"frame": False, "marks": ["e4", "Rd5"], "rgba": True, "font": "tolvendi-serif"},
     ["--no-frame", "--mark", "e4,Rd5", "--rgba", "-f", "tolvendi-serif"]),
    ({"svg_size": "px", "coordinates": "inside", "theme": "blue"},
     ["--svg-size", "px", "--coordinates", "inside", "--theme", "blue"]),
]

def command_file(arguments, tmp_path, name):
    """The file `velmora render -o <name>` writes, as bytes."""
    path = tmp_path / ("command-" + name)
    result = subprocess.run(
        [os.environ["VELMORA_COMMAND"], "render", *arguments, "-o", str(path), OPENING],
        capture_output=True, check=False, timeout=60)
    assert result.returncode == 0, result.stderr.decode()
    return path.read_bytes()


def undated(data):
    """The file, which states no date: the same picture is the same bytes."""
    assert b"/CreationDate" not in data and b"/ModDate" not in data
    return data


def pages(data, tmp_path):
    """pdfinfo's page count and page size of a PDF file."""
    path = tmp_path / "pages.pdf"
    path.write_bytes(data)
    report = subprocess.run(["pdfinfo", str(path)], capture_output=True, check=True, text=True,
                            timeout=60).stdout
    return [line for line in report.splitlines() if line.startswith(("Pages:", "Page size:"))]


@pytest.mark.parametrize("options, arguments", OPTION_SETS)
@pytest.mark.parametrize("file_format", ["svg", "pdf", "gif"])
def test_the_files_are_the_commands(options, arguments, file_format, tmp_path):
    name = "board." + file_format
    expected = undated(command_file(arguments, tmp_path, name))
    drawn = {
        "render": velmora.render(OPENING, format=file_format, **options),
        "Renderer": velmora.Renderer(format=file_format, **options).render(OPENING),
        "override": velmora.Renderer(**options).render(OPENING, format=file_format),
        "render_many": velmora.render_many([OPENING], jobs=2, format=file_format, **options)[0],
        "Diagram": velmora.Diagram(OPENING, format=file_format, **options).data,
    }
    velmora.Diagram(OPENING, **options).save(tmp_path / name)
    drawn["Diagram.save"] = (tmp_path / name).read_bytes()
    velmora.Renderer(**options).save(OPENING, tmp_path / name)
    drawn["Renderer.save"] = (tmp_path / name).read_bytes()
    for way, data in drawn.items():
        assert undated(data) == expected, way
    if file_format == "pdf":
        assert pages(drawn["render"], tmp_path) == pages(expected, tmp_path)
        assert pages(expected, tmp_path)[0].split() == ["Pages:", "1"]


# A path, the format given with it, and the command's options for the same file.
SAVED_FILES = [
    ("board.SVG", None, []),
    ("board.Pdf", None, []),
    ("board.png", None, []),
    ("board.PNG", None, []),
    ("board.png", "svg", ["--format", "svg"]),
    ("board.svg", "png", ["--format", "png"]),
    ("board.Gif", None, []),
    ("board.png", "gif", ["--format", "gif"]),
]


@pytest.mark.parametrize("name, file_format, arguments", SAVED_FILES)
def test_a_saved_file_takes_the_format_given_else_its_names(name, file_format, arguments,
                                                            tmp_path):
    expected = undated(command_file(arguments + ["--size", "24"], tmp_path, name))
    velmora.Diagram(OPENING, format=file_format, size=24).save(tmp_path / name)
    assert undated((tmp_path / name).read_bytes()) == expected
    velmora.Renderer(size=24).save(OPENING, str(tmp_path / name), format=file_format)
    assert undated((tmp_path / name).read_bytes()) == expected


def test_a_notebook_shows_the_diagrams_own_format():
    svg = velmora.Diagram(OPENING, format="svg")
    assert svg._repr_svg_() == svg.data.decode()
    assert svg._repr_svg_().startswith("<?xml")
    assert (svg.format, svg.png, svg._repr_png_()) == ("svg", None, None)
    png = velmora.Diagram(OPENING)
    assert (png.format, png._repr_svg_()) == ("png", None)
    assert png._repr_png_() == png.data == velmora.render(OPENING)
    assert velmora.Diagram(OPENING, format="pdf")._repr_png_() is None
    gif = velmora.Diagram(OPENING, format="gif")
    assert gif.data.startswith(b"GIF89a") and gif._repr_png_() is None
    assert gif._repr_html_() == ('<img src="data:image/gif;base64,%s">'
                                 % base64.b64encode(gif.data).decode())
    assert png._repr_html_() is None


# Keyword arguments, the exception and its message.
BAD_FORMATS = [
    ({"format": "jpeg"}, ValueError, "format: 'jpeg' is not a format: png, svg, pdf or gif"),
    ({"format": "SVG"}, ValueError, "format: 'SVG' is not a format: png, svg, pdf or gif"),
    ({"format": "gif", "compact": True}, ValueError, "compact: only a PNG file can be compact"),
    ({"matte": "black"}, ValueError, "matte: only a GIF file has a matte"),
    ({"format": "gif", "matte": "blackish"}, ValueError, "matte: 'blackish' is not a colour"),
    ({"format": 3}, TypeError, "format: expected a str, not int"),
    ({"format": "svg", "compact": True}, ValueError, "compact: only a PNG file can be compact"),
    ({"format": "pdf", "size": 0}, ValueError, "size: "),
]


@pytest.mark.parametrize("options, error, message", BAD_FORMATS)
def test_a_bad_format_raises_naming_the_keyword(options, error, message):
    for call in (lambda: velmora.render(OPENING, **options),
                 lambda: velmora.Renderer(**options),
                 lambda: velmora.Renderer().render(OPENING, **options),
                 lambda: velmora.Diagram(OPENING, **options)):
        with pytest.raises(error) as caught:
            call()
        assert str(caught.value).startswith(message)


def test_a_vector_file_that_is_not_compact_is_drawn():
    svg = velmora.render(OPENING, format="svg", compact=False)
    assert svg == velmora.render(OPENING, format="svg")

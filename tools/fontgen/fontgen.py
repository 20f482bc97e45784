#!/usr/bin/python3
"""Generates the diagram fonts and the fixture fonts.

  fontgen.py all ROOT          every committed font (FONTS, the caption face and the
                               fixtures) under ROOT
  fontgen.py font --family NAME --pieces SOURCE.ttf OUT.ttf
                               one diagram font; its sources' licence files beside it
  fontgen.py fixtures DIR      the fixture fonts for the rendering tests
"""

import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import chessfont  # noqa: E402
import fixtures  # noqa: E402
import licences  # noqa: E402
from ttfbuild import save_font  # noqa: E402

DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FREE_SERIF = "/usr/share/fonts/truetype/freefont/FreeSerif.ttf"
NOTO_SYMBOLS = "/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf"
NOTO_SANS = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"
NOTO_SANS_BOLD = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"

# The committed diagram fonts: path in the project, family name, source of
# the pieces, source of the coordinates, design. The coordinates are in the
# pieces' own style: the text face of the same family, bold for the small
# design.
FONTS = (
    ("fonts/tolvendi/tolvfont.ttf", "Tolvendi", NOTO_SYMBOLS, NOTO_SANS, chessfont.PRINT),
    ("fonts/tolvendi-serif/tolvfont-serif.ttf", "Tolvendi Serif", FREE_SERIF, FREE_SERIF,
     chessfont.PRINT),
    ("fonts/tolvendi-sans/tolvfont-sans.ttf", "Tolvendi Sans", DEJAVU_SANS, DEJAVU_SANS,
     chessfont.SANS_PRINT),
    ("fonts/tolvendi-small/tolvfont-small.ttf", "Tolvendi Small", NOTO_SYMBOLS, NOTO_SANS_BOLD,
     chessfont.SMALL),
)
# The text face of captions, shipped as Debian has it.
CAPTION_FACE = ("fonts/caption/DejaVuSans.ttf", DEJAVU_SANS)
DESIGNS = {"print": chessfont.PRINT, "print-heavy": chessfont.SANS_PRINT, "small": chessfont.SMALL}
FIXTURE_DIRECTORY = "tests/fixtures"


def write_chess_font(path, family, piece_source, design, label_source=DEJAVU_SANS):
    directory = os.path.dirname(os.path.abspath(path))
    os.makedirs(directory, exist_ok=True)
    save_font(chessfont.build_chess_font(piece_source, label_source, family, design), path)
    licences.copy_licences([piece_source, label_source], directory)


def write_caption_face(path, source):
    directory = os.path.dirname(os.path.abspath(path))
    os.makedirs(directory, exist_ok=True)
    shutil.copyfile(source, path)
    licences.copy_licences([source], directory)


def write_all(root):
    for path, family, piece_source, label_source, design in FONTS:
        write_chess_font(os.path.join(root, path), family, piece_source, design, label_source)
    write_caption_face(os.path.join(root, CAPTION_FACE[0]), CAPTION_FACE[1])
    fixtures.write_fixtures(os.path.join(root, FIXTURE_DIRECTORY))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    all_command = commands.add_parser("all", help="write every committed font under ROOT")
    all_command.add_argument("root")
    font_command = commands.add_parser("font", help="write one diagram font")
    font_command.add_argument("--family", required=True)
    font_command.add_argument("--pieces", required=True, help="font with the chess symbols U+2654..U+265F")
    font_command.add_argument("--labels", default=DEJAVU_SANS, help="font for the coordinates")
    font_command.add_argument("--design", choices=DESIGNS, default="print", help="hatching and stroke weight")
    font_command.add_argument("output")
    fixture_command = commands.add_parser("fixtures", help="write the fixture fonts into DIR")
    fixture_command.add_argument("directory")
    args = parser.parse_args(argv)
    if args.command == "all":
        write_all(args.root)
    elif args.command == "font":
        write_chess_font(args.output, args.family, args.pieces, DESIGNS[args.design], args.labels)
    else:
        fixtures.write_fixtures(args.directory)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

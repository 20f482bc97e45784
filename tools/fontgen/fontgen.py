#!/usr/bin/python3
"""Generates the diagram fonts and the fixture fonts.

  fontgen.py fixtures DIR          the fixture fonts for the rendering tests
  fontgen.py font SOURCE OUT.ttf   one diagram font from a source font
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import fixtures  # noqa: E402


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    fixture_command = commands.add_parser("fixtures", help="write the fixture fonts into DIR")
    fixture_command.add_argument("directory")
    args = parser.parse_args(argv)
    if args.command == "fixtures":
        fixtures.write_fixtures(args.directory)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

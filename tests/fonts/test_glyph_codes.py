"""The program's layout and the fonts agree on which byte draws what: the
committed C++ header of the codes is what tools/fontgen/glyphcodes.py makes."""

import os
import re
import unittest

from fontshapes import SOURCE_DIR
import codeheader

CONSTANT = re.compile(r"inline constexpr \S+ (\w+) = (.+?);")


def constants(text):
    return dict(CONSTANT.findall(text))


class GlyphCodeTest(unittest.TestCase):
    def test_the_committed_header_has_the_codes_of_glyphcodes_py(self):
        with open(os.path.join(SOURCE_DIR, codeheader.HEADER_PATH), encoding="ascii") as header:
            committed = header.read()
        expected = constants(codeheader.header_text())
        found = constants(committed)
        self.assertEqual(sorted(found), sorted(expected), "the header names the same constants")
        for name, value in expected.items():
            self.assertEqual(found[name], value,
                             f"{name} is {found[name]} in {codeheader.HEADER_PATH} but {value} in "
                             "glyphcodes.py; run scripts/make-fonts.sh")
        self.assertEqual(committed, codeheader.header_text(), "the header is exactly as generated")


if __name__ == "__main__":
    unittest.main()

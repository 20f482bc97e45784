"""Nobody edits a committed font by hand: the generator remakes them all,
byte for byte, from the Debian source fonts."""

import filecmp
import os
import subprocess
import sys
import tempfile
import unittest

from fontshapes import FONTGEN_DIR, SOURCE_DIR


def files_under(root, directory, suffix=""):
    top = os.path.join(root, directory)
    return sorted(os.path.relpath(os.path.join(path, name), root)
                  for path, _, names in os.walk(top) for name in names if name.endswith(suffix))


def font_files(root):
    return files_under(root, "fonts") + files_under(root, os.path.join("tests", "fixtures"), ".ttf")


class RegenerationTest(unittest.TestCase):
    def test_regenerated_fonts_are_the_committed_bytes(self):
        with tempfile.TemporaryDirectory() as root:
            subprocess.run([sys.executable, "-B", os.path.join(FONTGEN_DIR, "fontgen.py"), "all", root],
                           check=True)
            generated = font_files(root)
            self.assertEqual(generated, font_files(SOURCE_DIR), "committed files the generator makes")
            for path in generated:
                self.assertTrue(filecmp.cmp(os.path.join(root, path), os.path.join(SOURCE_DIR, path),
                                            shallow=False), f"{path} differs from a fresh build")


if __name__ == "__main__":
    unittest.main()

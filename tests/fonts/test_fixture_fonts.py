"""The fixture fonts hold exactly the glyphs tests/fixtures/README.md lists."""

import unittest

import fontshapes as shapes

FULL = (0, 0, 1024, 1024)
EMPTY = None
GEOMETRY = {0x2A: FULL, 0x2B: (0, 0, 64, 1024), 0x6F: (-512, -512, 1536, 1536), 0x4F: FULL,
            **{code: FULL for code in range(0xC0, 0xD0)}}

# file: (.notdef, {(platform, encoding): {code: glyph}}, whether every cmap
# maps all byte codes 0..255, those not listed to an empty glyph, rather than
# only the codes listed).
FIXTURES = {
    "geometry.ttf": ((0, 0, 512, 1024), {(1, 0): GEOMETRY, (3, 1): GEOMETRY}, True),
    "unicode_only.ttf": ((0, 0, 512, 1024), {(3, 1): GEOMETRY}, True),
    "dualmap.ttf": (EMPTY, {(1, 0): {0x2A: FULL}, (3, 1): {}}, True),
    "partial.ttf": ((0, 0, 1024, 512), {(1, 0): {0x2A: FULL}}, False),
    "overflow.ttf": (EMPTY, {(1, 0): {0x2A: FULL, 0x2B: FULL}}, True),
}
OVERFLOW_SQUARES = 4094


def shape(font, name):
    """The rectangle the glyph fills, or None when it has no contours."""
    glyph_contours = shapes.contours(font, name)
    if not glyph_contours:
        return EMPTY
    polygons = shapes.straight_polygons(glyph_contours)
    box = shapes.bounds(polygons)
    assert shapes.filled_area(polygons) == (box[2] - box[0]) * (box[3] - box[1]), f"{name} is no rectangle"
    return box


class FixtureFontTest(unittest.TestCase):
    def test_fixtures_hold_the_listed_glyphs(self):
        for file_name, (notdef, cmaps, all_bytes_mapped) in FIXTURES.items():
            with self.subTest(fixture=file_name):
                font = shapes.load(f"tests/fixtures/{file_name}")
                self.assertEqual(font["head"].unitsPerEm, 1024)
                self.assertEqual({advance for advance, _ in font["hmtx"].metrics.values()}, {1024})
                self.assertEqual(shape(font, ".notdef"), notdef)
                tables = {(t.platformID, t.platEncID): t.cmap for t in font["cmap"].tables}
                self.assertEqual(set(tables), set(cmaps))
                for subtable, expected in cmaps.items():
                    mapping = tables[subtable]
                    codes = range(256) if all_bytes_mapped else expected
                    self.assertEqual(sorted(mapping), list(codes), subtable)
                    for code in codes:
                        self.assertEqual(shape(font, mapping[code]), expected.get(code, EMPTY),
                                         f"{subtable} code {code:#x}")

    def test_the_overflow_dark_square_stacks_the_em_square(self):
        font = shapes.load("tests/fixtures/overflow.ttf")
        glyph_contours = shapes.contours(font, shapes.glyph_name(font, 0x2B))
        self.assertEqual(len(glyph_contours), OVERFLOW_SQUARES)
        self.assertEqual(len(set(glyph_contours)), 1, "every contour is the same em square")

    def test_the_ring_pawn_is_two_square_rings(self):
        font = shapes.load("tests/fixtures/ring.ttf")
        mapping = font["cmap"].getcmap(1, 0).cmap
        self.assertEqual(sorted(mapping), list(range(256)))
        self.assertEqual({code for code in range(256) if shapes.contours(font, mapping[code])},
                         {0x50, 0x70})
        polygons = shapes.straight_polygons(shapes.contours(font, mapping[0x70]))
        self.assertEqual(shapes.bounds(polygons), (128, 128, 896, 896))
        outer_ring = 768 ** 2 - 640 ** 2
        hole_ring = 256 ** 2 - 128 ** 2
        self.assertEqual(shapes.filled_area(polygons), outer_ring + hole_ring)


if __name__ == "__main__":
    unittest.main()

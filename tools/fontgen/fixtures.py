"""Fixture fonts for exact rendering tests.

Each glyph is a rectangle whose edges fall on whole or half pixels at small
sizes (1024 units per em: 128 units are one pixel at 8 px per em), so the
coverage a renderer must produce is known exactly. tests/fixtures/README.md
lists the glyphs of each fixture.
"""

import os

from glyphcodes import DRAWABLE_CODES, LIGHT_SQUARE, DARK_SQUARE, RANK_LABELS, FILE_LABELS
from ttfbuild import APPLE_ROMAN, WINDOWS_UNICODE, build_font, empty_glyph, polygon_glyph, rectangle, save_font

UPEM = 1024
FULL = rectangle(0, 0, UPEM, UPEM)

# Geometry fixture: code -> glyph name; every other byte is the empty glyph.
GEOMETRY_CODES = {
    LIGHT_SQUARE: "full",
    DARK_SQUARE: "halfcolumn",
    ord("o"): "oversize",
    ord("O"): "full",
    **{code: "full" for code in (*RANK_LABELS, *FILE_LABELS)},
}


# Overflow fixture: the dark square stacks the em square this often, which at
# 520 px per em is more cells than AGG's rasterizer holds (1024 blocks of 4096).
OVERFLOW_SQUARES = 4094


def _names(style):
    return {"familyName": "Tolvendi Fixture", "styleName": style,
            "fullName": f"Tolvendi Fixture {style}", "psName": f"TolvendiFixture-{style}",
            "version": "Version 1.000"}


def _all_bytes(codes, default="empty"):
    return {code: codes.get(code, default) for code in range(256)}


def geometry_glyphs():
    return {
        ".notdef": polygon_glyph(rectangle(0, 0, UPEM // 2, UPEM)),
        "empty": empty_glyph(),
        "full": polygon_glyph(FULL),
        "halfcolumn": polygon_glyph(rectangle(0, 0, UPEM // 16, UPEM)),
        "oversize": polygon_glyph(rectangle(-UPEM // 2, -UPEM // 2, UPEM * 3 // 2, UPEM * 3 // 2)),
    }


def geometry_font():
    mapping = _all_bytes(GEOMETRY_CODES)
    return build_font(UPEM, geometry_glyphs(),
                      [(APPLE_ROMAN, mapping), (WINDOWS_UNICODE, mapping)], _names("Geometry"))


def unicode_only_font():
    return build_font(UPEM, geometry_glyphs(),
                      [(WINDOWS_UNICODE, _all_bytes(GEOMETRY_CODES))], _names("UnicodeOnly"))


def dualmap_font():
    glyphs = {".notdef": empty_glyph(), "empty": empty_glyph(), "full": polygon_glyph(FULL)}
    return build_font(UPEM, glyphs,
                      [(APPLE_ROMAN, _all_bytes({LIGHT_SQUARE: "full"})),
                       (WINDOWS_UNICODE, _all_bytes({}))], _names("DualMap"))


def partial_font():
    glyphs = {".notdef": polygon_glyph(rectangle(0, 0, UPEM, UPEM // 2)), "full": polygon_glyph(FULL)}
    return build_font(UPEM, glyphs, [(APPLE_ROMAN, {LIGHT_SQUARE: "full"})], _names("Partial"))


def overflow_font():
    glyphs = {".notdef": empty_glyph(), "empty": empty_glyph(), "full": polygon_glyph(FULL),
              "stacked": polygon_glyph(*[FULL] * OVERFLOW_SQUARES)}
    mapping = _all_bytes({LIGHT_SQUARE: "full", DARK_SQUARE: "stacked"})
    return build_font(UPEM, glyphs, [(APPLE_ROMAN, mapping)], _names("Overflow"))


# Ring fixture: a white pawn drawn as the outline of a square ring, the way a
# white piece is the outline of its silhouette: the body between the two
# outlines is inside the piece, the hole in the middle is not.
RING_OUTLINES = ((128, 896), (192, 832), (384, 640), (448, 576))


def ring_font():
    contours = []
    for depth, (low, high) in enumerate(RING_OUTLINES):
        contour = rectangle(low, low, high, high)
        contours.append(contour if depth % 2 == 0 else contour[::-1])
    glyphs = {".notdef": empty_glyph(), "empty": empty_glyph(), "ring": polygon_glyph(*contours)}
    mapping = _all_bytes({ord("p"): "ring", ord("P"): "ring"})
    return build_font(UPEM, glyphs, [(APPLE_ROMAN, mapping)], _names("Ring"))


# Far-reaching fixture: a 16-unit em whose light square reaches 1000 em from
# its origin, beyond what cairo's coordinates hold at any useful size, and
# pawns that reach 4 em, as far as a glyph may.
FAR_EM = 16
FAR_REACH = 16000
PAWN_REACH = 4 * FAR_EM


def far_font():
    glyphs = {".notdef": empty_glyph(), "empty": empty_glyph(),
              "full": polygon_glyph(rectangle(0, 0, FAR_EM, FAR_EM)),
              "far": polygon_glyph(rectangle(-FAR_REACH, -FAR_REACH, FAR_REACH, FAR_REACH)),
              "pawn": polygon_glyph(rectangle(-PAWN_REACH, -PAWN_REACH, PAWN_REACH, PAWN_REACH))}
    pawns = {ord(code): "pawn" for code in "pPoO"}
    mapping = _all_bytes({LIGHT_SQUARE: "far", DARK_SQUARE: "full", **pawns})
    return build_font(FAR_EM, glyphs, [(APPLE_ROMAN, mapping)], _names("Far"))


FIXTURES = {
    "geometry.ttf": geometry_font,
    "unicode_only.ttf": unicode_only_font,
    "dualmap.ttf": dualmap_font,
    "partial.ttf": partial_font,
    "overflow.ttf": overflow_font,
    "ring.ttf": ring_font,
    "far.ttf": far_font,
}

assert set(GEOMETRY_CODES) <= set(DRAWABLE_CODES)


def write_fixtures(directory):
    os.makedirs(directory, exist_ok=True)
    for file_name, make in FIXTURES.items():
        save_font(make(), os.path.join(directory, file_name))

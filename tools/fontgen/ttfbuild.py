"""Assembles a TrueType font from finished glyphs and one-byte cmaps.

Every font made here has the same frame: one em per cell, advance width =
units per em, the baseline at the bottom of the cell, and fixed timestamps so
that the same input always gives the same bytes.
"""

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

from outline import draw_contours

# 2025-01-01 00:00:00 UTC in seconds since 1904-01-01, the epoch of 'head'.
FIXED_TIMESTAMP = 3818448000

APPLE_ROMAN = (1, 0)
WINDOWS_UNICODE = (3, 1)


def polygon_glyph(*polygons):
    """A glyf glyph of straight-edged contours, each a list of (x, y).

    Contours are taken as given; pass them clockwise for filled areas, the
    TrueType convention.
    """
    pen = TTGlyphPen(None)
    draw_contours(pen, polygons)
    return pen.glyph()


def rectangle(x0, y0, x1, y1):
    """The clockwise contour of an axis-parallel rectangle."""
    return [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]


def empty_glyph():
    return TTGlyphPen(None).glyph()


def _cmap_subtable(platform_encoding, mapping):
    platform, encoding = platform_encoding
    # Apple Roman as a trimmed table (format 6); Unicode as segments (format 4).
    subtable = CmapSubtable.newSubtable(6 if platform == 1 else 4)
    subtable.platformID = platform
    subtable.platEncID = encoding
    subtable.language = 0
    subtable.cmap = dict(mapping)
    return subtable


def build_font(upem, glyphs, cmaps, names):
    """The finished font.

    glyphs: ordered dict of glyph name -> glyf glyph, `.notdef` first.
    cmaps: list of ((platform, encoding), {code: glyph name}).
    names: dict of name-table fields for FontBuilder.setupNameTable.
    """
    builder = FontBuilder(upem, isTTF=True)
    builder.setupHead(unitsPerEm=upem, created=FIXED_TIMESTAMP, modified=FIXED_TIMESTAMP)
    builder.setupGlyphOrder(list(glyphs))
    builder.setupGlyf(dict(glyphs))
    glyf = builder.font["glyf"]
    builder.setupHorizontalMetrics(
        {name: (upem, getattr(glyf[name], "xMin", 0)) for name in glyphs})
    builder.setupHorizontalHeader(ascent=upem, descent=0)
    cmap = builder.font["cmap"] = newTable("cmap")
    cmap.tableVersion = 0
    cmap.tables = [_cmap_subtable(pe, mapping) for pe, mapping in cmaps]
    builder.setupNameTable(names, mac=False)
    builder.setupOS2(
        sTypoAscender=upem, sTypoDescender=0, sTypoLineGap=0,
        usWinAscent=upem, usWinDescent=0, fsType=0, achVendID="TOLV",
        usFirstCharIndex=min(min(m) for _, m in cmaps),
        usLastCharIndex=max(max(m) for _, m in cmaps))
    builder.setupPost(keepGlyphNames=True)
    return builder.font


def save_font(font, path):
    """Writes the font; the same font always gives the same bytes."""
    font.recalcTimestamp = False
    font.save(path, reorderTables=True)

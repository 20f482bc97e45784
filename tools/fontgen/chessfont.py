"""The diagram font: squares, pieces and frame, one board square per em.

Every glyph is drawn from the baseline up inside its em (advance = units per
em), so a glyph fills its cell of the diagram exactly and nothing spills into
a neighbour. Piece outlines come from a source font's Unicode chess symbols,
the coordinates from a sans font.
"""

import pyclipper
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

import glyphcodes as codes
import outline
from ttfbuild import APPLE_ROMAN, WINDOWS_UNICODE, build_font, rectangle

UPEM = 1536  # 64 units per pixel at 24 px per square: the hatching meets whole pixels
# Hatching: lines at 45 degrees, 6 of them crossing each edge of the square,
# so they run on into the diagonal neighbours; 4 px apart and 1.5 px wide
# (measured along an edge) at 24 px per square, 37.5 % of the square inked.
HATCH_PERIOD = 256
HATCH_WEIGHT = 96
HATCH_MARGIN = 64  # clear space between the hatching and a piece: 1 px at 24 px
BORDER = 128  # thickness of the frame line round the board: 2 px at 24 px
PIECE_EXTENT = 1296  # width or height of the largest piece of a set
LABEL_SIZE = 896  # em size of the coordinate digits and letters
# Bits of hatching cut off in the crevices of a piece, smaller than a quarter
# pixel at 24 px, would only show as specks: they are left out.
SPECK_AREA = 1024

SQUARE = rectangle(0, 0, UPEM, UPEM)


def hatch_polygons():
    """The dark square's hatching, counter-clockwise polygons inside the em.

    Lines are centred on x - y = k * HATCH_PERIOD, the em's diagonal among them.
    """
    half, far = HATCH_WEIGHT // 2, 2 * UPEM
    bands = []
    for k in range(-UPEM // HATCH_PERIOD - 1, UPEM // HATCH_PERIOD + 2):
        low, high = k * HATCH_PERIOD - half, k * HATCH_PERIOD + half
        bands.append([(low - far, -far), (high - far, -far), (high + far, far), (low + far, far)])
    return outline.clip(bands, [SQUARE], pyclipper.CT_INTERSECTION)


class SourceGlyphs:
    """Outlines of chosen characters of a source font, decomposed."""

    def __init__(self, path, characters):
        self.font = TTFont(path)
        glyph_set = self.font.getGlyphSet()
        cmap = self.font.getBestCmap()
        self.recordings, self.bounds = {}, {}
        for character in characters:
            recording = DecomposingRecordingPen(glyph_set)
            glyph_set[cmap[character]].draw(recording)
            bounds_pen = BoundsPen(None)
            recording.replay(bounds_pen)
            self.recordings[character], self.bounds[character] = recording, bounds_pen.bounds

    def name(self, name_id):
        return self.font["name"].getDebugName(name_id)

    def placed(self, character, scale, centre):
        """A drawing function for the character scaled by scale, its bounding
        box centred on centre = (x, y)."""
        x_min, y_min, x_max, y_max = self.bounds[character]
        dx = centre[0] - scale * (x_min + x_max) / 2
        dy = centre[1] - scale * (y_min + y_max) / 2
        recording = self.recordings[character]
        return lambda pen: recording.replay(TransformPen(pen, (scale, 0, 0, scale, dx, dy)))

    def largest_extent(self, characters):
        return max(max(x1 - x0, y1 - y0) for x0, y0, x1, y1 in (self.bounds[c] for c in characters))


def _draw_rectangles(pen, rectangles):
    outline.draw_contours(pen, [rectangle(*corners) for corners in rectangles])


def _glyph(*drawings):
    pen = TTGlyphPen(None)
    for draw in drawings:
        draw(pen)
    return pen.glyph()


PIECE_GLYPH_NAMES = {code: f"{piece}.{colour}.{'dark' if on_dark else 'light'}"
                     for code, colour, piece, on_dark in codes.piece_codes()}


def piece_glyphs(pieces):
    """The 24 piece glyphs, name -> glyph, each piece centred in the em.

    On a dark square the hatching is cut back by HATCH_MARGIN round the whole
    silhouette, so it never shows inside a white (hollow) piece either.
    """
    symbols = [*codes.WHITE_SYMBOLS.values(), *codes.BLACK_SYMBOLS.values()]
    scale = PIECE_EXTENT / pieces.largest_extent(symbols)
    hatch = hatch_polygons()
    glyphs = {}
    for code, colour, piece, on_dark in codes.piece_codes():
        symbol = (codes.WHITE_SYMBOLS if colour == "white" else codes.BLACK_SYMBOLS)[piece]
        draw_piece = pieces.placed(symbol, scale, (UPEM / 2, UPEM / 2))
        drawings = [draw_piece]
        if on_dark:
            keep_out = outline.grow(outline.silhouette(outline.flatten(draw_piece)), HATCH_MARGIN)
            cut_hatch = [polygon for polygon in outline.difference(hatch, keep_out)
                         if abs(outline.area([polygon])) >= SPECK_AREA]
            drawings.insert(0, lambda pen, polygons=cut_hatch: outline.draw_polygons(pen, polygons))
        glyphs[PIECE_GLYPH_NAMES[code]] = _glyph(*drawings)
    return glyphs


# The frame line's part in each frame cell: it runs along the cell edges that
# face the board, so the cells round the board join into one closed band.
FRAME_LINES = {
    codes.FRAME_TOP_LEFT: (UPEM - BORDER, 0, UPEM, BORDER),
    codes.FRAME_TOP: (0, 0, UPEM, BORDER),
    codes.FRAME_TOP_RIGHT: (0, 0, BORDER, BORDER),
    codes.FRAME_LEFT: (UPEM - BORDER, 0, UPEM, UPEM),
    codes.FRAME_RIGHT: (0, 0, BORDER, UPEM),
    codes.FRAME_BOTTOM_LEFT: (UPEM - BORDER, UPEM - BORDER, UPEM, UPEM),
    codes.FRAME_BOTTOM: (0, UPEM - BORDER, UPEM, UPEM),
    codes.FRAME_BOTTOM_RIGHT: (0, UPEM - BORDER, BORDER, UPEM),
}
FRAME_NAMES = {
    codes.FRAME_TOP_LEFT: "frame.topleft", codes.FRAME_TOP: "frame.top",
    codes.FRAME_TOP_RIGHT: "frame.topright", codes.FRAME_LEFT: "frame.left",
    codes.FRAME_RIGHT: "frame.right", codes.FRAME_BOTTOM_LEFT: "frame.bottomleft",
    codes.FRAME_BOTTOM: "frame.bottom", codes.FRAME_BOTTOM_RIGHT: "frame.bottomright",
    **{code: f"frame.rank{digit}" for code, digit in codes.RANK_LABELS.items()},
    **{code: f"frame.file{letter}" for code, letter in codes.FILE_LABELS.items()},
}


def _labelled_frame_glyphs(labels, texts, line_code, free_area):
    """Frame cells with a coordinate: the line of line_code and the label
    centred in free_area (x0, y0, x1, y1), the part of the cell beside the
    line. The labels of a set share one baseline, so the set as a whole is
    centred vertically and each label horizontally."""
    scale = LABEL_SIZE / labels.font["head"].unitsPerEm
    characters = [ord(text) for text in texts.values()]
    set_bottom = min(labels.bounds[c][1] for c in characters)
    set_top = max(labels.bounds[c][3] for c in characters)
    x0, y0, x1, y1 = free_area
    glyphs = {}
    for code, text in texts.items():
        _, bottom, _, top = labels.bounds[ord(text)]
        # Centre the set's band, then shift this label to its place within the band.
        y_centre = (y0 + y1) / 2 + scale * ((bottom + top) - (set_bottom + set_top)) / 2
        draw_label = labels.placed(ord(text), scale, ((x0 + x1) / 2, y_centre))
        glyphs[FRAME_NAMES[code]] = _glyph(
            lambda pen: _draw_rectangles(pen, [FRAME_LINES[line_code]]), draw_label)
    return glyphs


def frame_glyphs(labels):
    glyphs = {FRAME_NAMES[code]: _glyph(lambda pen, r=line: _draw_rectangles(pen, [r]))
              for code, line in FRAME_LINES.items()}
    glyphs.update(_labelled_frame_glyphs(labels, codes.RANK_LABELS, codes.FRAME_LEFT,
                                         (0, 0, UPEM - BORDER, UPEM)))
    glyphs.update(_labelled_frame_glyphs(labels, codes.FILE_LABELS, codes.FRAME_BOTTOM,
                                         (0, 0, UPEM, UPEM - BORDER)))
    return glyphs


def notdef_glyph():
    """An empty box, the glyph of every code the font does not map."""
    inset, stroke = UPEM // 8, UPEM // 24
    return _glyph(lambda pen: _draw_rectangles(pen, [
        (inset, inset, UPEM - inset, inset + stroke),
        (inset, UPEM - inset - stroke, UPEM - inset, UPEM - inset),
        (inset, inset + stroke, inset + stroke, UPEM - inset - stroke),
        (UPEM - inset - stroke, inset + stroke, UPEM - inset, UPEM - inset - stroke),
    ]))


def glyph_map():
    """code -> glyph name for every code the diagram draws."""
    return {
        codes.LIGHT_SQUARE: "square.light",
        codes.DARK_SQUARE: "square.dark",
        **FRAME_NAMES,
        **PIECE_GLYPH_NAMES,
    }


def _names(family, pieces, labels):
    def credit(source, part):
        return f"{part} from {source.name(1)}: {source.name(0)}"

    if labels.name(1) == pieces.name(1):
        sources = [(pieces, "Chess pieces and coordinates")]
    else:
        sources = [(pieces, "Chess pieces"), (labels, "Coordinate digits and letters")]
    compact = family.replace(" ", "")
    return {
        "copyright": " ".join(credit(source, part) for source, part in sources),
        "familyName": family,
        "styleName": "Regular",
        "uniqueFontIdentifier": f"{compact}-Regular 1.000",
        "fullName": f"{family} Regular",
        "version": "Version 1.000",
        "psName": f"{compact}-Regular",
        "description": "Chess diagram font: one glyph per cell of a 10 x 10 diagram, "
                       "the em square being one board square.",
        "licenseDescription": "\n\n".join(
            f"{part} from {source.name(1)}, under its licence "
            f"(see the licence files beside this font): {source.name(13)}"
            for source, part in sources),
        "licenseInfoURL": pieces.name(14),
    }


def build_chess_font(piece_source, label_source, family):
    """The diagram font with pieces from piece_source and coordinates from
    label_source (paths of TrueType fonts)."""
    pieces = SourceGlyphs(piece_source, [*codes.WHITE_SYMBOLS.values(), *codes.BLACK_SYMBOLS.values()])
    labels = SourceGlyphs(label_source, [ord(t) for t in (*codes.RANK_LABELS.values(), *codes.FILE_LABELS.values())])
    glyphs = {
        ".notdef": notdef_glyph(),
        "square.light": _glyph(),
        "square.dark": _glyph(lambda pen: outline.draw_polygons(pen, hatch_polygons())),
        **frame_glyphs(labels),
        **piece_glyphs(pieces),
    }
    mapping = glyph_map()
    return build_font(UPEM, glyphs, [(APPLE_ROMAN, mapping), (WINDOWS_UNICODE, mapping)],
                      _names(family, pieces, labels))

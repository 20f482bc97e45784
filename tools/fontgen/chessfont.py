"""The diagram font: squares, pieces and frame, one board square per em.

Every glyph is drawn from the baseline up inside its em (advance = units per
em), so a glyph fills its cell of the diagram exactly and nothing spills into
a neighbour. Piece outlines come from a source font's Unicode chess symbols,
the coordinates from a sans font.
"""

import dataclasses
import math

import pyclipper
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

import glyphcodes as codes
import outline
from ttfbuild import APPLE_ROMAN, WINDOWS_UNICODE, build_font, rectangle

UPEM = 1536  # 64 units per pixel at 24 px per square
BORDER = 128  # thickness of the frame line round the board: 2 px at 24 px
PIECE_EXTENT = 1296  # width or height of the largest piece of a set
LABEL_SIZE = 896  # em size of the coordinate digits and letters
# A white piece's thinnest stroke is the width that this share of its ink reaches.
THIN_FRACTION = 0.9
# How far a redrawn piece's straight-edged outline may stray from the exact
# one: a fiftieth of a pixel at 32 px per square.
OUTLINE_TOLERANCE = 1


@dataclasses.dataclass(frozen=True)
class Design:
    """What the fonts' looks differ in, in font units.

    Hatching: lines at 45 degrees, hatch_period apart and hatch_weight wide,
    both measured along an edge of the square; they fall on whole pixels at
    the sizes where hatch_period is a whole number of pixels. margin: clear
    space between the hatching and a piece. stroke and max_stroke: the
    least stroke width of a white piece and the outline width it is trimmed
    to. inner_details: whether pieces keep the lines inside their silhouette.
    heavy_stroke and max_ink_share: when heavy_stroke is set, a white
    piece's least stroke is the heaviest, from heavy_stroke down to stroke,
    at which its ink covers no more than max_ink_share of its silhouette, so
    that a crowded piece keeps its light inside.
    """
    hatch_period: int
    hatch_weight: int
    margin: int
    stroke: int
    max_stroke: int
    inner_details: bool = True
    heavy_stroke: int = 0
    max_ink_share: float = 1.0

    @property
    def spacing(self):
        """Distance between neighbouring hatch lines."""
        return self.hatch_period / math.sqrt(2)


# 6 lines crossing each edge, 4 px apart and 1.5 px wide at 24 px per square
# (37.5 % of the square inked), the margin a pixel. The heaviest outlines of
# the sources (Noto's pawn, DejaVu's pawn and king, near 90 units) are
# trimmed to 75 and the thinnest lines (DejaVu's knight and queen, near 30)
# widened to 52, so no piece's thinnest stroke is under 2/3 of another's typical one.
PRINT = Design(hatch_period=256, hatch_weight=96, margin=64, stroke=52, max_stroke=75)
# DejaVu Sans draws its knight, rook and bishop in thin lines: widened only to
# 52 they draw faint and light at 24 to 32 px beside its pawn and king, whose
# outlines are the full 75, so in that font lines are widened up to 75 as far
# as the piece's ink stays under 78 % of its silhouette, so that it still
# reads hollow: the queen's crowded crown keeps lighter lines.
SANS_PRINT = dataclasses.replace(PRINT, heavy_stroke=PRINT.max_stroke, max_ink_share=0.78)
# 4 lines crossing each edge, 4 px apart and 1.5 px wide at 16 px per square,
# 5 px apart at 20 px; white pieces a 1.2 px outline at 16 px, black ones solid.
SMALL = Design(hatch_period=384, hatch_weight=144, margin=112, stroke=112, max_stroke=112, inner_details=False)

SQUARE = rectangle(0, 0, UPEM, UPEM)


def hatch_centres(design):
    """The centre lines x - y = c of the hatch lines that cross the em.

    c = (k + 1/2) * hatch_period: no line passes through a corner, where its
    bits in two diagonally touching squares would meet as a bow-tie, and as
    the em is a whole number of periods the squares still tile.
    """
    count = UPEM // design.hatch_period
    return [(k + 0.5) * design.hatch_period for k in range(-count, count)]


def hatch_polygons(design):
    """The dark square's hatching, counter-clockwise polygons inside the em."""
    half, far = design.hatch_weight / 2, 2 * UPEM
    bands = [[(c - half - far, -far), (c + half - far, -far), (c + half + far, far), (c - half + far, far)]
             for c in hatch_centres(design)]
    return outline.clip(bands, [SQUARE], pyclipper.CT_INTERSECTION)


def _centre_length(polygon, design):
    """Length of the hatch line's centre line inside polygon, a piece of it."""
    offset = sum(x - y for x, y in polygon) / len(polygon)
    c = min(hatch_centres(design), key=lambda centre: abs(centre - offset))
    return outline.length_inside([polygon], (c - UPEM, -UPEM), (c + 2 * UPEM, 2 * UPEM))


def _edge_band_depth(polygon):
    """How far in from the square's edge the polygon reaches when it touches
    one edge alone; None when it touches none or more."""
    x0, y0 = min(x for x, _ in polygon), min(y for _, y in polygon)
    x1, y1 = max(x for x, _ in polygon), max(y for _, y in polygon)
    reaches = [reach for touches, reach in ((x0 <= 1, x1), (y0 <= 1, y1),
                                            (x1 >= UPEM - 1, UPEM - x0), (y1 >= UPEM - 1, UPEM - y0))
               if touches]
    return reaches[0] if len(reaches) == 1 else None


def cut_hatching(hatch, keep_out, design):
    """The hatching less keep_out, without the pieces of line that would show
    as dashes and specks along the piece: those shorter than a spacing (half
    a unit off for rounding, so a full corner piece stays), and the row of
    short pieces that the cut leaves in a band less than a spacing deep
    between a piece and one edge of the square, as under a base."""
    kept = []
    for polygon in outline.difference(hatch, keep_out):
        depth = _edge_band_depth(polygon)
        if _centre_length(polygon, design) < design.spacing - 0.5:
            continue
        if depth is not None and depth < design.spacing:
            continue
        kept.append(polygon)
    return kept


def _trimmed(ink, shape, width):
    """ink with its outline trimmed to width from the inside where it is up to
    a third wider: the ink between one and 4/3 widths in from the silhouette's
    edge that lies next to the light inside, in parts wider than width, so
    thinner lines meeting the outline stay whole. Trimming nicks the corners
    where lines meet the outline, so a piece whose typical stroke (the width
    half its ink reaches) is no wider than width is left as it is."""
    if outline.thickness(ink, 0.5) <= width:
        return ink
    light = outline.clip(shape, ink, pyclipper.CT_DIFFERENCE)
    zone = outline.clip(outline.grow(shape, -width), outline.grow(shape, -4 / 3 * width), pyclipper.CT_DIFFERENCE)
    near_light = outline.clip(zone, outline.grow(light, width / 3), pyclipper.CT_INTERSECTION)
    excess = outline.clip(near_light, outline.opened(ink, width / 2), pyclipper.CT_INTERSECTION)
    # Where the trimmed band meets an untrimmed part a small step is left;
    # opening with a disc a sixth of the width across takes it off.
    return outline.opened(outline.clip(ink, excess, pyclipper.CT_DIFFERENCE), width / 12)


def _strokes_to_try(design):
    """design.heavy_stroke down to design.stroke in equal steps, both included."""
    steps = 8
    return [design.heavy_stroke - step * (design.heavy_stroke - design.stroke) / steps for step in range(steps + 1)]


def white_piece(polygons, design):
    """A white piece's ink at the design's even weight: at design.stroke, or
    at the heaviest stroke from design.heavy_stroke down that leaves its
    inside light enough (see Design)."""
    if not design.heavy_stroke:
        return _white_ink(polygons, design.stroke, design)
    most_ink = design.max_ink_share * abs(outline.area(outline.silhouette(polygons)))
    for stroke in _strokes_to_try(design):
        ink = _white_ink(polygons, stroke, design)
        if abs(outline.area(ink)) <= most_ink:
            break
    return ink


def _white_ink(polygons, stroke, design):
    """A white piece's ink with lines at least stroke wide.

    The outline round the silhouette is at least stroke wide and inner
    lines thinner than that are widened; a heavier outline is trimmed (see
    _trimmed); every part thicker than 2.5 strokes is hollowed to a ring one
    stroke wide, so that no solid area makes the piece read as black. Without
    inner details the piece is the outline of its silhouette alone.
    """
    shape = outline.silhouette(polygons)
    ring = outline.clip(shape, outline.grow(shape, -stroke), pyclipper.CT_DIFFERENCE)
    if not design.inner_details:
        return ring
    widen = max(0.0, stroke - outline.thickness(polygons, THIN_FRACTION)) / 2
    ink = outline.clip(outline.grow(outline.filled(polygons), widen) + ring, shape, pyclipper.CT_INTERSECTION)
    ink = _trimmed(ink, shape, design.max_stroke)
    # Hollows smaller than half a stroke square would only show as specks.
    hollows = [hollow for hollow in outline.grow(outline.opened(ink, 1.25 * stroke), -stroke)
               if abs(outline.area([hollow])) >= (stroke / 2) ** 2]
    return outline.clip(ink, hollows, pyclipper.CT_DIFFERENCE)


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


def _draw_piece(pieces, symbol, scale, colour, design):
    """The drawing function of a piece centred in the em: a white one redrawn
    at the design's stroke weight, a black one as the source draws it or, in
    a design without inner details, as its solid silhouette."""
    draw = pieces.placed(symbol, scale, (UPEM / 2, UPEM / 2))
    if colour == "white":
        ink = white_piece(outline.flatten(draw), design)
    elif not design.inner_details:
        ink = outline.silhouette(outline.flatten(draw))
    else:
        return draw
    ink = outline.simplified(ink, OUTLINE_TOLERANCE)
    return lambda pen: outline.draw_polygons(pen, ink)


def piece_glyphs(pieces, design):
    """The 24 piece glyphs, name -> glyph, each piece centred in the em.

    On a dark square the hatching is cut back by the margin round the whole
    silhouette, so it never shows inside a white (hollow) piece either.
    """
    symbols = [*codes.WHITE_SYMBOLS.values(), *codes.BLACK_SYMBOLS.values()]
    scale = PIECE_EXTENT / pieces.largest_extent(symbols)
    hatch = hatch_polygons(design)
    drawn = {(colour, piece): _draw_piece(pieces, symbol, scale, colour, design)
             for colour, table in (("white", codes.WHITE_SYMBOLS), ("black", codes.BLACK_SYMBOLS))
             for piece, symbol in table.items()}
    glyphs = {}
    for code, colour, piece, on_dark in codes.piece_codes():
        draw_piece = drawn[colour, piece]
        drawings = [draw_piece]
        if on_dark:
            keep_out = outline.grow(outline.silhouette(outline.flatten(draw_piece)), design.margin)
            cut = cut_hatching(hatch, keep_out, design)
            drawings.insert(0, lambda pen, polygons=cut: outline.draw_polygons(pen, polygons))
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


def build_chess_font(piece_source, label_source, family, design):
    """The diagram font in the design with pieces from piece_source and
    coordinates from label_source (paths of TrueType fonts)."""
    pieces = SourceGlyphs(piece_source, [*codes.WHITE_SYMBOLS.values(), *codes.BLACK_SYMBOLS.values()])
    labels = SourceGlyphs(label_source, [ord(t) for t in (*codes.RANK_LABELS.values(), *codes.FILE_LABELS.values())])
    glyphs = {
        ".notdef": notdef_glyph(),
        "square.light": _glyph(),
        "square.dark": _glyph(lambda pen: outline.draw_polygons(pen, hatch_polygons(design))),
        **frame_glyphs(labels),
        **piece_glyphs(pieces, design),
    }
    mapping = glyph_map()
    return build_font(UPEM, glyphs, [(APPLE_ROMAN, mapping), (WINDOWS_UNICODE, mapping)],
                      _names(family, pieces, labels))

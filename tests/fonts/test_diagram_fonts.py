"""The committed diagram fonts: codes, geometry, frame, names."""

import collections
import filecmp
import math
import os
import statistics
import unittest

import pyclipper

import fontshapes as shapes  # first: puts the generator's modules on the path
import codeheader
import glyphcodes
import outline
from chessfont import PRINT, SMALL
from fontgen import FONTS
from licences import licence_file_name, source_package
from fontTools.ttLib import TTFont

DEFAULT_FONT = "fonts/tolvendi/tolvfont.ttf"

# The codes the diagram draws, as its layout writes them.
BORDERS = {name: bytes(codes) for name, codes in codeheader.BORDERS}
TOP_ROW = BORDERS["TopBorder"]
BOTTOM_ROW = BORDERS["BottomBorder"]
LEFT_COLUMN = BORDERS["LeftBorder"]  # rows 1 to 8
RIGHT_COLUMN = BORDERS["RightBorder"]
# White pawn..king, black pawn..king.
LIGHT_PIECES = "".join(table[piece] for table in (glyphcodes.WHITE_PIECE_CODES, glyphcodes.BLACK_PIECE_CODES)
                       for piece in glyphcodes.PIECE_NAMES).encode("ascii")
DARK_PIECES = LIGHT_PIECES.upper()
DRAWABLE = set(glyphcodes.DRAWABLE_CODES)
BOARD_GLYPHS = bytes([glyphcodes.LIGHT_SQUARE, glyphcodes.DARK_SQUARE]) + LIGHT_PIECES + DARK_PIECES
# Square sizes in pixels at which each design's hatch lines repeat every
# whole number of pixels, as the table of docs/fonts.md lists them.
WHOLE_PIXEL_SIZES = {PRINT.hatch_period: (18, 24, 30, 36, 42, 48, 54, 60, 72, 96),
                     SMALL.hatch_period: (16, 20, 24, 28, 32, 36, 40, 44, 48, 64, 72, 96)}
# The small sizes at which a thin white piece reads faint beside the others.
STROKE_WEIGHT_SIZES = (24, 32)


def frame_cells():
    """(code, column, row) of the 36 frame cells."""
    cells = [(code, column, 9) for column, code in enumerate(TOP_ROW)]
    cells += [(code, column, 0) for column, code in enumerate(BOTTOM_ROW)]
    cells += [(code, 0, row + 1) for row, code in enumerate(LEFT_COLUMN)]
    cells += [(code, 9, row + 1) for row, code in enumerate(RIGHT_COLUMN)]
    return cells


def _normalised(polygons):
    """The polygons moved to their box's lower left corner and scaled to a
    height of 1000 units."""
    x0, y0, _, y1 = shapes.bounds(polygons)
    scale = 1000 / (y1 - y0)
    return [[((x - x0) * scale, (y - y0) * scale) for x, y in polygon] for polygon in polygons]


def _shape_difference(first, second):
    """The area in one of two shapes but not the other, as a share of their
    areas, once both are normalised."""
    a, b = _normalised(first), _normalised(second)
    apart = shapes.difference_area(a, b) + shapes.difference_area(b, a)
    return apart / (shapes.filled_area(a) + shapes.filled_area(b))


def _stroke_weight(image):
    """How much of a pixel the strokes of a drawn glyph fill, on average over
    its ink: a hairline spread over two pixel columns draws them grey, a
    stroke a pixel or more wide draws some black."""
    shares = [share for row in image for share in row]
    return sum(share * share for share in shares) / sum(shares)


def _edge_band_depth(polygon, upem):
    """How far a piece of hatch line reaches in from the one edge of its
    square that it touches; None when it touches no edge or several."""
    x0, y0, x1, y1 = shapes.bounds([polygon])
    reaches = [reach for touches, reach in ((x0 <= 1, x1), (y0 <= 1, y1),
                                            (x1 >= upem - 1, upem - x0), (y1 >= upem - 1, upem - y0))
               if touches]
    return reaches[0] if len(reaches) == 1 else None


class DiagramFontTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.fonts = {path: shapes.load(path) for path, *_ in FONTS}
        cls.designs = {path: design for path, *_, design in FONTS}

    def test_default_font_is_one_of_the_generated(self):
        self.assertIn(DEFAULT_FONT, self.fonts)

    def test_every_drawable_code_is_mapped_alike_in_apple_roman_and_unicode(self):
        for path, font in self.fonts.items():
            with self.subTest(font=path):
                apple = font["cmap"].getcmap(1, 0).cmap
                unicode = font["cmap"].getcmap(3, 1).cmap
                for code in sorted(DRAWABLE):
                    self.assertIn(code, apple, hex(code))
                    self.assertNotEqual(apple[code], ".notdef", hex(code))
                    self.assertEqual(unicode.get(code), apple[code], hex(code))
                pieces = {apple[code] for code in LIGHT_PIECES + DARK_PIECES}
                self.assertEqual(len(pieces), 24, "each piece code has a glyph of its own")
                self.assertEqual(shapes.contours(font, apple[ord("*")]), [], "light square is empty")

    def test_every_glyph_lies_inside_its_em(self):
        for path, font in self.fonts.items():
            with self.subTest(font=path):
                upem = font["head"].unitsPerEm
                for name in font.getGlyphOrder():
                    advance, left_side_bearing = font["hmtx"][name]
                    self.assertEqual(advance, upem, name)
                    points = [point for contour in shapes.contours(font, name) for point, _ in contour]
                    if not points:
                        continue
                    x_min, y_min = min(x for x, _ in points), min(y for _, y in points)
                    x_max, y_max = max(x for x, _ in points), max(y for _, y in points)
                    self.assertEqual(left_side_bearing, x_min, name)
                    self.assertTrue(0 <= x_min and 0 <= y_min and x_max <= upem and y_max <= upem,
                                    f"{name} reaches {x_min},{y_min}..{x_max},{y_max}")

    def test_pieces_on_dark_squares_clear_the_hatching_by_the_margin(self):
        for path, font in self.fonts.items():
            with self.subTest(font=path):
                upem, design = font["head"].unitsPerEm, self.designs[path]
                square_hatch = shapes.polygons(font, shapes.glyph_name(font, ord("+")))
                for light_code, dark_code in zip(LIGHT_PIECES, DARK_PIECES):
                    light = shapes.glyph_name(font, light_code)
                    dark = shapes.glyph_name(font, dark_code)
                    piece_contours = collections.Counter(shapes.contours(font, light))
                    dark_contours = collections.Counter(shapes.contours(font, dark))
                    self.assertEqual(piece_contours - dark_contours, collections.Counter(),
                                     f"{dark} holds the piece of {light}")
                    hatch = shapes.straight_polygons(list((dark_contours - piece_contours).elements()))
                    piece = outline.silhouette(shapes.polygons(font, light))
                    # One unit less than the margin allows for rounding to whole units.
                    self.assertLess(shapes.intersection_area(hatch, outline.grow(piece, design.margin - 1)), 1,
                                    f"hatching within the margin of {dark}")
                    self.assertLess(shapes.difference_area(hatch, square_hatch), upem / 16,
                                    f"{dark} hatched like the dark square")
                    for polygon in hatch:
                        along = [(x + y) / math.sqrt(2) for x, y in polygon]
                        self.assertGreaterEqual(max(along) - min(along), design.spacing - 1,
                                                f"{dark}: a bit of hatch line shorter than a spacing")
                        # No row of dashes between a piece and an edge, as under a base.
                        depth = _edge_band_depth(polygon, upem)
                        self.assertTrue(depth is None or depth >= design.spacing - 1,
                                        f"{dark}: a dash {depth} units from the edge")
                    # Pieces of line shorter than a spacing are left out next to
                    # the margin; beyond their reach every line is whole.
                    reach = design.margin + design.spacing + design.hatch_weight
                    far_from_piece = outline.clip(square_hatch, outline.grow(piece, reach), pyclipper.CT_DIFFERENCE)
                    self.assertLess(shapes.difference_area(far_from_piece, hatch), upem / 16,
                                    f"{dark} hatched round the piece")

    def test_no_thin_fragment_touches_the_edge_of_a_board_square(self):
        for path, font in self.fonts.items():
            with self.subTest(font=path):
                upem = font["head"].unitsPerEm
                for code in BOARD_GLYPHS:
                    name = shapes.glyph_name(font, code)
                    for contour in shapes.contours(font, name):
                        x0, y0, x1, y1 = shapes.bounds([[point for point, _ in contour]])
                        if min(x0, y0) <= 1 or max(x1, y1) >= upem - 1:
                            self.assertGreaterEqual(min(x1 - x0, y1 - y0), upem / 12,
                                                    f"{name}: contour at {x0},{y0}..{x1},{y1}")

    def test_white_pieces_have_one_weight_and_no_solid_part(self):
        for path, font in self.fonts.items():
            with self.subTest(font=path):
                inks = {chr(code): outline.filled(shapes.polygons(font, shapes.glyph_name(font, code)))
                        for code in LIGHT_PIECES[:6]}
                thinnest = {piece: outline.thickness(ink, 0.9) for piece, ink in inks.items()}
                typical = {piece: outline.thickness(ink, 0.5) for piece, ink in inks.items()}
                for piece, thin in thinnest.items():
                    heaviest = max(weight for other, weight in typical.items() if other != piece)
                    self.assertGreaterEqual(thin, 2 / 3 * heaviest, f"{piece} is thin beside the others")
                # Little thicker than 2.5 of its strokes, where lines join: no
                # blob reads as a black piece (a solid bishop's head is 12 % of
                # its ink). A piece's own strokes, as a crowded one may be drawn lighter.
                for piece, ink in inks.items():
                    solid = abs(outline.area(outline.opened(ink, 1.25 * thinnest[piece])))
                    self.assertLess(solid, 0.06 * abs(outline.area(ink)), f"{piece} has a solid part")

    def test_white_pieces_are_drawn_alike_heavy_at_small_sizes(self):
        for path, font in self.fonts.items():
            upem = font["head"].unitsPerEm
            glyphs = {chr(code): shapes.polygons(font, shapes.glyph_name(font, code)) for code in LIGHT_PIECES[:6]}
            for size in STROKE_WEIGHT_SIZES:
                with self.subTest(font=path, size=size):
                    weights = {piece: _stroke_weight(shapes.coverage(glyph, upem, size))
                               for piece, glyph in glyphs.items()}
                    typical = statistics.median(weights.values())
                    for piece, weight in weights.items():
                        self.assertGreaterEqual(weight, 0.9 * typical, f"{piece} is faint beside the others: {weights}")

    def test_white_pieces_are_hollow_black_pieces_solid_all_centred_alike(self):
        for path, font in self.fonts.items():
            with self.subTest(font=path):
                upem = font["head"].unitsPerEm
                glyphs = [shapes.polygons(font, shapes.glyph_name(font, code)) for code in LIGHT_PIECES]
                shades = [shapes.filled_area(glyph) / abs(outline.area(outline.silhouette(glyph))) for glyph in glyphs]
                pairs = zip(LIGHT_PIECES, LIGHT_PIECES[6:], shades, shades[6:], glyphs)
                for piece, black_piece, white, black, glyph in pairs:
                    self.assertLess(white, min(0.8, black - 0.1), f"white piece {chr(piece)} is hollow")
                    self.assertGreater(black, 0.75, f"black piece {chr(black_piece)} is solid")
                    # Light inside at least a pixel across at 16 px per square.
                    light = outline.clip(outline.silhouette(glyph), outline.filled(glyph), pyclipper.CT_DIFFERENCE)
                    self.assertTrue(outline.grow(light, -upem / 32), f"white piece {chr(piece)} shows light")
                extents = []
                for code, glyph in zip(LIGHT_PIECES, glyphs):
                    x0, y0, x1, y1 = shapes.bounds(glyph)
                    self.assertAlmostEqual((x0 + x1) / 2, upem / 2, delta=2, msg=chr(code))
                    self.assertAlmostEqual((y0 + y1) / 2, upem / 2, delta=2, msg=chr(code))
                    extents.append(max(x1 - x0, y1 - y0))
                self.assertGreater(max(extents), 0.75 * upem, "pieces fill their squares")

    def test_hatching_is_even_and_joins_the_neighbouring_squares(self):
        for path, font in self.fonts.items():
            with self.subTest(font=path):
                upem = font["head"].unitsPerEm
                hatch = shapes.polygons(font, shapes.glyph_name(font, ord("+")))

                def crossings(x0, y0, x1, y1, axis):
                    """Intervals along axis where the hatch crosses a strip one unit wide."""
                    parts = outline.clip(hatch, [shapes.rectangle(x0, y0, x1, y1)], pyclipper.CT_INTERSECTION)
                    return sorted((min(p[axis] for p in part), max(p[axis] for p in part)) for part in parts)

                left, right = crossings(0, 0, 1, upem, 1), crossings(upem - 1, 0, upem, upem, 1)
                bottom, top = crossings(0, 0, upem, 1, 0), crossings(0, upem - 1, upem, upem, 0)
                for first, second in ((left, right), (bottom, top)):
                    self.assertEqual(len(first), len(second))
                    for (a0, a1), (b0, b1) in zip(first, second):
                        self.assertAlmostEqual(a0, b0, delta=1.01)
                        self.assertAlmostEqual(a1, b1, delta=1.01)
                # No line passes through a corner, and every line has the same
                # width and spacing.
                self.assertTrue(left[0][0] > 1 and left[-1][1] < upem - 1, "a line through a corner")
                widths = [end - start for start, end in left]
                spacings = [b[0] - a[0] for a, b in zip(left, left[1:])]
                self.assertLess(max(widths) - min(widths), 2.1)
                self.assertLess(max(spacings) - min(spacings), 2.1)
                period = upem / len(left)
                self.assertAlmostEqual(period, spacings[0], delta=2)
                # At these sizes the lines repeat every whole number of pixels,
                # at least 3, so every pixel row is its neighbour shifted.
                for size in WHOLE_PIXEL_SIZES[self.designs[path].hatch_period]:
                    self.assertEqual(period * size % upem, 0, f"{size} px")
                    self.assertGreaterEqual(period * size / upem, 3, f"{size} px")

    def test_frame_line_closes_round_the_board_without_overlaps(self):
        for path, font in self.fonts.items():
            with self.subTest(font=path):
                upem = font["head"].unitsPerEm
                placed = [shapes.polygons(font, shapes.glyph_name(font, code), (column * upem, row * upem))
                          for code, column, row in frame_cells()]
                union = pyclipper.Pyclipper()
                for glyph in placed:
                    union.AddPaths(pyclipper.scale_to_clipper(glyph, outline.CLIPPER_SCALE), pyclipper.PT_SUBJECT, True)
                tree = union.Execute2(pyclipper.CT_UNION, pyclipper.PFT_NONZERO, pyclipper.PFT_NONZERO)
                board = (upem, upem, 9 * upem, 9 * upem)
                rings = [node for node in tree.Childs
                         if any(shapes.bounds(pyclipper.scale_from_clipper([hole.Contour], outline.CLIPPER_SCALE)) == board
                                for hole in node.Childs)]
                self.assertEqual(len(rings), 1, "one closed band round the board")
                ring = pyclipper.scale_from_clipper([rings[0].Contour], outline.CLIPPER_SCALE)
                x0, y0, x1, y1 = shapes.bounds(ring)
                border = upem - x0
                self.assertEqual((x0, y0, x1, y1), (upem - border, upem - border, 9 * upem + border, 9 * upem + border))
                self.assertEqual(abs(outline.area(ring)), (x1 - x0) ** 2, "the band's outside is a square")
                self.assertEqual(len(rings[0].Childs), 1)
                self.assertGreaterEqual(border, upem / 24, "at least a pixel wide at 24 px")
                total = sum(shapes.filled_area(glyph) for glyph in placed)
                self.assertAlmostEqual(shapes.filled_area([p for glyph in placed for p in glyph]), total, delta=1,
                                       msg="frame cells overlap")

    def test_coordinates_are_legible_and_centred_beside_the_line(self):
        for path, font in self.fonts.items():
            with self.subTest(font=path):
                upem = font["head"].unitsPerEm
                for plain, labelled, axis in ((ord("4"), LEFT_COLUMN, 0), (ord("8"), BOTTOM_ROW[1:9], 1)):
                    line = shapes.contours(font, shapes.glyph_name(font, plain))
                    line_polygons = shapes.straight_polygons(line)
                    lx0, ly0, lx1, ly1 = shapes.bounds(line_polygons)
                    free = [0, 0, upem, upem]
                    free[2 + axis] = (lx0, ly0)[axis]  # the part of the cell before the line
                    label_bounds = []
                    for code in labelled:
                        name = shapes.glyph_name(font, code)
                        label = collections.Counter(shapes.contours(font, name)) - collections.Counter(line)
                        self.assertEqual(len(shapes.contours(font, name)) - sum(label.values()), len(line),
                                         f"{name} holds the line of {chr(plain)}")
                        label_bounds.append(shapes.bounds([[p for p, _ in c] for c in label.elements()]))
                    for x0, y0, x1, y1 in label_bounds:
                        self.assertTrue(free[0] < x0 and free[1] < y0 and x1 < free[2] and y1 < free[3])
                        self.assertAlmostEqual((x0 + x1) / 2, (free[0] + free[2]) / 2, delta=upem / 48)
                        self.assertGreaterEqual(y1 - y0, upem / 4, "6 px high at 24 px per square")
                    set_bottom = min(b[1] for b in label_bounds)
                    set_top = max(b[3] for b in label_bounds)
                    self.assertAlmostEqual((set_bottom + set_top) / 2, (free[1] + free[3]) / 2, delta=upem / 48)

    def test_coordinates_are_drawn_in_the_style_of_the_pieces(self):
        for path, _, piece_source, label_source, _ in FONTS:
            with self.subTest(font=path):
                font = self.fonts[path]
                pieces_family = TTFont(piece_source)["name"].getDebugName(1)
                labels = TTFont(label_source)
                self.assertTrue(pieces_family.startswith(labels["name"].getDebugName(1)),
                                f"coordinates from {labels['name'].getDebugName(1)} beside {pieces_family}")
                source_cmap = labels.getBestCmap()
                for plain, labelled in ((ord("4"), LEFT_COLUMN), (ord("8"), BOTTOM_ROW[1:9])):
                    line = shapes.polygons(font, shapes.glyph_name(font, plain))
                    for code, text in zip(labelled, "12345678" if plain == ord("4") else "abcdefgh"):
                        glyph = shapes.polygons(font, shapes.glyph_name(font, code))
                        drawn = outline.clip(glyph, line, pyclipper.CT_DIFFERENCE)
                        source = shapes.polygons(labels, source_cmap[ord(text)])
                        self.assertLess(_shape_difference(drawn, source), 0.02, f"{text} of {path}")

    def test_names_credit_the_sources_and_their_licence_files_lie_beside(self):
        for path, family, piece_source, label_source, _ in FONTS:
            with self.subTest(font=path):
                names = self.fonts[path]["name"]
                self.assertEqual(names.getDebugName(1), family)
                for name_id in (1, 3, 4, 6):
                    self.assertNotRegex(names.getDebugName(name_id), "Bitstream|Vera")
                for source in {piece_source, label_source}:
                    credited = TTFont(source)["name"]
                    self.assertIn(credited.getDebugName(0), names.getDebugName(0))
                    self.assertIn(credited.getDebugName(13), names.getDebugName(13))
                directory = os.path.join(shapes.SOURCE_DIR, os.path.dirname(path))
                packages = {source_package(source) for source in (piece_source, label_source)}
                self.assertEqual(sorted(name for name in os.listdir(directory) if name.endswith(".copyright")),
                                 sorted(licence_file_name(package) for package in packages))
                for package in packages:
                    beside = os.path.join(directory, licence_file_name(package))
                    self.assertTrue(filecmp.cmp(beside, f"/usr/share/doc/{package}/copyright", shallow=False))
        self.assertEqual(self.fonts[DEFAULT_FONT]["name"].getDebugName(1), "Tolvendi")


if __name__ == "__main__":
    unittest.main()

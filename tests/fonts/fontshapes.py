"""Shapes of glyphs in a font file, for the font tests: contours as stored,
filled areas as polygons, and where the committed fonts are."""

import math
import os
import sys

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FONTGEN_DIR = os.path.join(SOURCE_DIR, "tools", "fontgen")
sys.path.insert(0, FONTGEN_DIR)

import pyclipper  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

import outline  # noqa: E402


def load(relative_path):
    return TTFont(os.path.join(SOURCE_DIR, relative_path))


def glyph_name(font, code):
    """The glyph the Apple Roman cmap gives code, .notdef when unmapped."""
    return font["cmap"].getcmap(1, 0).cmap.get(code, ".notdef")


def contours(font, name):
    """The glyph's contours as stored: tuples of ((x, y), on_curve)."""
    glyph = font["glyf"][name]
    coordinates, ends, flags = glyph.getCoordinates(font["glyf"])
    result, start = [], 0
    for end in ends:
        result.append(tuple((tuple(coordinates[i]), flags[i] & 1) for i in range(start, end + 1)))
        start = end + 1
    return result


def polygons(font, name, offset=(0, 0)):
    """The glyph's outline flattened to polygons, moved by offset."""
    glyph_set = font.getGlyphSet()
    return outline.flatten(glyph_set[name].draw, (1, 0, 0, 1, *offset))


def straight_polygons(glyph_contours):
    """Contours that have only on-curve points, as polygons."""
    assert all(on for contour in glyph_contours for _, on in contour), "curved contour"
    return [[point for point, _ in contour] for contour in glyph_contours]


def filled_area(polygon_list):
    return abs(outline.area(outline.filled(polygon_list)))


def intersection_area(first, second):
    return abs(outline.area(outline.clip(first, second, pyclipper.CT_INTERSECTION)))


def difference_area(first, second):
    return abs(outline.area(outline.clip(first, second, pyclipper.CT_DIFFERENCE)))


def bounds(polygon_list):
    xs = [x for polygon in polygon_list for x, _ in polygon]
    ys = [y for polygon in polygon_list for _, y in polygon]
    return min(xs), min(ys), max(xs), max(ys)


def rectangle(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def coverage(polygon_list, upem, pixels, rows_per_pixel=8):
    """The polygons as drawn in a square of pixels x pixels for the em, each
    pixel's share of ink (non-zero rule), row 0 at the bottom: exact along
    each sampled row, rows_per_pixel rows sampled in each pixel."""
    scale = pixels / upem
    edges = [(x0 * scale, y0 * scale, x1 * scale, y1 * scale)
             for polygon in polygon_list for (x0, y0), (x1, y1) in zip(polygon, polygon[1:] + polygon[:1])
             if y0 != y1]
    image = [[0.0] * pixels for _ in range(pixels)]
    for sample in range(pixels * rows_per_pixel):
        y = (sample + 0.5) / rows_per_pixel
        crossings = sorted((x0 + (y - y0) * (x1 - x0) / (y1 - y0), 1 if y1 > y0 else -1)
                           for x0, y0, x1, y1 in edges if min(y0, y1) <= y < max(y0, y1))
        row, winding = image[sample // rows_per_pixel], 0
        for x, direction in crossings:
            if winding == 0:
                start = x
            winding += direction
            if winding == 0:
                for column in range(max(0, int(start)), min(pixels, math.ceil(x))):
                    row[column] += (min(x, column + 1) - max(start, column)) / rows_per_pixel
    return image

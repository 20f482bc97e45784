"""Outline helpers between fontTools pens, pyclipper and booleanOperations.

Polygons are lists of (x, y) in font units. pyclipper works on integers, so
polygons are scaled by CLIPPER_SCALE on the way in and back on the way out.
"""

import math

import pyclipper
from booleanOperations import BooleanOperationManager
from fontTools.pens.basePen import BasePen
from fontTools.pens.recordingPen import RecordingPointPen
from fontTools.pens.transformPen import TransformPen

CLIPPER_SCALE = 16
CURVE_STEPS = 16  # straight pieces per curve segment when flattening


class _FlattenPen(BasePen):
    """Collects an outline as polygons, curves cut into CURVE_STEPS lines."""

    def __init__(self):
        super().__init__(None)
        self.polygons = []

    def _moveTo(self, point):
        self.polygons.append([point])

    def _lineTo(self, point):
        self.polygons[-1].append(point)

    def _qCurveToOne(self, control, end):
        (x0, y0), (x1, y1), (x2, y2) = self._getCurrentPoint(), control, end
        for i in range(1, CURVE_STEPS + 1):
            t = i / CURVE_STEPS
            a, b, c = (1 - t) ** 2, 2 * t * (1 - t), t * t
            self.polygons[-1].append((a * x0 + b * x1 + c * x2, a * y0 + b * y1 + c * y2))

    def _curveToOne(self, control1, control2, end):
        (x0, y0), (x1, y1), (x2, y2), (x3, y3) = self._getCurrentPoint(), control1, control2, end
        for i in range(1, CURVE_STEPS + 1):
            t = i / CURVE_STEPS
            a, b, c, d = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
            self.polygons[-1].append((a * x0 + b * x1 + c * x2 + d * x3,
                                      a * y0 + b * y1 + c * y2 + d * y3))

    def _closePath(self):
        polygon = self.polygons[-1]
        if len(polygon) > 1 and polygon[-1] == polygon[0]:
            polygon.pop()


def flatten(draw, transform=(1, 0, 0, 1, 0, 0)):
    """Polygons of the outline that draw(pen) draws, after the affine transform."""
    pen = _FlattenPen()
    draw(TransformPen(pen, transform))
    return pen.polygons


def _to_clipper(polygons):
    return pyclipper.scale_to_clipper(polygons, CLIPPER_SCALE)


def _from_clipper(paths):
    return [[(x, y) for x, y in path] for path in pyclipper.scale_from_clipper(paths, CLIPPER_SCALE)]


def silhouette(polygons):
    """The filled area of an outline (non-zero rule) with all its holes filled:
    the outer contours of the union."""
    clipper = pyclipper.Pyclipper()
    clipper.AddPaths(_to_clipper(polygons), pyclipper.PT_SUBJECT, True)
    tree = clipper.Execute2(pyclipper.CT_UNION, pyclipper.PFT_NONZERO, pyclipper.PFT_NONZERO)
    return _from_clipper([node.Contour for node in tree.Childs])


def grow(polygons, distance):
    """The area within distance of the polygons' area, with round corners."""
    offset = pyclipper.PyclipperOffset(arc_tolerance=0.25 * CLIPPER_SCALE)
    offset.AddPaths(_to_clipper(polygons), pyclipper.JT_ROUND, pyclipper.ET_CLOSEDPOLYGON)
    return _from_clipper(offset.Execute(distance * CLIPPER_SCALE))


def clip(polygons, clip_polygons, operation):
    """A pyclipper boolean operation on two sets of polygons, non-zero rule."""
    clipper = pyclipper.Pyclipper()
    # pyclipper refuses an empty set of paths.
    if clip_polygons:
        clipper.AddPaths(_to_clipper(clip_polygons), pyclipper.PT_CLIP, True)
    if polygons:
        clipper.AddPaths(_to_clipper(polygons), pyclipper.PT_SUBJECT, True)
    return _from_clipper(clipper.Execute(operation, pyclipper.PFT_NONZERO, pyclipper.PFT_NONZERO))


def filled(polygons):
    """The area the polygons fill (non-zero rule), outer contours counter-clockwise."""
    return clip(polygons, [], pyclipper.CT_UNION)


def opened(polygons, radius):
    """The parts of the filled area that a disc of the radius fits in: what
    is left after removing every stroke thinner than 2 * radius."""
    return grow(grow(polygons, -radius), radius)


def thickness(polygons, fraction):
    """The stroke width that the given fraction of the ink reaches: the widest
    w (to 1 unit) such that discs of diameter w inside the ink cover that
    fraction of its area."""
    ink = filled(polygons)
    total, low, high = abs(area(ink)), 0.0, 1024.0
    while high - low > 1:
        middle = (low + high) / 2
        if abs(area(opened(ink, middle / 2))) >= fraction * total:
            low = middle
        else:
            high = middle
    return low


def length_inside(polygons, start, end):
    """Length of the segment start-end that lies inside the polygons."""
    clipper = pyclipper.Pyclipper()
    clipper.AddPath(_to_clipper([[start, end]])[0], pyclipper.PT_SUBJECT, False)
    clipper.AddPaths(_to_clipper(polygons), pyclipper.PT_CLIP, True)
    tree = clipper.Execute2(pyclipper.CT_INTERSECTION, pyclipper.PFT_NONZERO, pyclipper.PFT_NONZERO)
    return sum(math.dist(a, b) for path in _from_clipper(pyclipper.OpenPathsFromPolyTree(tree))
               for a, b in zip(path, path[1:]))


def _distance_to_segment(point, start, end):
    (px, py), (ax, ay), (bx, by) = point, start, end
    dx, dy = bx - ax, by - ay
    length_squared = dx * dx + dy * dy
    t = 0.0 if length_squared == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length_squared))
    return math.dist(point, (ax + t * dx, ay + t * dy))


def _simplified_chain(points, tolerance):
    """The points of an open chain that Douglas-Peucker keeps."""
    keep, pending = {0, len(points) - 1}, [(0, len(points) - 1)]
    while pending:
        start, end = pending.pop()
        if end - start < 2:
            continue
        worst, index = max((_distance_to_segment(points[i], points[start], points[end]), i)
                           for i in range(start + 1, end))
        if worst > tolerance:
            keep.add(index)
            pending += [(start, index), (index, end)]
    return [points[i] for i in sorted(keep)]


def simplified(polygons, tolerance):
    """The polygons with every point left out that lies within tolerance of
    the outline through the points kept: flattened curves and offset arcs
    carry far more points than their shape needs."""
    result = []
    for polygon in polygons:
        far = max(range(len(polygon)), key=lambda i: math.dist(polygon[0], polygon[i]))
        result.append(_simplified_chain(polygon[:far + 1], tolerance)[:-1]
                      + _simplified_chain(polygon[far:] + polygon[:1], tolerance)[:-1])
    return result


def area(polygons):
    """Signed area; positive for counter-clockwise polygons."""
    total = 0.0
    for polygon in polygons:
        for (x0, y0), (x1, y1) in zip(polygon, polygon[1:] + polygon[:1]):
            total += x0 * y1 - x1 * y0
    return total / 2


class _PolygonContour:
    """A straight-edged contour in the form booleanOperations reads."""

    def __init__(self, points):
        self.points = points

    def __len__(self):
        return len(self.points)

    def drawPoints(self, point_pen):
        point_pen.beginPath()
        for point in self.points:
            point_pen.addPoint(point, "line")
        point_pen.endPath()


def difference(polygons, clip_polygons):
    """polygons minus clip_polygons, both straight-edged, as polygons."""
    recording = RecordingPointPen()
    BooleanOperationManager.difference([_PolygonContour(p) for p in polygons],
                                       [_PolygonContour(p) for p in clip_polygons], recording)
    result = []
    for operator, args, _ in recording.value:
        if operator == "beginPath":
            result.append([])
        elif operator == "addPoint":
            result[-1].append(args[0])
    return result


def draw_contours(pen, polygons):
    """Draws polygons into a segment pen as closed contours, points as given."""
    for polygon in polygons:
        pen.moveTo(polygon[0])
        for point in polygon[1:]:
            pen.lineTo(point)
        pen.closePath()


def draw_polygons(pen, polygons):
    """Draws polygons from pyclipper or booleanOperations in TrueType orientation.

    Those give filled areas counter-clockwise and holes clockwise; TrueType
    wants the reverse, so every polygon is reversed.
    """
    draw_contours(pen, [polygon[::-1] for polygon in polygons])

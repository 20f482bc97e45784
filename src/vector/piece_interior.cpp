#include "vector/piece_interior.h"

#include <cstddef>
#include <vector>

namespace velmora {

namespace {

// Line pieces a curve is measured with: the depth test needs only a point
// on the right side of every contour, and the winding only the area's sign.
constexpr int CurveSteps = 8;

struct Contour {
  std::vector<PathCommand> Commands;  // a move, lines and cubics, a close
  std::vector<ScenePoint> Polygon;    // the contour in lines
};

ScenePoint OnCubic(ScenePoint p0, ScenePoint c1, ScenePoint c2, ScenePoint p3, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p0.X + b * c1.X + c * c2.X + d * p3.X, a * p0.Y + b * c1.Y + c * c2.Y + d * p3.Y};
}

std::vector<Contour> ContoursOf(const ScenePath& path) {
  std::vector<Contour> contours;
  for (const PathCommand& command : path.Commands) {
    if (command.Step == PathStep::Move) contours.emplace_back();
    if (contours.empty() || command.Step == PathStep::Circle) continue;
    Contour& contour = contours.back();
    contour.Commands.push_back(command);
    if (command.Step == PathStep::Cubic && !contour.Polygon.empty()) {
      const ScenePoint from = contour.Polygon.back();
      for (int step = 1; step <= CurveSteps; ++step) {
        contour.Polygon.push_back(OnCubic(from, command.Points[0], command.Points[1],
                                          command.Points[2],
                                          static_cast<double>(step) / CurveSteps));
      }
    } else if (command.Step != PathStep::Close) {
      contour.Polygon.push_back(command.Points[0]);
    }
  }
  return contours;
}

// Even-odd crossing test.
bool Inside(ScenePoint point, const std::vector<ScenePoint>& polygon) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const ScenePoint& a = polygon[i];
    const ScenePoint& b = polygon[j];
    if ((a.Y > point.Y) != (b.Y > point.Y) &&
        point.X < (b.X - a.X) * (point.Y - a.Y) / (b.Y - a.Y) + a.X) {
      inside = !inside;
    }
  }
  return inside;
}

// Positive when the contour runs anticlockwise (y upward).
double SignedArea(const std::vector<ScenePoint>& polygon) {
  double twice = 0;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    twice += (polygon[j].X - polygon[i].X) * (polygon[j].Y + polygon[i].Y);
  }
  return twice / 2;
}

// The same contour run the other way round.
void AddReversed(ScenePath& path, const Contour& contour) {
  const std::vector<PathCommand>& commands = contour.Commands;
  // The point each command starts from is the end of the one before.
  std::vector<ScenePoint> ends;
  for (const PathCommand& command : commands) {
    if (command.Step == PathStep::Close) continue;
    ends.push_back(command.Step == PathStep::Cubic ? command.Points[2] : command.Points[0]);
  }
  path.MoveTo(ends.back());
  for (std::size_t i = ends.size() - 1; i > 0; --i) {
    const PathCommand& command = commands[i];
    if (command.Step == PathStep::Cubic) {
      path.CubicTo(command.Points[1], command.Points[0], ends[i - 1]);
    } else {
      path.LineTo(ends[i - 1]);
    }
  }
  path.Close();
}

void Add(ScenePath& path, const Contour& contour) {
  path.Commands.insert(path.Commands.end(), contour.Commands.begin(), contour.Commands.end());
  if (contour.Commands.back().Step != PathStep::Close) path.Close();
}

}  // namespace

ScenePath PieceInterior(const ScenePath& outline) {
  const std::vector<Contour> contours = ContoursOf(outline);
  ScenePath interior;
  for (std::size_t i = 0; i < contours.size(); ++i) {
    if (contours[i].Polygon.size() < 3) continue;
    int depth = 0;
    for (std::size_t j = 0; j < contours.size(); ++j) {
      if (j != i && contours[j].Polygon.size() >= 3 &&
          Inside(contours[i].Polygon.front(), contours[j].Polygon)) {
        ++depth;
      }
    }
    if (depth % 2 == 0) continue;
    // Paper at depths 1, 5, ... is filled, at 3, 7, ... cut out of it.
    const bool anticlockwise = depth % 4 == 1;
    if ((SignedArea(contours[i].Polygon) > 0) == anticlockwise) {
      Add(interior, contours[i]);
    } else {
      AddReversed(interior, contours[i]);
    }
  }
  return interior;
}

}  // namespace velmora

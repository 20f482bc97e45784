// A filled outline as the drawing targets take it: moves, lines, cubic
// curves, closes and whole circles, in the drawing plane of the board scene
// (y upward). Both the raster and the vector target fill it with the
// non-zero winding rule, so a subpath wound the other way is a hole. Plain
// data and PointBox, pure; no errors.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <vector>

namespace velmora {

struct ScenePoint {
  double X = 0;
  double Y = 0;

  friend bool operator==(const ScenePoint&, const ScenePoint&) = default;
};

enum class PathStep { Move, Line, Cubic, Close, Circle };

struct PathCommand {
  PathStep Step = PathStep::Move;
  // Move and Line: the end point first; Cubic: two control points, then the
  // end point; Circle: the centre.
  std::array<ScenePoint, 3> Points{};
  double Radius = 0;       // Circle only
  bool Clockwise = false;  // Circle only: wound clockwise in the y-upward plane

  friend bool operator==(const PathCommand&, const PathCommand&) = default;
};

struct ScenePath {
  std::vector<PathCommand> Commands;

  void MoveTo(ScenePoint to) { Commands.push_back({PathStep::Move, {to}}); }
  void LineTo(ScenePoint to) { Commands.push_back({PathStep::Line, {to}}); }
  void CubicTo(ScenePoint control1, ScenePoint control2, ScenePoint to) {
    Commands.push_back({PathStep::Cubic, {control1, control2, to}});
  }
  void Close() { Commands.push_back({PathStep::Close}); }
  // A closed subpath of its own.
  void Circle(ScenePoint centre, double radius, bool clockwise = false) {
    Commands.push_back({PathStep::Circle, {centre}, radius, clockwise});
  }

  friend bool operator==(const ScenePath&, const ScenePath&) = default;
};

// A box in the plane; the default one is empty and grows to the first point
// put in it.
struct SceneBox {
  double Left = std::numeric_limits<double>::max();
  double Bottom = std::numeric_limits<double>::max();
  double Right = std::numeric_limits<double>::lowest();
  double Top = std::numeric_limits<double>::lowest();

  bool Empty() const { return Right < Left; }
  bool Contains(ScenePoint p) const {
    return p.X >= Left && p.X <= Right && p.Y >= Bottom && p.Y <= Top;
  }
};

// The box of the path's points, control points included: the ink's box or a
// little more, enough to keep clear of it. A circle counts by its centre.
inline SceneBox PointBox(const ScenePath& path) {
  SceneBox box;
  for (const PathCommand& command : path.Commands) {
    const int points = command.Step == PathStep::Cubic   ? 3
                       : command.Step == PathStep::Close ? 0
                                                         : 1;
    for (int i = 0; i < points; ++i) {
      const ScenePoint p = command.Points[static_cast<std::size_t>(i)];
      box = {std::min(box.Left, p.X), std::min(box.Bottom, p.Y), std::max(box.Right, p.X),
             std::max(box.Top, p.Y)};
    }
  }
  return box;
}

}  // namespace velmora

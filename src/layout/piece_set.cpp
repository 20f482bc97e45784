/*
 * Turns a font's twelve chess symbols into outlines fitted to a unit square. LoadPieceSet checks
 * that the font maps each symbol, measures the outlines with BoxOf, derives one scale from the
 * largest side found, and moves each outline to its square's centre with Placed. Arrays run in
 * PieceIndex order, pawn to king and white before black, while the symbols run king to pawn;
 * PieceSymbol converts between the two.
 */
#include "layout/piece_set.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "font/glyph_codes.h"
#include "font/glyph_outline.h"
#include "velmora/error.h"

namespace velmora {

namespace {

// The white king's symbol; the queen, rook, bishop, knight and pawn follow,
// then the black king's and the rest.
constexpr char32_t WhiteKingSymbol = 0x2654;
constexpr char32_t BlackKingSymbol = 0x265A;
constexpr std::array<const char*, 6> Names = {"king", "queen", "rook", "bishop", "knight", "pawn"};

// Starts inside out, so the first Extend sets all four sides. A box that no point reached has a
// negative width and height.
struct Box {
  double Left = std::numeric_limits<double>::max();
  double Bottom = std::numeric_limits<double>::max();
  double Right = std::numeric_limits<double>::lowest();
  double Top = std::numeric_limits<double>::lowest();
};

void Extend(Box& box, ScenePoint p) {
  box = {std::min(box.Left, p.X), std::min(box.Bottom, p.Y), std::max(box.Right, p.X),
         std::max(box.Top, p.Y)};
}

// The curve's points where it turns on an axis: the roots in (0, 1) of its
// derivative, a quadratic.
void ExtendByTurns(Box& box, const std::array<ScenePoint, 4>& c) {
  const auto at = [&](double t) {
    const double u = 1 - t;
    const auto mix = [&](double a, double b, double cc, double d) {
      return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * cc + t * t * t * d;
    };
    // Each point found lies on the curve, so extending by both coordinates never takes the box
    // beyond the ink.
    return ScenePoint{mix(c[0].X, c[1].X, c[2].X, c[3].X), mix(c[0].Y, c[1].Y, c[2].Y, c[3].Y)};
  };
  for (const bool onX : {true, false}) {
    const auto v = [&](std::size_t i) { return onX ? c[i].X : c[i].Y; };
    // These are the coefficients of a*t*t + b*t + k, the derivative divided by 3. For values 0, 1,
    // 1, 0 they are a = 0, b = -2, k = 1: the turn is at t = 0.5, where the curve reaches 0.75 and
    // not its control points' 1.
    const double a = -v(0) + 3 * v(1) - 3 * v(2) + v(3);
    const double b = 2 * (v(0) - 2 * v(1) + v(2));
    const double k = v(1) - v(0);
    // -1 lies outside (0, 1), so a root left unset is skipped below.
    std::array<double, 2> roots{-1, -1};
    // Without the quadratic term the root formula would divide by zero, so the linear equation is
    // solved instead.
    if (std::abs(a) < 1e-12) {
      if (std::abs(b) > 1e-12) roots[0] = -k / b;
    } else {
      const double d = b * b - 4 * a * k;
      if (d >= 0) roots = {(-b + std::sqrt(d)) / (2 * a), (-b - std::sqrt(d)) / (2 * a)};
    }
    for (const double t : roots) {
      if (t > 0 && t < 1) Extend(box, at(t));
    }
  }
}

// The exact bounds of the ink: curves' extremes, not their control points,
// and no lone points (some fonts mark their em's corners with them).
Box BoxOf(const ScenePath& path) {
  Box box;
  ScenePoint current;
  for (const PathCommand& command : path.Commands) {
    switch (command.Step) {
      // A move only records the point; it counts as ink once a line or curve leaves it.
      case PathStep::Move: current = command.Points[0]; break;
      case PathStep::Line:
        if (command.Points[0] == current) break;
        Extend(box, current);
        current = command.Points[0];
        Extend(box, current);
        break;
      case PathStep::Cubic:
        Extend(box, current);
        ExtendByTurns(box, {current, command.Points[0], command.Points[1], command.Points[2]});
        current = command.Points[2];
        Extend(box, current);
        break;
      case PathStep::Circle: {
        const ScenePoint c = command.Points[0];
        const double r = command.Radius;
        Extend(box, {c.X - r, c.Y - r});
        Extend(box, {c.X + r, c.Y + r});
        break;
      }
      // The closing line joins points already counted, so it cannot widen the box.
      case PathStep::Close: break;
    }
  }
  return box;
}

ScenePath Placed(const ScenePath& path, double scale, ScenePoint offset) {
  ScenePath placed = path;
  for (PathCommand& command : placed.Commands) {
    // One scale for both axes keeps circles round, so the radius needs only the scale and no
    // offset.
    for (ScenePoint& p : command.Points) p = {scale * p.X + offset.X, scale * p.Y + offset.Y};
    command.Radius *= scale;
  }
  return placed;
}

std::string SymbolName(char32_t symbol) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(symbol));
  const bool white = symbol < BlackKingSymbol;
  return std::string(code) + " (" + (white ? "white " : "black ") +
         Names[(symbol - WhiteKingSymbol) % 6] + ")";
}

}  // namespace

int PieceIndex(char lightSquareCode) {
  if (const std::size_t white = WhitePieceCodes.find(lightSquareCode);
      white != std::string_view::npos) {
    return static_cast<int>(white);
  }
  if (const std::size_t black = BlackPieceCodes.find(lightSquareCode);
      black != std::string_view::npos) {
    return 6 + static_cast<int>(black);
  }
  return -1;
}

// Index 0 gives U+2659, the white pawn, and 11 gives U+265A, the black king. The index must be 0
// to 11, so test PieceIndex's -1 before calling.
char32_t PieceSymbol(int index) {
  // Pawn to king against the symbols' king to pawn.
  const char32_t first = index < 6 ? WhiteKingSymbol : BlackKingSymbol;
  return first + static_cast<char32_t>(5 - index % 6);
}

std::shared_ptr<const PieceSet> LoadPieceSet(std::shared_ptr<const Font> font) {
  // Copied before font is moved from on the next line, because the error messages below still need
  // it.
  const std::string name = font->Name();
  const GlyphOutlines glyphs(std::move(font), CharacterMap::Unicode);
  std::string missing;
  for (char32_t symbol = WhiteKingSymbol; symbol < WhiteKingSymbol + SetPieces; ++symbol) {
    if (!glyphs.Maps(symbol)) missing += (missing.empty() ? "" : ", ") + SymbolName(symbol);
  }
  if (!missing.empty()) {
    throw VelmoraError(ErrorKind::Conversion,
                       "font \"" + name + "\" lacks the chess symbols " + missing);
  }
  std::array<ScenePath, SetPieces> outlines;
  std::array<Box, SetPieces> boxes;
  double extent = 0;
  for (std::size_t i = 0; i < SetPieces; ++i) {
    outlines[i] = glyphs.Outline(PieceSymbol(static_cast<int>(i)));
    boxes[i] = BoxOf(outlines[i]);
    // An empty glyph's sides are negative and lose to the initial 0, so extent stays 0 only when
    // no symbol has ink.
    extent = std::max({extent, boxes[i].Right - boxes[i].Left, boxes[i].Top - boxes[i].Bottom});
  }
  if (extent <= 0) {
    throw VelmoraError(ErrorKind::Conversion,
                       "font \"" + name + "\" draws its chess symbols empty");
  }
  const double scale = SetExtent / extent;
  auto set = std::make_shared<PieceSet>();
  for (std::size_t i = 0; i < SetPieces; ++i) {
    const Box& box = boxes[i];
    // With an extent of 0.7 the scale is 1.2; ink from 0.1 to 0.6 then gets the offset 0.08 and
    // lands at 0.2 to 0.8, centred on 0.5.
    const ScenePoint offset = {0.5 - scale * (box.Left + box.Right) / 2,
                               0.5 - scale * (box.Bottom + box.Top) / 2};
    set->Outline[i] = Placed(outlines[i], scale, offset);
    // The black symbol's silhouette, placed as its white one.
    if (i < 6) set->Inside[i] = Placed(outlines[i + 6], scale, offset);
  }
  return set;
}

}  // namespace velmora

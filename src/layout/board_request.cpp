/*
 * Turns drawing options and a position into the style and the scene that the drawing targets use.
 * The work is split by how often it is needed: StyleOfOptions loads fonts and piece sets, measures
 * the pieces and breaks a fixed caption into lines, none of which depends on the position.
 * SceneOfPosition then settles what does depend on it, namely the side mark, the checked king and
 * the caption, and passes them to LayOutScene. The glyph check comes last, since it looks at the
 * cells the layout has left in the scene.
 */
#include "layout/board_request.h"

#include <algorithm>
#include <cstdio>

#include "font/glyph_codes.h"
#include "font/glyph_outline.h"
#include "layout/agg_color.h"
#include "layout/caption_layout.h"
#include "layout/coordinate_labels.h"
#include "position/check_detection.h"
#include "velmora/error.h"
#include "velmora/position.h"

namespace velmora {

namespace {

// SideToMoveProblem has to come first: the dereference at the end relies on it having reported a
// position without a side to move.
SideToMove SideMarkOf(const DiagramOptions& options, const Fen& position) {
  if (!options.SideToMove) return SideToMove::None;
  if (const auto problem = SideToMoveProblem(position)) {
    throw VelmoraError(ErrorKind::Conversion, *problem);
  }
  return *position.SideToMove == Side::White ? SideToMove::White : SideToMove::Black;
}

// A glyph the font cannot load would be a blank cell.
void CheckGlyphs(const Font* font, const std::vector<GlyphCell>& cells) {
  // Without a font no glyphs are drawn, so there is nothing to check.
  if (font == nullptr) return;
  for (const GlyphCell& cell : cells) {
    const GlyphInfo& glyph = font->Glyph(cell.Glyph);
    if (glyph.Loads) continue;
    // Room for "0x", two hexadecimal digits and the closing zero; a cell's code is one byte, so it
    // cannot need more.
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", cell.Glyph);
    throw VelmoraError(ErrorKind::FileOpen,
                       std::string("glyph ") + code + " cannot be loaded: " + glyph.LoadError);
  }
}

// Carries an unset colour through as unset. For a plain Color the overload of agg_color.h is the
// exact match, so the last line calls that one and not this function again.
std::optional<agg::rgba8> AggColor(const std::optional<Color>& color) {
  if (!color) return std::nullopt;
  return AggColor(*color);
}

// White on solid squares unless the options say otherwise; a piece set's
// pieces over the font's hatched squares are filled with the paper.
std::optional<Color> PieceFillOf(const DiagramOptions& options) {
  // The order matters: an explicit choice wins over everything, then solid squares, then a piece
  // set. What remains is the font's own pieces on hatched squares, which get no fill.
  if (!options.WhitePieceFill.Automatic) return options.WhitePieceFill.Fill;
  if (options.Squares) return DefaultPieceFillColor;
  if (!options.Pieces.empty()) return options.Background.value_or(DefaultPieceFillColor);
  return std::nullopt;
}

// The box of each piece's glyph on a light square, by its code.
std::map<std::uint8_t, InkBox> PieceInkOf(const GlyphOutlines& glyphs) {
  // The boxes are in squares, not scene units, so they hold for whatever square size; PieceInkAt
  // scales them. They enclose the control points of curves too and can therefore be somewhat
  // larger than the ink.
  std::map<std::uint8_t, InkBox> inks;
  for (const std::string_view codes : {WhitePieceCodes, BlackPieceCodes}) {
    for (const char letter : codes) {
      const auto code = static_cast<std::uint8_t>(letter);
      std::optional<InkBox> ink;
      for (const PathCommand& command : glyphs.Outline(code).Commands) {
        // How many entries of Points the step uses: a cubic has two control points and an end, a
        // close has none. The entries beyond that must not widen the box.
        const std::size_t points = command.Step == PathStep::Cubic   ? 3
                                   : command.Step == PathStep::Close ? 0
                                                                     : 1;
        for (std::size_t i = 0; i < points; ++i) {
          const ScenePoint p = command.Points[i];
          const double r = command.Radius;
          if (!ink) ink = InkBox{p.X, p.Y, p.X, p.Y};
          // Radius widens the box on every side of the point: a point at 0.5, 0.5 with radius 0.2
          // reaches from 0.3 to 0.7 both ways.
          ink = InkBox{std::min(ink->Left, p.X - r), std::min(ink->Bottom, p.Y - r),
                       std::max(ink->Right, p.X + r), std::max(ink->Top, p.Y + r)};
        }
      }
      // A glyph without points gets no entry, and arrows then treat its square as having no ink to
      // avoid.
      if (ink) inks[code] = *ink;
    }
  }
  return inks;
}

// A whole FEN is judged by the rules of play; a placement alone, or one no
// game can reach (two kings of a side, say), by its pieces' attacks.
std::optional<Square> CheckOf(const CheckMark& check, const Fen& position) {
  // A king chosen by the caller is taken as given, without looking at the position.
  if (!check.Automatic) return check.King;
  if (!position.SideToMove) return std::nullopt;
  // Six fields make a whole FEN. If it can be played, its answer is final, even when that is no
  // check; the attack test below is for the FENs that FromFen refuses and for shorter ones.
  if (position.Fields.size() == 6) {
    std::string whole;
    for (const FenField& field : position.Fields) whole += field.Text + ' ';
    try {
      return Position::FromFen(whole).CheckedKing();
    } catch (const VelmoraError&) {
      // not playable: read as a placement below
    }
  }
  return CheckedKing(position.Placement, *position.SideToMove);
}

// An automatic caption without a side to move is empty text, not an error as it is for the side
// mark. The style still reserves the band, because that depends on the options alone.
std::string CaptionOf(const DiagramOptions& options, const Fen& position) {
  if (options.Caption != AutoCaption) return options.Caption;
  if (!position.SideToMove) return std::string();
  return AutoCaptionText(*position.SideToMove);
}

}  // namespace

std::string AutoCaptionText(Side side) {
  return side == Side::White ? "White to move" : "Black to move";
}

std::vector<std::shared_ptr<const Font>> CaptionFacesOf(const BoardStyle& style) {
  std::vector<std::shared_ptr<const Font>> faces;
  if (!style.CaptionFace) return faces;
  faces.push_back(style.CaptionFace);
  faces.insert(faces.end(), style.CaptionFallbacks.begin(), style.CaptionFallbacks.end());
  return faces;
}

BoardStyle StyleOfOptions(std::shared_ptr<const Font> font, const DiagramOptions& options) {
  BoardStyle style;
  style.Typeface = std::move(font);
  style.SquareSize = options.SquareSize;
  style.Ink = AggColor(options.Ink);
  style.Background = AggColor(options.Background);
  // The frame's own labels belong to the Outside and All styles; with the others the frame shows
  // its plain edges.
  style.Layout = {options.Flip,
                  options.Coordinates == CoordinateStyle::Outside ||
                      options.Coordinates == CoordinateStyle::All,
                  options.Frame};
  if (options.Squares) {
    style.Squares = SolidSquares{AggColor(options.Squares->Light), AggColor(options.Squares->Dark)};
  }
  style.CoordinateInk = AggColor(options.CoordinateColor);
  style.PieceFill = AggColor(PieceFillOf(options));
  style.Marks = options.Marks;
  style.MarkColor = AggColor(options.MarkColor);
  style.Arrows = options.Arrows;
  style.ArrowColor = AggColor(options.ArrowColor);
  style.LastMove = options.LastMove;
  style.LastMoveColor = AggColor(options.LastMoveColor);
  style.CheckColor = AggColor(options.CheckColor);
  if (!options.Pieces.empty()) style.Pieces = LoadPieceSet(Font::Load(options.Pieces));
  // Without a font there are no outlines to measure or to take labels from, so both stay empty.
  // The labels are made from the style as filled in so far, so the settings they read have to be
  // assigned above this point.
  if (style.Typeface) {
    const GlyphOutlines glyphs(style.Typeface);
    style.PieceInk = PieceInkOf(glyphs);
    style.Labels = CoordinateLabels(glyphs, style, options.Coordinates);
  }
  style.CaptionBand = !options.Caption.empty();
  // The faces are loaded once, for every caption the style's renderer sets.
  if (style.CaptionBand) {
    style.CaptionFace = Font::Load(options.CaptionFont);
    for (const std::string& file : options.CaptionFallbacks)
      style.CaptionFallbacks.push_back(Font::Load(file));
  }
  // An automatic caption changes with the side to move, so it cannot be broken into lines here.
  // The line width is the picture's: a board without its frame and squares of 60 gives 8 * 60 =
  // 480.
  if (style.CaptionBand && options.Caption != AutoCaption) {
    style.CaptionLines =
        CaptionLinesOf(options.Caption, OpenCaptionOutlines(CaptionFacesOf(style)).Faces,
                       LayoutSideCells(style.Layout) * style.SquareSize, style.SquareSize);
  }
  return style;
}

BoardScene SceneOfPosition(const BoardStyle& style, const DiagramOptions& options,
                           const Fen& position) {
  BoardScene scene;
  SceneOfPosition(style, options, position, scene);
  return scene;
}

// The side mark is settled before the scene is touched, so a position without a side leaves the
// old scene whole. A glyph that cannot be loaded is found after the layout, when the scene has
// already been replaced.
void SceneOfPosition(const BoardStyle& style, const DiagramOptions& options, const Fen& position,
                     BoardScene& scene, const Overlays* own) {
  PositionMarks marks;
  marks.SideMark = SideMarkOf(options, position);
  marks.Check = CheckOf(own != nullptr ? own->Check : options.Check, position);
  // A borrowed pointer; the layout takes its last move, marks and arrows in place of the style's.
  marks.Own = own;
  marks.Caption = CaptionOf(options, position);
  LayOutScene(position.Placement, style, marks, scene);
  CheckGlyphs(style.Typeface.get(), scene.Glyphs);
}

}  // namespace velmora

#include "diagram/board_picture.h"

#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "diagram/agg_color.h"
#include "diagram/board_paint.h"
#include "diagram/diagram_glyphs.h"
#include "diagram/drawing_object.h"
#include "diagram/drawing_plane.h"
#include "diagram/glyph_codes.h"
#include "diagram/straight_alpha.h"
#include "velmora/options.h"

namespace velmora {

namespace {

// Arrow, circle and side-mark proportions, in squares.
constexpr double ShaftHalfWidth = 0.1;
constexpr double HeadHalfWidth = 0.3;
constexpr double HeadLength = 0.45;
// The tip stops short of the target square's centre, so the head leaves
// the piece there readable.
constexpr double TipShortOfCentre = 0.3;
constexpr double CircleOuterRadius = 0.46;
constexpr double CircleInnerRadius = 0.38;
constexpr double SideMarkRadius = 0.2;
constexpr double SideMarkHole = 0.12;
constexpr std::int32_t BoardSide = 8;

struct Point {
  double X = 0;
  double Y = 0;
};

// The target's pixels as the drawing plane sees them: row 0 at the bottom,
// colours in the target's byte order.
class Canvas {
 public:
  Canvas(const PixelView& target, std::int32_t squareSize)
      : order_(target.Order), squareSize_(squareSize), buffer_(DrawingRows(target)) {}

  // The centre of a cell in the drawing plane.
  Point Centre(CellPosition cell) const {
    return {squareSize_ * (cell.Column + 0.5), squareSize_ * (cell.Row + 0.5)};
  }
  double SquareSize() const { return squareSize_; }
  PixelOrder Order() const { return order_; }
  agg::rendering_buffer& Plane() { return buffer_; }

  PixelBox Box(CellPosition cell) const {
    return {cell.Column * squareSize_, cell.Row * squareSize_, squareSize_, squareSize_};
  }

  void FillCell(CellPosition cell, const agg::rgba8& color, Layering layering) {
    PaintBox(buffer_, Box(cell), InOrder(color, order_), layering);
  }

  // Fills the shape anti-aliased, composited over the pixels.
  template <typename VertexSource>
  void Fill(VertexSource& shape, const agg::rgba8& color) {
    OverPixelFormat format(buffer_);
    agg::renderer_base<OverPixelFormat> base(format);
    agg::renderer_scanline_aa_solid<agg::renderer_base<OverPixelFormat>> solid(base);
    agg::rasterizer_scanline_aa<> rasterizer;
    agg::scanline_u8 scanline;
    rasterizer.add_path(shape);
    solid.color(InOrder(color, order_));
    agg::render_scanlines(rasterizer, scanline, solid);
  }

 private:
  PixelOrder order_;
  std::int32_t squareSize_;
  agg::rendering_buffer buffer_;
};

agg::rgba8 CoordinateInk(const BoardStyle& style) { return style.CoordinateInk.value_or(style.Ink); }

// A square's glyph or a piece's, rather than one of the frame's.
bool IsBoardGlyph(std::uint8_t code) {
  const auto light = static_cast<char>(std::tolower(code));
  return light == static_cast<char>(LightSquareGlyph) || code == DarkSquareGlyph ||
         WhitePieceCodes.find(light) != std::string_view::npos ||
         BlackPieceCodes.find(light) != std::string_view::npos;
}

// On solid squares a piece is its light-square glyph and an empty square
// has none.
std::optional<std::uint8_t> SolidSquareGlyph(std::uint8_t code) {
  if (code == LightSquareGlyph || code == DarkSquareGlyph) return std::nullopt;
  return static_cast<std::uint8_t>(std::tolower(code));
}

void FillSolidSquares(Canvas& canvas, const BoardStyle& style) {
  for (std::int32_t rank = 0; rank < BoardSide; ++rank) {
    for (std::int32_t file = 0; file < BoardSide; ++file) {
      const bool dark = (file + rank) % 2 == 0;
      canvas.FillCell(CellOfSquare({file, rank}, style.Layout),
                      dark ? style.Squares->Dark : style.Squares->Light, Layering::Over);
    }
  }
}

void FillMarks(Canvas& canvas, const BoardStyle& style, Layering layering) {
  std::vector<Square> filled;
  for (const Mark& mark : style.Marks) {
    if (std::find(filled.begin(), filled.end(), mark.At) != filled.end()) continue;
    filled.push_back(mark.At);
    canvas.FillCell(CellOfSquare(mark.At, style.Layout),
                    mark.Tint ? AggColor(*mark.Tint) : style.MarkColor, layering);
  }
}

void FillLastMove(Canvas& canvas, const BoardStyle& style, Layering layering) {
  if (!style.LastMove) return;
  for (const Square square : {style.LastMove->From, style.LastMove->To}) {
    canvas.FillCell(CellOfSquare(square, style.Layout), style.LastMoveColor, layering);
  }
}

void PaintCheck(Canvas& canvas, const BoardStyle& style, const PositionMarks& marks,
                Layering layering) {
  if (!marks.Check) return;
  PaintGlow(canvas.Plane(), canvas.Box(CellOfSquare(*marks.Check, style.Layout)),
            InOrder(style.CheckColor, canvas.Order()), layering);
}

void FillWhitePieces(Canvas& canvas, const BoardStyle& style, const GlyphLayout& layout,
                     const WhitePieceFills& fills, Layering layering) {
  const agg::rgba8 fill = InOrder(*style.PieceFill, canvas.Order());
  for (const GlyphCell& cell : layout.Cells) {
    const std::vector<std::uint8_t>* mask = fills.MaskOf(cell.Glyph);
    if (mask == nullptr || !IsBoardGlyph(cell.Glyph)) continue;
    PaintMasked(canvas.Plane(), canvas.Box({cell.Column, cell.Row}), *mask, fill, layering);
  }
}

// A shaft from the centre of one square and a head whose tip stops short of
// the other's, as one outline, so that a translucent arrow is even.
agg::path_storage ArrowOutline(Point from, Point to, double squareSize) {
  const double dx = to.X - from.X;
  const double dy = to.Y - from.Y;
  const double distance = std::hypot(dx, dy);
  const Point along = {dx / distance, dy / distance};
  const Point across = {-along.Y, along.X};
  const double length = distance - TipShortOfCentre * squareSize;
  const Point tip = {from.X + along.X * length, from.Y + along.Y * length};
  const double head = std::min(HeadLength * squareSize, length);
  const Point base = {tip.X - along.X * head, tip.Y - along.Y * head};
  const auto at = [&](Point origin, double side) {
    return Point{origin.X + across.X * side * squareSize, origin.Y + across.Y * side * squareSize};
  };
  const Point outline[] = {at(from, ShaftHalfWidth), at(base, ShaftHalfWidth),
                           at(base, HeadHalfWidth), tip, at(base, -HeadHalfWidth),
                           at(base, -ShaftHalfWidth), at(from, -ShaftHalfWidth)};
  agg::path_storage path;
  path.move_to(outline[0].X, outline[0].Y);
  for (std::size_t i = 1; i < std::size(outline); ++i) path.line_to(outline[i].X, outline[i].Y);
  path.close_polygon();
  return path;
}

void DrawArrows(Canvas& canvas, const BoardStyle& style) {
  for (const Arrow& arrow : style.Arrows) {
    const agg::rgba8 color = arrow.Tint ? AggColor(*arrow.Tint) : style.ArrowColor;
    const Point from = canvas.Centre(CellOfSquare(arrow.From, style.Layout));
    if (arrow.From == arrow.To) {
      PaintRing(canvas.Plane(), from.X, from.Y, CircleOuterRadius * canvas.SquareSize(),
                CircleInnerRadius * canvas.SquareSize(), InOrder(color, canvas.Order()));
      continue;
    }
    agg::path_storage outline = ArrowOutline(
        from, canvas.Centre(CellOfSquare(arrow.To, style.Layout)), canvas.SquareSize());
    canvas.Fill(outline, color);
  }
}

void DrawSideMark(Canvas& canvas, const BoardStyle& style, SideToMove side) {
  if (side == SideToMove::None || !style.Layout.Frame) return;
  const std::int32_t rank = side == SideToMove::White ? 0 : 7;
  const Point centre = canvas.Centre(RightFrameCellBeside(rank, style.Layout));
  const double radius = SideMarkRadius * canvas.SquareSize();
  agg::path_storage shape;
  agg::ellipse disc(centre.X, centre.Y, radius, radius);
  shape.concat_path(disc);
  if (side == SideToMove::White) {
    // Wound the other way, the inner circle is a hole under the non-zero rule.
    const double hole = SideMarkHole * canvas.SquareSize();
    agg::ellipse inner(centre.X, centre.Y, hole, hole, 0, true);
    shape.concat_path(inner);
  }
  canvas.Fill(shape, CoordinateInk(style));
}

// The rows of the view from row first, count of them.
PixelView Rows(const PixelView& view, std::int32_t first, std::int32_t count) {
  return {view.Row(first), view.Width, count, view.Stride, view.Order};
}

}  // namespace

PixelView BoardPicture::View() const { return BottomUpView(Pixels.get(), Width, Height); }

BoardRenderer::BoardRenderer(BoardStyle style)
    : style_(std::move(style)), caption_(style_.CaptionFace) {
  CheckSquareSize(style_.SquareSize);
  SetUpDiagramText(drawing_, style_.Typeface.get(), style_.SquareSize, style_.Ink);
}

std::int32_t BoardRenderer::Side() const {
  return LayoutSideCells(style_.Layout) * style_.SquareSize;
}

std::int32_t BoardRenderer::Height() const {
  return Side() + (style_.CaptionBand ? CaptionBandHeight(style_.SquareSize) : 0);
}

GlyphLayout BoardRenderer::Layout(std::string_view placement) const {
  return LayOutBoard(placement, style_.Layout);
}

const WhitePieceFills& BoardRenderer::Fills() {
  if (!fills_) fills_.emplace(drawing_, style_.SquareSize);
  return *fills_;
}

void BoardRenderer::DrawGlyphs(const GlyphLayout& layout, const PixelView& board) {
  const PixelOrder order = board.Order;
  drawing_.attach(LowestRow(board), board.Width, board.Height, DrawingStride(board));
  drawing_.noLine();
  drawing_.textAlignment(TextAlignX::Left, TextAlignY::Bottom);
  const double size = style_.SquareSize;
  // The frame's cells come first, in the coordinate colour.
  drawing_.fillColor(InOrder(CoordinateInk(style_), order));
  bool inking = false;  // the board's glyphs, in the ink
  for (const GlyphCell& cell : layout.Cells) {
    std::optional<std::uint8_t> glyph = cell.Glyph;
    if (IsBoardGlyph(cell.Glyph)) {
      if (!inking) drawing_.fillColor(InOrder(style_.Ink, order));
      inking = true;
      if (style_.Squares) glyph = SolidSquareGlyph(cell.Glyph);
    } else if (inking) {
      drawing_.fillColor(InOrder(CoordinateInk(style_), order));
      inking = false;
    }
    if (glyph) drawing_.text(size * cell.Column, size * cell.Row, *glyph);
  }
}

void BoardRenderer::Draw(const GlyphLayout& layout, const PositionMarks& marks,
                         const PixelView& target) {
  const PixelView boardView = Rows(target, 0, Side());
  Canvas canvas(boardView, style_.SquareSize);
  const WhitePieceFills* fills = style_.PieceFill ? &Fills() : nullptr;
  // Transparent, the picture takes the colour of the glyphs drawn on it.
  const agg::rgba8 glyphs = style_.Squares ? CoordinateInk(style_) : style_.Ink;
  const agg::rgba8 background =
      style_.Background.value_or(agg::rgba8(glyphs.r, glyphs.g, glyphs.b, 0));
  drawing_.attach(LowestRow(target), target.Width, target.Height, DrawingStride(target));
  drawing_.clearAll(InOrder(background, target.Order));
  // On the font's own squares of a transparent picture, what lies beneath
  // the glyphs goes beneath them once they are drawn, nearest first.
  const bool beneath = !style_.Background && !style_.Squares;
  if (style_.Squares) FillSolidSquares(canvas, style_);
  if (!beneath) {
    FillLastMove(canvas, style_, Layering::Over);
    FillMarks(canvas, style_, Layering::Over);
    PaintCheck(canvas, style_, marks, Layering::Over);
    if (fills) FillWhitePieces(canvas, style_, layout, *fills, Layering::Over);
  }
  DrawGlyphs(layout, boardView);
  if (beneath) {
    if (fills) FillWhitePieces(canvas, style_, layout, *fills, Layering::Beneath);
    PaintCheck(canvas, style_, marks, Layering::Beneath);
    FillMarks(canvas, style_, Layering::Beneath);
    FillLastMove(canvas, style_, Layering::Beneath);
  }
  DrawArrows(canvas, style_);
  DrawSideMark(canvas, style_, marks.SideMark);
  if (style_.CaptionBand) {
    caption_.Write(Rows(target, Side(), target.Height - Side()), style_.SquareSize, marks.Caption,
                   CoordinateInk(style_));
  }
}

BoardPicture RenderBoard(std::string_view placement, const BoardStyle& style,
                         const PositionMarks& marks) {
  BoardRenderer renderer(style);
  BoardPicture picture;
  picture.Width = renderer.Side();
  picture.Height = renderer.Height();
  picture.Pixels = AllocatePixelBuffer(BytesPerPixel * static_cast<std::uint64_t>(picture.Width) *
                                       static_cast<std::uint64_t>(picture.Height));
  const GlyphLayout layout = renderer.Layout(placement);
  picture.UnexpectedChar = layout.UnexpectedChar;
  renderer.Draw(layout, marks, picture.View());
  return picture;
}

}  // namespace velmora

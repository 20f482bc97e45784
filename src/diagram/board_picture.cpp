#include "diagram/board_picture.h"

#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>

#include <algorithm>
#include <cmath>

#include "diagram/diagram_glyphs.h"
#include "diagram/drawing_object.h"
#include "diagram/straight_alpha.h"
#include "velmora/options.h"

namespace velmora {

namespace {

// Arrow and side-mark proportions, in squares.
constexpr double ShaftHalfWidth = 0.1;
constexpr double HeadHalfWidth = 0.3;
constexpr double HeadLength = 0.45;
constexpr double SideMarkRadius = 0.2;
constexpr double SideMarkHole = 0.12;

enum class MarkPlace { OverPixels, BeneathPixels };

struct Point {
  double X = 0;
  double Y = 0;
};

// A colour for pixels of the view's byte order, drawn as BGRA.
agg::rgba8 InOrder(const agg::rgba8& color, PixelOrder order) {
  if (order == PixelOrder::Bgra) return color;
  return agg::rgba8(color.b, color.g, color.r, color.a);
}

// AGG's rows are counted from the drawing plane's row 0, the picture's
// bottom, with the stride from a row to the one above; its buffer starts at
// the view's row of lowest address.
std::uint8_t* LowestRow(const PixelView& view) {
  return view.Stride < 0 ? view.Row(view.Height - 1) : view.Data;
}

int DrawingStride(const PixelView& view) { return static_cast<int>(-view.Stride); }

agg::rendering_buffer DrawingRows(const PixelView& view) {
  return agg::rendering_buffer(LowestRow(view), static_cast<unsigned>(view.Width),
                               static_cast<unsigned>(view.Height), DrawingStride(view));
}

// The target's pixels as the drawing plane sees them: row 0 at the bottom.
class Canvas {
 public:
  Canvas(const PixelView& target, std::int32_t squareSize)
      : order_(target.Order), squareSize_(squareSize), buffer_(DrawingRows(target)) {}

  // The centre of a cell in the drawing plane.
  Point Centre(CellPosition cell) const {
    return {squareSize_ * (cell.Column + 0.5), squareSize_ * (cell.Row + 0.5)};
  }
  double SquareSize() const { return squareSize_; }

  void FillCell(CellPosition cell, const agg::rgba8& color, MarkPlace place) {
    const agg::rgba8 ordered = InOrder(color, order_);
    const BgraPixel mark = {ordered.b, ordered.g, ordered.r, ordered.a};
    const std::size_t side = static_cast<std::size_t>(squareSize_);
    for (std::size_t y = 0; y < side; ++y) {
      std::uint8_t* row = buffer_.row_ptr(static_cast<int>(cell.Row * side + y)) +
                          cell.Column * side * BytesPerPixel;
      for (std::size_t x = 0; x < side; ++x, row += BytesPerPixel) {
        const BgraPixel pixel = {row[0], row[1], row[2], row[3]};
        const BgraPixel blended = place == MarkPlace::OverPixels ? CompositeOver(mark, pixel)
                                                                 : CompositeOver(pixel, mark);
        row[0] = blended.B;
        row[1] = blended.G;
        row[2] = blended.R;
        row[3] = blended.A;
      }
    }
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

void FillMarks(Canvas& canvas, const BoardStyle& style, MarkPlace place) {
  std::vector<Square> filled;
  for (const Square& square : style.Marks) {
    if (std::find(filled.begin(), filled.end(), square) != filled.end()) continue;
    filled.push_back(square);
    canvas.FillCell(CellOfSquare(square, style.Layout), style.MarkColor, place);
  }
}

// A shaft from the centre of one square and a head whose tip is the centre
// of the other, as one outline, so that a translucent arrow is even.
agg::path_storage ArrowOutline(Point from, Point to, double squareSize) {
  const double dx = to.X - from.X;
  const double dy = to.Y - from.Y;
  const double length = std::hypot(dx, dy);
  const Point along = {dx / length, dy / length};
  const Point across = {-along.Y, along.X};
  const double head = std::min(HeadLength * squareSize, length);
  const Point base = {to.X - along.X * head, to.Y - along.Y * head};
  const auto at = [&](Point origin, double side) {
    return Point{origin.X + across.X * side * squareSize, origin.Y + across.Y * side * squareSize};
  };
  const Point outline[] = {at(from, ShaftHalfWidth), at(base, ShaftHalfWidth),
                           at(base, HeadHalfWidth), to, at(base, -HeadHalfWidth),
                           at(base, -ShaftHalfWidth), at(from, -ShaftHalfWidth)};
  agg::path_storage path;
  path.move_to(outline[0].X, outline[0].Y);
  for (std::size_t i = 1; i < std::size(outline); ++i) path.line_to(outline[i].X, outline[i].Y);
  path.close_polygon();
  return path;
}

void DrawArrows(Canvas& canvas, const BoardStyle& style) {
  for (const Arrow& arrow : style.Arrows) {
    if (arrow.From == arrow.To) continue;
    agg::path_storage outline =
        ArrowOutline(canvas.Centre(CellOfSquare(arrow.From, style.Layout)),
                     canvas.Centre(CellOfSquare(arrow.To, style.Layout)), canvas.SquareSize());
    canvas.Fill(outline, style.ArrowColor);
  }
}

void DrawSideMark(Canvas& canvas, const BoardStyle& style) {
  if (style.SideMark == SideToMove::None || !style.Layout.Frame) return;
  const std::int32_t rank = style.SideMark == SideToMove::White ? 0 : 7;
  const Point centre = canvas.Centre(RightFrameCellBeside(rank, style.Layout));
  const double radius = SideMarkRadius * canvas.SquareSize();
  agg::path_storage shape;
  agg::ellipse disc(centre.X, centre.Y, radius, radius);
  shape.concat_path(disc);
  if (style.SideMark == SideToMove::White) {
    // Wound the other way, the inner circle is a hole under the non-zero rule.
    const double hole = SideMarkHole * canvas.SquareSize();
    agg::ellipse inner(centre.X, centre.Y, hole, hole, 0, true);
    shape.concat_path(inner);
  }
  canvas.Fill(shape, style.Ink);
}

}  // namespace

PixelView BoardPicture::View() const { return BottomUpView(Pixels.get(), Width, Width); }

BoardRenderer::BoardRenderer(BoardStyle style) : style_(std::move(style)) {
  CheckSquareSize(style_.SquareSize);
  SetUpDiagramText(drawing_, style_.Typeface.get(), style_.SquareSize, style_.Ink);
}

std::int32_t BoardRenderer::Side() const {
  return LayoutSideCells(style_.Layout) * style_.SquareSize;
}

GlyphLayout BoardRenderer::Layout(std::string_view placement) const {
  return LayOutBoard(placement, style_.Layout);
}

void BoardRenderer::Draw(const GlyphLayout& layout, SideToMove side, const PixelView& target) {
  style_.SideMark = side;
  drawing_.attach(LowestRow(target), target.Width, target.Height, DrawingStride(target));
  drawing_.noLine();
  drawing_.fillColor(InOrder(style_.Ink, target.Order));
  drawing_.textAlignment(TextAlignX::Left, TextAlignY::Bottom);
  Canvas canvas(target, style_.SquareSize);
  const agg::rgba8& ink = style_.Ink;
  const agg::rgba8 background = style_.Background.value_or(agg::rgba8(ink.r, ink.g, ink.b, 0));
  drawing_.clearAll(InOrder(background, target.Order));
  const bool transparent = !style_.Background;
  if (!transparent) FillMarks(canvas, style_, MarkPlace::OverPixels);
  DrawGlyphCells(drawing_, layout.Cells, style_.SquareSize);
  if (transparent) FillMarks(canvas, style_, MarkPlace::BeneathPixels);
  DrawArrows(canvas, style_);
  DrawSideMark(canvas, style_);
}

BoardPicture RenderBoard(std::string_view placement, const BoardStyle& style) {
  BoardRenderer renderer(style);
  BoardPicture picture;
  picture.Width = renderer.Side();
  const auto side = static_cast<std::uint64_t>(picture.Width);
  picture.Pixels = AllocatePixelBuffer(BytesPerPixel * side * side);
  const GlyphLayout layout = renderer.Layout(placement);
  picture.UnexpectedChar = layout.UnexpectedChar;
  renderer.Draw(layout, style.SideMark, picture.View());
  return picture;
}

}  // namespace velmora

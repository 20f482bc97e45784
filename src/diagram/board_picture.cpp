#include "diagram/board_picture.h"

#include <agg_conv_curve.h>
#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>

#include "diagram/board_scene.h"
#include "diagram/diagram_glyphs.h"
#include "diagram/drawing_object.h"
#include "diagram/straight_alpha.h"
#include "diagram/velmora.h"

namespace velmora {

namespace {

enum class MarkPlace { OverPixels, BeneathPixels };

// The picture's pixels as the drawing plane sees them: row 0 at the bottom.
class Canvas {
 public:
  Canvas(BoardPicture& picture, std::int32_t squareSize)
      : pixels_(picture.Pixels.get()), width_(picture.Width), squareSize_(squareSize),
        buffer_(pixels_, static_cast<unsigned>(width_), static_cast<unsigned>(width_),
                static_cast<int>(BytesPerPixel) * width_) {}

  void FillCell(CellPosition cell, const agg::rgba8& color, MarkPlace place) {
    const BgraPixel mark = {color.b, color.g, color.r, color.a};
    const std::size_t side = static_cast<std::size_t>(squareSize_);
    for (std::size_t y = 0; y < side; ++y) {
      std::uint8_t* row = PixelAt(cell.Column * side, cell.Row * side + y);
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
    solid.color(color);
    agg::render_scanlines(rasterizer, scanline, solid);
  }

 private:
  std::uint8_t* PixelAt(std::size_t x, std::size_t y) {
    return pixels_ + (y * static_cast<std::size_t>(width_) + x) * BytesPerPixel;
  }

  std::uint8_t* pixels_;
  std::int32_t width_;
  std::int32_t squareSize_;
  agg::rendering_buffer buffer_;
};

void FillCells(Canvas& canvas, const std::vector<CellFill>& fills, MarkPlace place) {
  for (const CellFill& fill : fills) canvas.FillCell(fill.Cell, fill.Color, place);
}

agg::path_storage AggPath(const ScenePath& path) {
  agg::path_storage storage;
  for (const PathCommand& command : path.Commands) {
    const auto& [p0, p1, p2] = command.Points;
    switch (command.Step) {
      case PathStep::Move: storage.move_to(p0.X, p0.Y); break;
      case PathStep::Line: storage.line_to(p0.X, p0.Y); break;
      case PathStep::Cubic: storage.curve4(p0.X, p0.Y, p1.X, p1.Y, p2.X, p2.Y); break;
      case PathStep::Close: storage.close_polygon(); break;
      case PathStep::Circle: {
        agg::ellipse circle(p0.X, p0.Y, command.Radius, command.Radius, 0, command.Clockwise);
        storage.concat_path(circle);
        break;
      }
    }
  }
  return storage;
}

void FillPaths(Canvas& canvas, const std::vector<FilledPath>& paths) {
  for (const FilledPath& filled : paths) {
    agg::path_storage storage = AggPath(filled.Path);
    agg::conv_curve<agg::path_storage> curves(storage);
    canvas.Fill(curves, filled.Color);
  }
}

}  // namespace

BoardRenderer::BoardRenderer(BoardStyle style) : style_(std::move(style)) {
  CheckSquareSize(style_.SquareSize);
  picture_.Width = LayoutSideCells(style_.Layout) * style_.SquareSize;
  const auto side = static_cast<std::uint64_t>(picture_.Width);
  picture_.Pixels = AllocatePixelBuffer(BytesPerPixel * side * side);
  drawing_.attach(picture_.Pixels.get(), picture_.Width, picture_.Width,
                  static_cast<int>(BytesPerPixel) * picture_.Width);
  drawing_.noLine();
  SetUpDiagramText(drawing_, style_.FontPath, style_.SquareSize, style_.Ink);
}

const BoardPicture& BoardRenderer::Render(std::string_view placement, SideToMove side) {
  style_.SideMark = side;
  const BoardScene scene = LayOutScene(placement, style_);
  picture_.UnexpectedChar = scene.UnexpectedChar;
  Canvas canvas(picture_, style_.SquareSize);
  const agg::rgba8& ink = scene.Ink;
  drawing_.clearAll(scene.Background.value_or(agg::rgba8(ink.r, ink.g, ink.b, 0)));
  const bool transparent = !scene.Background;
  if (!transparent) FillCells(canvas, scene.Underlay, MarkPlace::OverPixels);
  DrawGlyphCells(drawing_, scene.Glyphs, style_.SquareSize);
  if (transparent) FillCells(canvas, scene.Underlay, MarkPlace::BeneathPixels);
  FillPaths(canvas, scene.Overlay);
  return picture_;
}

BoardPicture RenderBoard(std::string_view placement, const BoardStyle& style) {
  BoardRenderer renderer(style);
  renderer.Render(placement, style.SideMark);
  return renderer.Release();
}

}  // namespace velmora

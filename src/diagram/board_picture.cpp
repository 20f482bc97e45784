/*
 * Turns a laid-out scene into pixels. BoardRenderer sets up one drawing object and, where the size
 * allows, a set of tiles for its style; Draw then composes a picture from the tiles or falls back
 * to clearing, filling marks and drawing each glyph, and lays the overlay paths on last. Helpers
 * map a view of either stride sign and byte order onto AGG's bottom-up BGRA rows. The drawing
 * object, tiles, marked cells and index flag are reused from picture to picture, so each Draw or
 * ComposeIndices replaces the result of the one before.
 */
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
#include "velmora/options.h"

namespace velmora {

namespace {

// A colour for pixels of the view's byte order, drawn as BGRA.
agg::rgba8 InOrder(const agg::rgba8& color, PixelOrder order) {
  // The drawing code writes blue first, so for an RGBA view red goes into the blue slot and lands
  // in byte 0, where that view expects it.
  if (order == PixelOrder::Bgra) return color;
  return agg::rgba8(color.b, color.g, color.r, color.a);
}

// AGG's rows are counted from the drawing plane's row 0, the picture's
// bottom, with the stride from a row to the one above; its buffer starts at
// the view's row of lowest address.
std::uint8_t* LowestRow(const PixelView& view) {
  // A negative stride means the view's last row, the picture's bottom, comes first in memory;
  // otherwise its top row does.
  return view.Stride < 0 ? view.Row(view.Height - 1) : view.Data;
}

// The sign flips because the view counts rows downward and the plane upward. For a top-down view
// AGG gets a negative stride and puts its row 0 at the far end of the memory, which is again the
// picture's bottom.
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

  void FillCell(CellPosition cell, const agg::rgba8& color, MarkPlace place) {
    // Widened to size_t before the offsets are multiplied. With squares of 32 pixels, the cell in
    // column 2 of row 1 starts at pixel row 32, 64 pixels in.
    const std::size_t side = static_cast<std::size_t>(squareSize_);
    CompositeSquare(buffer_.row_ptr(static_cast<int>(cell.Row * side)) +
                        cell.Column * side * BytesPerPixel,
                    buffer_.stride(), side, InOrder(color, order_), place);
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
    // The colour is swapped here and in FillCell, so callers pass scene colours as they are;
    // swapping them beforehand as well would undo it.
    solid.color(InOrder(color, order_));
    agg::render_scanlines(rasterizer, scanline, solid);
  }

 private:
  PixelOrder order_;
  std::int32_t squareSize_;
  agg::rendering_buffer buffer_;
};

// Each cell must appear once in fills, as a translucent colour composited twice would come out
// stronger.
void FillCells(Canvas& canvas, const std::vector<CellFill>& fills, MarkPlace place) {
  for (const CellFill& fill : fills) canvas.FillCell(fill.Cell, fill.Color, place);
}

// Cubic steps are stored as control points only, so the result needs a curve converter before it
// is rasterized. A circle is added as a contour of its own, and its direction decides whether it
// fills or cuts a hole in one around it.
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
    // The converter flattens the curves while AGG reads them and only refers to storage, which
    // must therefore outlive the fill.
    agg::conv_curve<agg::path_storage> curves(storage);
    canvas.Fill(curves, filled.Color);
  }
}

}  // namespace

// The view points into Pixels and must not outlive the picture.
PixelView BoardPicture::View() const { return BottomUpView(Pixels.get(), Width, Width); }

BoardRenderer::BoardRenderer(BoardStyle style, Composition composition)
    : style_(std::move(style)) {
  // The size is checked before the font is scaled to it, and the text set up before the tiles,
  // which are made with the same drawing object.
  CheckSquareSize(style_.SquareSize);
  SetUpDiagramText(drawing_, style_.Typeface.get(), style_.SquareSize, style_.Ink);
  // Above this size, or when drawing was asked for, tiles_ stays empty and Compose declines each
  // scene.
  if (composition == Composition::Tiles && style_.SquareSize <= MaxTiledSquareSize) {
    std::optional<agg::rgba8> mark;
    if (!style_.Marks.empty()) mark = style_.MarkColor;
    tiles_.emplace(drawing_,
                   TileStyle{style_.SquareSize, style_.Ink, style_.Background, mark, style_.Layout});
  }
}

std::int32_t BoardRenderer::Side() const {
  return LayoutSideCells(style_.Layout) * style_.SquareSize;
}

BoardScene BoardRenderer::Scene(std::string_view placement, SideToMove side) const {
  return LayOutScene(placement, style_, side);
}

void BoardRenderer::Draw(const BoardScene& scene, const PixelView& target) {
  drawing_.attach(LowestRow(target), target.Width, target.Height, DrawingStride(target));
  drawing_.noLine();
  // Set again for each picture, as the constructor's ink is in BGRA order and this target may not
  // be.
  drawing_.fillColor(InOrder(scene.Ink, target.Order));
  drawing_.textAlignment(TextAlignX::Left, TextAlignY::Bottom);
  const bool composed = target.Order == PixelOrder::Bgra && Compose(scene, &target);
  // composed is tested first because it implies that tiles_ exists. An overlay changes the pixels
  // but not the indices, so the indices would no longer match the picture.
  indexed_ = composed && scene.Overlay.empty() && tiles_->Indexed();
  // A composed picture needs no canvas, whose row table is allocated.
  if (composed && scene.Overlay.empty()) return;
  Canvas canvas(target, scene.SquareSize);
  if (!composed) {
    const agg::rgba8& ink = scene.Ink;
    const agg::rgba8 background = scene.Background.value_or(agg::rgba8(ink.r, ink.g, ink.b, 0));
    drawing_.clearAll(InOrder(background, target.Order));
    const bool transparent = !scene.Background;
    // On an opaque background the marks must come before the glyphs, or they would cover them; on
    // a transparent one they come after and are slipped beneath.
    if (!transparent) FillCells(canvas, scene.Underlay, MarkPlace::OverPixels);
    DrawGlyphCells(drawing_, scene.Glyphs, scene.SquareSize);
    if (transparent) FillCells(canvas, scene.Underlay, MarkPlace::BeneathPixels);
  }
  FillPaths(canvas, scene.Overlay);
}

// The scene's background, marks and glyphs from the tiles, where they are
// the style's own: the tiles are BGRA, in the style's mark colour.
DiagramTiles* BoardRenderer::ComposeIndices(const BoardScene& scene) {
  // A scene with an overlay is turned down before any composing. The flag is overwritten on each
  // call, so a refusal also hides the previous picture's indices.
  indexed_ = scene.Overlay.empty() && Compose(scene, nullptr) && tiles_->Indexed();
  return IndexedPicture();
}

bool BoardRenderer::Compose(const BoardScene& scene, const PixelView* target) {
  if (!tiles_) return false;
  // Clearing keeps the vector's room for the next picture and drops what a refused scene left
  // behind.
  markedCells_.clear();
  for (const CellFill& fill : scene.Underlay) {
    const agg::rgba8& mark = style_.MarkColor;
    const agg::rgba8& color = fill.Color;
    // The tiles know a single mark colour, so one fill that differs in any channel, alpha
    // included, sends the whole scene to the drawing path.
    if (color.r != mark.r || color.g != mark.g || color.b != mark.b || color.a != mark.a) {
      return false;
    }
    markedCells_.push_back(fill.Cell);
  }
  return tiles_->Compose(scene.Glyphs, markedCells_, target);
}

BoardPicture RenderBoard(std::string_view placement, const BoardStyle& style) {
  BoardRenderer renderer(style);
  BoardPicture picture;
  picture.Width = renderer.Side();
  // 64 bits before multiplying: a side of 40000 pixels needs 6.4 billion bytes, more than 32 bits
  // hold.
  const auto side = static_cast<std::uint64_t>(picture.Width);
  picture.Pixels = AllocatePixelBuffer(BytesPerPixel * side * side);
  const BoardScene scene = renderer.Scene(placement, style.SideMark);
  // An unexpected byte is reported, not raised; the scene is still drawn.
  picture.UnexpectedChar = scene.UnexpectedChar;
  renderer.Draw(scene, picture.View());
  return picture;
}

}  // namespace velmora

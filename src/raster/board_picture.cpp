/*
 * Draws a laid-out scene into pixels, from ready tiles where the scene allows it and otherwise
 * piece by piece. BoardRenderer::Draw tries Compose first; when that refuses, it clears the
 * target, draws the glyphs, and paints squares, marks, glow and piece fills before them on an
 * opaque background or after them on a transparent one. Overlay paths and the caption come last.
 * The renderer's one drawing object is attached again for each picture, and indexed_ tells whether
 * the last picture can also be had as palette indices. RenderBoard goes through the whole sequence
 * for a single picture.
 */
#include "raster/board_picture.h"

#include <agg_conv_curve.h>
#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>

#include "layout/board_scene.h"
#include "raster/board_paint.h"
#include "raster/diagram_glyphs.h"
#include "raster/diagram_tiles.h"
#include "raster/drawing_object.h"
#include "raster/drawing_plane.h"
#include "raster/straight_alpha.h"
#include "velmora/options.h"

namespace velmora {

namespace {

// The target's pixels as the drawing plane sees them: row 0 at the bottom.
class Canvas {
 public:
  Canvas(const PixelView& target, std::int32_t squareSize)
      : order_(target.Order), squareSize_(squareSize), buffer_(DrawingRows(target)) {}

  PixelOrder Order() const { return order_; }
  agg::rendering_buffer& Plane() { return buffer_; }

  // At square size 40, column 3 of row 1 covers x 120 to 159 and y 40 to 79, with y counted from
  // the bottom.
  PixelBox Box(CellPosition cell) const {
    return {cell.Column * squareSize_, cell.Row * squareSize_, squareSize_, squareSize_};
  }

  void FillCell(CellPosition cell, const agg::rgba8& color, Layering layering) {
    // A cell is whole in the picture or not in it at all.
    const bool inside = cell.Column >= 0 && cell.Row >= 0 &&
                        cell.Column < static_cast<int>(buffer_.width()) / squareSize_ &&
                        cell.Row < static_cast<int>(buffer_.height()) / squareSize_;
    if (!inside) return;
    const std::size_t side = static_cast<std::size_t>(squareSize_);
    // The square is addressed by a bare pointer and stride with no clipping at this point, so the
    // test above is what keeps it within the buffer.
    CompositeSquare(buffer_.row_ptr(static_cast<int>(cell.Row * side)) +
                        cell.Column * side * BytesPerPixel,
                    buffer_.stride(), side, InOrder(color, order_),
                    layering == Layering::Over ? MarkPlace::OverPixels : MarkPlace::BeneathPixels);
  }

  // Fills the shape anti-aliased, composited over the pixels.
  template <typename VertexSource>
  void Fill(VertexSource& shape, const agg::rgba8& color) {
    // renderer_base clips to the buffer, so a shape may reach past its edges. The rasterizer is
    // new for each shape, so no outline carries over into the next.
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

void FillCells(Canvas& canvas, const std::vector<CellFill>& fills, Layering layering) {
  for (const CellFill& fill : fills) canvas.FillCell(fill.Cell, fill.Color, layering);
}

// What lies beneath the glyphs, from the bottom up, or, beneath pixels
// already drawn, from the top down.
void PaintUnderGlyphs(Canvas& canvas, const BoardScene& scene, const WhitePieceFills* fills,
                      Layering layering) {
  const auto check = [&] {
    if (!scene.Check) return;
    PaintGlow(canvas.Plane(), canvas.Box(scene.Check->Cell),
              InOrder(scene.Check->Color, canvas.Order()), layering);
  };
  const auto pieces = [&] {
    for (const PieceFillCell& fill : scene.Fills) {
      // fills may be null only when scene.Fills is empty, which Draw sees to. A glyph without a
      // mask is passed over.
      const std::vector<std::uint8_t>* mask = fills->MaskOf(fill.Piece.Glyph);
      if (mask == nullptr) continue;
      PaintMasked(canvas.Plane(), canvas.Box({fill.Piece.Column, fill.Piece.Row}), *mask,
                  InOrder(fill.Color, canvas.Order()), layering);
    }
  };
  if (layering == Layering::Over) {
    FillCells(canvas, scene.Squares, layering);
    FillCells(canvas, scene.Underlay, layering);
    check();
    pieces();
  } else {
    pieces();
    check();
    // Beneath, what is painted later ends up lower, so the list is walked backwards: for marks A
    // then B on one cell, B goes down first and A slips under it, as when A is painted first and B
    // over it.
    const std::vector<CellFill> underlay(scene.Underlay.rbegin(), scene.Underlay.rend());
    FillCells(canvas, underlay, layering);
    FillCells(canvas, scene.Squares, layering);
  }
}

// Alpha counts too: two inks that differ only in opacity are different colours, which rules out
// tiles and the single-colour path of DrawGlyphs.
bool SameColor(const agg::rgba8& a, const agg::rgba8& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The rows of the view from row first, count of them.
PixelView Rows(const PixelView& view, std::int32_t first, std::int32_t count) {
  // The result shares the view's memory and stride. Draw uses it to split the target into the
  // square board on top and the caption's band below.
  return {view.Row(first), view.Width, count, view.Stride, view.Order};
}

agg::path_storage AggPath(const ScenePath& path) {
  agg::path_storage storage;
  for (const PathCommand& command : path.Commands) {
    // Move, Line and Circle read the first point alone; Cubic takes two control points and then
    // the end point.
    const auto& [p0, p1, p2] = command.Points;
    switch (command.Step) {
      case PathStep::Move: storage.move_to(p0.X, p0.Y); break;
      case PathStep::Line: storage.line_to(p0.X, p0.Y); break;
      case PathStep::Cubic: storage.curve4(p0.X, p0.Y, p1.X, p1.Y, p2.X, p2.Y); break;
      case PathStep::Close: storage.close_polygon(); break;
      case PathStep::Circle: {
        // With 0 steps AGG picks the number of segments from the radius. The direction matters
        // under the rasterizer's non-zero rule: a circle inside another that runs the other way
        // cuts a hole, while one running the same way leaves it filled.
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
    // The rasterizer joins vertices by straight lines, so without this step a cubic's control
    // points would become corners of the shape.
    agg::conv_curve<agg::path_storage> curves(storage);
    canvas.Fill(curves, filled.Color);
  }
}

}  // namespace

// The view borrows the pixels and is good only while the picture keeps them.
PixelView BoardPicture::View() const { return BottomUpView(Pixels.get(), Width, Height); }

std::shared_ptr<const TileSet> SharedTiles::Get(DrawingObject& drawing, const TileStyle& style) {
  // Only the call that makes the set uses its drawing and style; later calls get the same set
  // whatever they pass, hence the rule that sharers have one style.
  std::call_once(made_, [&] { set_ = std::make_shared<const TileSet>(drawing, style); });
  return set_;
}

BoardRenderer::BoardRenderer(BoardStyle style, Composition composition,
                             std::shared_ptr<SharedTiles> shared)
    : style_(std::move(style)),
      shared_(shared ? std::move(shared) : std::make_shared<SharedTiles>()) {
  // The size is checked before anything is built from it.
  CheckSquareSize(style_.SquareSize);
  if (style_.CaptionFace) caption_.emplace(style_.CaptionFace, style_.CaptionFallbacks);
  // The face, size and ink go into the drawing object before the tiles, since the shared set may
  // be made through it just below.
  SetUpDiagramText(drawing_, style_.Typeface.get(), style_.SquareSize, style_.Ink);
  // Tiles hold the font's own squares and glyphs in the ink, nothing else.
  const bool plain = !style_.Squares && !style_.PieceFill && !style_.CaptionBand &&
                     (!style_.CoordinateInk || SameColor(*style_.CoordinateInk, style_.Ink));
  if (plain && composition == Composition::Tiles && style_.SquareSize <= MaxTiledSquareSize) {
    std::optional<agg::rgba8> mark;
    if (!style_.Marks.empty()) mark = style_.MarkColor;
    tiles_.emplace(shared_->Get(drawing_, TileStyle{style_.SquareSize, style_.Ink,
                                                    style_.Background, mark, style_.Layout}));
  }
}

std::int32_t BoardRenderer::Side() const {
  return LayoutSideCells(style_.Layout) * style_.SquareSize;
}

std::int32_t BoardRenderer::Height() const {
  return Side() +
         (style_.CaptionBand ? CaptionBandHeight(style_.SquareSize, style_.CaptionLines) : 0);
}

BoardScene BoardRenderer::Scene(std::string_view placement, const PositionMarks& marks) const {
  return LayOutScene(placement, style_, marks);
}

BoardScene BoardRenderer::Scene(std::string_view placement, SideToMove side) const {
  return LayOutScene(placement, style_, side);
}

const WhitePieceFills& BoardRenderer::Fills() {
  // Making the masks works through drawing_, so the first call has to come before drawing_ is
  // attached to a target.
  if (!fills_) fills_.emplace(drawing_, style_.SquareSize);
  return *fills_;
}

void BoardRenderer::DrawGlyphs(const BoardScene& scene, const PixelView& board) {
  // Attached to the board alone, so that row 0 is the board's lowest row. On a 320 x 360 target
  // with a 40-row caption band, glyphs placed against the whole target would sit 40 rows too low.
  drawing_.attach(LowestRow(board), board.Width, board.Height, DrawingStride(board));
  drawing_.noLine();
  drawing_.textAlignment(TextAlignX::Left, TextAlignY::Bottom);
  // With one colour for all glyphs a single call draws every cell; otherwise the fill colour is
  // chosen again for each cell.
  if (SameColor(scene.CoordinateInk, scene.Ink)) {
    drawing_.fillColor(InOrder(scene.Ink, board.Order));
    DrawGlyphCells(drawing_, scene.Glyphs, scene.SquareSize);
    return;
  }
  const double size = scene.SquareSize;
  for (const GlyphCell& cell : scene.Glyphs) {
    const agg::rgba8& color = IsBoardGlyph(cell.Glyph) ? scene.Ink : scene.CoordinateInk;
    drawing_.fillColor(InOrder(color, board.Order));
    drawing_.text(size * cell.Column, size * cell.Row, cell.Glyph);
  }
}

void BoardRenderer::Draw(const BoardScene& scene, const PixelView& target) {
  const PixelView board = Rows(target, 0, scene.Width);
  // Made with the drawing object, before it is attached to the target.
  const WhitePieceFills* fills = scene.Fills.empty() ? nullptr : &Fills();
  drawing_.attach(LowestRow(target), target.Width, target.Height, DrawingStride(target));
  drawing_.noLine();
  drawing_.fillColor(InOrder(scene.Ink, target.Order));
  drawing_.textAlignment(TextAlignX::Left, TextAlignY::Bottom);
  // The tiles are BGRA, so a target in RGBA order is drawn without them.
  const bool composed = target.Order == PixelOrder::Bgra && Compose(scene, &target);
  // Overlay paths are drawn into the pixels alone, so a picture that has any does not count as
  // indexed.
  indexed_ = composed && scene.Overlay.empty() && tiles_->Indexed();
  // A composed picture needs no canvas, whose row table is allocated.
  if (composed && scene.Overlay.empty()) return;
  Canvas canvas(board, scene.SquareSize);
  if (!composed) {
    // This needs drawing_ still attached to the whole target, because clearAll has to reach the
    // caption's band as well; DrawGlyphs then narrows it to the board.
    ClearTarget(scene, canvas.Plane(), target);
    const bool transparent = !scene.Background;
    if (!transparent) PaintUnderGlyphs(canvas, scene, fills, Layering::Over);
    DrawGlyphs(scene, board);
    if (transparent) PaintUnderGlyphs(canvas, scene, fills, Layering::Beneath);
  }
  FillPaths(canvas, scene.Overlay);
  if (caption_ && !scene.Caption.empty()) {
    caption_->Write(Rows(target, scene.Width, target.Height - scene.Width), scene.SquareSize,
                    scene.CaptionLines, scene.Caption, scene.CoordinateInk);
  }
}

void BoardRenderer::ClearTarget(const BoardScene& scene, agg::rendering_buffer& board,
                                const PixelView& target) {
  // Transparent, the picture takes the colour of the glyphs drawn on it: the
  // board's within the board, the frame's and the caption's elsewhere.
  const agg::rgba8& frame = scene.CoordinateInk;
  const agg::rgba8 background = scene.Background.value_or(agg::rgba8(frame.r, frame.g, frame.b, 0));
  drawing_.clearAll(InOrder(background, target.Order));
  if (scene.Background || SameColor(frame, scene.Ink)) return;
  const std::int32_t inset = style_.Layout.Frame ? scene.SquareSize : 0;
  const agg::rgba8& ink = scene.Ink;
  // The eight by eight squares lie one cell in when there is a frame: at size 40, pixels 40 to 359
  // both ways. The bytes are set, not composited, since compositing a colour of alpha 0 would
  // leave the frame's colour there.
  SetBox(board, {inset, inset, 8 * scene.SquareSize, 8 * scene.SquareSize},
         InOrder(agg::rgba8(ink.r, ink.g, ink.b, 0), target.Order));
}

// The scene's background, marks and glyphs from the tiles, where they are
// the style's own: the tiles are BGRA, in the style's mark colour.
DiagramTiles* BoardRenderer::ComposeIndices(const BoardScene& scene) {
  // The order of the tests matters: an overlay stops it before anything is composed, and tiles_ is
  // read only after Compose has succeeded, which it cannot do without tiles.
  indexed_ = scene.Overlay.empty() && Compose(scene, nullptr) && tiles_->Indexed();
  return IndexedPicture();
}

bool BoardRenderer::Compose(const BoardScene& scene, const PixelView* target) {
  // Glow, piece fills and solid squares are not in the tiles. One of them, or a mark in another
  // colour, sends the whole picture to drawing, and these refusals come before the target is
  // touched.
  if (!tiles_ || scene.Check || !scene.Fills.empty() || !scene.Squares.empty()) return false;
  markedCells_.clear();
  for (const CellFill& fill : scene.Underlay) {
    if (!SameColor(fill.Color, style_.MarkColor)) return false;
    markedCells_.push_back(fill.Cell);
  }
  return tiles_->Compose(scene.Glyphs, markedCells_, target);
}

BoardPicture RenderBoard(std::string_view placement, const BoardStyle& style,
                         const PositionMarks& marks) {
  BoardRenderer renderer(style);
  BoardPicture picture;
  picture.Width = renderer.Side();
  picture.Height = renderer.Height();
  // The product is taken in 64 bits: 30000 x 30000 pixels of four bytes make 3,600,000,000, more
  // than a signed 32-bit number holds.
  picture.Pixels = AllocatePixelBuffer(BytesPerPixel * static_cast<std::uint64_t>(picture.Width) *
                                       static_cast<std::uint64_t>(picture.Height));
  const BoardScene scene = renderer.Scene(placement, marks);
  // An unexpected byte does not stop the drawing: the caller gets the picture of the scene as laid
  // out, and the byte beside it.
  picture.UnexpectedChar = scene.UnexpectedChar;
  renderer.Draw(scene, picture.View());
  return picture;
}

BoardPicture RenderBoard(std::string_view placement, const BoardStyle& style) {
  PositionMarks marks;
  marks.SideMark = style.SideMark;
  return RenderBoard(placement, style, marks);
}

}  // namespace velmora

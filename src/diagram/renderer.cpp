#include "velmora/renderer.h"

#include <cstdio>

#include "diagram/agg_color.h"
#include "diagram/board_picture.h"
#include "diagram/check_detection.h"
#include "velmora/error.h"

namespace velmora {

namespace {

std::optional<agg::rgba8> AggColor(const std::optional<Color>& color) {
  if (!color) return std::nullopt;
  return AggColor(*color);
}

// White on solid squares unless the options say otherwise.
std::optional<Color> PieceFillOf(const DiagramOptions& options) {
  if (!options.WhitePieceFill.Automatic) return options.WhitePieceFill.Fill;
  if (options.Squares) return DefaultPieceFillColor;
  return std::nullopt;
}

BoardStyle StyleOf(std::shared_ptr<const Font> font, const DiagramOptions& options) {
  BoardStyle style;
  style.Typeface = std::move(font);
  style.SquareSize = options.SquareSize;
  style.Ink = AggColor(options.Ink);
  style.Background = AggColor(options.Background);
  style.Layout = {options.Flip, options.Coordinates, options.Frame};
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
  style.CaptionBand = !options.Caption.empty();
  // The face is loaded once, for every caption the renderer sets.
  if (style.CaptionBand) style.CaptionFace = Font::Load(options.CaptionFont);
  return style;
}

std::optional<Square> CheckOf(const DiagramOptions& options, const Fen& position) {
  if (!options.Check.Automatic) return options.Check.King;
  if (!position.SideToMove) return std::nullopt;
  return CheckedKing(position.Placement, *position.SideToMove);
}

std::string CaptionOf(const DiagramOptions& options, const Fen& position) {
  if (options.Caption != AutoCaption) return options.Caption;
  if (!position.SideToMove) return std::string();
  return *position.SideToMove == Side::White ? "White to move" : "Black to move";
}

SideToMove SideMarkOf(const DiagramOptions& options, const Fen& position) {
  if (!options.SideToMove) return SideToMove::None;
  if (const auto problem = SideToMoveProblem(position)) {
    throw VelmoraError(ErrorKind::Conversion, *problem);
  }
  return *position.SideToMove == Side::White ? SideToMove::White : SideToMove::Black;
}

// A glyph the font cannot load would be a blank cell.
void CheckGlyphs(const Font* font, const GlyphLayout& layout) {
  if (font == nullptr) return;
  for (const GlyphCell& cell : layout.Cells) {
    const GlyphInfo& glyph = font->Glyph(cell.Glyph);
    if (glyph.Loads) continue;
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", cell.Glyph);
    throw VelmoraError(ErrorKind::FileOpen,
                       std::string("glyph ") + code + " cannot be loaded: " + glyph.LoadError);
  }
}

}  // namespace

struct Renderer::State {
  State(std::shared_ptr<const Font> font, const DiagramOptions& options)
      : Options(options), Board(StyleOf(std::move(font), options)) {}

  DiagramOptions Options;
  BoardRenderer Board;
  BoardPicture Picture;
};

Renderer::Renderer(std::shared_ptr<const Font> font, const DiagramOptions& options,
                   const Limits& limits) {
  CheckOptions(options, limits);
  state_ = std::make_unique<State>(std::move(font), options);
  BoardPicture& picture = state_->Picture;
  picture.Width = state_->Board.Side();
  picture.Height = state_->Board.Height();
  picture.Pixels = AllocatePixelBuffer(BytesPerPixel * static_cast<std::uint64_t>(picture.Width) *
                                       static_cast<std::uint64_t>(picture.Height));
}

Renderer::~Renderer() = default;

const DiagramOptions& Renderer::Options() const { return state_->Options; }

std::int32_t Renderer::Side() const { return state_->Board.Side(); }

std::int32_t Renderer::Height() const { return state_->Board.Height(); }

PixelView Renderer::Render(const Fen& position) {
  const PixelView view = state_->Picture.View();
  Render(position, view);
  return view;
}

void Renderer::Render(const Fen& position, const PixelView& target) {
  const std::int32_t side = Side();
  if (target.Width != side || target.Height != Height()) {
    throw VelmoraError(ErrorKind::Range, "the picture is " + std::to_string(target.Width) + " x " +
                                             std::to_string(target.Height) + " pixels, not " +
                                             std::to_string(side) + " x " +
                                             std::to_string(Height()));
  }
  const DiagramOptions& options = state_->Options;
  const PositionMarks marks = {SideMarkOf(options, position), CheckOf(options, position),
                               CaptionOf(options, position)};
  const GlyphLayout layout = state_->Board.Layout(position.Placement);
  CheckGlyphs(state_->Board.Style().Typeface.get(), layout);
  state_->Picture.UnexpectedChar = layout.UnexpectedChar;
  state_->Board.Draw(layout, marks, target);
}

std::optional<std::uint8_t> Renderer::UnexpectedByte() const {
  return state_->Picture.UnexpectedChar;
}

}  // namespace velmora

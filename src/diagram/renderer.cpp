/*
 * Draws chess positions as square pictures with one font and one set of options. The constructor
 * checks the options, turns them into a BoardStyle and allocates a picture that is reused. Each
 * Render works out the side mark and glyph layout, checks that the glyphs load, and only then
 * draws, either into that picture or into the caller's pixels.
 */
#include "velmora/renderer.h"

#include <cstdio>

#include "diagram/agg_color.h"
#include "diagram/board_picture.h"
#include "velmora/error.h"

namespace velmora {

namespace {

BoardStyle StyleOf(std::shared_ptr<const Font> font, const DiagramOptions& options) {
  BoardStyle style;
  style.Typeface = std::move(font);
  style.SquareSize = options.SquareSize;
  style.Ink = AggColor(options.Ink);
  // Without a background option, the style keeps the background it was constructed with.
  if (options.Background) style.Background = AggColor(*options.Background);
  style.Layout = {options.Flip, options.Coordinates, options.Frame};
  style.Marks = options.Marks;
  style.MarkColor = AggColor(options.MarkColor);
  style.Arrows = options.Arrows;
  style.ArrowColor = AggColor(options.ArrowColor);
  return style;
}

SideToMove SideMarkOf(const DiagramOptions& options, const Fen& position) {
  if (!options.SideToMove) return SideToMove::None;
  // This must come before the dereference of position.SideToMove below. When the option is off,
  // the position's side is not examined at all.
  if (const auto problem = SideToMoveProblem(position)) {
    throw VelmoraError(ErrorKind::Conversion, *problem);
  }
  return *position.SideToMove == Side::White ? SideToMove::White : SideToMove::Black;
}

// A glyph the font cannot load would be a blank cell.
void CheckGlyphs(const Font* font, const GlyphLayout& layout) {
  // With no font there are no glyphs to check, and the layout passes.
  if (font == nullptr) return;
  for (const GlyphCell& cell : layout.Cells) {
    const GlyphInfo& glyph = font->Glyph(cell.Glyph);
    if (glyph.Loads) continue;
    char code[8];
    // Glyph 42 is reported as 0x2A.
    std::snprintf(code, sizeof code, "0x%02X", cell.Glyph);
    throw VelmoraError(ErrorKind::FileOpen,
                       std::string("glyph ") + code + " cannot be loaded: " + glyph.LoadError);
  }
}

}  // namespace

// Board is built from a style derived from the options; the copy in Options stays because Render
// reads it again for the side mark.
struct Renderer::State {
  State(std::shared_ptr<const Font> font, const DiagramOptions& options)
      : Options(options), Board(StyleOf(std::move(font), options)) {}

  DiagramOptions Options;
  BoardRenderer Board;
  BoardPicture Picture;
};

Renderer::Renderer(std::shared_ptr<const Font> font, const DiagramOptions& options,
                   const Limits& limits) {
  // Runs before the state is built, so options that are refused cost no picture memory.
  CheckOptions(options, limits);
  state_ = std::make_unique<State>(std::move(font), options);
  BoardPicture& picture = state_->Picture;
  picture.Width = state_->Board.Side();
  // Widened before multiplying: a side of 30000 needs 3,600,000,000 bytes, more than a signed
  // 32-bit number holds.
  const auto side = static_cast<std::uint64_t>(picture.Width);
  picture.Pixels = AllocatePixelBuffer(BytesPerPixel * side * side);
}

Renderer::~Renderer() = default;

const DiagramOptions& Renderer::Options() const { return state_->Options; }

std::int32_t Renderer::Side() const { return state_->Board.Side(); }

// The view shows the renderer's own picture, so the next call of this overload draws over the same
// pixels.
PixelView Renderer::Render(const Fen& position) {
  const PixelView view = state_->Picture.View();
  Render(position, view);
  return view;
}

void Renderer::Render(const Fen& position, const PixelView& target) {
  const std::int32_t side = Side();
  if (target.Width != side || target.Height != side) {
    throw VelmoraError(ErrorKind::Range, "the picture is " + std::to_string(target.Width) + " x " +
                                             std::to_string(target.Height) + " pixels, not " +
                                             std::to_string(side) + " x " + std::to_string(side));
  }
  // SideMarkOf and CheckGlyphs can throw, and both run before Draw, so a position they refuse
  // leaves the target's pixels as they were.
  const SideToMove mark = SideMarkOf(state_->Options, position);
  const GlyphLayout layout = state_->Board.Layout(position.Placement);
  CheckGlyphs(state_->Board.Style().Typeface.get(), layout);
  // Kept in the renderer's own picture even when the target is the caller's, so UnexpectedByte
  // answers for the latest Render that passed the checks.
  state_->Picture.UnexpectedChar = layout.UnexpectedChar;
  state_->Board.Draw(layout, mark, target);
}

std::optional<std::uint8_t> Renderer::UnexpectedByte() const {
  return state_->Picture.UnexpectedChar;
}

}  // namespace velmora

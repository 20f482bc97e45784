/*
 * Turns a run of chess positions into one animated PNG or GIF held in memory. AnimateLine drives
 * it for a played line: one renderer, one frame for each position with the overlays FrameOptions
 * works out, then the finished bytes. Each frame is drawn into a single RGBA buffer kept in the
 * state and passed straight to the writer the format selected. Finish belongs after the last
 * frame.
 */
#include "velmora/animation.h"

#include <optional>

#include "png/animated_png.h"
#include "png/pixel_buffer.h"
#include "velmora/error.h"
#include "velmora/gif_writer.h"
#include "velmora/move_input.h"

namespace velmora {

// Exactly one of Png and Gif is engaged, settled here for good; the methods test Gif to choose
// between them. Deflater is declared before Png, which is handed it, so it is destroyed after the
// writer.
struct Animation::State {
  State(std::int32_t width, std::int32_t height, std::uint32_t frameCount,
        const AnimationForm& form)
      : Width(width),
        Height(height),
        Frame(BytesPerPixel * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    if (form.Format == OutputFormat::Gif) {
      Gif.emplace(width, height, form.Plays, form.Matte);
    } else {
      Png.emplace(width, height, frameCount, form.Plays, Deflater);
    }
  }

  std::int32_t Width;
  std::int32_t Height;
  std::vector<std::uint8_t> Frame;  // top-down RGBA rows
  Libdeflater Deflater;
  std::optional<AnimatedPngWriter> Png;  // or
  std::optional<GifAnimation> Gif;
};

// A vector format is refused before any state exists. Only the PNG writer is told frameCount.
Animation::Animation(std::int32_t width, std::int32_t height, std::uint32_t frameCount,
                     const AnimationForm& form) {
  if (IsVector(form.Format)) {
    throw VelmoraError(ErrorKind::Conversion,
                       std::string("an animation is a PNG or a GIF file, not ") +
                           OutputFormatName(form.Format));
  }
  state_ = std::make_unique<State>(width, height, frameCount, form);
}

Animation::~Animation() = default;

void Animation::AddFrame(Renderer& renderer, const Fen& position, std::uint16_t delay) {
  AddFrame(renderer, position, OverlaysOf(renderer.Options()), delay);
}

void Animation::AddFrame(Renderer& renderer, const Fen& position, const Overlays& overlays,
                         std::uint16_t delay) {
  // The frame buffer and the writer were sized at construction, so a renderer of another size is
  // refused before it draws anything.
  if (renderer.Side() != state_->Width || renderer.Height() != state_->Height) {
    throw VelmoraError(ErrorKind::Range, "the frame is " + std::to_string(renderer.Side()) + " x " +
                                             std::to_string(renderer.Height()) + " pixels, not " +
                                             std::to_string(state_->Width) + " x " +
                                             std::to_string(state_->Height));
  }
  const PixelView target{state_->Frame.data(), state_->Width, state_->Height,
                         static_cast<std::ptrdiff_t>(BytesPerPixel) * state_->Width,
                         PixelOrder::Rgba};
  renderer.Render(position, overlays, target);
  if (state_->Gif) {
    state_->Gif->AddFrame(target, delay);
  } else {
    state_->Png->AddFrame(state_->Frame.data(), delay);
  }
}

std::size_t Animation::EncodedBytes() const {
  return state_->Gif ? state_->Gif->EncodedBytes() : state_->Png->CompressedBytes();
}

std::vector<std::uint8_t> Animation::Finish() {
  return state_->Gif ? state_->Gif->Finish() : state_->Png->Finish();
}

// With lastMove set, a ply that has no move before it clears the game's own last move instead of
// keeping it; without it, the game's mark stays.
DiagramOptions FrameOptions(const DiagramOptions& game, const PlayedLine& line, std::size_t ply,
                            bool lastMove, bool check) {
  DiagramOptions frame = game;
  if (lastMove) {
    const std::optional<Move> move = line.MoveBefore(ply);
    frame.LastMove = move ? std::optional(MoveArrow(*move)) : std::nullopt;
  }
  if (check) frame.Check = CheckMark{true, std::nullopt};
  return frame;
}

std::vector<std::uint8_t> AnimateLine(std::shared_ptr<const Font> font, const DiagramOptions& game,
                                      const PlayedLine& line, bool lastMove, bool check,
                                      std::uint16_t delay, std::uint16_t lastDelay,
                                      const AnimationForm& form) {
  // The frames differ in their overlays alone: one renderer draws them all.
  Renderer renderer(std::move(font), game);
  Animation animation(renderer.Side(), renderer.Height(),
                      static_cast<std::uint32_t>(line.Positions.size()), form);
  // The bound is inclusive: a line of 3 plies gives 4 frames, plies 0 to 3, the last held for
  // lastDelay. The frame count declared above has to equal this number.
  for (std::size_t ply = 0; ply <= line.Plies(); ++ply) {
    animation.AddFrame(renderer, line.PositionAt(ply).FenFields(),
                       OverlaysOf(FrameOptions(game, line, ply, lastMove, check)),
                       ply == line.Plies() ? lastDelay : delay);
  }
  return animation.Finish();
}

}  // namespace velmora

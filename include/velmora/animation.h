// An animated PNG or GIF of a game: one frame a position, each drawn by a
// Renderer of the game's look (the frames' looks may differ in their marks
// alone, so that every frame has one size), the first frame whole and every
// later one as the rectangle that changed (gif_writer.h tells the GIF's
// palettes, disposals and delays). FrameOptions gives a played line's frame
// its own last move and check. One thread at a time; raises the renderers'
// errors, "the frame is W x H pixels, not S x T" (range error) for a frame
// of another size, and std::bad_alloc without memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/export.h"
#include "velmora/fen.h"
#include "velmora/options.h"
#include "velmora/position.h"
#include "velmora/renderer.h"
#include "velmora/request.h"

namespace velmora {

inline constexpr std::uint16_t DefaultFrameDelay = 1000;      // milliseconds
inline constexpr std::uint16_t DefaultLastFrameDelay = 3000;  // the last position's

// The file an animation is written as.
struct AnimationForm {
  OutputFormat Format = OutputFormat::Png;  // an APNG, or a GIF
  std::uint32_t Plays = 0;                  // how many times it plays; 0: for ever
  Color Matte = DefaultMatteColor;          // a GIF's
};

class VELMORA_API Animation {
 public:
  // Frames of width x height pixels, frameCount of them. Raises the
  // conversion error "an animation is a PNG or a GIF file, not svg" for a
  // vector format.
  Animation(std::int32_t width, std::int32_t height, std::uint32_t frameCount,
            const AnimationForm& form = {});
  Animation(const Animation&) = delete;
  Animation& operator=(const Animation&) = delete;
  ~Animation();

  // Draws the position with the renderer as the next frame, shown for delay
  // milliseconds.
  void AddFrame(Renderer& renderer, const Fen& position, std::uint16_t delay);
  // The same with the frame's own overlays (its last move, marks, arrows and
  // check) in place of the renderer's options'.
  void AddFrame(Renderer& renderer, const Fen& position, const Overlays& overlays,
                std::uint16_t delay);

  // The bytes of the frames encoded so far: about what the file holds, for
  // a caller that accounts for its memory.
  std::size_t EncodedBytes() const;

  // The file, once every frame is added.
  std::vector<std::uint8_t> Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// What a frame of a played line shows: the game's look with the move that
// led to that ply (when lastMove) and the glow of a king in check (when
// check).
VELMORA_API DiagramOptions FrameOptions(const DiagramOptions& game, const PlayedLine& line,
                                        std::size_t ply, bool lastMove, bool check);

// The animation of the whole line, a frame a position from the start, each
// with FrameOptions, shown for delay milliseconds, the last for lastDelay.
VELMORA_API std::vector<std::uint8_t> AnimateLine(std::shared_ptr<const Font> font,
                                                  const DiagramOptions& game,
                                                  const PlayedLine& line, bool lastMove, bool check,
                                                  std::uint16_t delay, std::uint16_t lastDelay,
                                                  const AnimationForm& form = {});

}  // namespace velmora

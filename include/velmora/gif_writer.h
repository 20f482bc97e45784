// GIF files of pictures, still and animated, encoded by giflib in memory.
//
// GIF holds at most 256 colours and no partial alpha. A picture of at most
// 256 colours (every plain diagram of a style: its palette is fixed and
// smaller) is written exactly; one with more gets a palette of its own
// (median cut, each entry a colour of the picture, the nearest entry for
// every pixel, no dithering, so flat areas keep their colours). A pixel of
// alpha 0 is the GIF's transparent entry; a partly covered one is
// composited over the matte colour (its alpha not read), rounded.
//
// An animation: the first frame whole, every later frame only the rectangle
// that changed since the frame before, drawn over it; where a later frame
// turns covered pixels transparent, the frame before is cleared after it is
// shown (disposal to background) and the next one redraws that area. Delays
// are in milliseconds, written in GIF's hundredths rounded to the nearest;
// the NETSCAPE2.0 extension sets how many times it plays.
//
// Raises the out-of-memory error "Out of memory", and the write error "the
// GIF encoder failed: <giflib's reason>" for anything else giflib refuses;
// the range error "a GIF is at most 65535 x 65535 pixels, not W x H" for a
// larger picture. One writer or animation is used by one thread at a time;
// they share nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/color.h"
#include "velmora/export.h"
#include "velmora/options.h"
#include "velmora/pixels.h"

namespace velmora {

// GIF's delays are whole hundredths of a second, at most 65535 of them.
inline constexpr std::uint32_t MaxGifDelay = 655350;  // milliseconds

class VELMORA_API GifWriter {
 public:
  explicit GifWriter(Color matte = DefaultMatteColor);
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;
  ~GifWriter();

  // The whole file of the pixels (width and height at least 1), valid until
  // the next Encode or the writer's end. The view is only read.
  const std::vector<std::uint8_t>& Encode(const PixelView& pixels);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

class VELMORA_API GifAnimation {
 public:
  // Frames of width x height pixels; plays is how many times a viewer shows
  // the animation, 0 for ever (APNG's count: GIF writes plays - 1 repeats,
  // up to 65535, and no extension for one play).
  GifAnimation(std::int32_t width, std::int32_t height, std::uint32_t plays = 0,
               Color matte = DefaultMatteColor);
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;
  ~GifAnimation();

  // The next frame, shown for delay milliseconds (up to MaxGifDelay). Raises
  // the range error "the frame is W x H pixels, not S x T" for a frame of
  // another size than the animation's.
  void AddFrame(const PixelView& pixels, std::uint32_t delay);

  // The bytes of the file so far, for a caller that bounds memory.
  std::size_t EncodedBytes() const;

  // The file, once every frame is added (at least one, else the range error
  // "an animation needs at least one frame"). The animation takes no more.
  std::vector<std::uint8_t> Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace velmora

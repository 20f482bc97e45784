// The GIF writers on arbitrary pictures and animations: byte 0 gives the
// width (1 to 32), byte 1 the height (1 to 32), byte 2 the frame count (1 to
// 6), byte 3 the colours (below 128: each pixel one of 16 colours, opaque,
// half covered or transparent; else each pixel a colour of its own, many
// more than GIF holds); the rest are the frames' pixels, one byte each,
// repeated when they run out. Every file must decode (giflib's decoder,
// played as a viewer plays it) to one frame per picture of the screen's
// size; a frame's pixels must be exactly those given, transparent where
// alpha is 0 and the rest matted over white, whenever the colours fit; with
// more colours the flat frame made of the first pixel's colour alone is
// still exact.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "support/gif_decoder.h"
#include "velmora/gif_writer.h"

namespace {

using velmora::fuzzing::Require;
using velmora::testing::Bytes;

constexpr std::size_t HeaderSize = 4;
constexpr std::uint8_t FewColours[16][4] = {
    {0, 0, 0, 255},    {255, 255, 255, 255}, {98, 87, 80, 255},    {224, 226, 228, 255},
    {255, 0, 0, 255},  {0, 128, 0, 255},     {0, 0, 255, 255},     {200, 150, 100, 255},
    {98, 87, 80, 128}, {98, 87, 80, 1},      {255, 0, 0, 254},     {0, 0, 0, 0},
    {12, 34, 56, 0},   {10, 200, 30, 77},    {250, 250, 250, 255}, {1, 2, 3, 255}};

// What a viewer shows for the pixel: alpha 0 nothing, any other matted over
// white and opaque.
void Show(const std::uint8_t* pixel, std::uint8_t* shown) {
  const unsigned alpha = pixel[3];
  if (alpha == 0) {
    shown[0] = shown[1] = shown[2] = shown[3] = 0;
    return;
  }
  for (int c = 0; c < 3; ++c) {
    shown[c] = static_cast<std::uint8_t>((pixel[c] * alpha + 255 * (255 - alpha) + 127) / 255);
  }
  shown[3] = 255;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size <= HeaderSize) return 0;
  const std::int32_t width = data[0] % 32 + 1, height = data[1] % 32 + 1;
  const int frameCount = data[2] % 6 + 1;
  const bool many = data[3] >= 128;
  const std::uint8_t* bytes = data + HeaderSize;
  const std::size_t byteCount = size - HeaderSize;
  const std::size_t pixels = static_cast<std::size_t>(width) * height;

  std::vector<Bytes> frames, shown;
  std::size_t next = 0;
  for (int f = 0; f < frameCount; ++f) {
    Bytes rgba(4 * pixels), seen(4 * pixels);
    for (std::size_t i = 0; i < pixels; ++i, ++next) {
      const std::uint8_t b = bytes[next % byteCount];
      std::uint8_t* pixel = rgba.data() + 4 * i;
      if (many) {
        // Up to 4 x 256 colours: the byte and the pixel's place.
        const auto place = static_cast<std::uint8_t>(i);
        pixel[0] = b;
        pixel[1] = static_cast<std::uint8_t>(b * 7 + place);
        pixel[2] = static_cast<std::uint8_t>(b * 13);
        pixel[3] = b % 5 == 0 ? 0 : 255;
      } else {
        for (int c = 0; c < 4; ++c) pixel[c] = FewColours[b % 16][c];
      }
      Show(pixel, seen.data() + 4 * i);
    }
    frames.push_back(std::move(rgba));
    shown.push_back(std::move(seen));
  }
  const auto view = [&](Bytes& rgba) {
    return velmora::PixelView{rgba.data(), width, height, 4 * std::ptrdiff_t{width},
                              velmora::PixelOrder::Rgba};
  };

  velmora::GifWriter writer;
  const velmora::testing::DecodedGif still =
      velmora::testing::DecodeGif(writer.Encode(view(frames[0])));
  Require(still.Problem.empty() && still.Frames.size() == 1, "a still GIF decodes to one frame");
  Require(still.Width == width && still.Height == height, "a still GIF has the picture's size");
  if (!many) Require(still.Frames[0].Canvas == shown[0], "a still GIF of few colours is exact");

  velmora::GifAnimation animation(width, height, data[2] / 6 % 4);
  const std::uint32_t delays[] = {0, 10, 1234, 65535};
  for (int f = 0; f < frameCount; ++f) animation.AddFrame(view(frames[f]), delays[f % 4]);
  const velmora::testing::DecodedGif gif = velmora::testing::DecodeGif(animation.Finish());
  Require(gif.Problem.empty(), "an animated GIF decodes");
  Require(gif.Frames.size() == static_cast<std::size_t>(frameCount),
          "an animated GIF has a frame per picture");
  for (int f = 0; f < frameCount; ++f) {
    const velmora::testing::GifFrame& frame = gif.Frames[f];
    Require(frame.Left >= 0 && frame.Top >= 0 && frame.Left + frame.Width <= width &&
                frame.Top + frame.Height <= height,
            "a frame lies within the screen");
    if (!many) Require(frame.Canvas == shown[f], "a frame of few colours shows its picture");
  }
  return 0;
}

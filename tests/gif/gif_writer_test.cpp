/*
 * Encodes small pictures as GIFs, decodes them again and compares the canvas a viewer would show
 * with the pixels that went in. Picture owns the RGBA bytes and lends them to the encoders as a
 * view; Shown works out the expected canvas where alpha is involved. EncodeStill covers single
 * pictures, and Animate feeds a list of frames through AddFrame and Finish. Beyond the pixels, the
 * tests check how each frame is stored: its rectangle, disposal, delay and palette.
 */
#include "velmora/gif_writer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gif/gif_palette.h"
#include "support/error_assertions.h"
#include "support/gif_decoder.h"
#include "velmora/renderer.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::DecodedGif;
using testing::DecodeGif;

// An RGBA picture, top row first, with a view over it.
struct Picture {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  Bytes Rgba;

  Picture(std::int32_t width, std::int32_t height, Color fill = {10, 20, 30, 255})
      : Width(width), Height(height) {
    for (std::int32_t i = 0; i < width * height; ++i)
      Rgba.insert(Rgba.end(), {fill.R, fill.G, fill.B, fill.A});
  }
  void Set(std::int32_t x, std::int32_t y, Color c) {
    // The cast makes the offset a std::size_t before it is multiplied. Nothing checks the range,
    // so x and y must lie inside the picture.
    std::uint8_t* p = Rgba.data() + 4 * (static_cast<std::size_t>(y) * Width + x);
    p[0] = c.R, p[1] = c.G, p[2] = c.B, p[3] = c.A;
  }
  void Fill(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Color c) {
    for (std::int32_t j = y; j < y + h; ++j) {
      for (std::int32_t i = x; i < x + w; ++i) Set(i, j, c);
    }
  }
  // The view points into Rgba, so the picture must outlive it and must not be resized or
  // reassigned while it is in use.
  PixelView View() {
    return {Rgba.data(), Width, Height, 4 * std::ptrdiff_t{Width}, PixelOrder::Rgba};
  }
};

Bytes EncodeStill(Picture& picture, Color matte = DefaultMatteColor) {
  GifWriter writer(matte);
  return writer.Encode(picture.View());
}

// What a GIF viewer shows for the RGBA pixels: alpha 0 transparent (all
// zero), any other the colour matted over white, opaque.
Bytes Shown(const Bytes& rgba, Color matte = DefaultMatteColor) {
  Bytes shown = rgba;
  for (std::size_t i = 0; i < shown.size(); i += 4) {
    const int alpha = shown[i + 3];
    if (alpha == 0) {
      // The colour under a fully transparent pixel is lost in a GIF, so it is zeroed here to match
      // the decoded canvas.
      std::fill_n(shown.begin() + static_cast<std::ptrdiff_t>(i), 4, 0);
      continue;
    }
    const std::uint8_t matteChannels[3] = {matte.R, matte.G, matte.B};
    for (int c = 0; c < 3; ++c) {
      // Adding 127 before dividing by 255 rounds to the nearest value. Green 0 at alpha 128 over a
      // matte of 128 gives (0 + 128 x 127 + 127) / 255 = 64.
      shown[i + c] = static_cast<std::uint8_t>(
          (shown[i + c] * alpha + matteChannels[c] * (255 - alpha) + 127) / 255);
    }
    shown[i + 3] = 255;
  }
  return shown;
}

TEST(GifWriter, AStillOfAtMost256ColoursDecodesToItsVeryPixels) {
  Picture picture(40, 9);
  for (std::int32_t x = 0; x < 40; ++x) {
    for (std::int32_t y = 0; y < 9; ++y) {
      // x * 9 + y takes every value from 0 to 359, so all 256 levels occur. Red is the level
      // itself, so the picture has exactly 256 different colours, the most one palette holds.
      const auto level = static_cast<std::uint8_t>((x * 9 + y) % 256);
      picture.Set(x, y,
                  {level, static_cast<std::uint8_t>(255 - level),
                   static_cast<std::uint8_t>(level / 2), 255});
    }
  }
  const DecodedGif gif = DecodeGif(EncodeStill(picture));
  ASSERT_EQ(gif.Problem, "");
  ASSERT_EQ(gif.Frames.size(), 1u);
  // An opaque picture must not give up an entry to transparency: with 256 colours in use, one of
  // them would be lost.
  EXPECT_EQ(gif.Frames[0].Transparent, -1);
  EXPECT_EQ(gif.Frames[0].PaletteSize, 256u);
  EXPECT_EQ(gif.Frames[0].Canvas, picture.Rgba);
  EXPECT_FALSE(gif.Loop);
}

TEST(GifWriter, ReadsEitherPixelOrderAndRowsBottomUp) {
  Picture picture(5, 3);
  picture.Set(1, 0, {200, 100, 50, 255});
  picture.Set(4, 2, {1, 2, 3, 255});
  Bytes bgra = picture.Rgba;
  for (std::size_t i = 0; i < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
  // The bottom row first in memory: the view starts at the last row.
  Bytes bottomUp;
  for (int y = 2; y >= 0; --y)
    bottomUp.insert(bottomUp.end(), bgra.begin() + y * 20, bgra.begin() + (y + 1) * 20);
  // A row is 5 x 4 = 20 bytes. The picture's top row lies last in memory, at offset 40, and the
  // stride of -20 steps back from it to the rows below.
  const PixelView view{bottomUp.data() + 2 * 20, 5, 3, -20, PixelOrder::Bgra};
  GifWriter writer;
  EXPECT_EQ(DecodeGif(writer.Encode(view)).Frames.at(0).Canvas, picture.Rgba);
}

TEST(GifWriter, TransparentPixelsUseTheTransparentEntryAndEdgesAreMatted) {
  const Color matte{0, 128, 255, 255};
  Picture picture(6, 2, {0, 0, 0, 0});
  picture.Set(1, 0, {255, 0, 0, 255});
  picture.Set(2, 0, {255, 0, 0, 128});
  // Even alpha 1 counts as covered: the pixel comes out opaque and almost pure matte, (0, 128,
  // 254), not transparent.
  picture.Set(3, 1, {10, 200, 30, 1});
  const DecodedGif gif = DecodeGif(EncodeStill(picture, matte));
  ASSERT_EQ(gif.Problem, "");
  EXPECT_GE(gif.Frames.at(0).Transparent, 0);
  EXPECT_EQ(gif.Frames[0].Canvas, Shown(picture.Rgba, matte));
  // (255 x 128 + 0 x 127) / 255, and the matte's green and blue.
  EXPECT_EQ(gif.Frames[0].Canvas[8], 128);
  EXPECT_EQ(gif.Frames[0].Canvas[9], 64);
  EXPECT_EQ(gif.Frames[0].Canvas[10], 127);
}

TEST(GifWriter, MoreThan256ColoursKeepTheFlatAreasExactAndStayClose) {
  // Two flat halves and a band of 1,000 colours between them.
  Picture picture(100, 40);
  const Color left{240, 217, 181, 255}, right{181, 136, 99, 255};
  picture.Fill(0, 0, 50, 30, left);
  picture.Fill(50, 0, 50, 30, right);
  for (std::int32_t i = 0; i < 1000; ++i) {
    // i % 256 and i / 4 together differ for every i below 1000, so no two pixels of the band share
    // a colour.
    picture.Set(i % 100, 30 + i / 100,
                {static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>(i * 7 % 256),
                 static_cast<std::uint8_t>(i / 4), 255});
  }
  const DecodedGif gif = DecodeGif(EncodeStill(picture));
  ASSERT_EQ(gif.Problem, "");
  const Bytes& shown = gif.Frames.at(0).Canvas;
  // The first 30 rows, 12,000 bytes, must match exactly; the last 10 hold the band and only have
  // to come close.
  const std::size_t flat = 4 * 100 * 30;
  EXPECT_TRUE(std::equal(shown.begin(), shown.begin() + flat, picture.Rgba.begin()));
  double error = 0;
  int worst = 0;
  for (std::size_t i = flat; i < shown.size(); ++i) {
    const int difference = std::abs(shown[i] - picture.Rgba[i]);
    error += difference;
    worst = std::max(worst, difference);
  }
  EXPECT_LT(error / static_cast<double>(shown.size() - flat), 8.0);
  EXPECT_LT(worst, 48);
}

TEST(GifWriter, PicturesTooLargeForGifAreRefused) {
  GifWriter writer;
  // Only one pixel stands behind the view, so the size has to be refused before any row is read.
  std::uint8_t pixel[4] = {};
  const PixelView wide{pixel, 65536, 1, 4, PixelOrder::Rgba};
  EXPECT_VELMORA_ERROR(writer.Encode(wide), ErrorKind::Range,
                       "a GIF is at most 65535 x 65535 pixels, not 65536 x 1");
}

// Delay is in milliseconds; the decoder reports hundredths of a second, so 250 comes back as 25.
struct Frame {
  Picture Pixels;
  std::uint32_t Delay;
};

// The canvas takes the first frame's size, so the list must not be empty. It is not const because
// View is not.
DecodedGif Animate(std::vector<Frame>& frames, std::uint32_t plays = 0) {
  GifAnimation animation(frames[0].Pixels.Width, frames[0].Pixels.Height, plays);
  for (Frame& frame : frames) animation.AddFrame(frame.Pixels.View(), frame.Delay);
  return DecodeGif(animation.Finish());
}

TEST(GifAnimation, LaterFramesHoldOnlyTheChangedRectangle) {
  std::vector<Frame> frames{
      {Picture(30, 20), 1000}, {Picture(30, 20), 250}, {Picture(30, 20), 3000}};
  // This one pixel puts the red into the first frame's palette, so the next frame's red rectangle
  // needs no palette of its own.
  frames[0].Pixels.Set(29, 19, {200, 0, 0, 255});
  frames[1].Pixels = frames[0].Pixels;
  frames[1].Pixels.Fill(4, 5, 3, 2, {200, 0, 0, 255});
  frames[2].Pixels = frames[1].Pixels;  // no change at all
  const DecodedGif gif = Animate(frames);
  ASSERT_EQ(gif.Problem, "");
  ASSERT_EQ(gif.Frames.size(), 3u);
  EXPECT_EQ(gif.Loop, 0);
  const auto area = [](const testing::GifFrame& f) {
    return std::vector<int>{f.Left, f.Top, f.Width, f.Height};
  };
  EXPECT_EQ(area(gif.Frames[0]), (std::vector<int>{0, 0, 30, 20}));
  EXPECT_EQ(area(gif.Frames[1]), (std::vector<int>{4, 5, 3, 2}));
  // A frame that changes nothing is still written, as a single pixel, so that its delay of 3000 ms
  // is kept.
  EXPECT_EQ(area(gif.Frames[2]), (std::vector<int>{0, 0, 1, 1}));
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(gif.Frames[i].Canvas, frames[i].Pixels.Rgba) << i;
    EXPECT_EQ(gif.Frames[i].Disposal, 1) << i;
    // The first frame's colours serve the others.
    EXPECT_FALSE(gif.Frames[i].LocalPalette) << i;
  }
  EXPECT_EQ(gif.Frames[0].Delay, 100);
  EXPECT_EQ(gif.Frames[1].Delay, 25);
  EXPECT_EQ(gif.Frames[2].Delay, 300);
}

TEST(GifAnimation, DelaysRoundToTheNearestHundredthAndPlaysSetTheLoop) {
  struct Case {
    std::uint32_t Delay;
    int Hundredths;
  };
  // Halves round up: 14 ms gives 1 hundredth and 15 ms gives 2. The GIF field has 16 bits, so
  // longer delays stop at 65535 instead of wrapping.
  for (const Case c : {Case{0, 0}, Case{4, 0}, Case{5, 1}, Case{14, 1}, Case{15, 2},
                       Case{1234, 123}, Case{MaxGifDelay, 65535}, Case{MaxGifDelay + 100, 65535}}) {
    std::vector<Frame> frames{{Picture(2, 2), c.Delay}};
    EXPECT_EQ(Animate(frames).Frames.at(0).Delay, c.Hundredths) << c.Delay;
  }
  struct Loop {
    std::uint32_t Plays;
    std::optional<int> Repeats;
  };
  // The file stores repeats after the first showing, one fewer than the plays: 5 plays give 4.
  // Zero means endless, a single play writes no loop at all, and 70000 is held to 65535.
  for (const Loop l :
       {Loop{0, 0}, Loop{1, std::nullopt}, Loop{2, 1}, Loop{5, 4}, Loop{70000, 65535}}) {
    std::vector<Frame> frames{{Picture(2, 2), 100}, {Picture(2, 2, {1, 1, 1, 255}), 100}};
    EXPECT_EQ(Animate(frames, l.Plays).Loop, l.Repeats) << l.Plays;
  }
}

TEST(GifAnimation, PixelsTurningTransparentClearTheFrameBefore) {
  std::vector<Frame> frames{{Picture(20, 10, {0, 0, 0, 0}), 100},
                            {Picture(20, 10, {0, 0, 0, 0}), 100},
                            {Picture(20, 10, {0, 0, 0, 0}), 100},
                            {Picture(20, 10, {0, 0, 0, 0}), 100}};
  frames[0].Pixels.Fill(2, 2, 3, 3, {9, 9, 9, 255});
  frames[1].Pixels.Fill(12, 4, 2, 2, {9, 9, 9, 128});  // the piece moved, half covered
  frames[2].Pixels = frames[1].Pixels;
  frames[2].Pixels.Fill(0, 0, 1, 1, {50, 60, 70, 255});  // an unrelated change
  frames[3].Pixels = frames[2].Pixels;
  frames[3].Pixels.Fill(12, 4, 2, 2, {0, 0, 0, 0});  // gone again
  const DecodedGif gif = Animate(frames);
  ASSERT_EQ(gif.Problem, "");
  ASSERT_EQ(gif.Frames.size(), 4u);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(gif.Frames[i].Canvas, Shown(frames[i].Pixels.Rgba)) << i;
  }
  // A transparent pixel in a GIF leaves what is beneath it, so it cannot erase. Where the next
  // frame turns pixels transparent, the frame before must be cleared by disposal 2: frame 0 when
  // the piece moves, frame 2 when it goes. Frame 1 is only added to, and nothing follows frame 3,
  // so both stay with disposal 1.
  EXPECT_EQ(gif.Frames[0].Disposal, 2);
  EXPECT_EQ(gif.Frames[1].Disposal, 1);
  EXPECT_EQ(gif.Frames[2].Disposal, 2);
  EXPECT_EQ(gif.Frames[3].Disposal, 1);
}

TEST(GifAnimation, AFrameOfColoursBeyondTheFirstsGetsAPaletteOfItsOwn) {
  std::vector<Frame> frames{{Picture(20, 20), 100}, {Picture(20, 20), 100}};
  frames[1].Pixels.Fill(3, 3, 4, 4, {250, 1, 2, 255});
  for (std::int32_t i = 0; i < 300; ++i) {
    frames[1].Pixels.Set(i % 20, 10 + i / 20 % 10,
                         {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 2), 3, 255});
  }
  // Pushing a vector's own element is allowed even when the vector has to grow.
  frames.push_back(frames[0]);  // back to the first frame's colours
  const DecodedGif gif = Animate(frames);
  ASSERT_EQ(gif.Problem, "");
  EXPECT_TRUE(gif.Frames.at(1).LocalPalette);
  // The palette of frame 1 serves that frame alone; the one after it goes back to the shared
  // palette.
  EXPECT_FALSE(gif.Frames.at(2).LocalPalette);
  EXPECT_EQ(gif.Frames[2].Canvas, frames[0].Pixels.Rgba);
  const Bytes& shown = gif.Frames[1].Canvas;
  // The flat square stays exact; the 300 colours come close.
  EXPECT_EQ(shown[4 * (4 * 20 + 4)], 250);
  double error = 0;
  for (std::size_t i = 0; i < shown.size(); ++i)
    error += std::abs(shown[i] - frames[1].Pixels.Rgba[i]);
  EXPECT_LT(error / static_cast<double>(shown.size()), 2.0);
}

TEST(GifAnimation, FramesOfAnotherSizeOrNoFramesAreRefused) {
  GifAnimation animation(4, 4);
  // This must come before any frame is added. The same animation is then used again, with a frame
  // one row too tall.
  EXPECT_VELMORA_ERROR(animation.Finish(), ErrorKind::Range,
                       "an animation needs at least one frame");
  Picture other(4, 5);
  EXPECT_VELMORA_ERROR(animation.AddFrame(other.View(), 100), ErrorKind::Range,
                       "the frame is 4 x 5 pixels, not 4 x 4");
}

TEST(GifAnimation, DiagramFramesAreExact) {
  // A game's positions drawn by the renderer: every frame the picture drawn.
  DiagramOptions options;
  options.SquareSize = 12;
  Renderer renderer(Font::Load(VELMORA_SOURCE_DIR "/fonts/tolvendi/tolvfont.ttf"), options);
  GifAnimation animation(renderer.Side(), renderer.Height());
  std::vector<Bytes> pictures;
  for (const char* fen : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
                          "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR",
                          "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR"}) {
    const PixelView view = renderer.Render(ReadFenLeniently(fen));
    animation.AddFrame(view, 500);
    Picture rgba(view.Width, view.Height);
    for (std::int32_t y = 0; y < view.Height; ++y) {
      for (std::int32_t x = 0; x < view.Width; ++x) {
        const std::uint8_t* p = view.Row(y) + 4 * x;
        // The renderer's bytes run blue, green, red, alpha, so red and blue change places. The
        // copy is made before the next Render call.
        rgba.Set(x, y, {p[2], p[1], p[0], p[3]});
      }
    }
    pictures.push_back(rgba.Rgba);
  }
  const DecodedGif gif = DecodeGif(animation.Finish());
  ASSERT_EQ(gif.Frames.size(), 3u);
  for (std::size_t i = 0; i < pictures.size(); ++i)
    EXPECT_EQ(gif.Frames[i].Canvas, pictures[i]) << i;
  // The pawn's move touches few squares, so a frame stored whole, or nearly so, would fail here.
  EXPECT_LT(gif.Frames[1].Width * gif.Frames[1].Height, renderer.Side() * renderer.Height() / 4);
}

}  // namespace
}  // namespace velmora

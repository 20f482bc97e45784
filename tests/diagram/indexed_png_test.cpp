/*
 * Encodes pixel buffers with EncodeCompactPng, decodes the files again and compares pixels, bit
 * depth, palette size and transparency with what the input calls for. Buffers from Stripes have a
 * known number of colours, so each expected depth can be stated. One more buffer has too many
 * colours for a palette, and a rendered board tries the encoder on real drawing output.
 */
#include "diagram/indexed_png.h"

#include <gtest/gtest.h>

#include <set>

#include "diagram/board_picture.h"
#include "diagram/png_export.h"
#include "diagram/velmora.h"
#include "support/png_decoder.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::DecodedPng;
using testing::DecodePng;
using testing::RgbaOfBuffer;

const std::string FontPath = VELMORA_SOURCE_DIR "/fonts/tolvendi/tolvfont.ttf";
constexpr char Italian[] = "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R";

// A width x height buffer whose pixel x of every row has colour x mod
// colours: grey levels with alphas that vary too.
Bytes Stripes(int width, int height, int colours) {
  Bytes buffer;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The level follows x + y, so it takes min(colours, width + height - 1) values: width 3,
      // height 4 and 5 colours give sums 0 to 5 and so all 5 levels.
      const auto level = static_cast<std::uint8_t>((x + y) % colours);
      buffer.insert(buffer.end(), {level, static_cast<std::uint8_t>(255 - level), 7,
                                   static_cast<std::uint8_t>(level % 3 == 0 ? 255 : level)});
    }
  }
  return buffer;
}

struct DepthCase {
  int colours;
  int width;
  std::uint8_t depth;
};

TEST(EncodeCompactPng, UsesTheSmallestBitDepthAndDecodesToTheSamePixels) {
  // The counts sit on both sides of each depth's limit: 2 colours fit one bit and 3 do not, 4 and
  // 5 part two bits from four, 16 and 17 part four from eight.
  for (const DepthCase c : {DepthCase{1, 9, 1}, DepthCase{2, 9, 1}, DepthCase{3, 5, 2},
                            DepthCase{4, 7, 2}, DepthCase{5, 3, 4}, DepthCase{16, 17, 4},
                            DepthCase{17, 17, 8}, DepthCase{256, 300, 8}}) {
    const Bytes buffer = Stripes(c.width, 4, c.colours);
    const DecodedPng png = DecodePng(EncodeCompactPng(buffer.data(), c.width, 4));
    ASSERT_EQ(png.Problem, "") << c.colours;
    EXPECT_EQ(png.ColourType, 3) << c.colours;
    EXPECT_EQ(png.BitDepth, c.depth) << c.colours;
    EXPECT_EQ(png.PaletteSize, std::min(c.colours, c.width + 3)) << c.colours;
    EXPECT_EQ(png.Rgba, RgbaOfBuffer(buffer.data(), c.width, 4)) << c.colours;
  }
}

TEST(EncodeCompactPng, WritesTransparencyOnlyForAPictureThatIsNotOpaque) {
  Bytes opaque = Stripes(8, 8, 3);
  // Alpha is the fourth byte of a pixel; levels 1 and 2 would otherwise keep alphas 1 and 2.
  for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  const DecodedPng solid = DecodePng(EncodeCompactPng(opaque.data(), 8, 8));
  EXPECT_FALSE(solid.HasTransparency);
  const Bytes translucent = Stripes(8, 8, 3);
  const DecodedPng seeThrough = DecodePng(EncodeCompactPng(translucent.data(), 8, 8));
  EXPECT_TRUE(seeThrough.HasTransparency);
  EXPECT_EQ(seeThrough.Rgba, RgbaOfBuffer(translucent.data(), 8, 8));
}

TEST(EncodeCompactPng, AboveTwoHundredAndFiftySixColoursIsTheRgbaFile) {
  Bytes buffer;
  // All 900 pixels differ, since the first two bytes spell x: 812 becomes 44 and 3.
  for (int x = 0; x < 3 * 300; ++x) {
    buffer.insert(buffer.end(), {static_cast<std::uint8_t>(x % 256), static_cast<std::uint8_t>(x / 256), 0, 255});
  }
  EXPECT_EQ(EncodeCompactPng(buffer.data(), 300, 3),
            EncodePng(buffer.data(), 300, 3, PngCompressor::Libdeflate));
}

TEST(EncodeCompactPng, ADiagramIsIndexedExactAndSmaller) {
  for (const bool transparent : {false, true}) {
    BoardStyle style;
    style.Typeface = Font::Load(FontPath);
    style.SquareSize = 30;
    style.Ink = agg::rgba8(0x62, 0x57, 0x50, 0xFF);
    if (!transparent) style.Background = agg::rgba8(0xE0, 0xE2, 0xE4, 0xFF);
    const BoardPicture picture = RenderBoard(Italian, style);
    // The picture is square, so its width serves as the height too.
    const Bytes compact = EncodeCompactPng(picture.Pixels.get(), picture.Width, picture.Width);
    const DecodedPng png = DecodePng(compact);
    ASSERT_EQ(png.Problem, "");
    EXPECT_EQ(png.ColourType, 3);
    EXPECT_EQ(png.HasTransparency, transparent);
    EXPECT_EQ(png.Rgba, RgbaOfBuffer(picture.Pixels.get(), picture.Width, picture.Width));
    EXPECT_LT(compact.size(), EncodePng(picture.Pixels.get(), picture.Width, picture.Width).size());
  }
}

}  // namespace
}  // namespace velmora

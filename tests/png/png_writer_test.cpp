/*
 * Checks PngWriter's RGBA and indexed files with both compressors. Pictures are generated as BGRA
 * buffers or rendered from a board, encoded, and then decoded again to compare pixels, or compared
 * byte for byte with another encoding. The local Encode makes a new writer for each file, so its
 * result serves as the reference for a writer that is kept across pictures or is given another
 * pixel order.
 */
#include "velmora/png_writer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "png/pixel_buffer.h"
#include "raster/board_picture.h"
#include "support/png_decoder.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::DecodedPng;
using testing::DecodePng;
using testing::RgbaOfBuffer;

const std::string FontPath = VELMORA_SOURCE_DIR "/fonts/tolvendi/tolvfont.ttf";
constexpr char Italian[] = "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R";

// The file of a buffer laid out as velmora2's (BGRA, bottom row first).
Bytes Encode(const Bytes& buffer, int width, int height, PngFormat format = PngFormat::Indexed,
             PngCompressor compressor = PngCompressor::Libdeflate) {
  // The cast drops const for BottomUpView, which gets the caller's buffer itself and not a copy.
  PngWriter writer(format, compressor);
  return writer.Encode(BottomUpView(const_cast<std::uint8_t*>(buffer.data()), width, height));
}

// A width x height buffer whose pixel x of every row has colour x mod
// colours: grey levels with alphas that vary too.
Bytes Stripes(int width, int height, int colours) {
  Bytes buffer;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The level depends on x + y, so each row is shifted by one pixel against the row before. A
      // picture thus has at most width + height - 1 levels, however large colours is. Blue carries
      // the level, which keeps the colours distinct up to 256.
      const auto level = static_cast<std::uint8_t>((x + y) % colours);
      // Green runs against blue and red is fixed at 7. Alpha is 255 where the level divides by 3,
      // level 0 included, and equals the level elsewhere.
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

TEST(IndexedPng, UsesTheSmallestBitDepthAndDecodesToTheSamePixels) {
  // The counts lie on both sides of the limits 2, 4 and 16 for 1, 2 and 4 bits. The widths below 8
  // bits leave the last byte of a row partly filled: 9 pixels of 1 bit take two bytes.
  for (const DepthCase c :
       {DepthCase{1, 9, 1}, DepthCase{2, 9, 1}, DepthCase{3, 5, 2}, DepthCase{4, 7, 2},
        DepthCase{5, 3, 4}, DepthCase{16, 17, 4}, DepthCase{17, 17, 8}, DepthCase{256, 300, 8}}) {
    const Bytes buffer = Stripes(c.width, 4, c.colours);
    const DecodedPng png = DecodePng(Encode(buffer, c.width, 4));
    ASSERT_EQ(png.Problem, "") << c.colours;
    EXPECT_EQ(png.ColourType, 3) << c.colours;
    EXPECT_EQ(png.BitDepth, c.depth) << c.colours;
    // With four rows x + y takes width + 3 values, which caps the palette: width 5 gives 8 levels,
    // of which 3 colours remain.
    EXPECT_EQ(png.PaletteSize, std::min(c.colours, c.width + 3)) << c.colours;
    EXPECT_EQ(png.Rgba, RgbaOfBuffer(buffer.data(), c.width, 4)) << c.colours;
  }
}

TEST(IndexedPng, WritesTransparencyOnlyForAPictureThatIsNotOpaque) {
  Bytes opaque = Stripes(8, 8, 3);
  // Alpha is the fourth byte of a pixel. The same stripes without this step have alphas 255, 1 and
  // 2.
  for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  const DecodedPng solid = DecodePng(Encode(opaque, 8, 8));
  EXPECT_FALSE(solid.HasTransparency);
  const Bytes translucent = Stripes(8, 8, 3);
  const DecodedPng seeThrough = DecodePng(Encode(translucent, 8, 8));
  EXPECT_TRUE(seeThrough.HasTransparency);
  EXPECT_EQ(seeThrough.Rgba, RgbaOfBuffer(translucent.data(), 8, 8));
}

TEST(IndexedPng, AboveTwoHundredAndFiftySixColoursIsTheRgbaFile) {
  Bytes buffer;
  // The 900 pixels all differ, as the first two bytes spell out x: 700 becomes 188 and 2. That is
  // too many for a palette, so asking for one must give the same bytes as RGBA.
  for (int x = 0; x < 3 * 300; ++x) {
    buffer.insert(buffer.end(),
                  {static_cast<std::uint8_t>(x % 256), static_cast<std::uint8_t>(x / 256), 0, 255});
  }
  for (const PngCompressor compressor : {PngCompressor::Zlib, PngCompressor::Libdeflate}) {
    EXPECT_EQ(Encode(buffer, 300, 3, PngFormat::Indexed, compressor),
              Encode(buffer, 300, 3, PngFormat::Rgba, compressor));
  }
}

TEST(IndexedPng, ADiagramIsIndexedExactAndSmaller) {
  for (const bool transparent : {false, true}) {
    BoardStyle style;
    style.Typeface = Font::Load(FontPath);
    style.SquareSize = 30;
    style.Ink = agg::rgba8(0x62, 0x57, 0x50, 0xFF);
    // Leaving the background unset is what makes the diagram transparent, as the check on
    // HasTransparency below expects.
    if (!transparent) style.Background = agg::rgba8(0xE0, 0xE2, 0xE4, 0xFF);
    const BoardPicture picture = RenderBoard(Italian, style);
    PngWriter writer(PngFormat::Indexed);
    const Bytes compact = writer.Encode(picture.View());
    const DecodedPng png = DecodePng(compact);
    ASSERT_EQ(png.Problem, "");
    EXPECT_EQ(png.ColourType, 3);
    EXPECT_EQ(png.HasTransparency, transparent);
    // Width serves as the height too, since the picture is square.
    EXPECT_EQ(png.Rgba, RgbaOfBuffer(picture.Pixels.get(), picture.Width, picture.Width));
    PngWriter rgba(PngFormat::Rgba, PngCompressor::Zlib);
    EXPECT_LT(compact.size(), rgba.Encode(picture.View()).size());
  }
}

// The same picture as RGBA rows top first, each followed by padding.
struct RgbaCopy {
  // Twelve bytes of 0xEE follow the pixels of each row and are never overwritten. An encoder that
  // took the rows as contiguous would read them as pixels and give another file.
  RgbaCopy(const Bytes& buffer, int width, int height)
      : Stride(4 * static_cast<std::size_t>(width) + 12),
        Bytes(Stride * static_cast<std::size_t>(height), 0xEE) {
    for (int y = 0; y < height; ++y) {
      // Starts at the buffer's last row for y = 0, which turns bottom first into top first.
      const std::uint8_t* from =
          buffer.data() + 4 * static_cast<std::size_t>(width) * (height - 1 - y);
      std::uint8_t* to = Bytes.data() + Stride * static_cast<std::size_t>(y);
      for (int x = 0; x < width; ++x, from += 4, to += 4) {
        // Swaps blue and red, and leaves green and alpha in place.
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
        to[3] = from[3];
      }
    }
  }
  // Must stay declared before Bytes: members are initialised in declaration order, and the size of
  // Bytes is computed from Stride.
  std::size_t Stride;
  testing::Bytes Bytes;
};

TEST(PngWriter, AViewInEitherOrderAndAnyStrideGivesTheSameFile) {
  const Bytes buffer = Stripes(13, 5, 40);
  RgbaCopy copy(buffer, 13, 5);
  // The view points into copy, which has to live as long as the view is used. Here the stride is 4
  // * 13 + 12 = 64 bytes.
  const PixelView rgba{copy.Bytes.data(), 13, 5, static_cast<std::ptrdiff_t>(copy.Stride),
                       PixelOrder::Rgba};
  for (const PngFormat format : {PngFormat::Rgba, PngFormat::Indexed}) {
    for (const PngCompressor compressor : {PngCompressor::Zlib, PngCompressor::Libdeflate}) {
      PngWriter writer(format, compressor);
      EXPECT_EQ(writer.Encode(rgba), Encode(buffer, 13, 5, format, compressor));
    }
  }
}

TEST(PngWriter, KeptAcrossPicturesGivesEachItsOwnFile) {
  const Bytes small = Stripes(3, 2, 2);
  const Bytes large = Stripes(40, 30, 300);
  for (const PngFormat format : {PngFormat::Rgba, PngFormat::Indexed}) {
    for (const PngCompressor compressor : {PngCompressor::Zlib, PngCompressor::Libdeflate}) {
      PngWriter writer(format, compressor);
      const auto view = [](const Bytes& buffer, int width, int height) {
        return BottomUpView(const_cast<std::uint8_t*>(buffer.data()), width, height);
      };
      // The result is dropped: the call is there to leave the writer with the state of a large
      // picture. The small one that follows must show no trace of it, and the large one after that
      // must come out whole again.
      writer.Encode(view(large, 40, 30));
      EXPECT_EQ(writer.Encode(view(small, 3, 2)), Encode(small, 3, 2, format, compressor));
      EXPECT_EQ(writer.Encode(view(large, 40, 30)), Encode(large, 40, 30, format, compressor));
      // Equal files could still share a mistake, so the reference itself is decoded and compared
      // with the source pixels.
      const DecodedPng png = DecodePng(Encode(large, 40, 30, format, compressor));
      EXPECT_EQ(png.Rgba, RgbaOfBuffer(large.data(), 40, 30));
    }
  }
}

}  // namespace
}  // namespace velmora

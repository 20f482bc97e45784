/*
 * Checks the print settings of the PNG writer: a resolution stored in a pHYs chunk and greyscale
 * output for grey pictures. The first tests call the helpers PhysChunkData, GreyFormOf and
 * GreyScanlines directly on small buffers. The later ones encode whole pictures with PngWriter and
 * compare the files, or their decoded pixels, with those written without the setting. Buffers hold
 * BGRA pixels with the bottom row first, while PNG rows run from the top.
 */
#include "png/png_print.h"

#include <gtest/gtest.h>

#include <vector>

#include "png/pixel_buffer.h"
#include "support/png_decoder.h"
#include "support/png_reader.h"
#include "velmora/options.h"
#include "velmora/png_writer.h"

namespace velmora {
namespace {

TEST(PhysChunkData, GivesPixelsPerMetreRounded) {
  // An inch is 0.0254 m, so 72 dpi is 72 / 0.0254 = 2834.6, rounded up to 2835, and 1 dpi is
  // 39.37, rounded down to 39.
  const std::pair<std::int32_t, std::uint32_t> cases[] = {
      {72, 2835}, {96, 3780}, {300, 11811}, {1, 39}, {MaxDpi, 3937008}};
  for (const auto& [dpi, perMetre] : cases) {
    const std::vector<std::uint8_t> data = PhysChunkData(dpi);
    ASSERT_EQ(data.size(), 9u);
    // The horizontal and the vertical resolution stand at offsets 0 and 4, four bytes each with
    // the highest first: 11811 is 00 00 2E 23. The unit byte follows at offset 8.
    for (const std::size_t axis : {0u, 4u}) {
      // The top byte is made unsigned before the shift, since a shift by 24 could otherwise reach
      // the sign bit of an int.
      const std::uint32_t value = static_cast<std::uint32_t>(data[axis]) << 24 |
                                  data[axis + 1] << 16 | data[axis + 2] << 8 | data[axis + 3];
      EXPECT_EQ(value, perMetre) << dpi;
    }
    EXPECT_EQ(data[8], 1) << "the unit is the metre";
  }
}

// Two rows of two BGRA pixels, bottom row first.
using Pixels = std::vector<std::uint8_t>;

TEST(GreyFormOf, TakesOnlyGreyPicturesAndKeepsAlphaWhenNeeded) {
  const Pixels opaque = {10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255, 40, 40, 40, 255};
  const Pixels translucent = {10, 10, 10, 255, 20, 20, 20, 0, 30, 30, 30, 255, 40, 40, 40, 128};
  // A difference of one level in a single channel is enough to refuse grey: here green in the
  // third pixel, and blue in the second pixel of the next picture.
  const Pixels coloured = {10, 10, 10, 255, 20, 20, 20, 255, 30, 31, 30, 255, 40, 40, 40, 255};
  const Pixels blueish = {10, 10, 10, 255, 21, 20, 20, 255, 30, 30, 30, 255, 40, 40, 40, 255};
  Pixels opaqueBytes = opaque, translucentBytes = translucent, colouredBytes = coloured,
         blueishBytes = blueish;
  const auto view = [](Pixels& bytes) { return BottomUpView(bytes.data(), 2, 2); };
  const auto grey = GreyFormOf(view(opaqueBytes));
  // Ends the test on an empty optional, which is dereferenced next and again for the scanlines.
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->ColourType, GreyColourType);
  const auto withAlpha = GreyFormOf(view(translucentBytes));
  ASSERT_TRUE(withAlpha);
  EXPECT_EQ(withAlpha->ColourType, GreyAlphaColourType);
  EXPECT_FALSE(GreyFormOf(view(colouredBytes)));
  EXPECT_FALSE(GreyFormOf(view(blueishBytes)));

  // Top row first: the buffer's second row.
  Pixels rows = {1, 2, 3};
  // The old contents of rows must vanish, first three bytes and then six. A row is a filter byte 0
  // followed by its pixels: 1 + 2 bytes in grey and 1 + 2 * 2 with alpha, so two rows make 6 and
  // 10 bytes.
  GreyScanlines(view(opaqueBytes), *grey, rows);
  EXPECT_EQ(rows, (Pixels{0, 30, 40, 0, 10, 20}));
  GreyScanlines(view(translucentBytes), *withAlpha, rows);
  EXPECT_EQ(rows, (Pixels{0, 30, 255, 40, 128, 0, 10, 255, 20, 0}));
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

using testing::Bytes;

// A width x height BGRA picture, bottom row first, of the pixel function's
// colours (x from the left, y from the top).
template <typename Pixel>
std::vector<std::uint8_t> MakePicture(std::int32_t width, std::int32_t height, Pixel pixel) {
  std::vector<std::uint8_t> bytes;
  // Counting down stores the bottom row first while the pixel function still gets y from the top.
  for (std::int32_t row = height - 1; row >= 0; --row) {
    for (std::int32_t x = 0; x < width; ++x) {
      const Color c = pixel(x, row);
      bytes.insert(bytes.end(), {c.B, c.G, c.R, c.A});
    }
  }
  return bytes;
}

Bytes Encode(std::vector<std::uint8_t>& picture, std::int32_t width, std::int32_t height,
             PngFormat format, PngPrint print) {
  // A new writer for each call keeps one file from depending on the pictures encoded before it.
  PngWriter writer(format, PngCompressor::Libdeflate, print);
  return writer.Encode(BottomUpView(picture.data(), width, height));
}

TEST(PngWriterPrint, WritesGreyPicturesInGreyscaleAndOthersAsBefore) {
  struct Case {
    const char* Why;
    Color (*Pixel)(std::int32_t, std::int32_t);
    std::uint8_t ColourType;  // with Grey
  };
  // The factors keep the values within a byte at 17 x 9 pixels: x * 9 reaches 144 and y * 20
  // reaches 160. In the last case the pixel at (5, 3) alone has green 6 beside red and blue 5,
  // which must keep the whole picture in RGBA, colour type 6.
  const Case cases[] = {
      {"grey",
       [](std::int32_t x, std::int32_t) {
         return Color{std::uint8_t(x * 9), std::uint8_t(x * 9), std::uint8_t(x * 9), 255};
       },
       0},
      {"grey and translucent",
       [](std::int32_t x, std::int32_t y) {
         return Color{std::uint8_t(x), std::uint8_t(x), std::uint8_t(x), std::uint8_t(y * 20)};
       },
       4},
      {"one coloured pixel",
       [](std::int32_t x, std::int32_t y) {
         return Color{std::uint8_t(x), std::uint8_t(x + (x == 5 && y == 3)), std::uint8_t(x), 255};
       },
       6},
  };
  for (const Case& test : cases) {
    std::vector<std::uint8_t> picture = MakePicture(17, 9, test.Pixel);
    const Bytes plain = Encode(picture, 17, 9, PngFormat::Rgba, {});
    const Bytes grey = Encode(picture, 17, 9, PngFormat::Rgba, {0, true});
    const testing::DecodedPng decoded = testing::DecodePng(grey);
    ASSERT_EQ(decoded.Problem, "") << test.Why;
    EXPECT_EQ(decoded.ColourType, test.ColourType) << test.Why;
    // The smaller file must lose nothing: both decode to the same RGBA pixels.
    EXPECT_EQ(decoded.Rgba, testing::DecodePng(plain).Rgba) << test.Why;
    if (test.ColourType == 6) {
      // When the picture isn't grey, asking for grey must not change a single byte.
      EXPECT_EQ(grey, plain) << test.Why;
    } else {
      EXPECT_LT(grey.size(), plain.size()) << test.Why;
    }
    // Grey wins over the palette; a coloured picture keeps it.
    const Bytes indexed = Encode(picture, 17, 9, PngFormat::Indexed, {0, true});
    // The coloured picture has 18 colours, 17 levels and the odd pixel, so it fits a palette and
    // is written as colour type 3.
    EXPECT_EQ(testing::DecodePng(indexed).ColourType, test.ColourType == 6 ? 3 : test.ColourType)
        << test.Why;
  }
}

TEST(PngWriterPrint, AResolutionAddsAPhysChunkAndNothingElse) {
  // The 60 pixels all differ in colour, which still fits a palette, and the fixed blue of 7 keeps
  // the picture from being grey.
  std::vector<std::uint8_t> picture = MakePicture(12, 5, [](std::int32_t x, std::int32_t y) {
    return Color{std::uint8_t(x * 20), std::uint8_t(y * 40), 7, 255};
  });
  for (const PngFormat format : {PngFormat::Rgba, PngFormat::Indexed}) {
    for (const bool grey : {false, true}) {
      const Bytes plain = Encode(picture, 12, 5, format, {0, grey});
      const Bytes printed = Encode(picture, 12, 5, format, {300, grey});
      const testing::PngFile chunks = testing::ReadPng(printed);
      // Guards the indexing below. Four chunks are the least possible here: IHDR, pHYs, IDAT and
      // IEND.
      ASSERT_GE(chunks.Chunks.size(), 4u);
      EXPECT_EQ(chunks.Chunks[0].Type, "IHDR");
      EXPECT_EQ(chunks.Chunks[1].Type, "pHYs");
      EXPECT_TRUE(chunks.Chunks[1].CrcMatches);
      EXPECT_EQ(chunks.Chunks[1].Data, PhysChunkData(300));
      // Without the chunk's 21 bytes the file is the one without a resolution.
      Bytes without = printed;
      // The chunk starts after the 8 byte signature and the 25 bytes of IHDR, at 33. Its own 21
      // bytes are length, type, 9 bytes of data and CRC.
      without.erase(without.begin() + 33, without.begin() + 33 + 21);
      EXPECT_EQ(without, plain);
    }
  }
}

}  // namespace
}  // namespace velmora

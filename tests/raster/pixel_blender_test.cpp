/*
 * Fixes the bytes of the blending rule in one table and holds three layers to it. BlendPixel is
 * tested on the table first, then DiagramBlender::blend_pix has to produce the same bytes in a raw
 * buffer, and last the spans of DiagramPixelFormat have to agree with BlendPixel. The later tests
 * use BlendPixel as their reference, so a failure in the first one explains failures in the
 * others.
 */
#include "raster/pixel_blender.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace velmora {
namespace {

// For an opaque colour the effective alpha is the cover, and a channel moves by (colour - channel)
// x alpha / 256, floored. At cover 100 over zero bytes, blue 0x50 gives 80 x 100 / 256 = 31 =
// 0x1F. For alphas 99 and 100 the result is 99 + 100 - (9900 + 255) / 256 = 199 - 39 = 160 = 0xA0.
struct BlendCase {
  const char* what;
  BgraPixel pixel;
  agg::rgba8 color;
  std::uint8_t cover;
  BgraPixel expected;
};

// Expected bytes worked out by hand from the blending rule. Pixels are
// written B, G, R, A as they lie in the buffer; colours r, g, b, a.
// clang-format off
const BlendCase BlendCases[] = {
    {"half cover of the text colour over the background", {0xE4, 0xE2, 0xE0, 0xFF},
     {0x62, 0x57, 0x50, 0xFF}, 128, {0x9A, 0x9C, 0xA1, 0xFF}},
    {"half cover of white over black truncates to 7F", {0x00, 0x00, 0x00, 0xFF},
     {0xFF, 0xFF, 0xFF, 0xFF}, 128, {0x7F, 0x7F, 0x7F, 0xFF}},
    {"full cover of an opaque colour copies it", {0xE4, 0xE2, 0xE0, 0xFF},
     {0x62, 0x57, 0x50, 0xFF}, 255, {0x50, 0x57, 0x62, 0xFF}},
    {"cover 0 gives alpha 0 and changes nothing", {0xE4, 0xE2, 0xE0, 0xFF},
     {0x62, 0x57, 0x50, 0xFF}, 0, {0xE4, 0xE2, 0xE0, 0xFF}},
    {"a step downwards is floored, not rounded", {0x01, 0x01, 0x01, 0xFF},
     {0x00, 0x00, 0x00, 0xFF}, 1, {0x00, 0x00, 0x00, 0xFF}},
    {"over a transparent pixel alpha becomes the coverage", {0x00, 0x00, 0x00, 0x00},
     {0x62, 0x57, 0x50, 0xFF}, 100, {0x1F, 0x21, 0x26, 0x64}},
    {"a translucent colour at full cover blends, it is not copied", {0xE4, 0xE2, 0xE0, 0xFF},
     {0x62, 0x57, 0x50, 0x80}, 255, {0x9A, 0x9C, 0xA1, 0xFF}},
    {"alphas combine as alpha + A - (alpha A + 255) / 256", {0x00, 0x00, 0x00, 0x64},
     {0xFF, 0xFF, 0xFF, 0xFF}, 99, {0x62, 0x62, 0x62, 0xA0}},
    {"a transparent colour leaves the pixel as it was", {0xE4, 0xE2, 0xE0, 0x80},
     {0x62, 0x57, 0x50, 0x00}, 255, {0xE4, 0xE2, 0xE0, 0x80}},
};
// clang-format on

TEST(BlendPixel, GivesTheBytesOfTheBlendingRule) {
  for (const BlendCase& c : BlendCases) {
    EXPECT_EQ(BlendPixel(c.pixel, c.color, c.cover), c.expected) << c.what;
  }
}

TEST(DiagramBlender, BlendsBlueGreenRedAlphaBytesAndTreatsNoCoverAsFullCover) {
  for (const BlendCase& c : BlendCases) {
    // The buffer is filled blue first, while blend_pix takes the colour as red, green, blue,
    // alpha.
    std::array<std::uint8_t, 4> bytes = {c.pixel.B, c.pixel.G, c.pixel.R, c.pixel.A};
    DiagramBlender::blend_pix(bytes.data(), c.color.r, c.color.g, c.color.b, c.color.a, c.cover);
    EXPECT_EQ((BgraPixel{bytes[0], bytes[1], bytes[2], bytes[3]}), c.expected) << c.what;

    // The first call has changed the bytes, so the pixel is put back before the overload without a
    // cover is tried.
    bytes = {c.pixel.B, c.pixel.G, c.pixel.R, c.pixel.A};
    DiagramBlender::blend_pix(bytes.data(), c.color.r, c.color.g, c.color.b, c.color.a);
    // The table holds results for each case's own cover, so the value for cover 255 comes from
    // BlendPixel.
    const BgraPixel full = BlendPixel(c.pixel, c.color, 255);
    EXPECT_EQ((BgraPixel{bytes[0], bytes[1], bytes[2], bytes[3]}), full) << c.what;
  }
}

// AGG's pixel format takes shortcuts for whole spans and full cover; each
// must give the bytes BlendPixel gives.
TEST(DiagramPixelFormat, EverySpanKindBlendsLikeBlendPixel) {
  const BgraPixel background = {0xE4, 0xE2, 0xE0, 0xFF};
  // One opaque and one translucent colour, each at full and half cover. Only the opaque one at
  // full cover may be copied outright; the other three pairs have to go through the blending.
  const agg::rgba8 colors[] = {{0x62, 0x57, 0x50, 0xFF}, {0x62, 0x57, 0x50, 0xC8}};
  constexpr unsigned Width = 4;
  for (const agg::rgba8& color : colors) {
    for (const std::uint8_t cover : {std::uint8_t{255}, std::uint8_t{128}}) {
      std::vector<std::uint8_t> bytes(4 * Width * 3);
      agg::rendering_buffer buffer(bytes.data(), Width, 3, 4 * Width);
      DiagramPixelFormat pixels(buffer);
      for (int y = 0; y < 3; ++y) pixels.copy_hline(0, y, Width, {0xE0, 0xE2, 0xE4, 0xFF});
      // The cover is the same for all pixels, so the span with an array of covers must give the
      // same bytes as the one with a single cover.
      const std::array<std::uint8_t, Width> covers = {cover, cover, cover, cover};
      // Each kind of call gets a row of its own, so one expected pixel serves for all three.
      pixels.blend_hline(0, 0, Width, color, cover);
      pixels.blend_solid_hspan(0, 1, Width, color, covers.data());
      pixels.blend_pixel(0, 2, color, cover);

      const BgraPixel expected = BlendPixel(background, color, cover);
      // Captures the bytes by reference and so reads what the spans above have left there.
      const auto pixelAt = [&bytes](unsigned x, unsigned y) {
        const std::uint8_t* p = &bytes[4 * (Width * y + x)];
        return BgraPixel{p[0], p[1], p[2], p[3]};
      };
      for (unsigned x = 0; x < Width; ++x) {
        EXPECT_EQ(pixelAt(x, 0), expected)
            << "hline, alpha " << int(color.a) << ", cover " << int(cover);
        EXPECT_EQ(pixelAt(x, 1), expected)
            << "hspan, alpha " << int(color.a) << ", cover " << int(cover);
      }
      // blend_pixel writes a single pixel, so only column 0 of this row is blended.
      EXPECT_EQ(pixelAt(0, 2), expected)
          << "pixel, alpha " << int(color.a) << ", cover " << int(cover);
    }
  }
}

}  // namespace
}  // namespace velmora

/*
 * Checks how one straight-alpha pixel is laid over another, first on worked examples, then against
 * BlendPixel, then through AGG's spans. CompositeOver is the common reference: once the table has
 * fixed its bytes, OverPixelFormat has to reproduce them. Over an opaque pixel the two blending
 * rules may differ by one step in colour, but not in alpha.
 */
#include "raster/straight_alpha.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace velmora {
namespace {

// The resulting alpha is top + bottom x (255 - top) / 255, rounded: 0x33 over 0x99 is 51 + 153 x
// 204 / 255 = 173.4, so 0xAD. Each colour is weighted by its share of that alpha. For two halves
// the sum is 191.75 and the top's share 128 / 191.75, which gives 255 x 0.6675 = 170 = 0xAA for
// the top and 0x55 for the bottom.
struct OverCase {
  const char* what;
  BgraPixel top;
  BgraPixel bottom;
  BgraPixel expected;
};

// Pixels B, G, R, A; expected bytes worked out by hand.
// clang-format off
const OverCase OverCases[] = {
    {"over a transparent pixel the top is kept whole",
     {0x50, 0x57, 0x62, 0x40}, {0xE4, 0xE2, 0xE0, 0x00}, {0x50, 0x57, 0x62, 0x40}},
    {"an opaque top replaces the pixel", {0x50, 0x57, 0x62, 0xFF}, {0xE4, 0xE2, 0xE0, 0x80},
     {0x50, 0x57, 0x62, 0xFF}},
    {"a transparent top changes nothing", {0x50, 0x57, 0x62, 0x00}, {0xE4, 0xE2, 0xE0, 0x80},
     {0xE4, 0xE2, 0xE0, 0x80}},
    {"over an opaque pixel: bottom + (top - bottom) x alpha / 255, rounded",
     {0x00, 0x00, 0xFF, 0x80}, {0xFF, 0xFF, 0xFF, 0xFF}, {0x7F, 0x7F, 0xFF, 0xFF}},
    {"rounded to the nearest: 0x80 less 0.502 is 0x7F", {0x00, 0x00, 0x00, 0x01},
     {0x80, 0x80, 0x80, 0xFF}, {0x7F, 0x7F, 0x7F, 0xFF}},
    {"equal colours stay exactly, whatever the alphas", {0x50, 0x57, 0x62, 0x33},
     {0x50, 0x57, 0x62, 0x99}, {0x50, 0x57, 0x62, 0xAD}},
    {"two halves: alpha 128 + 128 x 127 / 255, colour two thirds of the top",
     {0xFF, 0x00, 0x00, 0x80}, {0x00, 0x00, 0xFF, 0x80}, {0xAA, 0x00, 0x55, 0xC0}},
};
// clang-format on

TEST(CompositeOver, LaysStraightAlphaPixelsOverEachOther) {
  for (const OverCase& c : OverCases)
    EXPECT_EQ(CompositeOver(c.top, c.bottom), c.expected) << c.what;
}

// BlendPixel divides by 256 and floors, CompositeOver divides by 255 and rounds, hence the
// tolerance. At cover 1 red goes from 224 to 223 in the first, but 224 - 126 / 255 = 223.5 rounds
// back to 224 in the second.
TEST(CompositeOver, OverAnOpaquePixelMatchesTheDiagramBlenderWithinOne) {
  const BgraPixel background = {0xE4, 0xE2, 0xE0, 0xFF};
  const agg::rgba8 ink(0x62, 0x57, 0x50, 0xFF);
  for (int cover = 0; cover <= 255; ++cover) {
    // An opaque colour's alpha in BlendPixel is the cover itself.
    const auto alpha = static_cast<std::uint8_t>(cover);
    const BgraPixel blended = BlendPixel(background, ink, alpha);
    const BgraPixel composited = CompositeOver({ink.b, ink.g, ink.r, alpha}, background);
    EXPECT_NEAR(composited.B, blended.B, 1) << cover;
    EXPECT_NEAR(composited.G, blended.G, 1) << cover;
    EXPECT_NEAR(composited.R, blended.R, 1) << cover;
    // Whatever is laid over an opaque pixel, the result has to stay exactly opaque.
    EXPECT_EQ(composited.A, 255) << cover;
  }
}

// AGG's pixel format copies opaque full-cover pixels itself and hands
// everything else to the blender; both must give CompositeOver's bytes.
TEST(OverPixelFormat, EverySpanKindCompositesLikeCompositeOver) {
  // A half-transparent bottom makes the result depend on both alphas, which an opaque one would
  // hide.
  const BgraPixel bottom = {0xE4, 0xE2, 0xE0, 0x80};
  constexpr unsigned Width = 3;
  for (const agg::rgba8 colour :
       {agg::rgba8(0x1E, 0x8C, 0x3C, 0xFF), agg::rgba8(0x1E, 0x8C, 0x3C, 0xB0)}) {
    for (const std::uint8_t cover : {std::uint8_t{255}, std::uint8_t{100}}) {
      std::vector<std::uint8_t> bytes(4 * Width * 2);
      // The pixels are written by hand so that the starting bytes, alpha included, do not depend
      // on the format under test.
      for (std::size_t i = 0; i < bytes.size(); i += 4) {
        bytes[i] = bottom.B;
        bytes[i + 1] = bottom.G;
        bytes[i + 2] = bottom.R;
        bytes[i + 3] = bottom.A;
      }
      agg::rendering_buffer buffer(bytes.data(), Width, 2, 4 * Width);
      OverPixelFormat pixels(buffer);
      const std::array<std::uint8_t, Width> covers = {cover, cover, cover};
      pixels.blend_hline(0, 0, Width, colour, cover);
      pixels.blend_solid_hspan(0, 1, Width, colour, covers.data());
      // Colour alpha times cover, rounded to the nearest: 0xB0 at cover 100 is (17600 + 127) / 255
      // = 69, and an opaque colour at cover 100 gives 100.
      const auto topAlpha = static_cast<std::uint8_t>((colour.a * cover + 127) / 255);
      const BgraPixel expected = CompositeOver({colour.b, colour.g, colour.r, topAlpha}, bottom);
      // Both rows hold the same result, one from each kind of span, so a single pass covers them;
      // byte 12 is where the second row starts.
      for (std::size_t i = 0; i < bytes.size(); i += 4) {
        EXPECT_EQ((BgraPixel{bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]}), expected)
            << "alpha " << int(colour.a) << ", cover " << int(cover) << ", byte " << i;
      }
    }
  }
}

}  // namespace
}  // namespace velmora

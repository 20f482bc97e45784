/*
 * Paints boxes, masks and glows into small BGRA buffers and reads single pixels back. Each test
 * fills a Plane with one value, paints through its Buffer and looks at Bytes, the memory behind
 * it, with At(). Grey backgrounds show paint laid over, clear ones paint laid beneath.
 */
#include "raster/board_paint.h"

#include <gtest/gtest.h>

#include <vector>

#include "raster/pixel_blender.h"

namespace velmora {
namespace {

// A side x side BGRA buffer of one pixel value.
struct Plane {
  Plane(std::int32_t side, BgraPixel fill) : Side(side) {
    for (std::int32_t i = 0; i < side * side; ++i)
      Bytes.insert(Bytes.end(), {fill.B, fill.G, fill.R, fill.A});
    // Attached only after the bytes are in place, since a growing vector may move its storage. A
    // copied Plane would still have its Buffer pointing at the first one's bytes.
    Buffer.attach(Bytes.data(), static_cast<unsigned>(side), static_cast<unsigned>(side), side * 4);
  }
  BgraPixel At(std::int32_t x, std::int32_t y) const {
    const std::uint8_t* p = &Bytes[static_cast<std::size_t>((y * Side + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
  }
  std::int32_t Side;
  std::vector<std::uint8_t> Bytes;
  agg::rendering_buffer Buffer;
};

constexpr BgraPixel Grey = {100, 100, 100, 255};
constexpr BgraPixel Clear = {0, 0, 0, 0};
const agg::rgba8 Red(200, 0, 0, 255);  // in the buffer's order: r is byte 2
const BgraPixel RedPixel = {0, 0, 200, 255};

TEST(PaintBox, PaintsOverOrBeneathWithinTheBufferOnly) {
  Plane over(4, Grey);
  // The box spans x 2 to 6 in row 1 of a buffer 4 wide, so only x 2 and 3 may change.
  PaintBox(over.Buffer, {2, 1, 5, 1}, Red, Layering::Over);
  for (std::int32_t x = 0; x < 4; ++x) {
    EXPECT_EQ(over.At(x, 1), x >= 2 ? RedPixel : Grey) << x;
    EXPECT_EQ(over.At(x, 0), Grey);
    EXPECT_EQ(over.At(x, 2), Grey);
  }
  // Beneath an opaque pixel nothing shows; beneath a clear one the paint does.
  Plane beneath(2, Grey);
  PaintBox(beneath.Buffer, {0, 0, 2, 2}, Red, Layering::Beneath);
  EXPECT_EQ(beneath.At(1, 1), Grey);
  Plane clear(2, Clear);
  // Starting at -1 with a side of 2, the box reaches only pixel (0, 0).
  PaintBox(clear.Buffer, {-1, -1, 2, 2}, Red, Layering::Beneath);
  EXPECT_EQ(clear.At(0, 0), RedPixel);
  EXPECT_EQ(clear.At(1, 1), Clear);
}

TEST(PaintMasked, PaintsWhereTheMaskSays) {
  Plane plane(3, Grey);
  // Row 0 of the mask is the box's bottom row.
  PaintMasked(plane.Buffer, {1, 1, 2, 2}, {255, 0, 0, 128}, Red, Layering::Over);
  EXPECT_EQ(plane.At(1, 1), RedPixel);
  EXPECT_EQ(plane.At(2, 1), Grey);
  EXPECT_EQ(plane.At(1, 2), Grey);
  const BgraPixel half = plane.At(2, 2);
  // Mask value 128 is about half coverage: red goes from 100 to 100 + 100 * 128 / 255, about 150,
  // and blue falls to about 50.
  EXPECT_NEAR(half.R, 150, 1);
  EXPECT_NEAR(half.B, 50, 1);
  EXPECT_EQ(plane.At(0, 0), Grey);
}

TEST(GlowStrength, IsWholeAtTheCoreAndNothingAtTheEdge) {
  EXPECT_EQ(GlowStrength(0), 1);
  EXPECT_EQ(GlowStrength(0.25), 1);
  EXPECT_EQ(GlowStrength(0.9), 0);
  EXPECT_EQ(GlowStrength(1.5), 0);
  double previous = 1;
  for (double r = 0; r <= 1; r += 0.05) {
    EXPECT_LE(GlowStrength(r), previous) << r;
    previous = GlowStrength(r);
  }
  EXPECT_GT(GlowStrength(0.5), 0.3);
}

TEST(PaintGlow, GlowsInTheInscribedCircleStrongestAtTheCentre) {
  Plane plane(48, Grey);
  PaintGlow(plane.Buffer, {0, 0, 48, 48}, Red, Layering::Over);
  EXPECT_EQ(plane.At(24, 24), RedPixel);
  EXPECT_EQ(plane.At(23, 23), RedPixel);
  EXPECT_EQ(plane.At(0, 0), Grey) << "a corner";
  EXPECT_EQ(plane.At(0, 24), Grey) << "the middle of an edge";
  // The pixel centres lie 9.5 and 15.5 pixels above or below the middle, about 0.40 and 0.65 of
  // the radius of 24.
  EXPECT_GT(plane.At(24, 14).R, plane.At(24, 8).R);
  // The centre lies between pixels 23 and 24, so y mirrors to 47 - y and 10 pairs with 37.
  EXPECT_EQ(plane.At(24, 10), plane.At(24, 37)) << "symmetric about the centre";
  EXPECT_EQ(plane.At(10, 24), plane.At(24, 10));
}

}  // namespace
}  // namespace velmora

/*
 * Checks the nine-byte resolution data of a PNG and the reduction of BGRA pixels to grey.
 * GreyFormOf runs first, since the form it returns tells GreyScanlines whether to keep alpha.
 * Pictures go in bottom row first and scanlines come out top row first.
 */
#include "diagram/png_print.h"

#include <gtest/gtest.h>

#include <vector>

#include "velmora/options.h"

namespace velmora {
namespace {

TEST(PhysChunkData, GivesPixelsPerMetreRounded) {
  // An inch is 0.0254 m, so 72 dpi is 72 / 0.0254 = 2834.6, rounded up to 2835, while 1 dpi is
  // 39.37, rounded down to 39.
  const std::pair<std::int32_t, std::uint32_t> cases[] = {
      {72, 2835}, {96, 3780}, {300, 11811}, {1, 39}, {MaxDpi, 3937008}};
  for (const auto& [dpi, perMetre] : cases) {
    const std::vector<std::uint8_t> data = PhysChunkData(dpi);
    ASSERT_EQ(data.size(), 9u);
    for (const std::size_t axis : {0u, 4u}) {
      // The bytes are big-endian; the top one is widened first because shifting it as a signed int
      // could reach the sign bit.
      const std::uint32_t value = static_cast<std::uint32_t>(data[axis]) << 24 | data[axis + 1] << 16 |
                                  data[axis + 2] << 8 | data[axis + 3];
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
  // Green of the third pixel is off by one here, and blue of the second in the next picture.
  const Pixels coloured = {10, 10, 10, 255, 20, 20, 20, 255, 30, 31, 30, 255, 40, 40, 40, 255};
  const Pixels blueish = {10, 10, 10, 255, 21, 20, 20, 255, 30, 30, 30, 255, 40, 40, 40, 255};
  const auto grey = GreyFormOf(opaque.data(), 2, 2);
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->ColourType, GreyColourType);
  const auto withAlpha = GreyFormOf(translucent.data(), 2, 2);
  ASSERT_TRUE(withAlpha);
  EXPECT_EQ(withAlpha->ColourType, GreyAlphaColourType);
  EXPECT_FALSE(GreyFormOf(coloured.data(), 2, 2));
  EXPECT_FALSE(GreyFormOf(blueish.data(), 2, 2));

  // Top row first: the buffer's second row.
  EXPECT_EQ(GreyScanlines(opaque.data(), 2, 2, *grey), (Pixels{0, 30, 40, 0, 10, 20}));
  // A zero filter byte leads each row, and the pixel with alpha 0 keeps its grey 20.
  EXPECT_EQ(GreyScanlines(translucent.data(), 2, 2, *withAlpha),
            (Pixels{0, 30, 255, 40, 128, 0, 10, 255, 20, 0}));
}

}  // namespace
}  // namespace velmora

/*
 * Makes the pHYs data and the greyscale form of a picture. GreyFormOf has to run first:
 * GreyScanlines trusts the form it is given and copies one colour byte a pixel without testing the
 * others.
 */
#include "png/png_print.h"

#include <cmath>

#include "png/pixel_buffer.h"

namespace velmora {

namespace {

constexpr double MetresPerInch = 0.0254;
constexpr std::uint8_t UnitMetre = 1;

// Whether visit(pixel) holds for every pixel, its bytes in the view's order.
template <typename Visit>
bool EveryPixel(const PixelView& pixels, Visit visit) {
  for (std::int32_t y = 0; y < pixels.Height; ++y) {
    const std::uint8_t* row = pixels.Row(y);
    for (std::int32_t x = 0; x < pixels.Width; ++x) {
      if (!visit(row + static_cast<std::size_t>(x) * BytesPerPixel)) return false;
    }
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> PhysChunkData(std::int32_t dpi) {
  // Rounds to the nearest whole number: 96 dpi is 96 / 0.0254 = 3779.5, written as 3780.
  const auto perMetre = static_cast<std::uint32_t>(std::lround(dpi / MetresPerInch));
  std::vector<std::uint8_t> data;
  for (int axis = 0; axis < 2; ++axis) {
    for (int shift = 24; shift >= 0; shift -= 8)
      data.push_back(static_cast<std::uint8_t>(perMetre >> shift));
  }
  data.push_back(UnitMetre);
  return data;
}

std::optional<GreyForm> GreyFormOf(const PixelView& pixels) {
  // Grey has equal red, green and blue in either byte order.
  const bool grey =
      EveryPixel(pixels, [](const std::uint8_t* p) { return p[0] == p[1] && p[1] == p[2]; });
  if (!grey) return std::nullopt;
  // A second pass, made only for grey pictures; a coloured one has already left at its first
  // coloured pixel.
  const bool opaque = EveryPixel(pixels, [](const std::uint8_t* p) { return p[3] == 255; });
  return opaque ? GreyForm{GreyColourType, 1} : GreyForm{GreyAlphaColourType, 2};
}

void GreyScanlines(const PixelView& pixels, const GreyForm& form, std::vector<std::uint8_t>& rows) {
  rows.clear();
  for (std::int32_t y = 0; y < pixels.Height; ++y) {
    rows.push_back(0);
    const std::uint8_t* pixel = pixels.Row(y);
    for (std::int32_t x = 0; x < pixels.Width; ++x, pixel += BytesPerPixel) {
      // Green is byte 1 in both byte orders, and in a grey picture it equals red and blue.
      rows.push_back(pixel[1]);
      if (form.ColourType == GreyAlphaColourType) rows.push_back(pixel[3]);
    }
  }
}

}  // namespace velmora

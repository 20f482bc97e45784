/*
 * Computes print-related PNG data in memory. GreyFormOf scans the pixels and picks a greyscale
 * form, or none, and GreyScanlines then lays the same picture out in that form. PhysChunkData
 * stands apart and depends only on the resolution.
 */
#include "diagram/png_print.h"

#include <cmath>

#include "diagram/pixel_buffer.h"

namespace velmora {

namespace {

constexpr double MetresPerInch = 0.0254;
constexpr std::uint8_t UnitMetre = 1;

const std::uint8_t* PixelAt(const std::uint8_t* buffer, std::int64_t width, std::int64_t x,
                            std::int64_t row) {
  // At width 10, x 3 in row 2 is pixel 23, which starts at byte 92.
  return buffer + (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)) * BytesPerPixel;
}

// Stops at the first pixel that visit refuses; a picture without pixels counts as passing.
template <typename Visit>
bool EveryPixel(const std::uint8_t* buffer, std::int64_t width, std::int64_t height, Visit visit) {
  const std::size_t bytes = static_cast<std::size_t>(width * height) * BytesPerPixel;
  for (std::size_t at = 0; at < bytes; at += BytesPerPixel) {
    if (!visit(buffer + at)) return false;
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> PhysChunkData(std::int32_t dpi) {
  // 300 dpi is 11811.02 pixels per metre, rounded to 11811 and written as 00 00 2E 23 for each
  // axis; with the unit byte the data is 9 bytes.
  const auto perMetre = static_cast<std::uint32_t>(std::lround(dpi / MetresPerInch));
  std::vector<std::uint8_t> data;
  for (int axis = 0; axis < 2; ++axis) {
    for (int shift = 24; shift >= 0; shift -= 8) data.push_back(static_cast<std::uint8_t>(perMetre >> shift));
  }
  data.push_back(UnitMetre);
  return data;
}

std::optional<GreyForm> GreyFormOf(const std::uint8_t* buffer, std::int64_t width,
                                   std::int64_t height) {
  const bool grey = EveryPixel(buffer, width, height,
                               [](const std::uint8_t* p) { return p[0] == p[1] && p[1] == p[2]; });
  if (!grey) return std::nullopt;
  const bool opaque =
      EveryPixel(buffer, width, height, [](const std::uint8_t* p) { return p[3] == 255; });
  return opaque ? GreyForm{GreyColourType, 1} : GreyForm{GreyAlphaColourType, 2};
}

std::vector<std::uint8_t> GreyScanlines(const std::uint8_t* buffer, std::int64_t width,
                                        std::int64_t height, const GreyForm& form) {
  std::vector<std::uint8_t> rows;
  // This is the form's sample count, not the buffer's 4 bytes: 8 pixels with alpha take 17 bytes a
  // row. The exact reserve spares the pushes below a reallocation.
  rows.reserve(static_cast<std::size_t>(height) * (1 + form.BytesPerPixel * static_cast<std::size_t>(width)));
  for (std::int64_t y = 0; y < height; ++y) {
    rows.push_back(0);
    for (std::int64_t x = 0; x < width; ++x) {
      const std::uint8_t* pixel = PixelAt(buffer, width, x, height - 1 - y);
      // Blue stands for all three colours, which holds only for a picture GreyFormOf has accepted.
      rows.push_back(pixel[0]);
      if (form.ColourType == GreyAlphaColourType) rows.push_back(pixel[3]);
    }
  }
  return rows;
}

}  // namespace velmora

// What a PNG carries for print: the pHYs chunk's data for a resolution in
// dots per inch, and greyscale image data for a picture whose every pixel is
// grey (red, green and blue equal), which prints without a colour profile
// guessing at it and takes fewer bytes. The pixels are a view's, in either
// order. Pure; no state.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "png/png_chunks.h"
#include "velmora/pixels.h"

namespace velmora {

inline constexpr ChunkType PhysChunk = {'p', 'H', 'Y', 's'};

inline constexpr std::uint8_t GreyColourType = 0;
inline constexpr std::uint8_t GreyAlphaColourType = 4;

// Pixels per metre in both directions, rounded, and the unit metre.
std::vector<std::uint8_t> PhysChunkData(std::int32_t dpi);

// The greyscale colour type the picture can be written in: grey alone when
// every pixel is opaque, grey with alpha otherwise; nothing when a pixel has
// colour.
struct GreyForm {
  std::uint8_t ColourType = GreyColourType;
  std::uint32_t BytesPerPixel = 1;
};
std::optional<GreyForm> GreyFormOf(const PixelView& pixels);

// The scanlines of the picture in that form into rows (replacing what they
// held), top row first, each the filter byte 0 and the grey (and alpha)
// samples.
void GreyScanlines(const PixelView& pixels, const GreyForm& form, std::vector<std::uint8_t>& rows);

}  // namespace velmora

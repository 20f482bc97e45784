// What a PNG carries for print: the pHYs chunk's data for a resolution in
// dots per inch, and greyscale image data for a picture whose every pixel is
// grey (red, green and blue equal), which prints without a colour profile
// guessing at it and takes fewer bytes. The pixels are a pixel buffer's
// (pixel_buffer.h layout: BGRA, bottom row first). Pure; no state.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "diagram/png_chunks.h"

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
std::optional<GreyForm> GreyFormOf(const std::uint8_t* buffer, std::int64_t width, std::int64_t height);

// The scanlines of the picture in that form, top row first, each the filter
// byte 0 and the grey (and alpha) samples.
std::vector<std::uint8_t> GreyScanlines(const std::uint8_t* buffer, std::int64_t width,
                                        std::int64_t height, const GreyForm& form);

}  // namespace velmora

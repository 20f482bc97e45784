// The fill of a white piece: which pixels of a glyph's cell lie inside the
// piece, found from the glyph's coverage alone, so that it works for any
// diagram font. A white piece is drawn as the outline of its silhouette, so
// the glyph's ink divides the cell into regions of paper: the outside, which
// reaches the cell's edge; the body, which the outline encloses (together
// with the pockets its inner lines close off); and, nested inside the body,
// the outlines of holes through the piece, whose paper is outside again.
// Region by region, from the outside inwards, paper alternates between
// outside and inside: a hole in the piece (a ring, say) stays open, and an
// island in the hole is filled once more.
//
// Paper is a pixel of less than a quarter's coverage, connected to its four
// neighbours; ink is connected to all eight, so a diagonal stroke closes a
// region. The fill reaches under the ink except where the ink borders open
// paper, so the glyph's anti-aliased outer edge keeps the colour behind it.
// Pure; no errors.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

// Coverage at or above this is ink.
inline constexpr std::uint8_t FillInkCoverage = 64;

// The fill's alpha, 255 or 0, of each pixel of a width x height coverage
// map (row by row, any row order), the same layout as the map.
std::vector<std::uint8_t> PieceFillMask(const std::vector<std::uint8_t>& coverage,
                                        std::int32_t width, std::int32_t height);

}  // namespace velmora

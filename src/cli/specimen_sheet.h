// The specimen sheet of a diagram font: every code of a list drawn at one
// size, ten to a row, each glyph on its em square (outlined in red, one pixel
// outside it, so that what overflows shows) with its code in hexadecimal
// below, black on white, written as a PNG with WritePicture (so "-" is
// standard output).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/diagram_codes.h"
#include "velmora/font.h"

namespace velmora {

inline constexpr std::int32_t MinSheetSize = 8;  // where the labels still fit their column
inline constexpr std::int32_t MaxSheetSize = 1024;

// size in MinSheetSize to MaxSheetSize. Raises the errors of WritePicture and
// "Out of memory".
void WriteSpecimenSheet(const std::string& path, const Font& font, std::int32_t size,
                        const std::vector<DiagramCode>& codes);

}  // namespace velmora

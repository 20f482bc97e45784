// PNG export of a pixel buffer: an N x N picture (N = 10 x square size),
// 8-bit RGBA (colour type 6), filter type 0 on every row, one IDAT chunk
// holding one zlib stream at level 6, no ancillary chunks. Rows are written
// from the picture's top, which is the buffer's last row.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// Writes the BGRA, bottom-up buffer of a picture of 10 x squareSize pixels a
// side to path. Raises "Unable to create file ..." when the file cannot be
// created or locked (an existing file is then left as it was) and "Stream
// write error" when a write or the close fails.
void WritePng(const std::string& path, const std::uint8_t* buffer, std::int32_t squareSize);

}  // namespace velmora

// velmora2's PNG file: the picture of its pixel buffer (pixel_buffer.h
// layout: BGRA, bottom row first) written by a PngWriter in 8-bit RGBA with
// zlib, and the file replaced whole (see base/file_replacement.h).
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// Replaces the file at path with the PNG file of the width x height picture
// as a whole: a reader finds the old picture or the new one, and a failure
// at any point leaves the old one. The file is opened and locked before
// anything is compressed: raises "Unable to create file "<path>": <the
// system's text>" (file-creation error) when it cannot be opened, locked or
// created, an existing file then left as it was, "Stream write error"
// (write error) when the new file cannot be written whole, and the errors of
// PngWriter::Encode.
void WritePng(const std::string& path, const std::uint8_t* buffer, std::int64_t width,
              std::int64_t height);

}  // namespace velmora

#include "diagram/png_chunks.h"

#include <zlib.h>

namespace velmora {

void AppendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

void AppendChunkHead(std::vector<std::uint8_t>& out, const ChunkType& type, std::uint32_t length) {
  AppendBigEndian32(out, length);
  out.insert(out.end(), type.begin(), type.end());
}

void AppendChunkCrc(std::vector<std::uint8_t>& out, const ChunkType& type,
                    const std::uint8_t* data, std::size_t size) {
  uLong crc = crc32(0L, type.data(), static_cast<uInt>(type.size()));
  // zlib reads a null data pointer as a request for the initial value.
  if (size > 0) crc = crc32_z(crc, data, size);
  AppendBigEndian32(out, static_cast<std::uint32_t>(crc));
}

void AppendHeaderChunk(std::vector<std::uint8_t>& out, std::int64_t width, std::int64_t height,
                       std::uint8_t bitDepth, std::uint8_t colourType) {
  std::vector<std::uint8_t> data;
  AppendBigEndian32(data, static_cast<std::uint32_t>(width));
  AppendBigEndian32(data, static_cast<std::uint32_t>(height));
  data.insert(data.end(), {bitDepth, colourType, 0, 0, 0});
  AppendChunk(out, HeaderChunk, data);
}

void AppendChunk(std::vector<std::uint8_t>& out, const ChunkType& type,
                 const std::vector<std::uint8_t>& data) {
  AppendChunkHead(out, type, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  AppendChunkCrc(out, type, data.data(), data.size());
}

}  // namespace velmora

// A small PNG reader of the tests' own, independent of the writer: it walks
// the chunks of a file, checking each CRC, and inflates a zlib stream.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::testing {

using Bytes = std::vector<std::uint8_t>;

struct PngChunk {
  std::size_t Offset = 0;  // of the length field
  std::string Type;
  Bytes Data;
  bool CrcMatches = false;
};

struct PngFile {
  bool SignatureMatches = false;
  std::vector<PngChunk> Chunks;
  bool Truncated = false;  // the last chunk ran past the end of the file
};

inline std::uint32_t BigEndian32(const Bytes& bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes.at(offset)) << 24 |
         static_cast<std::uint32_t>(bytes.at(offset + 1)) << 16 |
         static_cast<std::uint32_t>(bytes.at(offset + 2)) << 8 | bytes.at(offset + 3);
}

inline PngFile ReadPng(const Bytes& file) {
  static const Bytes signature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  PngFile png;
  png.SignatureMatches = file.size() >= signature.size() &&
                         Bytes(file.begin(), file.begin() + 8) == signature;
  std::size_t offset = signature.size();
  while (offset < file.size()) {
    if (file.size() - offset < 12) {
      png.Truncated = true;
      break;
    }
    const std::size_t length = BigEndian32(file, offset);
    if (file.size() - offset - 12 < length) {
      png.Truncated = true;
      break;
    }
    PngChunk chunk;
    chunk.Offset = offset;
    chunk.Type.assign(file.begin() + static_cast<std::ptrdiff_t>(offset + 4),
                      file.begin() + static_cast<std::ptrdiff_t>(offset + 8));
    chunk.Data.assign(file.begin() + static_cast<std::ptrdiff_t>(offset + 8),
                      file.begin() + static_cast<std::ptrdiff_t>(offset + 8 + length));
    const uLong crc = crc32_z(0L, file.data() + offset + 4, 4 + length);
    chunk.CrcMatches = crc == BigEndian32(file, offset + 8 + length);
    png.Chunks.push_back(std::move(chunk));
    offset += 12 + length;
  }
  return png;
}

struct Inflated {
  Bytes Data;
  // The stream ended properly (Adler-32 checked by zlib) and nothing follows.
  bool Complete = false;
};

inline Inflated Inflate(const Bytes& stream) {
  Inflated result;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return result;
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  Bytes chunk(1 << 16);
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = chunk.data();
    z.avail_out = static_cast<uInt>(chunk.size());
    status = inflate(&z, Z_NO_FLUSH);
    result.Data.insert(result.Data.end(), chunk.data(), z.next_out);
  }
  result.Complete = status == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  return result;
}

}  // namespace velmora::testing

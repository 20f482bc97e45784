/*
 * Builds PNG files by appending chunks to a byte vector, each a length, a type, data and a
 * checksum. AppendPngFile sets the order of signature, header, image data and end chunk, and
 * PngFile does the same into a new vector. The compressed image data comes from the caller's
 * appendStream, which writes directly into the file vector.
 */
#include "diagram/png_chunks.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "base/error.h"
#include "base/messages.h"

namespace velmora {

namespace {

constexpr std::uint8_t BitDepth = 8;
constexpr std::uint8_t TruecolourWithAlpha = 6;

// Overwrites four bytes that must already exist at the offset; the vector does not grow.
void PatchBigEndian32(std::vector<std::uint8_t>& bytes, std::size_t offset,
                      std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) {
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
  }
}

}  // namespace

// The high byte goes first, as PNG requires: 800 is written as 0, 0, 3, 32.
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
  // The checksum covers type and data but not the length, so a length filled in later does not
  // affect it.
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
  // The three zeros are the deflate compression method, the standard filter method and no
  // interlacing. With the two sizes the data makes 4 + 4 + 5 = 13 bytes.
  data.insert(data.end(), {bitDepth, colourType, 0, 0, 0});
  AppendChunk(out, HeaderChunk, data);
}

void AppendChunk(std::vector<std::uint8_t>& out, const ChunkType& type,
                 const std::vector<std::uint8_t>& data) {
  AppendChunkHead(out, type, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  AppendChunkCrc(out, type, data.data(), data.size());
}

std::vector<std::uint8_t> PngFile(
    std::int64_t width, std::int64_t height,
    const std::function<void(std::vector<std::uint8_t>&)>& appendStream) {
  std::vector<std::uint8_t> file;
  AppendPngFile(file, width, height, appendStream);
  return file;
}

void AppendPngFile(std::vector<std::uint8_t>& file, std::int64_t width, std::int64_t height,
                   const std::function<void(std::vector<std::uint8_t>&)>& appendStream) {
  file.insert(file.end(), PngSignature.begin(), PngSignature.end());
  AppendHeaderChunk(file, width, height, BitDepth, TruecolourWithAlpha);
  AppendDataChunk(file, appendStream);
  AppendChunk(file, EndChunk, {});
}

void AppendDataChunk(std::vector<std::uint8_t>& file,
                     const std::function<void(std::vector<std::uint8_t>&)>& appendStream) {
  // The stream goes straight behind its chunk head, whose length is filled
  // in once the stream is complete.
  const std::size_t lengthAt = file.size();
  AppendChunkHead(file, DataChunk, 0);
  // Positions are kept as offsets because appending may reallocate the vector. In a file begun
  // empty by AppendPngFile, the signature and header take 8 + 25 = 33 bytes, so the length is at
  // 33 and the stream starts at 41.
  const std::size_t streamStart = file.size();
  // The callback may only append: bytes inserted or removed earlier would make both offsets wrong.
  appendStream(file);
  const std::size_t streamSize = file.size() - streamStart;
  // A chunk's length field holds at most 2^31 - 1; a stream beyond it
  // cannot be written as the single IDAT chunk.
  if (streamSize > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    // The vector keeps what was appended so far, with the chunk's length still zero.
    throw VelmoraError(ErrorKind::Write, messages::StreamWrite);
  }
  PatchBigEndian32(file, lengthAt, static_cast<std::uint32_t>(streamSize));
  AppendChunkCrc(file, DataChunk, file.data() + streamStart, streamSize);
}

}  // namespace velmora

/*
 * Puts PNG files together by appending to one growing byte vector. AppendPngFile drives the rest:
 * signature, IHDR, the caller's chunks, then an IDAT head of length 0, behind which the callback
 * appends the compressed stream. Only then is the stream's size known, so the length is patched
 * and the CRC computed over the bytes where they lie. Positions are kept as offsets, because each
 * append may move the vector's storage.
 */
#include "png/png_chunks.h"

#include <libdeflate.h>

#include <algorithm>
#include <limits>

#include "base/error.h"
#include "base/messages.h"

namespace velmora {

namespace {

constexpr char TooLarge[] = "the compressed picture is larger than one PNG chunk holds";

// Overwrites four bytes that must already exist at offset, most significant first: 258 becomes 0,
// 0, 1, 2.
void PatchBigEndian32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) {
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
  }
}

}  // namespace

void AppendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

void AppendChunkHead(std::vector<std::uint8_t>& out, const ChunkType& type, std::uint32_t length) {
  AppendBigEndian32(out, length);
  out.insert(out.end(), type.begin(), type.end());
}

// The CRC is finished before anything is appended: callers pass data that lies inside out, and the
// append may reallocate it.
void AppendChunkCrc(std::vector<std::uint8_t>& out, const ChunkType& type, const std::uint8_t* data,
                    std::size_t size) {
  std::uint32_t crc = libdeflate_crc32(0, type.data(), type.size());
  // An empty vector's data() may be null, and for a null buffer libdeflate_crc32 returns its
  // initial value, which would lose the type's share of the CRC. IEND takes this path.
  if (size > 0) crc = libdeflate_crc32(crc, data, size);
  AppendBigEndian32(out, crc);
}

void AppendChunk(std::vector<std::uint8_t>& out, const ChunkType& type,
                 const std::vector<std::uint8_t>& data) {
  AppendChunkHead(out, type, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  AppendChunkCrc(out, type, data.data(), data.size());
}

namespace {

// A chunk's length field holds at most 2^31 - 1.
void CheckChunkSize(std::size_t size) {
  if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw VelmoraError(ErrorKind::Write, TooLarge);
  }
}

// Written in place, so that a file of many allocates nothing.
void AppendHeaderChunk(std::vector<std::uint8_t>& out, const PngHeader& header) {
  // Two 4-byte sizes and five single bytes: 2 x 4 + 5 = 13.
  constexpr std::uint32_t HeaderSize = 13;
  AppendChunkHead(out, HeaderChunk, HeaderSize);
  const std::size_t start = out.size();
  AppendBigEndian32(out, static_cast<std::uint32_t>(header.Width));
  AppendBigEndian32(out, static_cast<std::uint32_t>(header.Height));
  out.insert(out.end(), {header.BitDepth, header.ColourType, 0, 0, 0});
  AppendChunkCrc(out, HeaderChunk, out.data() + start, HeaderSize);
}

}  // namespace

void AppendPngFile(std::vector<std::uint8_t>& file, const PngHeader& header,
                   const std::vector<PngChunk>& chunks,
                   const std::function<void(std::vector<std::uint8_t>&)>& appendStream,
                   const std::vector<PngChunk>& after) {
  file.insert(file.end(), PngSignature.begin(), PngSignature.end());
  AppendHeaderChunk(file, header);
  for (const PngChunk& chunk : chunks) AppendChunk(file, chunk.Type, chunk.Data);
  // The length is filled in once the stream is complete.
  const std::size_t lengthAt = file.size();
  AppendChunkHead(file, DataChunk, 0);
  const std::size_t streamStart = file.size();
  appendStream(file);
  const std::size_t streamSize = file.size() - streamStart;
  // The check must come before the narrowing cast below. When it throws, file keeps the partial
  // bytes appended so far.
  CheckChunkSize(streamSize);
  // The CRC covers type and data but not the length, so patching the length leaves it valid.
  PatchBigEndian32(file, lengthAt, static_cast<std::uint32_t>(streamSize));
  AppendChunkCrc(file, DataChunk, file.data() + streamStart, streamSize);
  for (const PngChunk& chunk : after) {
    CheckChunkSize(chunk.Data.size());
    AppendChunk(file, chunk.Type, chunk.Data);
  }
  AppendChunk(file, EndChunk, {});
}

}  // namespace velmora

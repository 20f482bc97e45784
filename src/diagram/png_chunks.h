// PNG chunk framing: a chunk is the 4-byte big-endian length of its data, its
// 4-letter type, the data and the CRC-32 (zlib's crc32) over type and data.
// The functions are pure and append to a byte vector; a large chunk's data
// can stay where it is, framed by AppendChunkHead before and AppendChunkCrc
// after it. PngFile frames a whole 8-bit RGBA picture around its image data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace velmora {

using ChunkType = std::array<std::uint8_t, 4>;

inline constexpr std::array<std::uint8_t, 8> PngSignature = {0x89, 'P', 'N', 'G',
                                                             '\r', '\n', 0x1A, '\n'};

inline constexpr ChunkType HeaderChunk = {'I', 'H', 'D', 'R'};
inline constexpr ChunkType DataChunk = {'I', 'D', 'A', 'T'};
inline constexpr ChunkType EndChunk = {'I', 'E', 'N', 'D'};

void AppendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value);

// Length and type.
void AppendChunkHead(std::vector<std::uint8_t>& out, const ChunkType& type, std::uint32_t length);

void AppendChunkCrc(std::vector<std::uint8_t>& out, const ChunkType& type,
                    const std::uint8_t* data, std::size_t size);

// The IHDR chunk: width, height, bit depth, colour type; compression,
// filter and interlace methods 0.
void AppendHeaderChunk(std::vector<std::uint8_t>& out, std::int64_t width, std::int64_t height,
                       std::uint8_t bitDepth, std::uint8_t colourType);

// The whole chunk: head, data and CRC.
void AppendChunk(std::vector<std::uint8_t>& out, const ChunkType& type,
                 const std::vector<std::uint8_t>& data);

// The IDAT chunk of the zlib stream that appendStream appends to file.
// Raises "Stream write error" (write error) when the stream is more than one
// chunk can hold.
void AppendDataChunk(std::vector<std::uint8_t>& file,
                     const std::function<void(std::vector<std::uint8_t>&)>& appendStream);

// The whole file of a width x height picture of 8-bit RGBA samples (colour
// type 6, no interlacing, no ancillary chunks): signature, IHDR, one IDAT
// chunk holding the zlib stream that appendStream appends to the file, IEND.
// Raises "Stream write error" (write error) when the stream is more than one
// chunk can hold.
std::vector<std::uint8_t> PngFile(
    std::int64_t width, std::int64_t height,
    const std::function<void(std::vector<std::uint8_t>&)>& appendStream);

// The same file appended to file (which may hold its own bytes before it).
void AppendPngFile(std::vector<std::uint8_t>& file, std::int64_t width, std::int64_t height,
                   const std::function<void(std::vector<std::uint8_t>&)>& appendStream);

}  // namespace velmora

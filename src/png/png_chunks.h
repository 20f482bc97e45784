// PNG chunk framing: a chunk is the 4-byte big-endian length of its data, its
// 4-letter type, the data and the CRC-32 (zlib's crc32) over type and data.
// The functions are pure and append to a byte vector; a large chunk's data
// can stay where it is, framed by AppendChunkHead before and AppendChunkCrc
// after it. AppendPngFile frames a whole picture around its image data; it
// is the one place PNG files are put together.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace velmora {

using ChunkType = std::array<std::uint8_t, 4>;

inline constexpr std::array<std::uint8_t, 8> PngSignature = {0x89, 'P',  'N',  'G',
                                                             '\r', '\n', 0x1A, '\n'};

inline constexpr ChunkType HeaderChunk = {'I', 'H', 'D', 'R'};
inline constexpr ChunkType DataChunk = {'I', 'D', 'A', 'T'};
inline constexpr ChunkType EndChunk = {'I', 'E', 'N', 'D'};
inline constexpr ChunkType PaletteChunk = {'P', 'L', 'T', 'E'};
inline constexpr ChunkType TransparencyChunk = {'t', 'R', 'N', 'S'};

// IHDR's colour types.
inline constexpr std::uint8_t IndexedColour = 3;
inline constexpr std::uint8_t TruecolourWithAlpha = 6;

void AppendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value);

// Length and type.
void AppendChunkHead(std::vector<std::uint8_t>& out, const ChunkType& type, std::uint32_t length);

void AppendChunkCrc(std::vector<std::uint8_t>& out, const ChunkType& type, const std::uint8_t* data,
                    std::size_t size);

// The whole chunk: head, data and CRC.
void AppendChunk(std::vector<std::uint8_t>& out, const ChunkType& type,
                 const std::vector<std::uint8_t>& data);

// What IHDR says of a picture: compression, filter and interlace methods 0.
struct PngHeader {
  std::int64_t Width = 0;
  std::int64_t Height = 0;
  std::uint8_t BitDepth = 8;
  std::uint8_t ColourType = 6;  // 6: RGBA; 3: indexed colour
};

struct PngChunk {
  ChunkType Type;
  std::vector<std::uint8_t> Data;
};

// Appends a whole file to file (which may hold its own bytes before it):
// signature, IHDR, the chunks given (such as PLTE and tRNS), one IDAT chunk
// holding the zlib stream that appendStream appends, the chunks after it
// (such as an animation's later frames), IEND. The stream goes straight
// behind its chunk head. Raises the write error "the compressed picture is
// larger than one PNG chunk holds" when the stream or a chunk after it is
// longer than a chunk's length field can say.
void AppendPngFile(std::vector<std::uint8_t>& file, const PngHeader& header,
                   const std::vector<PngChunk>& chunks,
                   const std::function<void(std::vector<std::uint8_t>&)>& appendStream,
                   const std::vector<PngChunk>& after = {});

}  // namespace velmora

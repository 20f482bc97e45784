#include "diagram/png_export.h"

#include <array>
#include <limits>
#include <vector>

#include "diagram/png_chunks.h"
#include "diagram/png_image_data.h"
#include "driver/error.h"
#include "driver/locked_file.h"

namespace velmora {

namespace {

constexpr std::array<std::uint8_t, 8> PngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t BitDepth = 8;
constexpr std::uint8_t TruecolourWithAlpha = 6;

std::vector<std::uint8_t> HeaderData(std::int64_t width) {
  std::vector<std::uint8_t> data;
  AppendBigEndian32(data, static_cast<std::uint32_t>(width));
  AppendBigEndian32(data, static_cast<std::uint32_t>(width));
  // Compression, filter and interlace methods are all 0.
  data.insert(data.end(), {BitDepth, TruecolourWithAlpha, 0, 0, 0});
  return data;
}

// Everything before the zlib stream: signature, IHDR and the IDAT head.
std::vector<std::uint8_t> FileHead(std::int64_t width, std::uint32_t streamSize) {
  std::vector<std::uint8_t> head(PngSignature.begin(), PngSignature.end());
  AppendChunk(head, HeaderChunk, HeaderData(width));
  AppendChunkHead(head, DataChunk, streamSize);
  return head;
}

// Everything after the zlib stream: the IDAT CRC and IEND.
std::vector<std::uint8_t> FileTail(const std::vector<std::uint8_t>& stream) {
  std::vector<std::uint8_t> tail;
  AppendChunkCrc(tail, DataChunk, stream.data(), stream.size());
  AppendChunk(tail, EndChunk, {});
  return tail;
}

void Write(LockedFile& file, const std::vector<std::uint8_t>& bytes) {
  WriteBytes(file, bytes.data(), bytes.size());
}

}  // namespace

void WritePng(const std::string& path, const std::uint8_t* buffer, std::int32_t squareSize) {
  const std::int64_t width = 10 * static_cast<std::int64_t>(squareSize);
  LockedFile file;
  CreateLockedFile(file, path);
  const std::vector<std::uint8_t> stream = DeflateImageData(buffer, width);
  // A chunk's length field holds at most 2^31 - 1; a stream beyond it
  // cannot be written as the single IDAT chunk.
  if (stream.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw VelmoraError(ErrorKind::Write, "Stream write error");
  }
  Write(file, FileHead(width, static_cast<std::uint32_t>(stream.size())));
  Write(file, stream);
  Write(file, FileTail(stream));
  CloseLockedFile(file);
}

}  // namespace velmora

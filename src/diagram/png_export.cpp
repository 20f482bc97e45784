#include "diagram/png_export.h"

#include <array>
#include <limits>

#include "base/error.h"
#include "base/file_replacement.h"
#include "base/messages.h"
#include "diagram/png_chunks.h"
#include "diagram/png_image_data.h"

namespace velmora {

namespace {

constexpr std::array<std::uint8_t, 8> PngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t BitDepth = 8;
constexpr std::uint8_t TruecolourWithAlpha = 6;
// Where the IDAT length field sits: after the signature and the 25-byte IHDR.
constexpr std::size_t DataLengthOffset = PngSignature.size() + 25;

std::vector<std::uint8_t> HeaderData(std::int64_t width, std::int64_t height) {
  std::vector<std::uint8_t> data;
  AppendBigEndian32(data, static_cast<std::uint32_t>(width));
  AppendBigEndian32(data, static_cast<std::uint32_t>(height));
  // Compression, filter and interlace methods are all 0.
  data.insert(data.end(), {BitDepth, TruecolourWithAlpha, 0, 0, 0});
  return data;
}

void PatchBigEndian32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  std::vector<std::uint8_t> field;
  AppendBigEndian32(field, value);
  std::copy(field.begin(), field.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const std::uint8_t* buffer, std::int64_t width,
                                    std::int64_t height) {
  std::vector<std::uint8_t> file(PngSignature.begin(), PngSignature.end());
  AppendChunk(file, HeaderChunk, HeaderData(width, height));
  // The stream is deflated straight behind its chunk head, whose length is
  // filled in once the stream is complete.
  AppendChunkHead(file, DataChunk, 0);
  const std::size_t streamStart = file.size();
  AppendImageData(file, buffer, width, height);
  const std::size_t streamSize = file.size() - streamStart;
  // A chunk's length field holds at most 2^31 - 1; a stream beyond it
  // cannot be written as the single IDAT chunk.
  if (streamSize > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw VelmoraError(ErrorKind::Write, messages::StreamWrite);
  }
  PatchBigEndian32(file, DataLengthOffset, static_cast<std::uint32_t>(streamSize));
  AppendChunkCrc(file, DataChunk, file.data() + streamStart, streamSize);
  AppendChunk(file, EndChunk, {});
  return file;
}

void WritePng(const std::string& path, const std::uint8_t* buffer, std::int64_t width,
              std::int64_t height) {
  FileReplacement file(path);
  const std::vector<std::uint8_t> bytes = EncodePng(buffer, width, height);
  file.Finish(bytes.data(), bytes.size());
}

}  // namespace velmora

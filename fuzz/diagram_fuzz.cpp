// The diagram's whole path, Create, Draw and EncodePng (SavePng's bytes,
// kept in memory), with the default font on arbitrary input: the first byte
// picks the square size (1 to 64), the next six the background and text
// colours (RGB), the rest is the FEN. The PNG is read back with the tests'
// own reader: one IHDR of the right size,
// one IDAT, IEND, every CRC and the zlib stream sound, every row filter 0,
// every sample equal to its byte in the pixel buffer and every alpha 255.
// Every pixel lies between the two colours, channel by channel, and the run
// log holds the error line exactly when the placement has a bad byte.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "layout/glyph_grid.h"
#include "support/png_reader.h"
#include "velmora/fen.h"
#include "velmora2/run.h"
#include "velmora2/run_log.h"
#include "velmora2/velmora.h"

namespace {

using velmora::fuzzing::Require;
using velmora::testing::Bytes;
using velmora::testing::PngChunk;

constexpr std::size_t HeaderSize = 7;
constexpr std::int32_t MaxFuzzSquareSize = 64;

std::string TempPath(const char* extension) {
  return (std::filesystem::temp_directory_path() /
          ("velmora-diagram-fuzz-" + std::to_string(::getpid()) + extension))
      .string();
}

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::int32_t ColourAt(const std::uint8_t* bytes) {
  return bytes[0] << 16 | bytes[1] << 8 | bytes[2];
}

// The pixel buffer's bytes lie between the two colours' bytes (BGRA order).
void CheckColours(const velmora::TVelmora& diagram, std::int32_t back, std::int32_t text) {
  const velmora::Color b = velmora::ColorFromRgb(static_cast<std::uint32_t>(back));
  const velmora::Color t = velmora::ColorFromRgb(static_cast<std::uint32_t>(text));
  const std::uint8_t low[4] = {std::min(b.B, t.B), std::min(b.G, t.G), std::min(b.R, t.R), 255};
  const std::uint8_t high[4] = {std::max(b.B, t.B), std::max(b.G, t.G), std::max(b.R, t.R), 255};
  const std::uint8_t* buffer = diagram.Buffer();
  for (std::size_t i = 0; i < diagram.BufferSize(); ++i) {
    Require(buffer[i] >= low[i % 4] && buffer[i] <= high[i % 4],
            "every pixel lies between background and text colour");
  }
}

const PngChunk& OnlyChunk(const velmora::testing::PngFile& png, const char* type) {
  const auto count = std::count_if(png.Chunks.begin(), png.Chunks.end(),
                                   [type](const PngChunk& c) { return c.Type == type; });
  Require(count == 1, "exactly one IHDR, IDAT and IEND");
  return *std::find_if(png.Chunks.begin(), png.Chunks.end(),
                       [type](const PngChunk& c) { return c.Type == type; });
}

void CheckPng(const velmora::TVelmora& diagram, const Bytes& file) {
  const velmora::testing::PngFile png = velmora::testing::ReadPng(file);
  Require(png.SignatureMatches && !png.Truncated && png.Chunks.size() == 3,
          "signature and three whole chunks");
  Require(std::all_of(png.Chunks.begin(), png.Chunks.end(),
                      [](const PngChunk& c) { return c.CrcMatches; }),
          "every CRC matches");
  Require(png.Chunks.front().Type == "IHDR" && png.Chunks.back().Type == "IEND",
          "IHDR first, IEND last");
  const Bytes& header = OnlyChunk(png, "IHDR").Data;
  const std::size_t width = 10 * static_cast<std::size_t>(diagram.SquareSize());
  Require(header.size() == 13 && velmora::testing::BigEndian32(header, 0) == width &&
              velmora::testing::BigEndian32(header, 4) == width,
          "the picture is 10 x size pixels square");
  Require(Bytes(header.begin() + 8, header.end()) == Bytes{8, 6, 0, 0, 0},
          "8-bit RGBA, no interlace");

  const velmora::testing::Inflated rows = velmora::testing::Inflate(OnlyChunk(png, "IDAT").Data);
  const std::size_t rowSize = 1 + 4 * width;
  Require(rows.Complete && rows.Data.size() == width * rowSize, "one whole zlib stream of rows");
  const std::uint8_t* buffer = diagram.Buffer();
  for (std::size_t y = 0; y < width; ++y) {
    const std::uint8_t* row = rows.Data.data() + y * rowSize;
    const std::uint8_t* pixels = buffer + (width - 1 - y) * 4 * width;
    Require(row[0] == 0, "every row has filter 0");
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint8_t* sample = row + 1 + 4 * x;
      const std::uint8_t* pixel = pixels + 4 * x;
      Require(sample[0] == pixel[2] && sample[1] == pixel[1] && sample[2] == pixel[0] &&
                  sample[3] == pixel[3],
              "samples are the buffer's bytes, top row first");
      Require(sample[3] == 255, "every alpha is 255");
    }
  }
}

std::string ExpectedLog(std::string_view fen) {
  const auto bad =
      velmora::BuildGlyphCells(velmora::ReadFenLeniently(fen).Placement).UnexpectedChar;
  return bad ? "ERROR Unexpected character: #" + std::to_string(*bad) + "\n" : "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < HeaderSize) return 0;
  const std::int32_t squareSize = 1 + data[0] % MaxFuzzSquareSize;
  const std::int32_t back = ColourAt(data + 1);
  const std::int32_t text = ColourAt(data + 4);
  const std::string fen(reinterpret_cast<const char*>(data) + HeaderSize, size - HeaderSize);
  const std::string logPath = TempPath(".log");

  velmora::RunLog log;
  velmora::OpenLog(log, logPath);
  {
    velmora::TVelmora diagram(fen, VELMORA_SOURCE_DIR "/fonts/tolvendi/tolvfont.ttf", squareSize,
                              "", back, text);
    velmora::DrawDiagram(diagram, log);
    CheckColours(diagram, back, text);
    CheckPng(diagram, diagram.EncodePng());
  }
  velmora::CloseLog(log);
  const Bytes logged = FileBytes(logPath);
  Require(std::string(logged.begin(), logged.end()) == ExpectedLog(fen),
          "the log holds the error line exactly for a bad placement byte");
  return 0;
}

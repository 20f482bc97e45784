// TVelmora, the diagram object: one position and the rendering settings of a
// run, and the picture's pixel buffer. Create stores the settings and
// allocates the buffer (all zero); Draw paints the background and every glyph
// cell of the placement with the chess font; SavePng writes the buffer as a
// PNG file. The object owns its strings and its buffer for its whole life.
//
// The pixel buffer holds W x W pixels, W = 10 x FSize, as rows of 4 x W bytes
// without gaps; each pixel is blue, green, red, alpha (straight alpha), and
// buffer row 0 is the bottom row of the picture.
#pragma once

#include <agg_color_rgba.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace velmora {

struct RunLog;
class DrawingObject;

inline constexpr std::int32_t MinSquareSize = 1;
inline constexpr std::int32_t MaxSquareSize = 3276;

// Raises a range error unless size lies in MinSquareSize to MaxSquareSize:
// outside it the picture has no pixels or is wider than the renderer draws.
void CheckSquareSize(std::int32_t size);

// 0xRRGGBB to an opaque rgba8; bits 24 to 31 are ignored.
agg::rgba8 ColorToRgba8(std::int32_t color);

struct PixelBufferDeleter {
  void operator()(std::uint8_t* bytes) const { std::free(bytes); }
};
using PixelBuffer = std::unique_ptr<std::uint8_t[], PixelBufferDeleter>;

// byteCount bytes, all zero. Raises the out-of-memory error when they cannot
// be had.
PixelBuffer AllocatePixelBuffer(std::uint64_t byteCount);

class TVelmora {
 public:
  // Create: FPlacement is the FEN's first word. Raises on a square size out
  // of range and when the buffer cannot be allocated.
  TVelmora(const std::string& fen, const std::string& fontPath, std::int32_t squareSize,
           const std::string& outputPath, std::int32_t backColor, std::int32_t textColor);
  TVelmora(const TVelmora&) = delete;
  TVelmora& operator=(const TVelmora&) = delete;
  virtual ~TVelmora();  // Destroy

  // Paints the whole picture; a second call gives the same bytes. An
  // unexpected placement byte is reported as an error line in the log.
  void Draw(RunLog& log);

  // Writes the buffer as a PNG file at FFileName.
  void SavePng() const;

  const std::uint8_t* Buffer() const { return FBuffer.get(); }
  std::size_t BufferSize() const;
  std::int32_t SquareSize() const { return FSize; }

 private:
  void DrawBoard(DrawingObject& drawing, RunLog& log);

  std::string FFileName;
  PixelBuffer FBuffer;
  std::string FPlacement;
  std::string FFontName;
  std::int32_t FSize;
  agg::rgba8 FBackColor;
  agg::rgba8 FTextColor;
};

}  // namespace velmora

// TVelmora, the diagram object: one position, the font, square size and two
// colours to draw it with, and the picture's pixel buffer. This and
// glyph_grid.h, png_export.h, diagram_renderer.h (many diagrams into PNG
// rows, png_rows.h) and base/error.h are the diagram library's public
// interface; it needs no run log or settings file.
//
// Use: construct (Create), Draw, then read Buffer() or save it with SavePng or
// EncodePng; the destructor is Destroy.
//
// Ownership: the object owns copies of its strings and its pixel buffer for
// its whole life; Buffer() lends the bytes until the object is destroyed.
// Draw creates its own drawing object, with its own FreeType library and
// face, and releases them before it returns.
//
// Threads: an object is used by one thread at a time. Distinct objects may
// be created, drawn and saved on different threads at the same time, since
// they share no state (each Draw has its own FreeType library).
//
// Errors are VelmoraError exceptions with the kinds and messages named at
// each call. A font that cannot be loaded is no error: less is drawn.
//
// The pixel buffer holds W x W pixels, W = GridCells x FSize, as rows of
// BytesPerPixel x W bytes without gaps; each pixel is blue, green, red, alpha
// (straight alpha), and buffer row 0 is the bottom row of the picture.
#pragma once

#include <agg_color_rgba.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diagram/drawing_object.h"
#include "diagram/glyph_grid.h"
#include "diagram/pixel_buffer.h"

namespace velmora {

inline constexpr std::int32_t MinSquareSize = 1;
inline constexpr std::int32_t MaxSquareSize = 3276;
static_assert(static_cast<std::int64_t>(MaxSquareSize) * GridCells <= MaxDrawingSide,
              "the largest picture must fit the drawing object");

// Raises the range error "Square size N is out of range 1 to 3276" unless
// size lies in MinSquareSize to MaxSquareSize: outside it the picture has no
// pixels or is wider than the renderer draws.
void CheckSquareSize(std::int32_t size);

// 0xRRGGBB to an opaque rgba8; bits 24 to 31 are ignored.
agg::rgba8 ColorToRgba8(std::int32_t color);

class TVelmora {
 public:
  // Create. fen: a FEN or its placement alone; only its first word
  // (FPlacement) is drawn, unchecked. fontPath: a TrueType diagram font.
  // squareSize: pixels a square. outputPath: where SavePng writes (may be
  // empty when SavePng is not used). Colours are 0xRRGGBB. Raises the range
  // error of CheckSquareSize, and "Out of memory" when the buffer cannot be
  // allocated; the buffer starts all zero.
  TVelmora(const std::string& fen, const std::string& fontPath, std::int32_t squareSize,
           const std::string& outputPath, std::int32_t backColor, std::int32_t textColor);
  TVelmora(const TVelmora&) = delete;
  TVelmora& operator=(const TVelmora&) = delete;
  virtual ~TVelmora();  // Destroy

  // Paints the whole picture: the background, then every glyph cell of the
  // placement in the text colour. Returns the placement byte that stopped the
  // layout, if any, after the cells before it are drawn; the caller reports
  // it. Raises nothing but std::bad_alloc; a second call gives the same bytes.
  std::optional<std::uint8_t> Draw();

  // Writes the buffer as a PNG file at FFileName (see WritePng for the file
  // and its errors).
  void SavePng() const;

  // The same PNG file as bytes in memory.
  std::vector<std::uint8_t> EncodePng() const;

  const std::uint8_t* Buffer() const { return FBuffer.get(); }
  std::size_t BufferSize() const;
  std::int32_t SquareSize() const { return FSize; }
  // Pixels a side of the picture.
  std::int32_t Width() const { return GridCells * FSize; }

 private:
  std::optional<std::uint8_t> DrawBoard(DrawingObject& drawing);

  std::string FFileName;
  PixelBuffer FBuffer;
  std::string FPlacement;
  std::string FFontName;
  std::int32_t FSize;
  agg::rgba8 FBackColor;
  agg::rgba8 FTextColor;
};

}  // namespace velmora

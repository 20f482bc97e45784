// TVelmora, velmora2's diagram object: one position, the font, square size
// and two colours to draw it with, and the picture's pixel buffer; a thin
// front over the library's renderer (board_picture.h) and PNG writer.
//
// Use: construct (Create), Draw, then read Buffer() or save it with SavePng or
// EncodePng; the destructor is Destroy.
//
// Ownership: the object owns copies of its strings and its pixel buffer for
// its whole life; Buffer() lends the bytes until the object is destroyed.
// Draw loads the font and creates its own renderer, with its own FreeType
// library and face, and releases them before it returns.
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

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "layout/glyph_grid.h"
#include "png/pixel_buffer.h"
#include "velmora/color.h"
#include "velmora/options.h"

namespace velmora {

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
  // it. A font that cannot be loaded draws no glyph. Raises nothing but
  // std::bad_alloc and "Out of memory" (out-of-memory error); a second call
  // gives the same bytes.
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
  std::string FFileName;
  PixelBuffer FBuffer;
  std::string FPlacement;
  std::string FFontName;
  std::int32_t FSize;
  Color FBackColor;
  Color FTextColor;
};

}  // namespace velmora

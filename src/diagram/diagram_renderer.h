// A renderer of many diagrams in one font, square size and pair of colours,
// straight into PNG image data. It keeps one drawing object, with its
// FreeType library, face and glyph coverage cache, and one picture laid out
// as PNG rows for all its diagrams, so a diagram after the first costs the
// blending of its glyphs and the compression of its rows. Each picture holds
// the pixels TVelmora draws for the same arguments.
//
// Threads: a renderer is used by one thread at a time; renderers share
// nothing, so one per thread may draw at the same time as the others.
#pragma once

#include <agg_color_rgba.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagram/drawing_object.h"
#include "diagram/png_rows.h"

namespace velmora {

class DiagramRenderer {
 public:
  // Raises the range error of CheckSquareSize and "Out of memory" (see
  // PngRows). A font that cannot be loaded is no error: less is drawn.
  DiagramRenderer(const std::string& fontPath, std::int32_t squareSize, std::int32_t backColor,
                  std::int32_t textColor);
  DiagramRenderer(const DiagramRenderer&) = delete;
  DiagramRenderer& operator=(const DiagramRenderer&) = delete;

  // Paints the whole picture of the FEN's first word, replacing the last
  // one; returns the placement byte that stopped the layout, if any.
  std::optional<std::uint8_t> Draw(std::string_view fen);

  const PngRows& Rows() const { return m_rows; }

  // The PNG file of the current picture (EncodePngRows).
  std::vector<std::uint8_t> EncodePng(PngCompressor compressor) const;

 private:
  std::int32_t m_squareSize;
  agg::rgba8 m_backColor;
  PngRows m_rows;
  DrawingObject m_drawing;
};

}  // namespace velmora

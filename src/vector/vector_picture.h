// Board scenes (board_scene.h) as vector files: SVG written as text
// (svg_picture.h), PDF through cairo's PDF surface. Both are the raster
// renderer's picture as filled paths; one scene unit is one point, and the
// file states the picture's physical size (the PDF's one page; the SVG's
// width and height in points, or pixels when asked). In the PDF the glyphs
// are the font's own outlines (glyph_outline.h), each distinct board glyph
// defined once as a glyph of a Type 3 font and placed at every cell that
// shows it, and so are the caption's letters, from its text face; the
// frame's glyphs are filled as one path, so that no seam shows where two of
// its cells meet at any resolution. The check's glow is a radial gradient,
// and a white piece's fill its outline's inside (piece_interior.h). A
// transparent scene draws no background. An SVG of a scene has the same
// bytes every time; a PDF states when it was made.
//
// VectorRenderer is what the front ends call (the command, the HTTP service,
// the Python module): the request model of velmora/options.h, the square
// size read as points. One renderer is used by one thread at a time;
// renderers share only their Font.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "font/glyph_outline.h"
#include "layout/board_scene.h"
#include "raster/board_picture.h"
#include "vector/svg_picture.h"
#include "vector/vector_faces.h"
#include "velmora/fen.h"
#include "velmora/font.h"
#include "velmora/options.h"

namespace velmora {

enum class VectorFormat { Svg, Pdf };

// "image/svg+xml" or "application/pdf".
const char* VectorMediaType(VectorFormat format);

// The PDF file of the scene. Raises "Out of memory" (out-of-memory error) and
// "Unable to draw the vector picture: <cairo's reason>" (input/output error)
// when cairo fails.
std::vector<std::uint8_t> DrawPdfScene(const BoardScene& scene, const VectorFaces& faces);

// The SVG document's title and description for a position: the scene's
// caption, else the FEN; the FEN.
SvgDocument DocumentOfPosition(const BoardScene& scene, const Fen& position, SvgUnit unit);

class VectorRenderer {
 public:
  // Checks the options against the limits (CheckOptions' errors); raises
  // GlyphOutlines' error. font may be null: then no glyph is drawn;
  // options.Font is not read, the caller loads the font it names.
  VectorRenderer(std::shared_ptr<const Font> font, const DiagramOptions& options,
                 VectorFormat format, const Limits& limits = {});

  // The file of the position. Raises SceneOfPosition's errors
  // (board_request.h), DrawPdfScene's and WriteSvg's.
  std::vector<std::uint8_t> Render(const Fen& position);

  // The placement byte that stopped the layout of the last Render, if any.
  std::optional<std::uint8_t> UnexpectedByte() const { return unexpected_; }

 private:
  DiagramOptions options_;
  VectorFormat format_;
  BoardStyle style_;
  std::unique_ptr<GlyphOutlines> glyphs_;
  CaptionOutlines caption_;
  SvgPathCache paths_;
  std::optional<std::uint8_t> unexpected_;
};

// One file: a VectorRenderer's first Render.
std::vector<std::uint8_t> RenderVectorDiagram(std::shared_ptr<const Font> font,
                                              const DiagramOptions& options, const Fen& position,
                                              VectorFormat format, const Limits& limits = {});

}  // namespace velmora

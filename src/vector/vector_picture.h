// Board scenes (board_scene.h) written as vector files through cairo's SVG
// and PDF surfaces: the same picture as the raster renderer's, as filled
// paths. One scene unit is one point, and the file states the picture's
// physical size (SVG width and height in pt, the PDF's one page). The glyphs
// are the font's own outlines (glyph_outline.h), each distinct glyph defined
// once in the file (an SVG symbol, a glyph of a PDF Type 3 font) and placed
// at every cell that shows it; so are the caption's letters, from its text
// face. The check's glow is a radial gradient, and a white piece's fill its
// outline's inside (piece_interior.h). A transparent scene draws no
// background. An SVG of a scene has the same bytes every time; a PDF states
// when it was made.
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
#include "velmora/fen.h"
#include "velmora/font.h"
#include "velmora/options.h"

namespace velmora {

enum class VectorFormat { Svg, Pdf };

// "image/svg+xml" or "application/pdf".
const char* VectorMediaType(VectorFormat format);

// The faces a scene's glyphs come from; without one its glyphs are not drawn.
struct VectorFaces {
  const GlyphOutlines* Pieces = nullptr;   // the diagram font's
  const GlyphOutlines* Caption = nullptr;  // the caption's text face, in its Unicode map
};

// The file of the scene. Raises "Out of memory" (out-of-memory error) and
// "Unable to draw the vector picture: <cairo's reason>" (input/output error)
// when cairo fails.
std::vector<std::uint8_t> DrawVectorScene(const BoardScene& scene, const VectorFaces& faces,
                                          VectorFormat format);

class VectorRenderer {
 public:
  // Checks the options against the limits (CheckOptions' errors); raises
  // GlyphOutlines' error. font may be null: then no glyph is drawn;
  // options.Font is not read, the caller loads the font it names.
  VectorRenderer(std::shared_ptr<const Font> font, const DiagramOptions& options,
                 VectorFormat format, const Limits& limits = {});

  // The file of the position. Raises SceneOfPosition's errors
  // (board_request.h) and DrawVectorScene's.
  std::vector<std::uint8_t> Render(const Fen& position);

  // The placement byte that stopped the layout of the last Render, if any.
  std::optional<std::uint8_t> UnexpectedByte() const { return unexpected_; }

 private:
  DiagramOptions options_;
  VectorFormat format_;
  BoardStyle style_;
  std::unique_ptr<GlyphOutlines> glyphs_;
  std::unique_ptr<GlyphOutlines> caption_;
  std::optional<std::uint8_t> unexpected_;
};

// One file: a VectorRenderer's first Render.
std::vector<std::uint8_t> RenderVectorDiagram(std::shared_ptr<const Font> font,
                                              const DiagramOptions& options, const Fen& position,
                                              VectorFormat format, const Limits& limits = {});

}  // namespace velmora

// A board scene (board_scene.h) written as a vector file through cairo's SVG
// and PDF surfaces: the same picture as the raster renderer's, as filled
// paths. One scene unit is one point, and the file states the picture's
// physical size (SVG width and height in pt, the PDF's one page). The glyphs
// are the font's own outlines (font_face.h), each distinct glyph defined once
// in the file (an SVG symbol, a glyph of a PDF Type 3 font) and placed at
// every cell that shows it. A transparent scene draws no background.
//
// Keeps no state; each call owns its cairo objects, so calls may run on
// several threads at once, each with its own FontFace.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "diagram/board_picture.h"
#include "diagram/board_scene.h"
#include "diagram/font_face.h"

namespace velmora {

enum class VectorFormat { Svg, Pdf };

// The file of the scene with the glyphs of the face. Raises "Out of memory"
// (out-of-memory error) and "Unable to draw the vector picture: <cairo's
// reason>" (input/output error) when cairo fails.
std::vector<std::uint8_t> DrawVectorScene(const BoardScene& scene, const FontFace& font,
                                          VectorFormat format);

struct VectorPicture {
  std::vector<std::uint8_t> File;
  std::optional<std::uint8_t> UnexpectedChar;  // the byte that stopped the layout
};

// The placement in the style (its own side mark), the square size in
// points. Raises the range error of CheckSquareSize, the errors of FontFace
// for a font that cannot be loaded and those of DrawVectorScene.
VectorPicture RenderVectorBoard(std::string_view placement, const BoardStyle& style,
                                VectorFormat format);

}  // namespace velmora

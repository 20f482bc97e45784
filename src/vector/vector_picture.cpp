/*
 * Turns one chess position into the bytes of an SVG or PDF file. The constructor does the work
 * that does not depend on a position, resolving options and font into a style and outlines. Each
 * render then lays out a scene from these, refuses board glyphs that reach too far, and hands the
 * scene to the writer of the chosen format.
 */
#include "vector/vector_picture.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "layout/board_request.h"
#include "velmora/error.h"

namespace velmora {

const char* VectorMediaType(VectorFormat format) {
  return format == VectorFormat::Svg ? "image/svg+xml" : "application/pdf";
}

SvgDocument DocumentOfPosition(const BoardScene& scene, const Fen& position, SvgUnit unit) {
  std::string fen;
  for (const FenField& field : position.Fields) {
    if (!fen.empty()) fen += ' ';
    fen += field.Text;
  }
  if (fen.empty()) fen = position.Placement;
  std::string title = scene.Caption.empty() ? fen : scene.Caption;
  // The title is already a separate string here, so moving the FEN cannot empty it.
  return {std::move(title), std::move(fen), unit};
}

VectorRenderer::VectorRenderer(std::shared_ptr<const Font> font, const DiagramOptions& options,
                               VectorFormat format, const Limits& limits)
    : options_(options), format_(format) {
  CheckOptions(options, limits);
  // The font is still needed by the next statement, which moves it away, so the outlines have to
  // be made first. Without a font the pointer stays null, and the faces given to the writers carry
  // no board glyphs.
  if (font) glyphs_ = std::make_unique<GlyphOutlines>(font);
  style_ = StyleOfOptions(std::move(font), options);
  caption_ = OpenCaptionOutlines(CaptionFacesOf(style_));
}

namespace {

// cairo 1.16 overflows (and says "*** BUG ***", writing a broken file) when a
// glyph's outline reaches further than this from its origin on the page.
constexpr std::int64_t MaxGlyphReachPoints = 8192;

void CheckGlyphReach(const BoardScene& scene, const Font* font) {
  if (font == nullptr || font->UnitsPerEm() <= 0) return;
  for (const GlyphCell& cell : scene.Glyphs) {
    const GlyphInfo& glyph = font->Glyph(cell.Glyph);
    // The farthest side of the glyph's box from its origin, so XMin -200 with XMax 900 and smaller
    // vertical extents gives 900.
    const std::int64_t reach = std::max({-glyph.XMin, -glyph.YMin, glyph.XMax, glyph.YMax});
    // Rounds up, so a fraction over the limit is still refused: a reach of 1501 at 1000 units per
    // em and 40 points a square is 60.04 points and counts as 61.
    const std::int64_t points =
        (reach * scene.SquareSize + font->UnitsPerEm() - 1) / font->UnitsPerEm();
    if (points <= MaxGlyphReachPoints) continue;
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", cell.Glyph);
    throw VelmoraError(ErrorKind::Range,
                       std::string("glyph ") + code + " reaches " + std::to_string(points) +
                           " points from its origin at " + std::to_string(scene.SquareSize) +
                           " points a square, more than the " +
                           std::to_string(MaxGlyphReachPoints) + " a vector file holds");
  }
}

}  // namespace

std::vector<std::uint8_t> VectorRenderer::Render(const Fen& position) {
  const BoardScene scene = SceneOfPosition(style_, options_, position);
  CheckGlyphReach(scene, style_.Typeface.get());
  unexpected_ = scene.UnexpectedChar;
  const VectorFaces faces = {glyphs_.get(), caption_.Faces};
  if (format_ == VectorFormat::Pdf) return DrawPdfScene(scene, faces);
  return WriteSvg(scene, faces, DocumentOfPosition(scene, position, options_.SvgSize), &paths_);
}

std::vector<std::uint8_t> RenderVectorDiagram(std::shared_ptr<const Font> font,
                                              const DiagramOptions& options, const Fen& position,
                                              VectorFormat format, const Limits& limits) {
  return VectorRenderer(std::move(font), options, format, limits).Render(position);
}

}  // namespace velmora

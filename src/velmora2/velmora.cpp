#include "velmora2/velmora.h"

#include "layout/agg_color.h"
#include "layout/board_scene.h"
#include "raster/board_picture.h"
#include "velmora/error.h"
#include "velmora/fen.h"
#include "velmora/font.h"
#include "velmora/png_writer.h"
#include "velmora2/png_export.h"

namespace velmora {

namespace {

// velmora2 draws no glyphs, without a word, with a font it cannot load,
// and with one whose file ends inside its glyph table, which FreeType reads
// from the file as a font of empty glyphs.
std::shared_ptr<const Font> LoadFontQuietly(const std::string& path) {
  try {
    std::shared_ptr<const Font> font = Font::Load(path);
    return font->GlyphTableCut() ? nullptr : font;
  } catch (const VelmoraError& error) {
    if (error.Kind() != ErrorKind::FileOpen) throw;
    return nullptr;
  }
}

}  // namespace

TVelmora::TVelmora(const std::string& fen, const std::string& fontPath, std::int32_t squareSize,
                   const std::string& outputPath, std::int32_t backColor, std::int32_t textColor)
    : FFileName(outputPath),
      FPlacement(ReadFenLeniently(fen).Placement),
      FFontName(fontPath),
      FSize(squareSize),
      FBackColor(ColorFromRgb(static_cast<std::uint32_t>(backColor))),
      FTextColor(ColorFromRgb(static_cast<std::uint32_t>(textColor))) {
  CheckSquareSize(FSize);
  FBuffer = AllocatePixelBuffer(BufferSize());
}

TVelmora::~TVelmora() = default;

std::size_t TVelmora::BufferSize() const {
  const auto side = static_cast<std::uint64_t>(Width());
  return BytesPerPixel * side * side;
}

std::optional<std::uint8_t> TVelmora::Draw() {
  BoardStyle style;
  style.Typeface = LoadFontQuietly(FFontName);
  style.SquareSize = FSize;
  style.Ink = AggColor(FTextColor);
  style.Background = AggColor(FBackColor);
  // One picture: drawing it is cheaper than making the tiles first.
  BoardRenderer renderer(std::move(style), Composition::Drawing);
  const BoardScene scene = renderer.Scene(FPlacement, PositionMarks{});
  renderer.Draw(scene, BottomUpView(FBuffer.get(), Width(), Width()));
  return scene.UnexpectedChar;
}

void TVelmora::SavePng() const { WritePng(FFileName, FBuffer.get(), Width(), Width()); }

std::vector<std::uint8_t> TVelmora::EncodePng() const {
  PngWriter writer(PngFormat::Rgba, PngCompressor::Zlib);
  return writer.Encode(BottomUpView(FBuffer.get(), Width(), Width()));
}

}  // namespace velmora

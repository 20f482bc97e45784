// TVelmora::Draw of the starting position at the default size and font, side
// by side with FreeType's own anti-aliased rasteriser doing the same job: the
// same 100 glyphs rendered with FT_Render_Glyph and blended into a buffer of
// the same size. Both include starting FreeType, opening the face and
// clearing the buffer, as Draw does.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <vector>

#include "layout/agg_color.h"
#include "layout/glyph_grid.h"
#include "raster/pixel_blender.h"
#include "velmora/fen.h"
#include "velmora2/velmora.h"

namespace velmora {
namespace {

constexpr char BenchFont[] = VELMORA_SOURCE_DIR "/fonts/tolvendi/tolvfont.ttf";
constexpr char StartingFen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr std::int32_t SquareSize = 48;
// Eight board squares and one border cell at each end make ten cells a side: 10 * 48 = 480 pixels,
// so a buffer is 4 * 480 * 480 = 921,600 bytes.
constexpr int PictureSide = 10 * SquareSize;
constexpr std::int32_t BackColor = 0xE0E2E4;
constexpr std::int32_t TextColor = 0x625750;

// SkipWithError marks the run as failed but does not leave the benchmark function, so a caller
// must return at once when this gives true.
bool FontMissing(benchmark::State& state) {
  if (std::filesystem::exists(BenchFont)) return false;
  state.SkipWithError("font file missing: the measurement would draw no glyph");
  return true;
}

void BM_Draw(benchmark::State& state) {
  if (FontMissing(state)) return;
  // Created outside the loop, so the constructor's cost is not in the measured time.
  TVelmora diagram(StartingFen, BenchFont, SquareSize, "unused.png", BackColor, TextColor);
  for (auto _ : state) {
    diagram.Draw();
    benchmark::DoNotOptimize(diagram.Buffer());
  }
}
BENCHMARK(BM_Draw)->Unit(benchmark::kMicrosecond);

// Writes four bytes a pixel in the order blue, green, red, alpha; the buffer's size must be a
// multiple of 4.
void Fill(std::vector<std::uint8_t>& buffer, const agg::rgba8& color) {
  for (std::size_t i = 0; i < buffer.size(); i += 4) {
    buffer[i] = color.b;
    buffer[i + 1] = color.g;
    buffer[i + 2] = color.r;
    buffer[i + 3] = color.a;
  }
}

// The bitmap's first row is its top; buffer rows run bottom-up.
void BlendBitmap(std::vector<std::uint8_t>& buffer, const FT_Bitmap& bitmap, int left, int top,
                 const agg::rgba8& color) {
  for (unsigned i = 0; i < bitmap.rows; ++i) {
    // With top 136, bitmap row 0 lands in buffer row 135 and row 1 in 134.
    const int row = top - 1 - static_cast<int>(i);
    if (row < 0 || row >= PictureSide) continue;
    // The pitch is signed and may exceed the width; the cast keeps the product signed, where
    // unsigned times int would turn a negative pitch into a huge offset.
    const unsigned char* coverage = bitmap.buffer + static_cast<std::ptrdiff_t>(i) * bitmap.pitch;
    for (unsigned j = 0; j < bitmap.width; ++j) {
      const int x = left + static_cast<int>(j);
      // Without the bounds on x, a glyph overhanging the side would spill into the neighbouring
      // row.
      if (x < 0 || x >= PictureSide || coverage[j] == 0) continue;
      std::uint8_t* p = &buffer[4 * (static_cast<std::size_t>(row) * PictureSide + x)];
      const BgraPixel blended = BlendPixel({p[0], p[1], p[2], p[3]}, color, coverage[j]);
      p[0] = blended.B;
      p[1] = blended.G;
      p[2] = blended.R;
      p[3] = blended.A;
    }
  }
}

void BM_FreeTypeRenderGlyph(benchmark::State& state) {
  if (FontMissing(state)) return;
  // The layout, buffer and colours are prepared once, outside the measured time.
  const GlyphLayout layout = BuildGlyphCells(ReadFenLeniently(StartingFen).Placement);
  std::vector<std::uint8_t> buffer(4 * static_cast<std::size_t>(PictureSide) * PictureSide);
  const agg::rgba8 back = AggColor(ColorFromRgb(BackColor));
  const agg::rgba8 text = AggColor(ColorFromRgb(TextColor));
  for (auto _ : state) {
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, BenchFont, 0, &face) != 0) {
      state.SkipWithError("FreeType could not open the font");
      return;
    }
    FT_Select_Charmap(face, FT_ENCODING_APPLE_ROMAN);
    // Width 0 means the same as the height.
    FT_Set_Pixel_Sizes(face, 0, SquareSize);
    Fill(buffer, back);
    for (const GlyphCell& cell : layout.Cells) {
      if (FT_Load_Glyph(face, FT_Get_Char_Index(face, cell.Glyph), FT_LOAD_NO_HINTING) != 0 ||
          FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        continue;
      }
      // The face has one glyph slot, which the next load overwrites, so each bitmap is blended at
      // once. A cell in column 3, row 2 has its origin at x 144, y 96.
      BlendBitmap(buffer, face->glyph->bitmap, SquareSize * cell.Column + face->glyph->bitmap_left,
                  SquareSize * cell.Row + face->glyph->bitmap_top, text);
    }
    // The face goes first, since closing the library also destroys its faces.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_FreeTypeRenderGlyph)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora

#include "layout/glyph_grid.h"

#include "velmora/fen.h"

namespace velmora {

namespace {

// The FEN letter's glyph on a light square; on a dark square the glyph is
// the upper-case form of the same letter. The codes follow the letters'
// order of pieces.
std::optional<char> BaseCodeOf(char fenLetter) {
  const auto piece = PieceLetters.find(fenLetter);
  if (piece == std::string_view::npos) return std::nullopt;
  return piece < PieceKinds ? WhitePieceCodes[piece] : BlackPieceCodes[piece - PieceKinds];
}

// Truncating remainder: -1 for a negative odd sum, which only a ninth rank
// reaches. 0 marks the dark squares (a1's colour).
std::int32_t ParityOf(std::int32_t file, std::int32_t rank) { return (file + rank) % 2; }

void AppendFrame(std::vector<GlyphCell>& cells) {
  constexpr std::int32_t Last = GridCells - 1;
  for (std::int32_t i = 0; i < GridCells; ++i) {
    cells.push_back({static_cast<std::uint8_t>(TopBorder[i]), i, Last});
    cells.push_back({static_cast<std::uint8_t>(BottomBorder[i]), i, 0});
  }
  for (std::int32_t j = 1; j < Last; ++j) {
    cells.push_back({static_cast<std::uint8_t>(LeftBorder[j - 1]), 0, j});
    cells.push_back({static_cast<std::uint8_t>(RightBorder[j - 1]), Last, j});
  }
}

}  // namespace

GlyphLayout BuildGlyphCells(std::string_view placement) {
  GlyphLayout layout;
  BuildGlyphCells(placement, layout);
  return layout;
}

void BuildGlyphCells(std::string_view placement, GlyphLayout& layout) {
  layout.Cells.clear();
  layout.UnexpectedChar.reset();
  AppendFrame(layout.Cells);
  std::int32_t file = 0;
  std::int32_t rank = 7;
  for (const char c : placement) {
    if (c == '/') {
      file = 0;
      --rank;
    } else if (c >= '1' && c <= '8') {
      for (int n = c - '0'; n > 0; --n, ++file) {
        const bool light = ParityOf(file, rank) == 1;
        layout.Cells.push_back({light ? LightSquareGlyph : DarkSquareGlyph, file + 1, rank + 1});
      }
    } else if (const auto base = BaseCodeOf(c)) {
      const bool dark = ParityOf(file, rank) == 0;
      const char code = dark ? static_cast<char>(*base - 0x20) : *base;
      layout.Cells.push_back({static_cast<std::uint8_t>(code), file + 1, rank + 1});
      ++file;
    } else {
      layout.UnexpectedChar = static_cast<std::uint8_t>(c);
      break;
    }
  }
}

}  // namespace velmora

/*
 * Reports whether a font's chess symbols make a piece set. The font is loaded once and looked at
 * in two ways: symbol by symbol through its outlines, and as a whole by LoadPieceSet, whose
 * refusal is kept until the table has been printed. The verdict and the exit status follow from
 * that load, not from the count of symbols with ink.
 */
#include "cli/check_pieces_command.h"

#include <cstdio>
#include <memory>

#include "base/exit_status.h"
#include "font/glyph_outline.h"
#include "layout/piece_set.h"
#include "velmora/error.h"
#include "velmora/font.h"

namespace velmora {

namespace {

// Indexed like PieceSymbol and the set's outlines, so the order must match theirs.
constexpr const char* Names[] = {"white pawn",   "white knight", "white bishop", "white rook",
                                 "white queen",  "white king",   "black pawn",   "black knight",
                                 "black bishop", "black rook",   "black queen",  "black king"};

std::string Utf8(char32_t code) {
  // Writes the three-byte form, which holds for codes from U+0800 to U+FFFF; U+2654 becomes E2 99
  // 94.
  return {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
          static_cast<char>(0x80 | (code & 0x3F))};
}

}  // namespace

int RunCheckPieces(const std::string& fontPath, std::ostream& out) {
  const std::shared_ptr<const Font> font = Font::Load(fontPath);
  const GlyphOutlines glyphs(font, CharacterMap::Unicode);
  std::shared_ptr<const PieceSet> set;
  std::string refused;
  try {
    // A refusal leaves set null and is kept for the verdict, so the table still shows which
    // symbols are at fault.
    set = LoadPieceSet(font);
  } catch (const VelmoraError& error) {
    refused = error.Message();
  }
  out << "code    symbol  piece         mapped  ink  box (ems)                    placed "
         "(squares)\n";
  int good = 0;
  for (int index = 0; index < static_cast<int>(SetPieces); ++index) {
    const char32_t symbol = PieceSymbol(index);
    const bool mapped = glyphs.Maps(symbol);
    const SceneBox box = PointBox(glyphs.Outline(symbol));
    // A mapped symbol with an empty outline, such as a blank glyph, has no ink and gets no box.
    const bool ink = mapped && !box.Empty();
    if (ink) ++good;
    char line[256];
    std::snprintf(line, sizeof line, "U+%04X  %-6s  %-12s  %-6s  %-3s  ",
                  static_cast<unsigned>(symbol), Utf8(symbol).c_str(), Names[index],
                  mapped ? "yes" : "no", ink ? "yes" : "no");
    out << line;
    if (ink) {
      std::snprintf(line, sizeof line, "%.3f %.3f %.3f %.3f", box.Left, box.Bottom, box.Right,
                    box.Top);
      out << line;
    }
    if (set) {
      // The box after the set has scaled and moved the piece; the column is missing when there is
      // no set.
      const SceneBox placed = PointBox(set->Outline[static_cast<std::size_t>(index)]);
      std::snprintf(line, sizeof line, "   %.3f %.3f %.3f %.3f", placed.Left, placed.Bottom,
                    placed.Right, placed.Top);
      out << line;
    }
    out << '\n';
  }
  out << good << " of " << SetPieces << " chess symbols are mapped and have ink\n";
  if (set) {
    out << "verdict: a piece set: every chess symbol is drawn, the largest at " << SetExtent
        << " of a square, each centred\n";
    return SuccessStatus;
  }
  out << "verdict: not a piece set: " << refused << '\n';
  return FailureStatus;
}

}  // namespace velmora
